// SPDX-License-Identifier: MIT
// Fuzzes the rows' compressor, a deflate encoder of our own: whatever the rows hold and
// however long they are, zlib must inflate its stream, checksum and all, to exactly them.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/png/row_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first two bytes give the row's length; the rest are the rows, the last one filled
  // up with its own last byte (or zeros).
  if (size < 3) return 0;
  const std::size_t row_bytes = std::size_t{1} + (data[0] | data[1] << 8);
  const std::uint8_t* bytes = data + 2;
  const std::size_t count = size - 2;
  const std::size_t rows = (count + row_bytes - 1) / row_bytes;
  std::string stream;
  pc::png::DeflateRows(
      row_bytes, rows,
      [&](std::size_t row, std::uint8_t* out) {
        const std::size_t first = row * row_bytes, given = std::min(row_bytes, count - first);
        std::copy_n(bytes + first, given, out);
        std::fill(out + given, out + row_bytes, bytes[count - 1]);
      },
      stream);

  std::string inflated(rows * row_bytes, '\0');
  uLongf inflated_size = static_cast<uLongf>(inflated.size());
  if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &inflated_size,
                 reinterpret_cast<const Bytef*>(stream.data()),
                 static_cast<uLong>(stream.size())) != Z_OK ||
      inflated_size != inflated.size()) {
    std::abort();
  }
  for (std::size_t i = 0; i < inflated.size(); ++i) {
    const std::uint8_t expected = i < count ? bytes[i] : bytes[count - 1];
    if (static_cast<std::uint8_t>(inflated[i]) != expected) std::abort();
  }
  return 0;
}
