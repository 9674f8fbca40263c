// SPDX-License-Identifier: MIT
// The grid store: points numbered row by row along x, kept in heap blocks of at most 1000.
#include "model/surface_grid.h"

#include <cassert>
#include <cstdint>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/os_services.h"

namespace model {

namespace {

struct GridSlot {
  std::int32_t block;     // 0-based
  std::int32_t position;  // 0-based within the block
};

GridSlot SlotOf(std::int32_t i, std::int32_t j, const SurfaceGrid& grid) {
  const std::int32_t k = (j - 1) * grid.CX + i;
  return {(k - 1) / GridBlockPoints, (k - 1) % GridBlockPoints};
}

// The one way out when the heap cannot hold the grid: back to a plain text screen with
// the message, and the program ends normally.
[[noreturn]] void OutOfGridMemory() {
  pc::Gfx().CloseGraph();
  pc::Console& crt = pc::Crt();
  crt.Window(1, 1, pc::TextColumns, pc::TextRows);
  crt.SetTextAttr(0x07);
  crt.ClrScr();
  crt.WriteLn("Malo pameti");
  pc::Halt(0);
}

}  // namespace

void ClearGrid(SurfaceGrid& grid) {
  grid.block_count = 0;
  grid.CX = 0;
  grid.CY = 0;
}

void AllocateGrid(std::int32_t cx, std::int32_t cy, SurfaceGrid& grid) {
  FreeGrid(grid);
  grid.CX = cx;
  grid.CY = cy;
  const std::int64_t n = static_cast<std::int64_t>(cx) * cy;
  const std::int64_t blocks = n / GridBlockPoints + 1;
  // A grid that needs more blocks than the descriptor has is out of memory too; with the
  // validated line counts it takes four at most.
  if (pc::Dos().MaxAvail() <= n * GridPointSize || n < 0 || blocks > MaxGridBlocks) {
    OutOfGridMemory();
  }
  grid.block_count = static_cast<std::uint8_t>(blocks);
  for (std::int64_t b = 0; b < blocks; ++b) {
    const std::int64_t points = b + 1 < blocks ? GridBlockPoints : n % GridBlockPoints;
    if (points > 0) grid.blocks[b] = std::make_unique<GridPoint[]>(points);
  }
}

GridPoint GetGridPoint(std::int32_t i, std::int32_t j, const SurfaceGrid& grid) {
  const GridSlot slot = SlotOf(i, j, grid);
  assert(slot.block < grid.block_count && grid.blocks[slot.block]);
  return grid.blocks[slot.block][slot.position];
}

void PutGridPoint(std::int32_t i, std::int32_t j, const GridPoint& point, SurfaceGrid& grid) {
  const GridSlot slot = SlotOf(i, j, grid);
  assert(slot.block < grid.block_count && grid.blocks[slot.block]);
  grid.blocks[slot.block][slot.position] = point;
}

void FreeGrid(SurfaceGrid& grid) {
  if (grid.block_count == 0) return;
  for (auto& block : grid.blocks) block.reset();
  ClearGrid(grid);
}

}  // namespace model
