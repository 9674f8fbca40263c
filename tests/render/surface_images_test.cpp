// SPDX-License-Identifier: MIT
// The images the graph screen shows, each as a golden graphics trace of the real program: the
// wire mesh and the filled surface in quadrilateral and triangle mode, with and without the
// frame, on both adapters.
//
// The fixture is small enough to review line by line, a 4 x 4 grid, and still reaches the
// drawing's main paths: ln's argument is not positive at three points of one corner (broken
// mesh lines, a skipped cell, two cells drawn as one triangle), the saddle's cells are not
// flat (the two triangles of a cell can face different ways), and from this view some cells
// show their upper side and some their underside.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/run_headless.h"

namespace {

// The form filled in for the fixture surface, Alt+G, and the key that the first image waits
// for.
constexpr const char* Surface =
    "\"2*x*y+ln(x+y+1.5)/2\" Tab \"-1\" Tab \"1\" Tab \"-1\" Tab \"1\" Tab \"4\" Tab \"4\" "
    "Tab \"-2\" Tab \"-1\" Tab \"-1\" Alt+G Space ";

// The last image the graph screen built: every call on the hidden page from clearing its
// graph area up to showing the page. Empty when no image was built on a hidden page.
std::string LastImage(const std::vector<std::string>& trace) {
  const auto starts_with = [](const char* prefix) {
    return [prefix](const std::string& line) { return line.starts_with(prefix); };
  };
  const auto page = std::find_if(trace.rbegin(), trace.rend(), starts_with("SetActivePage"));
  if (page == trace.rend()) return "";
  const auto first = page.base();
  const auto shown = std::find_if(first, trace.end(), starts_with("SetVisualPage"));
  if (shown == trace.end()) return "";
  std::string image;
  for (auto line = first; line != shown; ++line) image += *line + '\n';
  return image;
}

struct ImageCase {
  const char* golden;  // tests/golden/render/GOLDEN_ADAPTER.trace
  const char* keys;    // typed on the graph screen; the last of them draws the image
};

// clang-format off
constexpr ImageCase Images[] = {
    {"wire_mesh",                   "VV"},  // filled, then the mesh again on the hidden page
    {"filled_quadrilaterals",       "V"},
    {"filled_quadrilaterals_frame", "VR"},
    {"filled_triangles",            "V3"},
    {"filled_triangles_frame",      "V3R"},
};
// clang-format on

TEST(SurfaceImages, EachModeOnEachAdapterMatchesItsGoldenTrace) {
  for (const char* adapter : {"ega", "herc"}) {
    for (const ImageCase& c : Images) {
      SCOPED_TRACE(std::string(c.golden) + " on " + adapter);
      vtest::ScratchDir dir;
      const std::string script = std::string(Surface) + '"' + c.keys + "\" Esc Alt+K";
      const vtest::RunResult run =
          vtest::RunHeadless(dir.path(), script, {"--adapter", adapter, "--trace", "t.txt"});
      ASSERT_EQ(run.exit_code, 0) << run.out;
      const std::string image = LastImage(vtest::ReadLines(dir / "t.txt"));
      ASSERT_FALSE(image.empty());
      vtest::ExpectGolden("render/" + std::string(c.golden) + "_" + adapter + ".trace", image);
    }
  }
}

}  // namespace
