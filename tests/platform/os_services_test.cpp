// SPDX-License-Identifier: MIT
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
  ASSERT_TRUE(file.CreateNew("out.fce"));
  EXPECT_TRUE(file.WriteLine("2x^2"));
  EXPECT_TRUE(file.WriteLine(""));
  EXPECT_TRUE(file.Write(std::string("\x1b\x0c\x0d\x0a\x1a\0", 6)));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadFile("out.fce"), std::string("2x^2\r\n\r\n\x1b\x0c\x0d\x0a\x1a\0", 14));
}

TEST_F(InScratchDir, OverwriteEmptiesAnOrdinaryFileOrMakesANewOne) {
  WriteFile("f.fce", "a much longer old content\r\n");
  WriteFile("target", "the old content behind a link");
  fs::create_symlink("target", "link");
  for (const char* name : {"f.fce", "link", "new.prn"}) {
    pc::TextFile file;
    ASSERT_TRUE(file.Overwrite(name)) << name;
    file.WriteLine("new");
    EXPECT_TRUE(file.Close()) << name;
    EXPECT_EQ(ReadFile(name), "new\r\n") << name;
  }
  EXPECT_TRUE(fs::is_symlink("link")) << "written through, not replaced";
}

// A FIFO nobody reads would block an open for ever; a device, a folder or a dead link is
// not a file to write either. Each is refused at once and left as it was.
TEST_F(InScratchDir, OverwriteAndCreateNewRefuseWhatIsNotAnOrdinaryFile) {
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  fs::create_symlink("fifo", "to-fifo");
  fs::create_symlink("/dev/null", "to-null");
  fs::create_directory("folder");
  fs::create_symlink("nowhere", "dead");
  WriteFile("outside", "keep");
  fs::create_symlink("outside", "to-outside");
  WriteFile("read-only", "keep");
  ASSERT_EQ(::chmod("read-only", 0444), 0);
  // A read-only file stays as it is even for root; a dead link is not followed to create
  // its target.
  for (const char* name :
       {"fifo", "to-fifo", "to-null", "folder", "/dev/null", "dead", "read-only"}) {
    pc::TextFile file;
    EXPECT_FALSE(file.Overwrite(name)) << name;
    EXPECT_FALSE(file.IsOpen()) << name;
  }
  for (const char* name : {"fifo", "to-null", "folder", "dead", "to-outside", "outside"}) {
    pc::TextFile file;
    EXPECT_FALSE(file.CreateNew(name)) << name << ": any entry is taken";
  }
  EXPECT_EQ(ReadFile("outside"), "keep");
  EXPECT_EQ(ReadFile("read-only"), "keep");
  EXPECT_FALSE(fs::exists("nowhere")) << "CreateNew or Overwrite made the dead link's target";
  pc::TextFile reader;
  EXPECT_FALSE(reader.OpenRead("fifo"));
  EXPECT_FALSE(reader.OpenReadWrite("to-fifo"));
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

// Every step of writing a file that the disk refuses shows, at the latest at the close,
// and no later write pretends to succeed.
TEST_F(InScratchDir, ARefusedStepOfAWrittenFileIsReported) {
  for (int step = 1; step <= 5; ++step) {
    SCOPED_TRACE(step);
    fs::remove("out.fce");
    os_.FailFileStep(step);
    pc::TextFile file(os_);
    if (!file.CreateNew("out.fce")) {
      EXPECT_EQ(step, 1);
      EXPECT_FALSE(fs::exists("out.fce"));
      continue;
    }
    file.WriteLine("lost");  // steps 2 and 3
    file.Sync();             // step 4
    EXPECT_FALSE(file.Close());
  }
  os_.FailFileStep(0);
  pc::TextFile file(os_);
  ASSERT_TRUE(file.Overwrite("out.fce"));
  EXPECT_TRUE(file.WriteLine("kept") && file.Sync() && file.Close());
  EXPECT_EQ(ReadFile("out.fce"), "kept\r\n");
}

// An interrupted step stops the program there: the exception, and no later step (the
// destructor's close included) writes anything.
TEST_F(InScratchDir, AnInterruptedStepWritesNothingMore) {
  os_.FailFileStep(2, pc::StepFault::Interrupt);
  {
    pc::TextFile file(os_);
    ASSERT_TRUE(file.CreateNew("cut.fce"));
    EXPECT_THROW(file.Write("never"), pc::FileStepInterrupted);
    EXPECT_FALSE(file.Write("after"));
    EXPECT_FALSE(os_.Erase("cut.fce"));
  }
  EXPECT_EQ(ReadFile("cut.fce"), "");
  os_.FailFileStep(0);
  EXPECT_TRUE(os_.Erase("cut.fce"));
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
  fs::create_directory("empty.fce");
  EXPECT_FALSE(os_.Erase("empty.fce")) << "a folder is not a file to erase";
  EXPECT_TRUE(fs::is_directory("empty.fce"));
}

TEST_F(InScratchDir, ReplaceAndLinkOrCopy) {
  WriteFile("f.fce", "current");
  WriteFile("f.new", "newer");
  ASSERT_TRUE(os_.LinkOrCopy("f.fce", "f.old"));
  EXPECT_FALSE(os_.LinkOrCopy("f.new", "f.old")) << "never replaces";
  ASSERT_TRUE(os_.Replace("f.new", "f.fce"));
  EXPECT_EQ(ReadFile("f.fce"), "newer");
  EXPECT_EQ(ReadFile("f.old"), "current");
  EXPECT_FALSE(fs::exists("f.new"));
  EXPECT_FALSE(os_.LinkOrCopy("missing", "other"));
  EXPECT_TRUE(os_.SyncFolder("f.fce"));
  EXPECT_FALSE(os_.SyncFolder("nowhere/f.fce"));
}

TEST_F(InScratchDir, InspectTellsWhatStandsUnderAName) {
  WriteFile("file", "");
  fs::create_symlink("file", "link");
  fs::create_directory("folder");
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  const std::vector<std::pair<const char*, pc::Entry>> cases = {
      {"file", pc::Entry::File},      {"link", pc::Entry::Link}, {"folder", pc::Entry::Folder},
      {"fifo", pc::Entry::Other},     {"none", pc::Entry::None}, {"", pc::Entry::None},
      {"/dev/null", pc::Entry::Other}};
  for (const auto& [name, entry] : cases) EXPECT_EQ(os_.Inspect(name), entry) << name;
}

// A read limit refuses a file already larger when opened, and stops the reads of one that
// grows afterwards at the limit, as at the end of the file.
TEST_F(InScratchDir, AReadLimitBoundsWhatIsRead) {
  WriteFile("ten", "0123456789");
  WriteFile("eleven", "0123456789A");
  pc::TextFile file;
  file.SetReadLimit(10);
  EXPECT_FALSE(file.OpenRead("eleven"));
  ASSERT_TRUE(file.OpenRead("ten"));
  {
    std::ofstream grow("ten", std::ios::binary | std::ios::app);
    grow << std::string(100000, 'x') << "\n";
  }
  std::string line;
  ASSERT_TRUE(file.ReadLine(line));
  EXPECT_EQ(line, "0123456789");
  EXPECT_TRUE(file.Eof());
  EXPECT_FALSE(file.ReadLine(line));
  char buffer[8];
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
}

TEST_F(InScratchDir, ResolveNameIgnoresCaseOnlyWhenTheExactNameIsMissing) {
  WriteFile("CASE.FCE", "");
  WriteFile("two.fce", "");
  WriteFile("TWO.FCE", "");
  WriteFile("Two.Fce", "");
  fs::create_directory("sub");
  WriteFile("sub/Inner.FCE", "");
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"CASE.FCE", "CASE.FCE"},
      {"case.fce", "CASE.FCE"},
      {"Case.Fce", "CASE.FCE"},
      {"two.fce", "two.fce"},
      {"TWO.FCE", "TWO.FCE"},
      {"TWO.fce", "TWO.FCE"},  // the name exactly, the extension in another case
      {"Two.fce", "Two.Fce"},
      {"tWo.fce", ""},
      {"none.fce", ""},
      {"", ""},
      {"sub/inner.fce", "sub/Inner.FCE"},
      {"nowhere/x.fce", ""},
      {"case.fc", ""}};
  for (const auto& [typed, found] : cases) EXPECT_EQ(os_.ResolveName(typed), found) << typed;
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
