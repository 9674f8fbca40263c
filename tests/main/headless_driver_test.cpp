// SPDX-License-Identifier: MIT
// The driver's command line, its exit statuses and what the options hand to the machine,
// run in-process with small fake programs.
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "main/headless_driver.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/os_services.h"
#include "platform/printer.h"
#include "platform/text_screen.h"
#include "tests/support/run_headless.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  // No tested exit status is -1, so a run that gave no code cannot pass for a good one.
  int code = -1;
  std::string errors;
};

// A global, because the fake programs are plain function pointers and can carry no state of their
// own. Main clears it before each run, and each fake program sets it first thing.
bool program_ran = false;

// HeadlessMain with `args` after the program name; what it writes to stderr is captured.
Result Main(std::vector<std::string> args, int (*program)()) {
  program_ran = false;
  std::vector<std::string> text{"vektaris-headless"};
  text.insert(text.end(), args.begin(), args.end());
  // The pointers lead into the strings of `text`, which must not change from here on. The closing
  // null follows the convention for argv and is not counted in the size passed as argc.
  std::vector<char*> argv;
  for (std::string& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream errors;
  // The error stream writes into a local buffer during the run. The saved buffer goes back before
  // the text is taken, as std::cerr must not keep a pointer to a local that is about to end.
  std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
  Result r;
  r.code = headless_driver::HeadlessMain(static_cast<int>(text.size()), argv.data(), program);
  std::cerr.rdbuf(saved);
  r.errors = errors.str();
  return r;
}

int EndsAtOnce() {
  program_ran = true;
  pc::Crt().Write("bye");
  return 0;
}

// Ends through pc::Halt and has no return, so Halt must not come back here. As the tests run in
// one process, Halt has to lead back to HeadlessMain with the code and not end the process.
int HaltsWithOne() {
  program_ran = true;
  pc::Crt().Write("no graphics");
  pc::Halt(1);
}

// Has no end of its own: the run can finish only from inside ReadKey, when the script has no more
// keys.
int WaitsForever() {
  program_ran = true;
  for (;;) pc::Keys().ReadKey();
}

// Types the keys it reads onto the screen until Esc.
int Echo() {
  program_ran = true;
  for (;;) {
    const std::uint8_t c = pc::Keys().ReadKey();
    // 27 is the code of Esc.
    if (c == 27) return 0;
    pc::Crt().Write(static_cast<char>(c));
  }
}

// What LooksAtTheMachine found, kept for the test to compare after the run. The numbers start at
// values no test expects, so a run that never filled them in fails.
struct Seen {
  std::uint8_t printer = 0xEE;
  std::int32_t disk = -1, heap = -1;
  pc::Adapter adapter = pc::Adapter::EgaVga;
} seen;

// Reads each setting the options can change, then makes a fixed output: four printer bytes and one
// graphics call. The tests of the output files count on exactly these.
int LooksAtTheMachine() {
  program_ran = true;
  seen.printer = pc::Lpt().Status();
  seen.disk = pc::Dos().DiskFree(0);
  seen.heap = pc::Dos().MaxAvail();
  seen.adapter = pc::Gfx().GetAdapter();
  pc::Lpt().Open();
  // The length is given because the text contains a zero byte; without it the view would end after
  // the first two bytes.
  pc::Lpt().Write(std::string_view("\x1b@\0\xff", 4));
  pc::Gfx().SetColor(3);
  return 0;
}

TEST(HeadlessDriver, BadOptionsEndWithTwoBeforeTheProgramRuns) {
  // Values sit just past their limits: 256 and 0x100 exceed a byte, 2147483648 is one above the
  // largest signed 32-bit number. "Ready" fails on its capital, as "ready" is accepted. A run
  // needs exactly one source of keys, so none, two scripts, or --keys with a script are all
  // refused. A queue name may not be empty or contain a space, cups-raw needs one, and a spooler
  // cannot be combined with --printer-out.
  const std::vector<std::vector<std::string>> cases = {
      {"--keys", "Esc", "--adapter", "vga"},
      {"--keys", "Esc", "--adapter"},
      {"--keys", "Esc", "--printer", "0x100"},
      {"--keys", "Esc", "--printer", "256"},
      {"--keys", "Esc", "--printer", "Ready"},
      {"--keys", "Esc", "--free-heap", "-1"},
      {"--keys", "Esc", "--free-heap", "2147483648"},
      {"--keys", "Esc", "--free-disk", "lots"},
      {"--keys", "Esc", "--free-disk", ""},
      {"--keys", "Esc", "--trace"},
      {"--keys", "Esc", "--bogus"},
      {"--keys", "Esc", "-x"},
      {},
      {"--adapter", "ega"},
      {"--keys", "Esc", "script.txt"},
      {"one.txt", "two.txt"},
      {"/nonexistent/script.txt"},
      {"/"},  // a folder is no script, not an empty one
      {"--keys", "Esc", "--printer", "cups:"},
      {"--keys", "Esc", "--printer", "cups:two words"},
      {"--keys", "Esc", "--printer", "cups-raw"},
      {"--keys", "Esc", "--printer", "cupsy"},
      {"--keys", "Esc", "--printer", "cups:q", "--printer-out", "bytes.prn"},
      {"--keys", "Esc", "--open"},
      {"--keys", "Esc", "--open", ""},
  };
  for (const std::vector<std::string>& args : cases) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    // EndsAtOnce would return 0 and set program_ran, so a run that got past the options shows up
    // in both checks below.
    const Result r = Main(args, EndsAtOnce);
    EXPECT_EQ(r.code, 2) << shown;
    EXPECT_FALSE(program_ran) << shown;
    EXPECT_NE(r.errors.find("vektaris-headless: "), std::string::npos) << shown;
  }
}

// Calls ParseOptions directly and starts no program, so the choice of a print queue is checked
// without printing anything.
TEST(HeadlessDriver, SpoolerQueuesAndTheFunctionFileToOpen) {
  using pc::spooler::JobFormat;
  using pc::spooler::PrinterChoice;
  struct Case {
    std::vector<std::string> args;
    std::optional<PrinterChoice> spooler;
    std::uint8_t status;
  };
  // A bare "cups" leaves the queue name empty. "cups:" prints pictures and "cups-raw:" raw bytes.
  // In the last case the later "ready" removes the earlier queue as well as setting the status to
  // 0x90.
  const Case cases[] = {
      {{"--printer", "cups"},
       PrinterChoice{PrinterChoice::Kind::Spooler, "", JobFormat::Picture},
       0x00},
      {{"--printer=cups:office"},
       PrinterChoice{PrinterChoice::Kind::Spooler, "office", JobFormat::Picture},
       0x00},
      {{"--printer", "cups-raw:needles"},
       PrinterChoice{PrinterChoice::Kind::Spooler, "needles", JobFormat::Raw},
       0x00},
      // The last --printer counts.
      {{"--printer", "cups:office", "--printer", "ready"}, std::nullopt, 0x90},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // The options are not valid without a source of keys. Adding one also gives args[1] in the
    // messages below a value when a case has a single argument.
    args.insert(args.end(), {"--keys", "Esc"});
    headless_driver::Options options;
    std::string error;
    ASSERT_TRUE(headless_driver::ParseOptions(args, options, error)) << error;
    EXPECT_EQ(options.spooler, c.spooler) << args[1];
    EXPECT_EQ(options.printer_status, c.status) << args[1];
  }
  headless_driver::Options options;
  std::string error;
  ASSERT_TRUE(
      headless_driver::ParseOptions({"--open", "plots/wave.fce", "--keys", "Esc"}, options, error));
  EXPECT_EQ(options.open_file, "plots/wave.fce");
}

TEST(HeadlessDriver, BadTokenEndsWithTwoAndNamesTheLine) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "keys.txt", "\"abc\"\n# fine so far\nFoo Enter\n");
  const Result r = Main({(dir / "keys.txt").string(), "--snap-dir", dir.path().string()}, Echo);
  EXPECT_EQ(r.code, 2);
  EXPECT_FALSE(program_ran);
  EXPECT_NE(r.errors.find("script line 3: unknown token \"Foo\""), std::string::npos) << r.errors;
  EXPECT_FALSE(fs::exists(dir / "exit.screen"));
}

TEST(HeadlessDriver, ProgramCodeIsTheExitStatusAfterTheExitSnapshot) {
  struct Case {
    int (*program)();
    int code;
    const char* row1;
  };
  // The same path is taken by a program that returns and by one that halts: both codes come
  // through and both leave exit.screen.
  const Case cases[] = {{EndsAtOnce, 0, "bye"}, {HaltsWithOne, 1, "no graphics"}};
  for (const Case& c : cases) {
    vtest::ScratchDir dir;
    // An empty --keys is a valid script without keys, unlike leaving the option out, and these
    // programs read none.
    const Result r = Main({"--keys", "", "--snap-dir", dir.path().string()}, c.program);
    EXPECT_EQ(r.code, c.code) << r.errors;
    EXPECT_TRUE(program_ran);
    const vtest::Screen s = vtest::ReadScreen(dir / "exit.screen");
    EXPECT_EQ(s.Row(1).substr(0, std::string(c.row1).size()), c.row1);
    // end.screen belongs to a script that ran out; here the program ended by itself.
    EXPECT_FALSE(fs::exists(dir / "end.screen"));
  }
}

TEST(HeadlessDriver, ScriptRunningOutEndsWithThreeAndTheEndSnapshot) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "keys.txt", "\"hi\" snap typed");
  // The script comes as a plain argument after the option. Once "h" and "i" are read, the next
  // ReadKey meets the snapshot and then the end of the script, which gives status 3.
  const Result r =
      Main({"--snap-dir", (dir / "snaps").string(), (dir / "keys.txt").string()}, WaitsForever);
  EXPECT_EQ(r.code, 3) << r.errors;
  EXPECT_TRUE(fs::exists(dir / "snaps" / "typed.screen"));
  EXPECT_TRUE(fs::exists(dir / "snaps" / "end.screen"));
  EXPECT_FALSE(fs::exists(dir / "snaps" / "exit.screen"));
}

TEST(HeadlessDriver, SnapshotShowsTheScreenTheProgramLeft) {
  vtest::ScratchDir dir;
  // Echo writes a key after reading it, so "ab" is complete on the screen only when it asks for
  // the next key. The snapshot has to be taken at that moment, or "b" would be absent.
  const Result r = Main(
      {"--keys", "\"ab\" snap one \"c\" snap two Esc", "--snap-dir", dir.path().string()}, Echo);
  EXPECT_EQ(r.code, 0) << r.errors;
  EXPECT_EQ(vtest::ReadScreen(dir / "one.screen").Row(1).substr(0, 4), "ab  ");
  EXPECT_EQ(vtest::ReadScreen(dir / "two.screen").Row(1).substr(0, 4), "abc ");
  const vtest::Screen two = vtest::ReadScreen(dir / "two.screen");
  // Columns and rows count from 1, so after three letters the cursor stands in column 4.
  EXPECT_EQ(two.cursor_column, 4);
  EXPECT_EQ(two.cursor_row, 1);
}

TEST(HeadlessDriver, OptionsReachTheMachine) {
  struct Case {
    std::vector<std::string> args;
    std::uint8_t printer;
    std::int32_t heap;
    pc::Adapter adapter;
  };
  // The first case gives the defaults. Numbers are read as decimal or, with 0x, as hexadecimal:
  // 0xD0 is the status byte itself and 0x100 is a heap of 256. A value may follow its option after
  // a space or an equals sign.
  const Case cases[] = {
      {{}, 0x00, 655360, pc::Adapter::EgaVga},
      {{"--printer", "ready", "--adapter", "herc"}, 0x90, 655360, pc::Adapter::Hercules},
      {{"--printer", "busy", "--free-heap", "1000"}, 0x10, 1000, pc::Adapter::EgaVga},
      {{"--printer", "nopaper", "--adapter=ega"}, 0x30, 655360, pc::Adapter::EgaVga},
      {{"--printer", "none"}, 0x00, 655360, pc::Adapter::EgaVga},
      {{"--printer", "0xD0", "--free-heap", "0x100"}, 0xD0, 256, pc::Adapter::EgaVga},
      {{"--printer=200"}, 200, 655360, pc::Adapter::EgaVga},
  };
  for (const Case& c : cases) {
    vtest::ScratchDir dir;
    std::vector<std::string> args = c.args;
    // The snapshot folder is a scratch folder, so exit.screen does not land in the folder the
    // tests run in.
    args.insert(args.end(), {"--keys", "", "--snap-dir", dir.path().string()});
    const Result r = Main(args, LooksAtTheMachine);
    EXPECT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(seen.printer, c.printer);
    EXPECT_EQ(seen.heap, c.heap);
    EXPECT_EQ(seen.adapter, c.adapter);
  }
}

TEST(HeadlessDriver, FreeDiskIsReportedAndCappedAt32Bits) {
  // 99999999999 does not fit 32 bits and is reported as 2147483647, not wrapped to some other
  // number. The heap option differs: it refuses a value that is too large.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"0", 0}, {"12345", 12345}, {"99999999999", 2147483647}};
  for (const auto& [bytes, expected] : cases) {
    vtest::ScratchDir dir;
    const Result r = Main({"--free-disk", bytes, "--keys", "", "--snap-dir", dir.path().string()},
                          LooksAtTheMachine);
    EXPECT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(seen.disk, expected) << bytes;
  }
}

TEST(HeadlessDriver, PrinterBytesAndTraceGoToTheirFiles) {
  vtest::ScratchDir dir;
  const Result r =
      Main({"--printer-out", (dir / "lpt.bin").string(), "--trace", (dir / "trace.txt").string(),
            "--keys", "", "--snap-dir", dir.path().string()},
           LooksAtTheMachine);
  EXPECT_EQ(r.code, 0) << r.errors;
  // The length is needed here too, as the expected bytes include a zero.
  EXPECT_EQ(vtest::ReadFile(dir / "lpt.bin"), std::string("\x1b@\0\xff", 4));
  // The program also writes to the printer and asks for the disk and the heap, but only the
  // graphics call appears in the trace.
  EXPECT_EQ(vtest::ReadLines(dir / "trace.txt"), std::vector<std::string>{"SetColor 3"});
}

TEST(HeadlessDriver, UnwritableOutputsAreReportedAndTheRunGoesOn) {
  vtest::ScratchDir dir;
  // Neither folder exists, so neither file can be created.
  const fs::path missing = dir / "no" / "such";
  const Result r =
      Main({"--printer-out", (missing / "lpt.bin").string(), "--trace",
            (missing / "trace.txt").string(), "--keys", "", "--snap-dir", dir.path().string()},
           LooksAtTheMachine);
  // A lost output is reported but does not change the status, which stays the program's own.
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(program_ran);
  EXPECT_NE(r.errors.find("cannot write trace"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("cannot write printer output"), std::string::npos) << r.errors;
  EXPECT_TRUE(fs::exists(dir / "exit.screen"));
}

// A trace that opens but cannot be written (a full disk) was lost without a word.
TEST(HeadlessDriver, ATraceWriteThatFailsIsReported) {
  // Without captures the lambda converts to the plain function pointer Main takes. It traces one
  // call and then waits, so the trace is also tested when the script runs out.
  int (*const traces_then_waits)() = [] {
    pc::Gfx().SetColor(3);
    return WaitsForever();
  };
  for (int (*program)() : {LooksAtTheMachine, traces_then_waits}) {
    vtest::ScratchDir dir;
    // /dev/full is a Linux device on which every write fails as if the disk had no space.
    fs::create_symlink("/dev/full", dir / "trace.txt");
    const Result r = Main(
        {"--trace", (dir / "trace.txt").string(), "--keys", "", "--snap-dir", dir.path().string()},
        program);
    // The status tells how the run ended, 3 for the script that ran out and 0 for the program that
    // returned; the failed trace alters neither.
    EXPECT_EQ(r.code, program == traces_then_waits ? 3 : 0);
    EXPECT_NE(r.errors.find("cannot write trace " + (dir / "trace.txt").string()),
              std::string::npos)
        << r.errors;
    // The link must still be there and not be replaced by a regular file.
    EXPECT_EQ(fs::read_symlink(dir / "trace.txt"), "/dev/full");
  }
}

}  // namespace

namespace {

// The names in a folder, sorted.
std::vector<std::string> Names(const fs::path& dir) {
  // A folder is listed in no fixed order, so the names are sorted to make two lists comparable.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Every output of the driver (printer bytes, trace, snapshot) standing on a link, a dead
// link or a FIFO nobody reads: the run ends, nothing is written through the link or where
// it points, and each refusal is reported.
TEST(HeadlessDriver, OutputsNeverFollowLinksNorWaitOnFifos) {
  // `at` is the path the driver will write to, and `outside` a second folder where something
  // written through a link would show up.
  struct Plant {
    const char* what;
    void (*make)(const fs::path& at, const fs::path& outside);
  };
  // Each target is named after its output, so the three links lead to different files. Opening a
  // FIFO for writing normally waits for a reader, so a driver that did so would hang the test.
  const Plant plants[] = {
      {"a link to a file",
       [](const fs::path& at, const fs::path& out) {
         const fs::path target = out / ("target-" + at.filename().string());
         vtest::WriteFile(target, "the user's");
         fs::create_symlink(target, at);
       }},
      {"a dead link",
       [](const fs::path& at, const fs::path& out) {
         fs::create_symlink(out / ("nothing-" + at.filename().string()), at);
       }},
      {"a FIFO",
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }},
  };
  for (const Plant& plant : plants) {
    SCOPED_TRACE(plant.what);
    vtest::ScratchDir dir, outside;
    for (const char* name : {"lpt.bin", "trace.txt", "exit.screen"})
      plant.make(dir / name, outside.path());
    // Taken after the planting, so equal lists afterwards mean that the planted entries are still
    // there and nothing was added. A dead link that was followed would have created its target in
    // the outside folder.
    const std::vector<std::string> before = Names(dir.path()), targets = Names(outside.path());
    const Result r =
        Main({"--printer-out", (dir / "lpt.bin").string(), "--trace", (dir / "trace.txt").string(),
              "--keys", "", "--snap-dir", dir.path().string()},
             LooksAtTheMachine);
    EXPECT_EQ(r.code, 0) << r.errors;
    EXPECT_EQ(Names(dir.path()), before) << "no output and no temporary left";
    EXPECT_EQ(Names(outside.path()), targets);
    for (const std::string& target : targets)
      EXPECT_EQ(vtest::ReadFile(outside / target), "the user's");
    for (const char* what :
         {"cannot write printer output", "cannot write trace", "cannot write snapshot"})
      EXPECT_NE(r.errors.find(what), std::string::npos) << what << ": " << r.errors;
  }
}

// --trace and --printer-out may not name the script or each other: the run is refused
// before anything is opened, and the script stays as it was.
TEST(HeadlessDriver, OutputsThatNameTheScriptOrEachOtherAreRefused) {
  vtest::ScratchDir dir;
  const std::string script = (dir / "s.txt").string();
  vtest::WriteFile(dir / "s.txt", "Esc");
  fs::create_symlink("s.txt", dir / "alias.txt");
  // The files are compared by where the paths lead, not by their spelling: through a link, through
  // a "." part, and through "sub/.." although no folder sub exists.
  const std::vector<std::vector<std::string>> cases = {
      {"--trace", script, script},
      {"--printer-out", script, script},
      {"--trace", (dir / "alias.txt").string(), script},
      {"--trace", (dir / "." / "s.txt").string(), script},
      {"--trace", (dir / "out").string(), "--printer-out", (dir / "sub" / ".." / "out").string(),
       "--keys", ""},
  };
  for (const auto& args : cases) {
    std::vector<std::string> with_dir = args;
    with_dir.insert(with_dir.end(), {"--snap-dir", (dir / "snaps").string()});
    const Result r = Main(with_dir, LooksAtTheMachine);
    EXPECT_EQ(r.code, 2) << args[1];
    EXPECT_FALSE(program_ran);
    EXPECT_NE(r.errors.find("name"), std::string::npos) << r.errors;
    EXPECT_EQ(vtest::ReadFile(dir / "s.txt"), "Esc");
  }
  // Neither an output nor the snaps folder was made, so the refusal comes before the snapshot
  // folder is created.
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"alias.txt", "s.txt"}));
}

// --snap-dir creates the folder itself, never the folders above it.
TEST(HeadlessDriver, SnapDirCreatesOnlyItsLastFolder) {
  vtest::ScratchDir dir;
  // Folder a does not exist, so b cannot be made in it. The snapshot is lost and reported, and the
  // run still returns 0.
  Result r = Main({"--keys", "", "--snap-dir", (dir / "a" / "b").string()}, LooksAtTheMachine);
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(fs::exists(dir / "a"));
  EXPECT_NE(r.errors.find("cannot write snapshot"), std::string::npos) << r.errors;
  r = Main({"--keys", "", "--snap-dir", (dir / "snaps").string()}, LooksAtTheMachine);
  EXPECT_EQ(r.code, 0) << r.errors;
  EXPECT_TRUE(fs::exists(dir / "snaps" / "exit.screen"));
}

// Files that cannot grow (a full disk, a size limit): every output is reported and none
// is left behind empty or in part, nor an earlier one harmed.
TEST(HeadlessDriver, AFullDiskLeavesNoEmptyOrPartialOutput) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "exit.screen", "an earlier snapshot");
  vtest::WriteFile(dir / "lpt.bin", "earlier bytes");
  Result r;
  {
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default the signal for exceeding the size limit ends the process. When it is ignored, the
    // write fails with an error that the driver can report.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    // Only the soft limit is lowered, which a process may raise again without special rights. With
    // 0 no regular file can take a single byte.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
    r = Main({"--printer-out", (dir / "lpt.bin").string(), "--trace", (dir / "trace.txt").string(),
              "--keys", "", "--snap-dir", dir.path().string()},
             LooksAtTheMachine);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal apply to the whole test process, so both are restored before the checks and
    // before any other test writes a file.
    std::signal(SIGXFSZ, previous);
  }
  EXPECT_EQ(r.code, 0);
  // No trace.txt and no temporary file remain, and the two earlier files keep their contents, so
  // an output may not be emptied before its new contents are known to be written.
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"exit.screen", "lpt.bin"}));
  EXPECT_EQ(vtest::ReadFile(dir / "exit.screen"), "an earlier snapshot");
  EXPECT_EQ(vtest::ReadFile(dir / "lpt.bin"), "earlier bytes");
  for (const char* what :
       {"cannot write printer output", "cannot write trace", "cannot write snapshot"})
    EXPECT_NE(r.errors.find(what), std::string::npos) << what << ": " << r.errors;
}

}  // namespace
