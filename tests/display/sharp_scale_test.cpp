// SPDX-License-Identifier: MIT
// The sharp scale: the 4:3 area, exact repetition at whole multiples, and strokes of the
// same width wherever they fall at the sizes in between.
#include "platform/display/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace pc::display {
namespace {

constexpr std::uint32_t White = 0xFFFFFFFF, Black = 0xFF000000;

Frame Filled(int width, int height, std::uint32_t colour) {
  Frame frame;
  frame.Resize(width, height);
  std::fill(frame.pixels.begin(), frame.pixels.end(), colour);
  return frame;
}

int Red(std::uint32_t pixel) {
  return static_cast<int>((pixel >> 16) & 0xFF);
}

TEST(SharpScale, FourByThreeAreaIsCentredWithBars) {
  struct Case {
    int width, height;
    Placement expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {960, 720, {0, 0, 960, 720}},
      {1280, 1024, {0, 32, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {800, 480, {80, 0, 640, 480}},
      {481, 360, {0, 0, 480, 360}},
      {1001, 601, {100, 0, 801, 601}},
      {1, 1, {0, 0, 1, 1}},
      {0, 480, {}},
      {640, -1, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitFourByThree(c.width, c.height), c.expected) << c.width << " x " << c.height;
}

TEST(SharpScale, WholeMultiplesRepeatEachPixelExactly) {
  Frame in;
  in.Resize(5, 3);
  for (std::size_t i = 0; i < in.pixels.size(); ++i)
    in.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0B1D37);
  const int factors[][2] = {{1, 1}, {2, 2}, {3, 1}, {1, 4}, {4, 3}};
  for (const auto& f : factors) {
    Frame out;
    ScaleSharp(in, 5 * f[0], 3 * f[1], out);
    ASSERT_EQ(out.width, 5 * f[0]);
    ASSERT_EQ(out.height, 3 * f[1]);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        ASSERT_EQ(out.At(x, y), in.At(x / f[0], y / f[1]))
            << "factor " << f[0] << " x " << f[1] << " at " << x << ", " << y;
  }
}

TEST(SharpScale, AreasOfOneColourStayThatColour) {
  // No seams and no rounding drift at any size, larger or smaller than the picture.
  const Frame in = Filled(640, 350, 0xFF55AAFF);
  for (const auto& size : {std::pair{480, 360}, {801, 601}, {1280, 960}, {1440, 1080}}) {
    Frame out;
    ScaleSharp(in, size.first, size.second, out);
    for (const std::uint32_t pixel : out.pixels) ASSERT_EQ(pixel, 0xFF55AAFFu) << size.first;
  }
}

// A one-pixel white column at source column `column` of a black picture `width` wide,
// scaled to `out_width`: the sum of its brightness across an output row, and how many
// output pixels show it at full white.
struct Stroke {
  int brightness = 0;
  int solid = 0;
};
Stroke StrokeAt(int width, int column, int out_width) {
  Frame in = Filled(width, 4, Black);
  for (int y = 0; y < 4; ++y) in.pixels[static_cast<std::size_t>(y) * width + column] = White;
  Frame out;
  ScaleSharp(in, out_width, 8, out);
  Stroke stroke;
  for (int x = 0; x < out.width; ++x) {
    stroke.brightness += Red(out.At(x, 4));
    if (out.At(x, 4) == White) ++stroke.solid;
  }
  return stroke;
}

TEST(SharpScale, StrokesKeepOneWidthWhereverTheyFall) {
  // Plain nearest neighbour to 1.5 times makes every other stroke twice as wide as the one
  // beside it; here each stroke carries the same ink, within a few percent, and from twice
  // the size on every stroke keeps a solid core of the whole multiple less one.
  const int width = 64;
  for (const int out_width : {96, 100, 150, 200, 215}) {
    const int repeat = out_width / width;
    const double expected = 255.0 * out_width / width;
    for (int column = 1; column < width - 1; ++column) {
      const Stroke stroke = StrokeAt(width, column, out_width);
      EXPECT_NEAR(stroke.brightness, expected, expected * 0.05)
          << "column " << column << " to width " << out_width;
      EXPECT_GE(stroke.solid, repeat - 1) << "column " << column << " to width " << out_width;
    }
  }
}

TEST(SharpScale, EveryColumnAndRowOfTheSourceShowsWhenShrinking) {
  // Smaller than the picture (a window of 480 x 360 for 640 x 400 text), nearest neighbour
  // drops whole pixel columns; the smooth step keeps a trace of each.
  const int width = 64;
  for (int column = 0; column < width; ++column)
    EXPECT_GT(StrokeAt(width, column, 48).brightness, 0) << "column " << column;
}

TEST(SharpScale, EitherPixelOrderScalesAlike) {
  // Red and blue are mixed by the same rule: a picture in the canvas's order scales to the
  // window's picture in that order, blended edges included.
  Frame argb;
  argb.Resize(37, 11);
  for (std::size_t i = 0; i < argb.pixels.size(); ++i)
    argb.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x2F1D07 % 0xFFFFFF);
  Frame abgr = argb;
  for (std::uint32_t& pixel : abgr.pixels) pixel = InOrder(pixel, PixelOrder::Abgr);
  for (const auto& size : {std::pair{37, 11}, {50, 16}, {80, 29}, {30, 9}}) {
    Frame argb_out, abgr_out;
    ScaleSharp(argb, size.first, size.second, argb_out);
    ScaleSharp(abgr, size.first, size.second, abgr_out);
    ASSERT_EQ(abgr_out.pixels.size(), argb_out.pixels.size());
    for (std::size_t i = 0; i < argb_out.pixels.size(); ++i)
      ASSERT_EQ(abgr_out.pixels[i], InOrder(argb_out.pixels[i], PixelOrder::Abgr))
          << size.first << " x " << size.second << " at " << i;
  }
}

TEST(SharpScale, EmptyPictureGivesBlack) {
  Frame in, out;
  ScaleSharp(in, 4, 3, out);
  ASSERT_EQ(out.pixels.size(), 12u);
  for (const std::uint32_t pixel : out.pixels) EXPECT_EQ(pixel, Black);
}

}  // namespace
}  // namespace pc::display
