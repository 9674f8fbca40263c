// SPDX-License-Identifier: MIT
// What the graphics device tests share: a device in the program's mode and the pixels of
// its active page as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "tests/support/run_headless.h"

namespace graphics_fixture {

using pc::GraphicsDevice;

inline std::string DriverDir() {
  return (vtest::BuildDir() / "bgi").string() + "/";
}

// A device in EGA/VGA mode 1 (640 x 350, two pages), as the program runs it.
inline GraphicsDevice Ega() {
  GraphicsDevice g(pc::Adapter::EgaVga);
  int driver = pc::DetectDriver, mode = 0;
  g.InitGraph(driver, mode, DriverDir());
  EXPECT_EQ(g.GraphResult(), pc::grOk);
  g.SetGraphMode(1);
  return g;
}

// The pixels of the active page in [x1, x2] x [y1, y2] (absolute), one string a row: '.' for
// colour 0, otherwise the colour's hex digit.
inline std::vector<std::string> Picture(const GraphicsDevice& g, int x1, int y1, int x2, int y2) {
  std::vector<std::string> rows;
  const std::uint8_t* page = g.PagePixels(g.ActivePage());
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) row += ".123456789ABCDEF"[page[y * g.Width() + x]];
    rows.push_back(row);
  }
  return rows;
}

inline int CountNonZero(const GraphicsDevice& g, int page) {
  const std::uint8_t* p = g.PagePixels(page);
  int n = 0;
  for (int i = 0; i < g.Width() * g.Height(); ++i) n += p[i] != 0;
  return n;
}

// A fixed sequence of numbers for the cases drawn below.
class Numbers {
 public:
  int Next(int low, int high) {
    state_ = state_ * 1103515245u + 12345u;
    return low + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(high - low + 1));
  }

 private:
  std::uint32_t state_ = 2026;
};

inline bool SamePage(const GraphicsDevice& a, const GraphicsDevice& b) {
  return std::memcmp(a.PagePixels(a.ActivePage()), b.PagePixels(b.ActivePage()),
                     static_cast<std::size_t>(a.Width()) * a.Height()) == 0;
}

}  // namespace graphics_fixture
