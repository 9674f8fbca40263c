// SPDX-License-Identifier: MIT
// The rows' compressor against zlib's own inflate: every stream it makes is a whole zlib
// stream (its checksum included) of exactly the bytes it was given, whatever they are.
#include "platform/png/row_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc::png {

namespace {

// A small generator of its own, so that every run sees the same bytes.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 8;
  }

 private:
  std::uint32_t state_;
};

// What zlib makes of `stream`: the inflated bytes, or a note of what went wrong.
std::string Inflate(const std::string& stream, std::size_t expected_size, std::string& problem) {
  std::string out(expected_size + 1, '\0');  // one more, so that too much shows
  z_stream z{};
  inflateInit(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  if (result != Z_STREAM_END) {
    problem = "inflate says " + std::to_string(result) + (z.msg != nullptr ? z.msg : "");
  } else if (z.avail_in != 0) {
    problem = std::to_string(z.avail_in) + " bytes after the stream's end";
  }
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

struct Case {
  const char* what;
  std::size_t row_bytes, rows;
  std::function<std::uint8_t(std::size_t x, std::size_t y, Noise&)> byte;
};

TEST(RowDeflate, ZlibInflatesEveryStreamToItsRows) {
  const std::vector<Case> cases = {
      {"one byte", 1, 1, [](std::size_t, std::size_t, Noise&) { return std::uint8_t{7}; }},
      {"one colour", 321, 350, [](std::size_t, std::size_t, Noise&) { return std::uint8_t{0}; }},
      {"all bits set", 1001, 300,
       [](std::size_t, std::size_t, Noise&) { return std::uint8_t{0xFF}; }},
      {"noise", 321, 350,
       [](std::size_t, std::size_t, Noise& n) { return static_cast<std::uint8_t>(n.Next()); }},
      {"noise of two values", 97, 61,
       [](std::size_t, std::size_t, Noise& n) { return static_cast<std::uint8_t>(n.Next() & 1); }},
      {"narrow rows of noise", 2, 5000,
       [](std::size_t, std::size_t, Noise& n) { return static_cast<std::uint8_t>(n.Next()); }},
      {"runs longer than a match, between single bytes", 2000, 40,
       [](std::size_t x, std::size_t y, Noise&) {
         return static_cast<std::uint8_t>(x % 517 == 0 ? y + 1 : x / 517);
       }},
      {"rows like the row above, with a dot moving along", 321, 700,
       [](std::size_t x, std::size_t y, Noise&) {
         return static_cast<std::uint8_t>(x == y % 321 ? 0x70 : x % 64 < 32 ? 0x11 : 0);
       }},
      {"a mesh: sparse dots of a few values on a blank page", 321, 350,
       [](std::size_t, std::size_t, Noise& n) {
         const std::uint32_t r = n.Next();
         return static_cast<std::uint8_t>(r % 9 == 0 ? (r >> 4) % 3 * 0x77 : 0);
       }},
      {"rows too far apart for a match, one byte in each changed", 40000, 4,
       [](std::size_t x, std::size_t y, Noise&) {
         return static_cast<std::uint8_t>(x == 1000 * y ? 9 : x % 300);
       }},
      // Each byte half as common as the one before, never two alike in a row or one like the
      // byte a row above: the best code for them needs more than 15 bits.
      {"literals whose best code is too long", 999, 132,
       [](std::size_t x, std::size_t y, Noise&) {
         return static_cast<std::uint8_t>(10 * std::countr_zero(y * 999 + x + 1));
       }},
      // More than one block, each its own code, the rows before it still in reach.
      {"a page of many blocks", 1001, 2000,
       [](std::size_t x, std::size_t y, Noise& n) {
         return static_cast<std::uint8_t>(y / 700 == 1 ? n.Next() : (x + y) % 97 == 0 ? 0x10 : 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Noise noise(42);
    std::vector<std::uint8_t> rows(c.row_bytes * c.rows);
    for (std::size_t y = 0; y < c.rows; ++y) {
      for (std::size_t x = 0; x < c.row_bytes; ++x) rows[y * c.row_bytes + x] = c.byte(x, y, noise);
    }
    std::string stream = "kept";
    DeflateRows(
        c.row_bytes, c.rows,
        [&](std::size_t y, std::uint8_t* out) {
          std::copy_n(rows.begin() + y * c.row_bytes, c.row_bytes, out);
        },
        stream);
    ASSERT_EQ(stream.substr(0, 4), "kept") << "appended to what was there";
    std::string problem;
    const std::string inflated = Inflate(stream.substr(4), rows.size(), problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(inflated.size(), rows.size());
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), inflated.begin(), [](std::uint8_t a, char b) {
      return a == static_cast<std::uint8_t>(b);
    }));
    // Even noise costs little more than its own bytes: each block has a code made for it.
    EXPECT_LE(stream.size() - 4, rows.size() + rows.size() / 16 + 1024);
  }
}

// The largest page the printer's preview makes (64 M dots), a page of a few lines.
TEST(RowDeflate, TheLargestPageInflatesToItsRows) {
  const std::size_t row_bytes = 4097, rows = 8192;
  const auto dot = [](std::size_t x, std::size_t y) {
    return static_cast<std::uint8_t>(x == 0 || y % 512 == 0 || (x + y) % 1024 == 0 ? 0x10 : 0);
  };
  std::string stream;
  DeflateRows(
      row_bytes, rows,
      [&](std::size_t y, std::uint8_t* out) {
        for (std::size_t x = 0; x < row_bytes; ++x) out[x] = dot(x, y);
      },
      stream);
  std::string problem;
  const std::string inflated = Inflate(stream, row_bytes * rows, problem);
  EXPECT_EQ(problem, "");
  ASSERT_EQ(inflated.size(), row_bytes * rows);
  std::size_t wrong = 0;
  for (std::size_t y = 0; y < rows; ++y) {
    for (std::size_t x = 0; x < row_bytes; ++x) {
      wrong += static_cast<std::uint8_t>(inflated[y * row_bytes + x]) != dot(x, y);
    }
  }
  EXPECT_EQ(wrong, 0u);
}

}  // namespace

}  // namespace pc::png
