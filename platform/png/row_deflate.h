// SPDX-License-Identifier: MIT
// The compressor of the indexed pictures' rows: a standard zlib stream (a deflate stream in
// zlib's frame, with its Adler-32), made for pictures of few colours. A snapshot is taken at
// every image a script asks for, so it has to cost less than drawing the picture did, and a
// general compressor spends most of its time looking for matches that such a page does not
// have. These pages are runs of one byte and rows like the row above them, so only those two
// are looked for: a run is a match one byte back, a row like the one above a match one row
// back. Each batch of rows is one block with a Huffman code made for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace pc::png {

// Writes row `row` (counted from 0), exactly the row's bytes, to `destination`.
using FillRow = std::function<void(std::size_t row, std::uint8_t* destination)>;

// Appends to `out` the zlib stream of `rows` rows of `row_bytes` bytes each (both at least
// 1), which `fill` writes a batch at a time: at most about 256 KB of them are held at once,
// however large the picture.
void DeflateRows(std::size_t row_bytes, std::size_t rows, const FillRow& fill, std::string& out);

}  // namespace pc::png
