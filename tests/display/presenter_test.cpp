// SPDX-License-Identifier: MIT
// The pictures the window shows: colours of pages and text cells, blink, cursor, message.
#include "platform/display/presenter.h"

#include <gtest/gtest.h>

#include "platform/font8x16.h"
#include "platform/graphics.h"

namespace pc::display {
namespace {

// The first set and the first clear pixel of a glyph, as (column, line) in the cell.
struct GlyphPixels {
  // A value of -1 means no such pixel was found, as with the ink of a blank glyph, so a test
  // should check it before using it as a coordinate.
  int ink_x = -1, ink_y = -1, paper_x = -1, paper_y = -1;
};
// Scans line by line from the top and from left to right, keeping the first hit of each kind. Both
// coordinates are set together, so testing the x value alone is enough to know whether one is
// already held.
GlyphPixels FindPixels(unsigned char c) {
  GlyphPixels found;
  const Glyph16& glyph = Glyph8x16(c);
  for (int line = 0; line < 16; ++line)
    for (int bit = 0; bit < 8; ++bit) {
      // The high bit of a glyph byte is the leftmost pixel: bit 0 tests 0x80 and bit 7 tests 0x01.
      const bool set = (glyph[line] & (0x80 >> bit)) != 0;
      if (set && found.ink_x < 0) found.ink_x = bit, found.ink_y = line;
      if (!set && found.paper_x < 0) found.paper_x = bit, found.paper_y = line;
    }
  return found;
}

TEST(WindowPagePicture, EgaColoursGoThroughThePalette) {
  std::uint8_t page[16];
  // The colours run backwards from 15 to 0, so position and colour differ at every pixel. For i =
  // 9 the pixel is (1, 1) and its colour is 6.
  for (int i = 0; i < 16; ++i) page[i] = static_cast<std::uint8_t>(15 - i);
  Frame frame;
  RenderPage(page, 8, 2, Adapter::EgaVga, frame);
  ASSERT_EQ(frame.width, 8);
  ASSERT_EQ(frame.height, 2);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(frame.At(i % 8, i / 8), Palette[15 - i]) << i;
  // The loop compares against the same table the renderer uses, so a wrong table would pass it.
  // These two literals pin real values, with alpha in the top byte, then red, green and blue.
  EXPECT_EQ(Palette[LightGray], 0xFFAAAAAAu);
  EXPECT_EQ(Palette[Blue], 0xFF0000AAu);
}

TEST(WindowPagePicture, HerculesShowsColourZeroDarkAndAnyOtherLit) {
  const std::uint8_t page[4] = {0, 1, 7, 15};
  Frame frame;
  RenderPage(page, 4, 1, Adapter::Hercules, frame);
  EXPECT_EQ(frame.At(0, 0), PhosphorDark);
  for (int x = 1; x < 4; ++x) EXPECT_EQ(frame.At(x, 0), PhosphorLit) << x;
}

class WindowTextPicture : public ::testing::Test {
 protected:
  // Pixel of cell (column, row) at (x, y) inside the cell.
  std::uint32_t CellPixel(int column, int row, int x, int y) const {
    // Cells count from 1 but frame pixels from 0, hence the subtraction. With 8 x 16 cells, cell
    // (10, 3) starts at pixel (72, 32).
    return frame.At((column - 1) * CellWidth + x, (row - 1) * CellHeight + y);
  }
  TextScreen screen;
  Frame frame;
};

TEST_F(WindowTextPicture, CellsUseForegroundAndBackgroundOfTheirAttribute) {
  screen.At(10, 3) = {'A', TextAttribute(0x1E)};  // yellow on blue
  screen.At(11, 3) = {'A', TextAttribute(0x74)};  // red on light grey
  // The first flag is the phase in which blinking characters show, the second the phase in which
  // the cursor shows. It is off here so that no underline can disturb the cells.
  RenderTextScreen(screen, Adapter::EgaVga, {true, false}, frame);
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 400);
  const GlyphPixels a = FindPixels('A');
  // Without an ink pixel the coordinates would stay -1 and CellPixel would read from a
  // neighbouring cell.
  ASSERT_GE(a.ink_x, 0);
  EXPECT_EQ(CellPixel(10, 3, a.ink_x, a.ink_y), Palette[Yellow]);
  EXPECT_EQ(CellPixel(10, 3, a.paper_x, a.paper_y), Palette[Blue]);
  EXPECT_EQ(CellPixel(11, 3, a.ink_x, a.ink_y), Palette[Red]);
  EXPECT_EQ(CellPixel(11, 3, a.paper_x, a.paper_y), Palette[LightGray]);
  // An untouched cell is a blank in light grey on black.
  EXPECT_EQ(CellPixel(80, 25, 4, 8), Palette[Black]);
}

TEST_F(WindowTextPicture, BlinkBitHidesTheCharacterInTheOffPhaseAndNeverBrightensPaper) {
  // The top bit of 0xF0 means blink and is not part of the background, which leaves 7, light grey,
  // rather than the bright colour 15.
  screen.At(1, 1) = {'A', TextAttribute(0xF0)};  // black on light grey, blinking
  screen.At(2, 1) = {'A', TextAttribute(0x70)};  // the same without blink
  const GlyphPixels a = FindPixels('A');
  RenderTextScreen(screen, Adapter::EgaVga, {true, false}, frame);
  EXPECT_EQ(CellPixel(1, 1, a.ink_x, a.ink_y), Palette[Black]);
  EXPECT_EQ(CellPixel(1, 1, a.paper_x, a.paper_y), Palette[LightGray]);
  RenderTextScreen(screen, Adapter::EgaVga, {false, false}, frame);
  // In the off phase the ink position takes the cell's own background, so the letter vanishes
  // while its paper stays as it was.
  EXPECT_EQ(CellPixel(1, 1, a.ink_x, a.ink_y), Palette[LightGray]);
  EXPECT_EQ(CellPixel(2, 1, a.ink_x, a.ink_y), Palette[Black]) << "only blinking cells hide";
  EXPECT_TRUE(HasBlinkingCells(screen));
  // This was the one cell with the blink bit, so clearing it must turn the answer to false.
  screen.At(1, 1).attribute = TextAttribute(0x70);
  EXPECT_FALSE(HasBlinkingCells(screen));
}

TEST_F(WindowTextPicture, CursorIsAnUnderlineInTheCellsForeground) {
  // The row holds only blanks, so any yellow pixel in it must come from the cursor and not from a
  // glyph.
  for (int column = 1; column <= 80; ++column) screen.At(column, 8) = {' ', TextAttribute(0x1E)};
  screen.SetCursor(7, 8);
  RenderTextScreen(screen, Adapter::EgaVga, {true, true}, frame);
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(CellPixel(7, 8, x, 15), Palette[Yellow]) << x;
    EXPECT_EQ(CellPixel(7, 8, x, 8), Palette[Blue]) << x;
    EXPECT_EQ(CellPixel(8, 8, x, 15), Palette[Blue]) << "only the cursor's cell";
  }
  RenderTextScreen(screen, Adapter::EgaVga, {true, false}, frame);
  EXPECT_EQ(CellPixel(7, 8, 0, 15), Palette[Blue]) << "cursor in its off phase";
}

TEST_F(WindowTextPicture, HerculesShowsTextAsPhosphorShadesThatKeepColoursApart) {
  // A blank draws no ink, so pixel (0, 0) of each cell shows the shade of its background alone:
  // colours 7, 4, 0 and 1.
  screen.At(1, 1) = {' ', TextAttribute(0x70)};
  screen.At(2, 1) = {' ', TextAttribute(0x40)};
  screen.At(3, 1) = {' ', TextAttribute(0x00)};
  screen.At(4, 1) = {' ', TextAttribute(0x10)};
  RenderTextScreen(screen, Adapter::Hercules, {true, false}, frame);
  const std::uint32_t grey = CellPixel(1, 1, 0, 0), red = CellPixel(2, 1, 0, 0);
  const std::uint32_t blue = CellPixel(4, 1, 0, 0);
  EXPECT_EQ(CellPixel(3, 1, 0, 0), PhosphorDark);
  EXPECT_NE(grey, red);
  EXPECT_NE(grey, PhosphorDark);
  EXPECT_NE(red, PhosphorDark);
  // Blue, the darkest colour, still glows clearly above black.
  EXPECT_GE((blue >> 16) & 0xFF, 0x30u);
  // A shade of the phosphor keeps its hue: the blue channel stays dark with amber.
  EXPECT_EQ(grey & 0xFF, PhosphorLit & 0xFF);
}

TEST(ShownPicture, TextScreenOrTheVisualPageBlackBeforeAnyMode) {
  TextScreen screen;
  const GraphicsDevice graphics(Adapter::EgaVga);  // no mode entered: no page yet
  Frame frame;
  RenderShown(screen, graphics, Shown{}, frame);
  EXPECT_EQ(frame.width, TextWidth);
  EXPECT_EQ(frame.height, TextHeight);
  Shown graphics_page;
  graphics_page.graphics = true;
  // The frame still has the size of the text screen from the first call, so this also checks that
  // it is resized for the page.
  RenderShown(screen, graphics, graphics_page, frame);
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 350);
  for (const std::uint32_t pixel : frame.pixels) ASSERT_EQ(pixel, Palette[Black]);
}

// The canvas's order is the window's with red and blue exchanged, pixel for pixel, for
// every adapter and screen; black and the greys read the same either way, so the picture
// has colours whose red and blue differ.
TEST(ShownPicture, CanvasOrderExchangesRedAndBlueOfEveryPixel) {
  TextScreen screen;
  for (int row = 1; row <= TextRows; ++row)
    for (int column = 1; column <= TextColumns; ++column)
      screen.At(column, row) = {static_cast<std::uint8_t>(32 + (row * 80 + column) % 95),
                                TextAttribute(static_cast<std::uint8_t>(row * 16 + column))};
  std::uint8_t page[32];
  for (int i = 0; i < 32; ++i) page[i] = static_cast<std::uint8_t>(i);
  for (const Adapter adapter : {Adapter::EgaVga, Adapter::Hercules}) {
    Frame argb, abgr;
    RenderTextScreen(screen, adapter, {true, true}, argb);
    RenderTextScreen(screen, adapter, {true, true}, abgr, PixelOrder::Abgr);
    ASSERT_EQ(abgr.pixels.size(), argb.pixels.size());
    for (std::size_t i = 0; i < argb.pixels.size(); ++i)
      ASSERT_EQ(abgr.pixels[i], InOrder(argb.pixels[i], PixelOrder::Abgr)) << "text " << i;
    RenderPage(page, 8, 4, adapter, argb);
    RenderPage(page, 8, 4, adapter, abgr, PixelOrder::Abgr);
    ASSERT_EQ(abgr.pixels.size(), argb.pixels.size());
    for (std::size_t i = 0; i < argb.pixels.size(); ++i)
      ASSERT_EQ(abgr.pixels[i], InOrder(argb.pixels[i], PixelOrder::Abgr)) << "page " << i;
  }
  EXPECT_EQ(InOrder(0xFF123456u, PixelOrder::Abgr), 0xFF563412u);
  EXPECT_EQ(InOrder(0xFF123456u, PixelOrder::Argb), 0xFF123456u);
  EXPECT_EQ(InOrder(Palette[Blue], PixelOrder::Abgr), 0xFFAA0000u);
}

TEST(WindowMessageBar, DrawsOneBarOverTheTopAndCutsLongText) {
  std::vector<std::uint8_t> page(640 * 350, LightGray);
  Frame frame;
  RenderPage(page.data(), 640, 350, Adapter::EgaVga, frame);
  // At 8 pixels a character the text would need 1600 pixels, far more than the 640 of the frame.
  DrawOverlayLine(std::string(200, 'W'), Adapter::EgaVga, frame);
  ASSERT_EQ(frame.pixels.size(), 640u * 350u);
  bool ink = false;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 640; ++x) {
      const std::uint32_t p = frame.At(x, y);
      EXPECT_TRUE(p == Palette[Black] || p == Palette[Yellow]) << x << "," << y;
      // Remembers whether any letter was drawn, since a plain black bar would satisfy the colour
      // check on its own.
      ink = ink || p == Palette[Yellow];
    }
  EXPECT_TRUE(ink);
  for (int x = 0; x < 640; ++x) EXPECT_EQ(frame.At(x, 18), Palette[LightGray]) << x;
}

}  // namespace
}  // namespace pc::display
