// Directory search, text files, erase and rename in a scratch folder; free space, the
// random generator and the printer status translation.
#include "platform/os_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/printer.h"
#include "tests/support/run_headless.h"

namespace fs = std::filesystem;

namespace {

// The services work on the current directory, so each test runs inside a scratch folder.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override { fs::current_path(previous_); }

  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out << bytes;
  }
  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  vtest::ScratchDir dir_;
  fs::path previous_;
  pc::OsServices os_;
};

using Listing = std::vector<std::pair<std::string, std::int32_t>>;

Listing Find(pc::OsServices& os, std::string_view pattern) {
  Listing found;
  pc::SearchRec rec;
  for (int status = os.FindFirst(pattern, pc::ArchiveAttr, rec); status == 0;
       status = os.FindNext(rec)) {
    found.emplace_back(rec.name, rec.size);
  }
  EXPECT_EQ(os.FindNext(rec), 18);  // and it stays ended
  return found;
}

TEST_F(InScratchDir, FindListsOrdinaryMatchingFilesSortedByName) {
  WriteFile("b.fce", "123");
  WriteFile("A.FCE", "12345");
  WriteFile("c.Fce", "");
  WriteFile("d.fce.old", "x");
  WriteFile("e.txt", "x");
  WriteFile("fce", "x");
  fs::create_directory("dir.fce");
  fs::create_symlink("b.fce", "link.fce");
  fs::create_symlink("nowhere", "dead.fce");

  EXPECT_EQ(Find(os_, "*.fce"),
            (Listing{{"A.FCE", 5}, {"b.fce", 3}, {"c.Fce", 0}, {"link.fce", 3}}));
  EXPECT_EQ(Find(os_, "*.*").size(), 7u);  // every ordinary file, folders and dead links not
}

TEST_F(InScratchDir, FindInAnEmptyFolderEndsAtOnce) {
  pc::SearchRec rec;
  EXPECT_EQ(os_.FindFirst("*.fce", pc::ArchiveAttr, rec), 18);
  EXPECT_EQ(os_.FindNext(rec), 18);
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::size_t max_length;
  std::vector<std::string> lines;
};

const std::vector<LineCase> LineCases = {
    {"CR LF", "one\r\ntwo\r\n", 255, {"one", "two"}},
    {"LF, last line without an end", "one\ntwo", 255, {"one", "two"}},
    {"lone CRs", "one\rtwo\r\rthree", 255, {"one", "two", "", "three"}},
    {"empty lines", "\r\n\r\nx\r\n", 255, {"", "", "x"}},
    {"empty file", "", 255, {}},
    {"NUL bytes are characters",
     std::string("a\0b\r\n\0", 6),
     255,
     {std::string("a\0b", 3), std::string(1, '\0')}},
    {"long lines are cut and the rest skipped",
     "abcdefgh\r\nxy\nlongline",
     4,
     {"abcd", "xy", "long"}},
    {"a cut right before CR LF", "abcd\r\nz", 4, {"abcd", "z"}},
    {"other control bytes pass", "\x1a\t\x1b\n", 255, {"\x1a\t\x1b"}},
};

TEST_F(InScratchDir, ReadLineCases) {
  for (const LineCase& test : LineCases) {
    SCOPED_TRACE(test.name);
    WriteFile("lines.txt", test.bytes);
    pc::TextFile file;
    ASSERT_TRUE(file.OpenRead("lines.txt"));
    std::vector<std::string> lines;
    while (!file.Eof()) {
      std::string line;
      ASSERT_TRUE(file.ReadLine(line, test.max_length));
      lines.push_back(line);
    }
    EXPECT_EQ(lines, test.lines);
    std::string line = "stale";
    EXPECT_FALSE(file.ReadLine(line, test.max_length));
    EXPECT_TRUE(file.Close());
  }
}

TEST_F(InScratchDir, WriteLineEndsWithCrLf) {
  pc::TextFile file;
  ASSERT_TRUE(file.Create("out.fce"));
  EXPECT_TRUE(file.WriteLine("2x^2"));
  EXPECT_TRUE(file.WriteLine(""));
  EXPECT_TRUE(file.Write(std::string("\x1b\x0c\x0d\x0a\x1a\0", 6)));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile("out.fce"), std::string("2x^2\r\n\r\n\x1b\x0c\x0d\x0a\x1a\0", 14));
}

TEST_F(InScratchDir, CreateReplacesAnOldFile) {
  WriteFile("f.fce", "a much longer old content\r\n");
  pc::TextFile file;
  ASSERT_TRUE(file.Create("f.fce"));
  file.WriteLine("new");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile("f.fce"), "new\r\n");
}

TEST_F(InScratchDir, OpenRefusesWhatIsNotAnOrdinaryWritableFile) {
  fs::create_directory("folder.fce");
  WriteFile("locked.fce", "x\r\n");
  ::chmod("locked.fce", 0444);
  WriteFile("open.fce", "x\r\n");

  pc::TextFile file;
  EXPECT_FALSE(file.OpenRead("folder.fce"));
  EXPECT_FALSE(file.OpenReadWrite("folder.fce"));
  EXPECT_FALSE(file.OpenRead("missing.fce"));
  EXPECT_FALSE(file.OpenReadWrite("missing.fce"));
  EXPECT_FALSE(file.IsOpen());
  // A read-only file can be read but counts as missing for read and write, also as root.
  EXPECT_FALSE(file.OpenReadWrite("locked.fce"));
  EXPECT_TRUE(file.OpenRead("locked.fce"));
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(file.OpenReadWrite("open.fce"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile("open.fce"), "x\r\n");  // opening for update leaves it alone

  // Every call on a file that failed to open is harmless.
  std::string line;
  EXPECT_TRUE(file.Eof());
  EXPECT_FALSE(file.ReadLine(line));
  EXPECT_FALSE(file.WriteLine("x"));
}

TEST(TextFile, CloseReportsAWriteThatFailed) {
  pc::TextFile file;
  ASSERT_TRUE(file.Create("/dev/full"));
  file.WriteLine("lost");  // buffered, so the failure may only show at the close
  EXPECT_FALSE(file.Close());

  ASSERT_TRUE(file.Create("/dev/full"));
  file.Write(std::string(1 << 20, 'x'));
  EXPECT_FALSE(file.Close());
}

TEST_F(InScratchDir, EraseAndRename) {
  WriteFile("f.fce", "new");
  WriteFile("g.old", "keep");
  EXPECT_FALSE(os_.Rename("f.fce", "g.old"));  // never replaces a file
  EXPECT_EQ(ReadFile("g.old"), "keep");
  EXPECT_TRUE(os_.Erase("g.old"));
  EXPECT_TRUE(os_.Rename("f.fce", "g.old"));
  EXPECT_EQ(ReadFile("g.old"), "new");
  EXPECT_FALSE(fs::exists("f.fce"));
  EXPECT_FALSE(os_.Erase("f.fce"));
  EXPECT_FALSE(os_.Rename("f.fce", "h.fce"));
}

TEST(OsServices, DiskFreeIsA32BitCount) {
  pc::OsServices os;
  EXPECT_GE(os.DiskFree(0), 0);
  const std::vector<std::pair<std::int64_t, std::int32_t>> cases = {
      {21875, 21875}, {0, 0}, {-5, 0}, {std::int64_t{1} << 40, 2147483647}};
  for (const auto& [set, reported] : cases) {
    os.SetDiskFree(set);
    EXPECT_EQ(os.DiskFree(0), reported) << set;
  }
}

TEST(OsServices, HeapReportIsFixedUnlessSet) {
  pc::OsServices os;
  EXPECT_EQ(os.MaxAvail(), 655360);
  os.SetMaxAvail(2999);
  EXPECT_EQ(os.MaxAvail(), 2999);
}

TEST(OsServices, RandomRepeatsAndCoinIsFair) {
  pc::OsServices first, second;
  int ones = 0, repeats = 0, previous = -1;
  constexpr int Draws = 20000;
  for (int i = 0; i < Draws; ++i) {
    const int coin = first.Random(2);
    ASSERT_EQ(coin, second.Random(2));  // the same sequence every run
    ASSERT_TRUE(coin == 0 || coin == 1);
    ones += coin;
    repeats += coin == previous;
    previous = coin;
  }
  // Both sides about equally often, and not in a fixed rhythm such as 0, 1, 0, 1.
  EXPECT_NEAR(ones, Draws / 2, Draws / 20);
  EXPECT_NEAR(repeats, Draws / 2, Draws / 20);

  for (int i = 0; i < 1000; ++i) {
    const int value = first.Random(7);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 7);
  }
  EXPECT_EQ(first.Random(1), 0);
  EXPECT_EQ(first.Random(0), 0);
}

TEST(PrinterPort, KernelStatusBecomesBiosBits) {
  // Raw register: 80h is the inverted BUSY line (set = not busy), 08h the active-low ERROR
  // line (set = no error), 20h paper out, 10h selected, 40h the acknowledge pulse.
  const std::vector<std::pair<int, int>> cases = {
      {0x98, 0x90},  // ready
      {0xD8, 0x90},  // ready, in the middle of an acknowledge
      {0x18, 0x10},  // busy
      {0xB8, 0xB0},  // paper out
      {0x90, 0x98},  // error line pulled low
      {0x00, 0x08},  // nothing connected
  };
  for (const auto& [raw, bios] : cases) {
    EXPECT_EQ(pc::TranslateLinePrinterStatus(raw), bios) << std::hex << raw;
  }
}

TEST(PrinterPort, WithoutAPortStatusIsZeroAndBytesAreDropped) {
  if (fs::exists("/dev/lp0")) GTEST_SKIP() << "a real parallel port is present";
  pc::LinePrinterPort port;
  port.Open();
  EXPECT_EQ(port.Status(), 0);
  port.Write("\x1b@\r\n");
  port.Close();
  EXPECT_EQ(port.Status(), 0);
}

}  // namespace
