// SPDX-License-Identifier: MIT
// Printing from the graph screen of the real program (key T), and the preview of what it
// printed.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_headless.h"

namespace render {

namespace {

namespace fs = std::filesystem;

// The form filled in for z = x*y on [-1, 1] x [-1, 1], then the graph and its first key.
std::string Graph(int nx, int ny) {
  return "\"x*y\" Tab \"-1\" Tab \"1\" Tab \"-1\" Tab \"1\" Tab \"" + std::to_string(nx) +
         "\" Tab \"" + std::to_string(ny) + "\" Tab \"-1\" Tab \"-1\" Tab \"-1\" Alt+G Space ";
}
const std::string Leave = " Esc Esc Alt+K";

bool IsInk(int colour, bool hercules) {
  if (hercules) return colour != 0;
  return colour == 4 || colour == 7 || colour >= 12;
}

int Prn2Png(const fs::path& in, const fs::path& out) {
  const std::string tool = (vtest::BuildDir() / "vektaris-prn2png").string();
  const std::string command =
      vtest::EmulatorCommand() + "'" + tool + "' '" + in.string() + "' '" + out.string() + "'";
  return std::system(command.c_str());
}

TEST(PrintFromGraphScreen, PageShowsTheScreenTurnedClockwise) {
  struct Case {
    const char* adapter;
    int bands;
    std::size_t bytes;
  };
  for (const Case& c : {Case{"ega", 63, 22504}, Case{"herc", 73, 25928}}) {
    const bool herc = std::string(c.adapter) == "herc";
    vtest::ScratchDir dir;
    // Filled with the frame: fills, outlines and the dashed frame all on the page.
    const vtest::RunResult run = vtest::RunHeadless(
        dir.path(), Graph(10, 10) + "\"V\" \"R\" snap before \"T\" snap after" + Leave,
        {"--adapter", c.adapter, "--printer", "busy"});
    ASSERT_EQ(run.exit_code, 0) << run.out;
    ASSERT_EQ(fs::file_size(dir / "Vektaris.PRN"), c.bytes) << c.adapter;

    // Printing draws nothing: the screen after it is the screen before it.
    const vtest::IndexedImage before = vtest::ReadIndexedPng(dir / "before.png");
    const vtest::IndexedImage screen = vtest::ReadIndexedPng(dir / "after.png");
    EXPECT_EQ(before.pixels, screen.pixels) << c.adapter;

    ASSERT_EQ(Prn2Png(dir / "Vektaris.PRN", dir / "page.png"), 0);
    const vtest::IndexedImage page = vtest::ReadIndexedPng(dir / "page.png");
    ASSERT_EQ(page.width, screen.height) << c.adapter;
    ASSERT_EQ(page.height, 8 * c.bands) << c.adapter;
    int mismatches = 0, ink = 0;
    for (int py = 0; py < page.height; ++py) {
      for (int px = 0; px < page.width; ++px) {
        // Paper row py is screen column py; paper column px is screen row MaxY - px.
        const bool expected = IsInk(screen.At(py, screen.height - 1 - px), herc);
        mismatches += (page.At(px, py) == 1) != expected;
        ink += expected;
      }
    }
    EXPECT_EQ(mismatches, 0) << c.adapter;
    EXPECT_GT(ink, 1000) << c.adapter;  // the picture is really there
  }
}

TEST(PrintFromGraphScreen, NotReadyMessageAndTheGraphScreenGoesOn) {
  vtest::ScratchDir dir;
  const vtest::RunResult run =
      vtest::RunHeadless(dir.path(), Graph(10, 10) + "\"T\" snap printed Left snap turned" + Leave,
                         {"--printer", "nopaper", "--trace", "trace.txt"});
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_TRUE(fs::exists(dir / "Vektaris.PRN"));
  const vtest::Screen text = vtest::ReadScreen(dir / "printed.screen");
  EXPECT_EQ(text.mode, "graphics");
  bool found = false;
  for (const std::string& row : text.rows)
    found |= row.find(" Neni zalozen papir !!!") != std::string::npos;
  EXPECT_TRUE(found) << "the reason is written on the text screen";

  // T: whole screen for the pixel reads, then the graph area again; the next key redraws
  // inside the graph area on the other page.
  const std::vector<std::string> trace = vtest::ReadLines(dir / "trace.txt");
  std::size_t t = 0;
  for (std::size_t n = 0; n + 1 < trace.size(); ++n) {
    if (trace[n] == "SetViewPort 0 0 639 349 1" && trace[n + 1] == "SetViewPort 1 1 500 338 1")
      t = n;
  }
  ASSERT_GT(t, 0u) << "no print between the viewport changes";
  ASSERT_GT(trace.size(), t + 3);
  EXPECT_EQ(trace[t + 2].rfind("SetColor 15", 0), 0u) << trace[t + 2];  // "Prepocitavam"
  const vtest::IndexedImage printed = vtest::ReadIndexedPng(dir / "printed.png");
  const vtest::IndexedImage turned = vtest::ReadIndexedPng(dir / "turned.png");
  EXPECT_NE(printed.pixels, turned.pixels);
}

TEST(PrintFromGraphScreen, PrinterAndFileGetTheSameBytes) {
  vtest::ScratchDir to_printer, to_file;
  const std::string script = Graph(6, 4) + "\"T\"" + Leave;
  ASSERT_EQ(vtest::RunHeadless(to_printer.path(), script,
                               {"--printer", "ready", "--printer-out", "lpt.bin"})
                .exit_code,
            0);
  ASSERT_EQ(vtest::RunHeadless(to_file.path(), script, {"--printer", "0xD0"}).exit_code, 0);
  EXPECT_FALSE(fs::exists(to_printer / "Vektaris.PRN"));
  const std::string sent = vtest::ReadFile(to_printer / "lpt.bin");
  EXPECT_EQ(sent.size(), 22504u);
  EXPECT_EQ(sent, vtest::ReadFile(to_file / "Vektaris.PRN"));
}

// A FIFO under the print file's name held T up for ever; now the print is skipped and the
// graph screen takes the next key.
TEST(PrintFromGraphScreen, AFifoAsThePrintFileDoesNotHoldTheProgram) {
  vtest::ScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "Vektaris.PRN").c_str(), 0644), 0);
  const vtest::RunResult run = vtest::RunHeadless(
      dir.path(), Graph(4, 4) + "\"T\" snap after" + Leave, {"--printer", "busy"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(vtest::ReadScreen(dir / "after.screen").mode, "graphics");
  EXPECT_EQ(fs::status(dir / "Vektaris.PRN").type(), fs::file_type::fifo);
}

TEST(PrintFromGraphScreen, HeapAndDiskLimitsThroughTheProgram) {
  // The smallest grid passes validation's memory test with far less than 3,000 bytes, so
  // the print's own limit is reachable.
  struct Case {
    const char* option;
    const char* value;
    bool printed;
  };
  const Case cases[] = {{"--free-heap", "2999", false},
                        {"--free-heap", "3000", true},
                        {"--free-disk", "21874", false},
                        {"--free-disk", "21875", true}};
  for (const Case& c : cases) {
    vtest::ScratchDir dir;
    const vtest::RunResult run =
        vtest::RunHeadless(dir.path(), Graph(1, 1) + "\"T\"" + Leave, {c.option, c.value});
    ASSERT_EQ(run.exit_code, 0) << c.option << " " << c.value << run.out;
    EXPECT_EQ(fs::exists(dir / "Vektaris.PRN"), c.printed) << c.option << " " << c.value;
  }
}

}  // namespace

}  // namespace render
