// SPDX-License-Identifier: MIT
// The picture of the text screen and of a graphics page.
#include "platform/display/presenter.h"

#include <algorithm>

#include "platform/font8x16.h"
#include "platform/graphics.h"

namespace pc::display {

namespace {

// A colour's shade on the monochrome phosphor: the phosphor colour scaled by the colour's
// brightness, so that the form's grey bars and red key names stay apart on the Hercules.
// Every colour but black keeps a glow, so that blue fields still stand out from black.
constexpr std::uint32_t PhosphorShade(std::uint32_t rgb) {
  const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  const double luma = (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
  const double brightness = (rgb & 0xFFFFFF) == 0 ? 0.0 : 0.2 + 0.8 * luma;
  auto channel = [&](int shift) {
    return static_cast<std::uint32_t>(((PhosphorLit >> shift) & 0xFF) * brightness + 0.5) << shift;
  };
  return 0xFF000000 | channel(16) | channel(8) | channel(0);
}

constexpr std::array<std::uint32_t, 16> MonochromePalette() {
  std::array<std::uint32_t, 16> shades{};
  for (std::size_t i = 0; i < shades.size(); ++i) shades[i] = PhosphorShade(Palette[i]);
  return shades;
}

constexpr std::array<std::uint32_t, 16> MonochromeText = MonochromePalette();
static_assert(MonochromeText[0] == PhosphorDark && MonochromeText[15] == PhosphorLit);

// Hercules graphics: colour 0 is dark, every other colour lights the phosphor.
constexpr std::array<std::uint32_t, 16> MonochromePage = {
    PhosphorDark, PhosphorLit, PhosphorLit, PhosphorLit, PhosphorLit, PhosphorLit,
    PhosphorLit,  PhosphorLit, PhosphorLit, PhosphorLit, PhosphorLit, PhosphorLit,
    PhosphorLit,  PhosphorLit, PhosphorLit, PhosphorLit};

using Colours = std::array<std::uint32_t, 16>;

constexpr Colours Reordered(const Colours& argb) {
  Colours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = InOrder(argb[i], PixelOrder::Abgr);
  return colours;
}

// Every colour table in both orders, made by the compiler: a picture in either order costs
// the same.
constexpr Colours PaletteAbgr = Reordered(Palette);
constexpr Colours MonochromeTextAbgr = Reordered(MonochromeText);
constexpr Colours MonochromePageAbgr = Reordered(MonochromePage);

const Colours& TextColours(Adapter adapter, PixelOrder order) {
  if (adapter == Adapter::Hercules)
    return order == PixelOrder::Abgr ? MonochromeTextAbgr : MonochromeText;
  return order == PixelOrder::Abgr ? PaletteAbgr : Palette;
}

const Colours& PageColours(Adapter adapter, PixelOrder order) {
  if (adapter == Adapter::Hercules)
    return order == PixelOrder::Abgr ? MonochromePageAbgr : MonochromePage;
  return order == PixelOrder::Abgr ? PaletteAbgr : Palette;
}

// One row of a glyph: bit 7 is the leftmost pixel.
inline void PutGlyphRow(std::uint8_t bits, std::uint32_t ink, std::uint32_t paper,
                        std::uint32_t* out) {
  for (int bit = 0; bit < CellWidth; ++bit) out[bit] = (bits & (0x80 >> bit)) ? ink : paper;
}

// The cursor is an underline on the last two scan lines of its cell, as on a VGA.
constexpr int CursorFirstLine = 14;

}  // namespace

void Frame::Resize(int new_width, int new_height) {
  width = new_width;
  height = new_height;
  pixels.resize(static_cast<std::size_t>(width) * height);
}

void RenderTextScreen(const TextScreen& screen, Adapter adapter, TextLook look, Frame& frame,
                      PixelOrder order) {
  frame.Resize(TextWidth, TextHeight);
  const Colours& colours = TextColours(adapter, order);
  const int cursor_column = screen.CursorColumn();
  const int cursor_row = screen.CursorRow();

  for (int row = 1; row <= TextRows; ++row) {
    for (int column = 1; column <= TextColumns; ++column) {
      const ScreenCell& cell = screen.At(column, row);
      const std::uint32_t paper = colours[cell.attribute.Background()];
      const std::uint32_t ink = colours[cell.attribute.Foreground()];
      const bool hidden = cell.attribute.Blink() && !look.blink_visible;
      const bool cursor = look.cursor_visible && column == cursor_column && row == cursor_row;
      const auto& glyph = Glyph8x16(cell.character);
      std::uint32_t* out = frame.pixels.data() +
                           static_cast<std::size_t>((row - 1) * CellHeight) * frame.width +
                           (column - 1) * CellWidth;
      for (int line = 0; line < CellHeight; ++line, out += frame.width) {
        std::uint8_t bits = hidden ? 0 : static_cast<std::uint8_t>(glyph[line]);
        if (cursor && line >= CursorFirstLine) bits = 0xFF;
        PutGlyphRow(bits, ink, paper, out);
      }
    }
  }
}

void RenderPage(const std::uint8_t* pixels, int width, int height, Adapter adapter, Frame& frame,
                PixelOrder order) {
  frame.Resize(width, height);
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::uint32_t* out = frame.pixels.data();
  const Colours& colours = PageColours(adapter, order);
  for (std::size_t i = 0; i < count; ++i) out[i] = colours[pixels[i] & 0x0F];
}

Shown ShownNow(const TextScreen& screen, const GraphicsDevice& graphics, bool blink_phase_on) {
  Shown shown;
  shown.graphics = graphics.GraphicsShown();
  if (shown.graphics) {
    shown.generation = graphics.Generation();
    shown.visual_page = graphics.VisualPage();
  } else {
    shown.generation = screen.Generation();
    shown.look.cursor_visible = blink_phase_on;
    shown.look.blink_visible = !HasBlinkingCells(screen) || blink_phase_on;
  }
  return shown;
}

void RenderShown(const TextScreen& screen, const GraphicsDevice& graphics, const Shown& shown,
                 Frame& frame, PixelOrder order) {
  const Adapter adapter = graphics.GetAdapter();
  if (!shown.graphics) {
    RenderTextScreen(screen, adapter, shown.look, frame, order);
    return;
  }
  const std::uint8_t* pixels = graphics.PagePixels(shown.visual_page);
  if (pixels != nullptr) {
    RenderPage(pixels, graphics.Width(), graphics.Height(), adapter, frame, order);
  } else {
    frame.Resize(graphics.Width(), graphics.Height());
    std::fill(frame.pixels.begin(), frame.pixels.end(), InOrder(Palette[Black], order));
  }
}

bool HasBlinkingCells(const TextScreen& screen) {
  for (int row = 1; row <= TextRows; ++row)
    for (int column = 1; column <= TextColumns; ++column)
      if (screen.At(column, row).attribute.Blink()) return true;
  return false;
}

void DrawOverlayLine(std::string_view text, Adapter adapter, Frame& frame) {
  // A dark bar one cell high with a pixel of margin above and below the text.
  constexpr int BarHeight = CellHeight + 2;
  if (frame.width < CellWidth || frame.height < BarHeight) return;
  const std::uint32_t paper = adapter == Adapter::Hercules ? PhosphorDark : Palette[Black];
  const std::uint32_t ink = adapter == Adapter::Hercules ? PhosphorLit : Palette[Yellow];
  std::fill_n(frame.pixels.begin(), static_cast<std::size_t>(BarHeight) * frame.width, paper);

  const std::size_t fits = static_cast<std::size_t>(frame.width / CellWidth);
  text = text.substr(0, std::min(text.size(), fits));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = Glyph8x16(static_cast<unsigned char>(text[i]));
    std::uint32_t* out = frame.pixels.data() + frame.width + i * CellWidth;
    for (int line = 0; line < CellHeight; ++line, out += frame.width)
      PutGlyphRow(static_cast<std::uint8_t>(glyph[line]), ink, paper, out);
  }
}

}  // namespace pc::display
