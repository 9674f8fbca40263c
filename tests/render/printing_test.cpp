// SPDX-License-Identifier: MIT
// Printing in-process, with a printer and a disk of our own: the byte stream, the choice of
// channel, the ink test and the limits of heap and disk.
#include "render/printing.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "model/graph_driver.h"
#include "platform/os_services.h"
#include "tests/render/render_fixture.h"
#include "tests/support/run_headless.h"

namespace render {

namespace {

namespace fs = std::filesystem;

constexpr const char* BusyMessage = " Tiskarna neni pripravena !!! \r\n";
constexpr const char* PaperMessage = " Neni zalozen papir !!!\r\n";
constexpr int HeaderBytes = 9;

// Runs each test in a scratch folder: the print file is written to the current directory.
class PrintGraphTest : public ::testing::Test {
 protected:
  PrintGraphTest() : previous_(fs::current_path()) { fs::current_path(dir_.path()); }
  ~PrintGraphTest() override { fs::current_path(previous_); }

  // The graph screen's call: the whole screen as the viewport, the panel left out.
  static void PrintScreen() {
    pc::GraphicsDevice& g = pc::Gfx();
    g.SetViewPort(0, 0, g.GetMaxX(), g.GetMaxY(), true);
    PrintGraph(0, 0, g.GetMaxX() - 140, g.GetMaxY(), model::Monochrome());
  }
  bool FileWritten() const { return fs::exists(dir_ / "Vektaris.PRN"); }
  std::string File() const { return vtest::ReadFile(dir_ / "Vektaris.PRN"); }

  vtest::ScratchDir dir_;

 private:
  fs::path previous_;
};

// The offset of data byte `n` (0 = screen row GetMaxY) of band `band`.
std::size_t DataOffset(int band, int max_y, int n) {
  return HeaderBytes + static_cast<std::size_t>(band) * (max_y + 1 + 7) + 5 + n;
}

TEST_F(PrintGraphTest, StreamOfABlankScreen) {
  struct Case {
    pc::Adapter adapter;
    int bands;
    char count_low, count_high;
    std::size_t total;
  };
  const Case cases[] = {{pc::Adapter::EgaVga, 63, 0x5E, 0x01, 22504},
                        {pc::Adapter::Hercules, 73, 0x5C, 0x01, 25928}};
  for (const Case& c : cases) {
    rtest::TestPc pc(c.adapter);
    PrintScreen();
    const std::string& s = pc.printer.bytes;
    ASSERT_EQ(s.size(), c.total);
    EXPECT_EQ(s.substr(0, HeaderBytes), std::string("\x1B@\r\n\x1B"
                                                    "A\x08\r\n",
                                                    HeaderBytes));
    const int rows = pc.gfx().GetMaxY() + 1;
    for (int band = 0; band < c.bands; ++band) {
      const std::string line = s.substr(HeaderBytes + band * (rows + 7), rows + 7);
      EXPECT_EQ(line.substr(0, 5), std::string("\x1B*\x05") + c.count_low + c.count_high)
          << "band " << band;
      EXPECT_EQ(line.substr(5, rows), std::string(rows, '\0')) << "band " << band;
      EXPECT_EQ(line.substr(5 + rows), "\r\n") << "band " << band;
    }
    EXPECT_EQ(s.substr(s.size() - 4), "\x1B\x0C\r\n");
    EXPECT_TRUE(pc.host.console_text.empty());
    EXPECT_FALSE(FileWritten());
  }
}

TEST_F(PrintGraphTest, PrinterStatusChoosesTheChannel) {
  struct Case {
    int status;
    bool to_printer;
    const char* message;
  };
  const Case cases[] = {
      {0x90, true, ""},           {0x10, false, BusyMessage},  {0xD0, false, BusyMessage},
      {0x00, false, BusyMessage}, {0x30, false, PaperMessage}, {0xB0, false, PaperMessage}};
  for (const Case& c : cases) {
    fs::remove(dir_ / "Vektaris.PRN");
    rtest::TestPc pc(pc::Adapter::EgaVga);
    pc.printer.status = static_cast<std::uint8_t>(c.status);
    PrintScreen();
    EXPECT_EQ(pc.host.console_text, c.message) << "status " << c.status;
    EXPECT_EQ(pc.printer.bytes.size(), c.to_printer ? 22504u : 0u) << "status " << c.status;
    EXPECT_EQ(FileWritten(), !c.to_printer) << "status " << c.status;
    EXPECT_EQ(pc.host.print_files,
              c.to_printer ? std::vector<std::string>{} : std::vector<std::string>{"Vektaris.PRN"})
        << "status " << c.status;
    if (!c.to_printer) {
      EXPECT_EQ(File().size(), 22504u) << "status " << c.status;
    }
  }
}

TEST_F(PrintGraphTest, PrinterReadyReportsWithoutPrinting) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  pc.printer.status = 0x30;
  EXPECT_FALSE(PrinterReady());
  pc.printer.status = 0x90;
  EXPECT_TRUE(PrinterReady());
  EXPECT_EQ(pc.host.console_text, PaperMessage);
  EXPECT_TRUE(pc.printer.bytes.empty());
}

TEST_F(PrintGraphTest, PixelsBecomeBitsTopDotFirst) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  pc::GraphicsDevice& g = pc.gfx();
  const int max_y = g.GetMaxY();
  g.PutPixel(8, max_y, 15);  // band 1, bit 7 of its first byte
  g.PutPixel(503, 0, 4);     // the last band reaches past x2 = 499 to column 503
  g.PutPixel(504, 0, 15);    // beyond the last band
  g.PutPixel(17, 100, 12);   // band 2, bit 6, screen row 100
  PrintScreen();
  const std::string& s = pc.printer.bytes;
  ASSERT_EQ(s.size(), 22504u);
  EXPECT_EQ(static_cast<unsigned char>(s[DataOffset(1, max_y, 0)]), 0x80);
  EXPECT_EQ(static_cast<unsigned char>(s[DataOffset(62, max_y, max_y)]), 0x01);
  EXPECT_EQ(static_cast<unsigned char>(s[DataOffset(2, max_y, max_y - 100)]), 0x40);
  int ink_bytes = 0;
  for (int band = 0; band < 63; ++band) {
    for (int n = 0; n <= max_y; ++n) ink_bytes += s[DataOffset(band, max_y, n)] != 0;
  }
  EXPECT_EQ(ink_bytes, 3);
}

TEST_F(PrintGraphTest, InkTestDependsOnTheDriver) {
  for (const pc::Adapter adapter : {pc::Adapter::EgaVga, pc::Adapter::Hercules}) {
    rtest::TestPc pc(adapter);
    const int max_y = pc.gfx().GetMaxY();
    for (int colour = 0; colour < 16; ++colour) pc.gfx().PutPixel(8 * colour, max_y, colour);
    PrintScreen();
    for (int colour = 0; colour < 16; ++colour) {
      const bool ink = adapter == pc::Adapter::Hercules
                           ? colour != 0
                           : (colour == 4 || colour == 7 || colour >= 12);
      EXPECT_EQ(pc.printer.bytes.at(DataOffset(colour, max_y, 0)), ink ? '\x80' : '\0')
          << "colour " << colour << (adapter == pc::Adapter::Hercules ? " Hercules" : " EGA");
    }
  }
}

TEST_F(PrintGraphTest, LineEndAndEndOfFileBytesPassUnchanged) {
  for (const int status : {0x90, 0x10}) {
    fs::remove(dir_ / "Vektaris.PRN");
    rtest::TestPc pc(pc::Adapter::EgaVga);
    pc.printer.status = static_cast<std::uint8_t>(status);
    pc::GraphicsDevice& g = pc.gfx();
    const int max_y = g.GetMaxY();
    const unsigned char bytes[] = {0x0D, 0x0A, 0x1A};
    for (int n = 0; n < 3; ++n) {
      for (int b = 0; b < 8; ++b) {
        if (bytes[n] & (1 << b)) g.PutPixel(7 - b, max_y - n, 15);
      }
    }
    PrintScreen();
    const std::string s = status == 0x90 ? pc.printer.bytes : File();
    ASSERT_EQ(s.size(), 22504u) << "status " << status;
    EXPECT_EQ(s.substr(DataOffset(0, max_y, 0), 4), std::string("\x0D\x0A\x1A\x00", 4))
        << "status " << status;
  }
}

TEST_F(PrintGraphTest, NeedsThreeThousandBytesOfHeap) {
  for (const int status : {0x90, 0x10}) {
    for (const int heap : {2999, 3000}) {
      fs::remove(dir_ / "Vektaris.PRN");
      rtest::TestPc pc(pc::Adapter::EgaVga);
      pc.printer.status = static_cast<std::uint8_t>(status);
      pc.machine().os.SetMaxAvail(heap);
      PrintScreen();
      const bool printed = heap >= 3000;
      EXPECT_EQ(pc.printer.bytes.size(), printed && status == 0x90 ? 22504u : 0u);
      EXPECT_EQ(FileWritten(), printed && status != 0x90) << "heap " << heap;
      // The printer's state is reported before memory is looked at.
      EXPECT_EQ(pc.host.console_text, status == 0x90 ? "" : BusyMessage);
    }
  }
}

TEST_F(PrintGraphTest, FileNeedsRoomForOneBitAPixel) {
  // 500 x 350 pixels: 21,875 bytes.
  for (const int free : {21874, 21875}) {
    vtest::WriteFile(dir_ / "Vektaris.PRN", "an older print, left alone when there is no room");
    rtest::TestPc pc(pc::Adapter::EgaVga);
    pc.printer.status = 0x10;
    pc.machine().os.SetDiskFree(free);
    PrintScreen();
    if (free < 21875) {
      EXPECT_EQ(File(), "an older print, left alone when there is no room");
      EXPECT_TRUE(pc.host.print_files.empty()) << "nothing written, nothing reported";
      EXPECT_EQ(pc.host.lost_prints, std::vector<std::string>{"Vektaris.PRN"});
    } else {
      EXPECT_TRUE(pc.host.lost_prints.empty());
      EXPECT_EQ(File().size(), 22504u);  // overwritten
      EXPECT_EQ(File().substr(0, 2), "\x1B@");
    }
  }
}

TEST_F(PrintGraphTest, FileThatCannotBeCreatedIsNotReported) {
  fs::create_directory(dir_ / "Vektaris.PRN");
  rtest::TestPc pc(pc::Adapter::EgaVga);
  pc.printer.status = 0x10;
  PrintScreen();
  EXPECT_TRUE(fs::is_directory(dir_ / "Vektaris.PRN"));
  EXPECT_EQ(pc.host.console_text, BusyMessage);
  EXPECT_TRUE(pc.printer.bytes.empty());
  EXPECT_TRUE(pc.host.print_files.empty());
  EXPECT_EQ(pc.host.lost_prints, std::vector<std::string>{"Vektaris.PRN"});
}

TEST_F(PrintGraphTest, FileThatCannotBeWrittenWholeIsNotReported) {
  // A disk that fills up while the print is written: the file is no complete print, so the
  // window must not say that the print went there.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", dir_ / "Vektaris.PRN");
  rtest::TestPc pc(pc::Adapter::EgaVga);
  pc.printer.status = 0x10;
  PrintScreen();
  EXPECT_EQ(pc.host.console_text, BusyMessage);
  EXPECT_TRUE(pc.host.print_files.empty());
  EXPECT_EQ(pc.host.lost_prints, std::vector<std::string>{"Vektaris.PRN"});
}

// A FIFO nobody reads would hold the open for ever and a device would swallow the page, so
// neither is opened, also behind a link; a link to an ordinary file is written through.
TEST_F(PrintGraphTest, APrintFileThatIsNotAnOrdinaryFileIsNotOpened) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& prn);
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& prn) { ASSERT_EQ(::mkfifo(prn.c_str(), 0644), 0); }},
      {"a link to a FIFO",
       [](const fs::path& prn) {
         ASSERT_EQ(::mkfifo((prn.parent_path() / "fifo").c_str(), 0644), 0);
         fs::create_symlink("fifo", prn);
       }},
      {"a link to a device", [](const fs::path& prn) { fs::create_symlink("/dev/null", prn); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove(entry.path());
    c.make(dir_ / "Vektaris.PRN");
    rtest::TestPc pc(pc::Adapter::EgaVga);
    pc.printer.status = 0x10;
    PrintScreen();
    EXPECT_EQ(pc.host.console_text, BusyMessage);
    EXPECT_TRUE(pc.printer.bytes.empty());
    EXPECT_NE(fs::symlink_status(dir_ / "Vektaris.PRN").type(), fs::file_type::regular);
  }

  for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove(entry.path());
  vtest::WriteFile(dir_ / "page.prn", "an older print");
  fs::create_symlink("page.prn", dir_ / "Vektaris.PRN");
  rtest::TestPc pc(pc::Adapter::EgaVga);
  pc.printer.status = 0x10;
  PrintScreen();
  EXPECT_TRUE(fs::is_symlink(dir_ / "Vektaris.PRN"));
  EXPECT_EQ(vtest::ReadFile(dir_ / "page.prn").size(), 22504u);
}

// A write the disk refuses loses the page: the print file is not reported, and no part of
// it takes the print file's name.
TEST_F(PrintGraphTest, AWriteThatFailsLosesTheRestOfThePage) {
  rtest::TestPc pc(pc::Adapter::EgaVga);
  pc.printer.status = 0x10;
  pc.machine().os.FailFileStep(3);  // the open, the header, then the first band's command
  PrintScreen();
  EXPECT_FALSE(FileWritten());
  EXPECT_TRUE(pc.host.print_files.empty());
  EXPECT_EQ(pc.host.console_text, BusyMessage);
  EXPECT_TRUE(fs::is_empty(dir_.path())) << "nothing of the print is left";
}

// The print file where something else already stands under its name: a dangling link is
// not followed, a read-only print file is left as it is (root included), a link to an
// ordinary file has that file replaced and stays a link, and a print that cannot be
// written whole (files that cannot grow) leaves the previous print file as it was. Only a
// print file written whole is reported.
TEST_F(PrintGraphTest, ThePrintFileHarmsNothingThatStandsThere) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& dir);
    bool limit_size;
    bool saved;
    const char* kept_file;  // a file whose text must stay "before"
  };
  const fs::path outside = dir_ / "outside";
  const Case cases[] = {
      {"a dangling link",
       [](const fs::path& dir) {
         fs::create_symlink(dir / "outside" / "nothing", dir / "Vektaris.PRN");
       },
       false, false, nullptr},
      {"a read-only print file",
       [](const fs::path& dir) {
         vtest::WriteFile(dir / "Vektaris.PRN", "before");
         ::chmod((dir / "Vektaris.PRN").c_str(), 0444);
       },
       false, false, "Vektaris.PRN"},
      {"a link to a print file elsewhere",
       [](const fs::path& dir) {
         vtest::WriteFile(dir / "outside" / "kept.prn", "before");
         fs::create_symlink(dir / "outside" / "kept.prn", dir / "Vektaris.PRN");
       },
       false, true, nullptr},
      {"files that cannot grow",
       [](const fs::path& dir) { vtest::WriteFile(dir / "Vektaris.PRN", "before"); }, true, false,
       "Vektaris.PRN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir_.path())) fs::remove_all(entry.path());
    fs::create_directory(outside);
    c.make(dir_.path());
    rtest::TestPc pc(pc::Adapter::EgaVga);
    pc.printer.status = 0x10;
    if (c.limit_size) {
      rlimit saved{};
      ::getrlimit(RLIMIT_FSIZE, &saved);
      void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
      rlimit small = saved;
      small.rlim_cur = 4096;
      ::setrlimit(RLIMIT_FSIZE, &small);
      PrintScreen();
      ::setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, previous);
    } else {
      PrintScreen();
    }
    EXPECT_EQ(pc.host.print_files,
              c.saved ? std::vector<std::string>{"Vektaris.PRN"} : std::vector<std::string>{});
    if (c.kept_file != nullptr) {
      EXPECT_EQ(vtest::ReadFile(dir_ / c.kept_file), "before");
    }
    if (c.saved) {
      EXPECT_EQ(vtest::ReadFile(outside / "kept.prn").size(), 22504u);
      EXPECT_EQ(fs::symlink_status(dir_ / "Vektaris.PRN").type(), fs::file_type::symlink);
    }
    EXPECT_FALSE(fs::exists(outside / "nothing"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
      names.push_back(entry.path().filename());
    for (const auto& entry : fs::directory_iterator(outside))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) EXPECT_EQ(name.find(".~"), std::string::npos) << name;
  }
}

}  // namespace

}  // namespace render
