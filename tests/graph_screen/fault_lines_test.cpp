// SPDX-License-Identifier: MIT
// Fault lines written while the surface is computed are left on view long enough to be
// read; a computation without faults goes straight on to the graph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph_screen/graph_screen.h"
#include "tests/graph_screen/graph_rig.h"
#include "tests/support/fake_pc.h"

namespace graph {

namespace {

TEST(GraphScreenFaults, FaultLinesAreLeftToBeRead) {
  struct Case {
    std::string formula;
    std::vector<int> waits;
  };
  const Case cases[] = {
      {"exp(9000*x)", {1500}},  // half of the grid overflows
      {"x*y", {}},
  };
  for (const Case& c : cases) {
    graphtest::Rig rig;
    graphtest::Settings(c.formula, -1, 1, -1, 1, 6, 4);
    try {
      RunGraphScreen(c.formula);
    } catch (const vtest::KeysUsedUp&) {
    }
    EXPECT_EQ(rig.host.read_waits, c.waits) << c.formula;
    if (!c.waits.empty()) {
      EXPECT_NE(rig.host.console_text.find("mimo vypocetni rozsah"), std::string::npos);
    }
  }
}

}  // namespace

}  // namespace graph
