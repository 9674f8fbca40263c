// SPDX-License-Identifier: MIT
// The whole program gives the same bits on every machine. Each case below draws one surface
// through vektaris-headless and compares everything it leaves behind (the graphics trace of
// the whole run, the screen and the picture on the graph screen, the print file) with golden
// files made on x86-64; the ARM64 build runs the same test under qemu.
//
// Together the cases reach every function of the formula language with ordinary arguments
// and with arguments at the ends of the real range, every fault the point trap reports,
// domain errors, degree mode, zoom, both adapters, the wire mesh and all filled drawings,
// turning and printing. Many formulas are of the form sin(1000000000000*f): a change in the last
// bit of the stored f moves the sine by a visible amount, so the picture shows the low bits
// of every sample and not only its rough size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/golden.h"
#include "tests/support/run_headless.h"

namespace {

namespace fs = std::filesystem;

struct SameCase {
  const char* name;  // tests/golden/same_results/NAME.*
  const char* formula;
  const char* ranges;      // X1 X2 Y1 Y2 NX NY and the view vector, separated by blanks
  const char* form_keys;   // before Alt+G: the angle unit and zoom buttons
  const char* graph_keys;  // script for the graph screen after the first image
  const char* adapter;
  bool print;  // the last image is printed, to the print file (the printer is busy)
};

// In most cases x picks the power of ten and y the sign and the leading digits, so that one
// grid spans the whole real range: y*10^x runs from about 1E-38 to 1.7E38 in magnitude.
constexpr const char* Wide = "-38 38 -1.7 1.7 19 8 -1 -1 -1";

// clang-format off
constexpr SameCase Cases[] = {
    // Sine and cosine far out: the argument reduction up to 1.7E38.
    {"sin_cos_wide", "sin(1000000000000*sin(y*10^x))+cos(1000000000000*cos(y*10^x))", Wide, "", "", "ega", false},
    // Ordinary arguments, one grid line through 0, turned by every turning key.
    {"sin_cos_turned", "sin(x)*cos(y)", "-3 3 -3 3 8 8 -1 -2 -0.5", "",
     "Left Up PgDn Right Down PgUp", "herc", false},
    // Degree mode: tg(90) is large, cotg(0) a domain error, the tangent at every magnitude.
    {"tg_cotg_degrees", "sin(1000*tg(x*y))+cos(cotg(y*10^x))", "-180 180 -1 1 16 8 -1 -1 -1",
     "Alt+R", "\"V\"", "ega", false},
    {"tg_cotg_radians", "sin(1000000000000*arctg(tg(y*10^x)))-arctg(cotg(y*10^x))", Wide, "", "\"V3\"",
     "herc", false},
    // The inverse functions on their domains and beyond (domain errors), in radians...
    {"arcsin_arccos", "sin(1000000000000*arcsin(x))+sin(1000000000000*arccos(y))", "-1.1 1.1 -1.1 1.1 11 22 -1 -1 -1",
     "", "\"VR\"", "ega", false},
    // ... and in degrees, where the angles run to 180.
    {"arcsin_arccos_degrees", "arcsin(x)+arccos(y)", "-1 1 -1 1 8 8 1 -2 -1", "Alt+R", "\"V\"",
     "herc", false},
    {"arctg_arccotg", "sin(10000000000*arctg(y*10^x))+sin(10000000000*arccotg(y*10^x))", Wide, "Alt+R", "",
     "ega", false},
    // exp from values that vanish (then 0/0, a domain error) up to its overflow (fault 205),
    // and ln wherever its argument is positive.
    {"exp_amplified", "sin(1000000000000*exp(x+y)/exp(x+y-1))", "-100 100 -0.9 0.9 20 6 -1 -1 -1",
     "", "", "herc", false},
    {"exp_ln", "exp(x/50)+ln(y*10^(x/2.7))", "-100 100 -1.7 1.7 20 8 -1 -1 -1", "Alt+Z",
     "\"V4\"", "ega", false},
    {"ln_amplified", "sin(1000000000000*ln(y*10^x)/88)", Wide, "", "", "herc", false},
    // sinh and cosh overflow beyond 88.72; tgh overflows with them (fault 205).
    {"sinh_cosh_tgh", "sinh(x)/cosh(y)+tgh(x*y)", "-90 90 -90 90 12 12 -1 -1 -1", "Alt+Z", "",
     "ega", false},
    // cotgh: a domain error at 0 and a division by zero (fault 200) where sinh rounds to 0.
    {"cotgh", "sin(1000000000000*cotgh(y*10^x))", "-38 0 -1.7 1.7 19 8 -1 -1 -1", "", "", "herc", false},
    // The inverse hyperbolic functions: argsinh cancels to 0 far below zero (domain error).
    {"argsinh_argcosh", "sin(1000000000000*argsinh(y*10^x))+argcosh(abs(y)*10^x)", Wide, "", "", "ega",
     false},
    {"argtgh_argcotgh", "argtgh(x)+argcotgh(y)", "-2 2 -2 2 16 16 -1 -1 -1", "Alt+Z", "\"V3R\"",
     "herc", false},
    // ... and close to 1, where their values grow without bound.
    {"argtgh_argcotgh_near_one", "argtgh(y*(1-10^x))+argcotgh(y*(1+10^x))",
     "-12 0 -1 1 12 4 -1 -1 -1", "", "", "ega", false},
    // Powers: negative bases with whole and fractional exponents, 0^0, and on the outer
    // lines an exponent that cannot be truncated to 32 bits (fault 207).
    {"powers", "x^y+1^(y^22)", "-2 2 -3 3 8 12 -1 -1 -1", "", "\"V\"", "ega", false},
    {"division_sgn_abs", "sgn(x)*abs(y)/(x-y)+pi", "-2 2 -2 2 10 10 -1 -1 -1", "",
     "", "herc", false},
    // Automatic turning, a changed step, and a print of the filled surface with its frame.
    {"printed_ega", "sin(x)*cos(y)+exp(-(x^2+y^2))/(1+abs(x*y))", "-3 3 -3 3 10 10 -1 -1 -1",
     "", "\"+++A\" idle 3 \"VR\"", "ega", true},
    {"printed_herc", "x^2-y^2", "-2 2 -2 2 10 10 -1 -1.5 -1", "Alt+Z", "\"V3R-\" Left", "herc",
     true},
};
// clang-format on

// The form filled in from a case, the graph drawn, then the case's keys, a snapshot of the
// graph screen and the way out.
std::string Script(const SameCase& c) {
  std::string script = std::string("\"") + c.formula + "\"";
  std::string ranges = c.ranges;
  for (std::size_t start = 0; start < ranges.size();) {
    std::size_t end = ranges.find(' ', start);
    if (end == std::string::npos) end = ranges.size();
    script += " Tab \"" + ranges.substr(start, end - start) + "\"";
    start = end + 1;
  }
  script += std::string(" ") + c.form_keys + " Alt+G Space ";
  script += c.graph_keys;
  if (c.print) script += " \"T\"";
  script += " snap graph Esc Alt+K";
  return script;
}

TEST(SameResults, EveryCaseReproducesItsGoldenFiles) {
  for (const SameCase& c : Cases) {
    SCOPED_TRACE(c.name);
    vtest::ScratchDir dir;
    std::vector<std::string> args = {"--adapter", c.adapter, "--trace", "trace.txt"};
    if (c.print) args.insert(args.end(), {"--printer", "busy"});
    const vtest::RunResult run = vtest::RunHeadless(dir.path(), Script(c), args);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    // Taken on the graph screen, not on an error box of the form.
    ASSERT_TRUE(fs::exists(dir / "graph.png"));
    const std::string golden = std::string("same_results/") + c.name;
    vtest::ExpectGolden(golden + ".trace", vtest::ReadFile(dir / "trace.txt"));
    vtest::ExpectGolden(golden + ".screen", vtest::ReadFile(dir / "graph.screen"));
    vtest::ExpectGolden(golden + ".png", vtest::ReadFile(dir / "graph.png"));
    EXPECT_EQ(fs::exists(dir / "Vektaris.PRN"), c.print);
    if (c.print) vtest::ExpectGolden(golden + ".prn", vtest::ReadFile(dir / "Vektaris.PRN"));
  }
}

}  // namespace
