// SPDX-License-Identifier: MIT
// The cost of putting one graphics page or the text screen on the window: the conversion
// to RGB pixels, the sharp scale to the window's size (against its floor, a plain
// nearest-neighbour copy to the same size), and the upload into a streaming texture of a
// software renderer drawing into memory (no display needed).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/display/presenter.h"
#include "platform/display/sharp_scale.h"

namespace {

using pc::display::Frame;

std::vector<std::uint8_t> TestPage(int width, int height) {
  // A busy picture: every colour, changing along rows and columns.
  std::vector<std::uint8_t> page(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      page[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint8_t>((x / 7 + y / 5) & 15);
  return page;
}

void BM_RenderEgaPage(benchmark::State& state) {
  const auto page = TestPage(640, 350);
  Frame frame;
  for (auto _ : state) {
    pc::display::RenderPage(page.data(), 640, 350, pc::Adapter::EgaVga, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RenderEgaPage);

void BM_RenderHerculesPage(benchmark::State& state) {
  const auto page = TestPage(720, 348);
  Frame frame;
  for (auto _ : state) {
    pc::display::RenderPage(page.data(), 720, 348, pc::Adapter::Hercules, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RenderHerculesPage);

void BM_RenderTextScreen(benchmark::State& state) {
  pc::TextScreen screen;
  for (int row = 1; row <= pc::TextRows; ++row)
    for (int column = 1; column <= pc::TextColumns; ++column)
      screen.At(column, row) = {static_cast<std::uint8_t>(32 + (row * 80 + column) % 95),
                                pc::TextAttribute(static_cast<std::uint8_t>(row * 16 + column))};
  Frame frame;
  for (auto _ : state) {
    pc::display::RenderTextScreen(screen, pc::Adapter::EgaVga, {}, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RenderTextScreen);

// The sharp scale of a 640 x 350 page to a window of the size the arguments give: width, height.
void TimeScaleSharp(benchmark::State& state, const std::vector<std::uint8_t>& page) {
  Frame frame, scaled;
  pc::display::RenderPage(page.data(), 640, 350, pc::Adapter::EgaVga, frame);
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  for (auto _ : state) {
    pc::display::ScaleSharp(frame, width, height, scaled);
    benchmark::DoNotOptimize(scaled.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

void BM_ScaleSharpPage(benchmark::State& state) {
  TimeScaleSharp(state, TestPage(640, 350));
}
BENCHMARK(BM_ScaleSharpPage)->Args({960, 720})->Args({1280, 960})->Args({1440, 1080});

// The sharp scale's worst picture: no pixel has a neighbour of its own colour but by chance,
// so that every pixel is mixed and the copy of equal neighbours never pays.
void BM_ScaleSharpNoisePage(benchmark::State& state) {
  std::vector<std::uint8_t> page(640 * 350);
  std::uint32_t random = 12345;
  for (std::uint8_t& pixel : page) {
    random = random * 1103515245u + 12345u;
    pixel = static_cast<std::uint8_t>((random >> 16) & 15);
  }
  TimeScaleSharp(state, page);
}
BENCHMARK(BM_ScaleSharpNoisePage)->Args({960, 720});

// The floor: each output pixel copied from its nearest source pixel, nothing blended.
void BM_NearestNeighbourFloor(benchmark::State& state) {
  const auto page = TestPage(640, 350);
  Frame frame, scaled;
  pc::display::RenderPage(page.data(), 640, 350, pc::Adapter::EgaVga, frame);
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  scaled.Resize(width, height);
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) columns[static_cast<std::size_t>(x)] = x * frame.width / width;
  for (auto _ : state) {
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* in = frame.pixels.data() + (y * frame.height / height) * frame.width;
      std::uint32_t* out = scaled.pixels.data() + static_cast<std::size_t>(y) * width;
      for (int x = 0; x < width; ++x) out[x] = in[columns[static_cast<std::size_t>(x)]];
    }
    benchmark::DoNotOptimize(scaled.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_NearestNeighbourFloor)->Args({960, 720})->Args({1280, 960})->Args({1440, 1080});

// Conversion plus SDL_UpdateTexture, and with copy to a 960 x 720 target, the work of one
// present apart from waiting for the display.
void PresentToSoftwareRenderer(benchmark::State& state, bool copy_to_target) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 960, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, 640, 350)
                                  : nullptr;
  if (texture == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  const auto page = TestPage(640, 350);
  Frame frame;
  for (auto _ : state) {
    pc::display::RenderPage(page.data(), 640, 350, pc::Adapter::EgaVga, frame);
    SDL_UpdateTexture(texture, nullptr, frame.pixels.data(), frame.width * 4);
    if (copy_to_target) {
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
    benchmark::ClobberMemory();
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

void BM_PresentEgaPageUpdateTexture(benchmark::State& state) {
  PresentToSoftwareRenderer(state, false);
}
BENCHMARK(BM_PresentEgaPageUpdateTexture);

void BM_PresentEgaPageScaledCopy(benchmark::State& state) {
  PresentToSoftwareRenderer(state, true);
}
BENCHMARK(BM_PresentEgaPageScaledCopy);

}  // namespace
