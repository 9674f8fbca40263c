// SPDX-License-Identifier: MIT
// The sharp scale: whole-number repetition, then a smooth step to the exact size.
#include "platform/display/sharp_scale.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pc::display {

namespace {

// Weights of the linear step in 1/256.
constexpr int WeightOne = 256;

// Where one output pixel along an axis takes its colour from: the two source pixels and
// the weight of the second.
struct Tap {
  int first = 0;
  int second = 0;
  int weight = 0;  // 0..255
};

// The taps of `out_size` pixels from `in_size` source pixels repeated `repeat` times. Made
// larger, each output pixel takes the repeated pixels it covers, weighted by how much of
// it each covers, so that a stroke carries the same ink wherever it falls. Made smaller
// (only below the picture's own size), it interpolates between the two pixels nearest its
// centre. Positions are whole numbers in 1/256 of a repeated pixel, so that the same sizes
// always give the same picture.
std::vector<Tap> Taps(int in_size, int repeat, int out_size) {
  const std::int64_t repeated = static_cast<std::int64_t>(in_size) * repeat;
  std::vector<Tap> taps(static_cast<std::size_t>(out_size));
  for (int i = 0; i < out_size; ++i) {
    std::int64_t left = 0, right = 0, weight = 0;
    if (repeated <= out_size) {
      const std::int64_t begin = i * repeated * WeightOne / out_size;
      const std::int64_t end = (i + 1) * repeated * WeightOne / out_size;
      left = begin / WeightOne;
      right = std::min((end - 1) / WeightOne, repeated - 1);
      if (right != left) weight = (end - right * WeightOne) * WeightOne / (end - begin);
    } else {
      std::int64_t centre = (2 * i + 1) * repeated * WeightOne / (2 * out_size) - WeightOne / 2;
      centre = std::clamp<std::int64_t>(centre, 0, (repeated - 1) * WeightOne);
      left = centre / WeightOne;
      right = std::min(left + 1, repeated - 1);
      weight = centre % WeightOne;
    }
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = static_cast<int>(left / repeat);
    tap.second = static_cast<int>(right / repeat);
    tap.weight =
        tap.first == tap.second ? 0 : static_cast<int>(std::min<std::int64_t>(weight, 255));
    // Nothing of the second pixel: the first alone, which ScaleRow then copies.
    if (tap.weight == 0) tap.second = tap.first;
  }
  return taps;
}

// `a` and `b` mixed, `weight` parts of `b` in 256, rounded; red and blue are mixed in one
// multiplication, green in another. Equal colours mix to themselves exactly, and so does
// `a` with a weight of 0: the callers copy those, which is the same and much cheaper, and
// most pixels of the program's pictures have a neighbour of their own colour.
inline std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = WeightOne - weight;
  const std::uint32_t red_blue =
      (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t green =
      (((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight + 0x008000u) >> 8) & 0x00FF00u;
  return 0xFF000000u | red_blue | green;
}

// One source row scaled across.
void ScaleRow(const std::uint32_t* in, const std::vector<Tap>& taps, std::uint32_t* out) {
  for (std::size_t x = 0; x < taps.size(); ++x) {
    const Tap& tap = taps[x];
    const std::uint32_t first = in[tap.first], second = in[tap.second];
    out[x] = first == second ? first | 0xFF000000u
                             : Mix(first, second, static_cast<std::uint32_t>(tap.weight));
  }
}

}  // namespace

Placement FitFourByThree(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Placement fit;
  if (static_cast<std::int64_t>(width) * 3 >= static_cast<std::int64_t>(height) * 4) {
    fit.height = height;
    fit.width = std::max(1, static_cast<int>(static_cast<std::int64_t>(height) * 4 / 3));
  } else {
    fit.width = width;
    fit.height = std::max(1, static_cast<int>(static_cast<std::int64_t>(width) * 3 / 4));
  }
  fit.x = (width - fit.width) / 2;
  fit.y = (height - fit.height) / 2;
  return fit;
}

void ScaleSharp(const Frame& in, int width, int height, Frame& out) {
  out.Resize(std::max(width, 1), std::max(height, 1));
  if (in.width <= 0 || in.height <= 0) {
    std::fill(out.pixels.begin(), out.pixels.end(), Palette[Black]);
    return;
  }
  const int repeat_x = std::max(1, out.width / in.width);
  const int repeat_y = std::max(1, out.height / in.height);
  const std::vector<Tap> columns = Taps(in.width, repeat_x, out.width);
  const std::vector<Tap> rows = Taps(in.height, repeat_y, out.height);

  // Two source rows scaled across, kept by the parity of their row number: the two rows
  // one output row mixes are neighbours, so they never share a slot.
  const auto row_pixels = static_cast<std::size_t>(out.width);
  std::array<std::vector<std::uint32_t>, 2> cache{std::vector<std::uint32_t>(row_pixels),
                                                  std::vector<std::uint32_t>(row_pixels)};
  std::array<int, 2> cached_row{-1, -1};
  const auto scaled_row = [&](int y) -> const std::uint32_t* {
    const int slot = y & 1;
    if (cached_row[slot] != y) {
      ScaleRow(in.pixels.data() + static_cast<std::size_t>(y) * in.width, columns,
               cache[slot].data());
      cached_row[slot] = y;
    }
    return cache[slot].data();
  };

  for (int y = 0; y < out.height; ++y) {
    const Tap& tap = rows[static_cast<std::size_t>(y)];
    const std::uint32_t* top = scaled_row(tap.first);
    std::uint32_t* line = out.pixels.data() + static_cast<std::size_t>(y) * out.width;
    if (tap.weight == 0) {
      std::copy_n(top, row_pixels, line);
      continue;
    }
    const std::uint32_t* bottom = scaled_row(tap.second);
    const auto weight = static_cast<std::uint32_t>(tap.weight);
    // The rows scaled across are opaque already: a pixel equal to the one under it is copied
    // as it is. Two pixels are compared at once as one 64-bit word, which costs what one
    // pixel's compare does: most pairs are equal.
    const auto blend = [&](std::size_t x) {
      line[x] = top[x] == bottom[x] ? top[x] : Mix(top[x], bottom[x], weight);
    };
    std::size_t x = 0;
    for (; x + 2 <= row_pixels; x += 2) {
      std::uint64_t upper = 0, lower = 0;
      std::memcpy(&upper, top + x, sizeof upper);
      std::memcpy(&lower, bottom + x, sizeof lower);
      if (upper == lower) {
        std::memcpy(line + x, &upper, sizeof upper);
      } else {
        blend(x);
        blend(x + 1);
      }
    }
    if (x < row_pixels) blend(x);
  }
}

}  // namespace pc::display
