// SPDX-License-Identifier: MIT
#include "render/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/surface_grid.h"
#include "render/projection.h"
#include "tests/render/render_fixture.h"

namespace render {

namespace {

// Fills the global frame corners: edge n has its bottom at index 2(n - 1) and its top one after
// it. SetBox(60, 40, 50) puts edge 3 at indices 4 and 5, as (60, 40, -50) and (60, 40, 50).
void SetBox(int a, int b, int c) {
  const int half[4][2] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
  for (int e = 0; e < 4; ++e) {
    model::FrameCorners[2 * e] = {false, static_cast<std::int16_t>(half[e][0]),
                                  static_cast<std::int16_t>(half[e][1]),
                                  static_cast<std::int16_t>(-c)};
    model::FrameCorners[2 * e + 1] = {false, static_cast<std::int16_t>(half[e][0]),
                                      static_cast<std::int16_t>(half[e][1]),
                                      static_cast<std::int16_t>(c)};
  }
}

// "b3" is the bottom of edge 3, "t3" its top, as the projection draws them.
std::string Pixel(const std::string& name) {
  // "t3" gives edge 3 and index 2 * 2 + 1 = 5. The view axes and the box must be set before the
  // call.
  const int edge = name[1] - '0';
  const model::IntPoint& p = model::FrameCorners[2 * (edge - 1) + (name[0] == 't' ? 1 : 0)];
  const model::IntPoint q = ProjectToViewPlane(p);
  return std::to_string(MapX(ProjectH(q))) + " " + std::to_string(MapY(ProjectV(q)));
}

// One stroke draws two faces: five points close the first, three more finish the second, which
// shares the starting edge. The front half starts at the given corner and heads for the previous
// edge; the back half starts at the opposite one and heads for the next, 4 being followed by 1.
TEST(FrameFaces, PathAroundTheChosenEdge) {
  struct Case {
    int corner;
    bool front;
    std::vector<std::string> path;
  };
  const Case cases[] = {
      {1, false, {"b3", "t3", "t4", "b4", "b3", "b2", "t2", "t3"}},
      {4, true, {"b4", "t4", "t3", "b3", "b4", "b1", "t1", "t4"}},
      {2, false, {"b4", "t4", "t1", "b1", "b4", "b3", "t3", "t4"}},
      {3, true, {"b3", "t3", "t2", "b2", "b3", "b4", "t4", "t3"}},
      {3, false, {"b1", "t1", "t2", "b2", "b1", "b4", "t4", "t1"}},
      {4, false, {"b2", "t2", "t3", "b3", "b2", "b1", "t1", "t2"}},
      {1, true, {"b1", "t1", "t4", "b4", "b1", "b2", "t2", "t1"}},
      {2, true, {"b2", "t2", "t1", "b1", "b2", "b3", "t3", "t2"}},
  };
  for (const Case& c : cases) {
    // Two colours, so that putting back a fixed 15 would not pass.
    for (const int colour : {15, 5}) {
      rtest::TestPc pc(pc::Adapter::EgaVga);
      rtest::SetAxis(model::ViewAxes.V, -43, -43, -43);
      rtest::SetAxis(model::ViewAxes.H, -53, 53, 0);
      rtest::SetAxis(model::ViewAxes.U, -31, -31, 61);
      SetBox(60, 40, 50);
      pc.gfx().SetColor(colour);
      // Drops the SetColor above from the trace, which is compared whole.
      pc.TakeTrace();

      DrawFrameFaces(c.corner, c.front);
      std::vector<std::string> expected{"SetColor 12", "SetLineStyle 3 0 3",
                                        "MoveTo " + Pixel(c.path[0])};
      for (std::size_t n = 1; n < c.path.size(); ++n)
        expected.push_back("LineTo " + Pixel(c.path[n]));
      // The colour is put back before the line style, and the comparison holds the code to that
      // order.
      expected.push_back("SetColor " + std::to_string(colour));
      expected.push_back("SetLineStyle 0 0 1");
      EXPECT_EQ(pc.TakeTrace(), expected) << "corner " << c.corner << " front " << c.front;
      EXPECT_EQ(pc.gfx().GetColor(), colour);
    }
  }
}

}  // namespace

}  // namespace render
