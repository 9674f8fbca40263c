// SPDX-License-Identifier: MIT
// Fuzzes the decoding of print streams, which the preview reads from any file: no input
// may crash it, and its two readings of a stream must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/display/printed_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view stream(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::size_t page_length = pc::display::CompletePageLength(stream, error);
  if (page_length > size) std::abort();
  const auto page = pc::display::DecodePrintStream(stream, error);
  if (!page) return 0;
  // A stream that decodes holds a complete page.
  if (page_length == 0) std::abort();
  if (page->dots.size() != static_cast<std::size_t>(page->width) * page->height) std::abort();
  // Encoding is plain work on a valid page; the largest pages only slow the search down.
  if (page->dots.size() <= (1u << 20) && pc::display::EncodePagePng(*page).empty()) std::abort();
  return 0;
}
