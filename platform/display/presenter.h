// SPDX-License-Identifier: MIT
// Turning what the devices hold into the picture a PC monitor would show: the text screen
// in the 8 x 16 cell font, or a graphics page through the adapter's colours, as 32-bit
// pixels (0xAARRGGBB, or 0xAABBGGRR for a web page's canvas). Plain code without SDL, so it
// can be tested and measured alone.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/adapter.h"
#include "platform/text_screen.h"

namespace pc {
class GraphicsDevice;
}  // namespace pc

namespace pc::display {

// How a picture's 32-bit pixels hold their colour. Argb: 0xAARRGGBB, as the window's texture
// and the PNG writers take them. Abgr: 0xAABBGGRR, which a little-endian machine stores as
// the bytes red, green, blue and alpha, the order of a web page's canvas: the page hands
// the pixels over where they lie, with no pass that reorders them.
enum class PixelOrder { Argb, Abgr };

// One picture, row by row, in one PixelOrder (Argb unless its maker was asked otherwise).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  void Resize(int new_width, int new_height);
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The standard 16-colour palette of the EGA/VGA, as the monitor shows it.
inline constexpr std::array<std::uint32_t, 16> Palette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

// `argb` (0xAARRGGBB) in `order`.
constexpr std::uint32_t InOrder(std::uint32_t argb, PixelOrder order) {
  if (order == PixelOrder::Argb) return argb;
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// The Hercules monitor's amber phosphor: dark, and lit.
inline constexpr std::uint32_t PhosphorDark = 0xFF000000;
inline constexpr std::uint32_t PhosphorLit = 0xFFFFB000;

inline constexpr int CellWidth = 8;
inline constexpr int CellHeight = 16;
inline constexpr int TextWidth = TextColumns * CellWidth;  // 640
inline constexpr int TextHeight = TextRows * CellHeight;   // 400

// The phase of the blinking things on the text screen.
struct TextLook {
  bool blink_visible = true;   // characters with the blink bit shown (or hidden)
  bool cursor_visible = true;  // the hardware cursor's underline drawn
  friend bool operator==(TextLook, TextLook) = default;
};

// The text screen, 640 x 400. On the Hercules the monitor is monochrome: each colour is
// shown as a shade of the phosphor with the colour's brightness.
void RenderTextScreen(const TextScreen& screen, Adapter adapter, TextLook look, Frame& frame,
                      PixelOrder order = PixelOrder::Argb);

// One graphics page of `width` x `height` colour numbers. EGA/VGA colours go through the
// palette; on the Hercules colour 0 is dark phosphor and every other colour lit.
void RenderPage(const std::uint8_t* pixels, int width, int height, Adapter adapter, Frame& frame,
                PixelOrder order = PixelOrder::Argb);

// What the monitor shows, as much as decides whether its picture must be drawn again.
struct Shown {
  bool graphics = false;
  std::uint64_t generation = 0;  // of the text screen or of the graphics device
  int visual_page = 0;
  TextLook look;  // blinking is a feature of the text screen only
  friend bool operator==(const Shown&, const Shown&) = default;
};

// What the monitor shows now; `blink_phase_on` is the blink's phase of the moment.
Shown ShownNow(const TextScreen& screen, const GraphicsDevice& graphics, bool blink_phase_on);

// Its picture: the graphics device's visual page (black while the device has no such page,
// before any mode), or the text screen.
void RenderShown(const TextScreen& screen, const GraphicsDevice& graphics, const Shown& shown,
                 Frame& frame, PixelOrder order = PixelOrder::Argb);

// True when some cell has the blink bit, so that the picture changes with the blink phase.
bool HasBlinkingCells(const TextScreen& screen);

// The window's own message line over the top of the picture, in the cell font; text that
// does not fit the width is cut.
void DrawOverlayLine(std::string_view text, Adapter adapter, Frame& frame);

}  // namespace pc::display
