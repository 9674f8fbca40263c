// SPDX-License-Identifier: MIT
// The printer port as a queue of a real CUPS scheduler: its status as the queue changes,
// prints of the whole program arriving as jobs, and what happens when there is nothing
// to print to.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <cups/cups.h>

#include "platform/spooler/printer_choice.h"
#include "platform/spooler/spooler_port.h"
#include "tests/spooler/scheduler.h"
#include "tests/support/print_stream.h"
#include "tests/support/run_headless.h"

namespace pc::spooler {

namespace {

namespace fs = std::filesystem;
using Kind = PrinterChoice::Kind;

// ---- Without a scheduler ----

TEST(SpoolerStatus, QueueStateAsStatusByte) {
  // The rows fix which condition wins when several hold. A missing queue gives 0x00 although its
  // other fields look idle; a paper reason beats a stopped queue (0x30, not 0x08); a stopped queue
  // beats a rejecting one (0x08, not 0x10). Reasons such as "toner-low-warning" leave the status
  // at 0x90.
  struct Case {
    const char* what;
    QueueState state;
    std::uint8_t status;
  };
  const Case cases[] = {
      {"no such queue", {false, "", 3, true, {}}, 0x00},
      {"idle", {true, "q", 3, true, {"none"}}, 0x90},
      {"printing", {true, "q", 4, true, {}}, 0x90},
      {"stopped", {true, "q", 5, true, {"paused"}}, 0x08},
      {"stopped and rejecting", {true, "q", 5, false, {}}, 0x08},
      {"rejecting", {true, "q", 3, false, {}}, 0x10},
      {"out of paper", {true, "q", 4, true, {"media-empty-error"}}, 0x30},
      {"stopped for paper", {true, "q", 5, true, {"none", "media-needed"}}, 0x30},
      {"other trouble only", {true, "q", 3, true, {"toner-low-warning"}}, 0x90},
  };
  for (const Case& c : cases) EXPECT_EQ(StatusFor(c.state), c.status) << c.what;
}

TEST(SpoolerChoice, Settings) {
  struct Case {
    const char* setting;
    // nullopt means that the setting is refused, which differs from "none", a valid choice of no
    // printer.
    std::optional<PrinterChoice> choice;
  };
  // "cups" may stand without a queue name, but "cups-raw" may not, and neither may end in a bare
  // colon. Settings are case-sensitive, and a space or a slash in a name is refused.
  const Case cases[] = {
      {"none", PrinterChoice{}},
      {"lp0", PrinterChoice{Kind::LinePrinter, "", JobFormat::Picture}},
      {"cups", PrinterChoice{Kind::Spooler, "", JobFormat::Picture}},
      {"cups:Office_2", PrinterChoice{Kind::Spooler, "Office_2", JobFormat::Picture}},
      {"cups-raw:needles", PrinterChoice{Kind::Spooler, "needles", JobFormat::Raw}},
      {"", std::nullopt},
      {"cups:", std::nullopt},
      {"cups-raw", std::nullopt},
      {"cups:two words", std::nullopt},
      {"cups:a/b", std::nullopt},
      {"cups:../x", std::nullopt},
      {"CUPS", std::nullopt},
      {"lp1", std::nullopt},
      {"ready", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePrinterSetting(c.setting), c.choice) << c.setting;
  // A length limit applies as well: 128 characters are too many, even when each of them is
  // allowed.
  EXPECT_EQ(ParsePrinterSetting("cups:" + std::string(128, 'q')), std::nullopt);
}

// The first argument says whether there is a line printer, the second whether there is a spooler.
// The four calls cover each combination, and the line printer wins when both are there.
TEST(SpoolerChoice, DefaultIsTheParallelPortThenTheSpoolerThenNone) {
  EXPECT_EQ(DefaultPrinter(true, true).kind, Kind::LinePrinter);
  EXPECT_EQ(DefaultPrinter(true, false).kind, Kind::LinePrinter);
  EXPECT_EQ(DefaultPrinter(false, true), (PrinterChoice{Kind::Spooler, "", JobFormat::Picture}));
  EXPECT_EQ(DefaultPrinter(false, false).kind, Kind::None);
}

TEST(SpoolerChoice, JobTitleNamesTheProgramAndTheFormula) {
  EXPECT_EQ(JobTitle("sin(x)*y"), "Vektaris: sin(x)*y");
  // The length 4 counts a, the control byte 01, the byte E9 and z. The control byte and the byte
  // outside ASCII each turn into a question mark.
  EXPECT_EQ(JobTitle(std::string("a\x01\xE9z", 4)), "Vektaris: a??z");
  // The prefix "Vektaris: " has 10 characters, so the full title would have 310; it is cut to 200,
  // prefix included.
  EXPECT_EQ(JobTitle(std::string(300, 'x')).size(), 200u);
}

// ---- With a scheduler of the test's own ----

const std::string& Header = vtest::PrintHeader;
const std::string& Trailer = vtest::PrintTrailer;
using vtest::ImageLine;

// A page whose data bytes hold what looks like the closing ESC FF.
const std::string Page = Header + ImageLine(std::string("\x1B\x0C\x80\x01", 4)) + Trailer;

// The form filled in for z = x*y, the graph, T to print, and the way out.
const std::string PrintScript =
    "\"x*y\" Tab \"-1\" Tab \"1\" Tab \"-1\" Tab \"1\" Tab \"6\" Tab \"4\" Tab \"-1\" Tab \"-1\" "
    "Tab \"-1\" Alt+G Space \"T\" Esc Esc Alt+K";

// GoogleTest builds a new fixture object for each test, so each one gets its own scheduler without
// queues and an empty list of notices.
class WithScheduler : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests may take a running
  // scheduler for granted.
  void SetUp() override { ASSERT_TRUE(scheduler.running()) << scheduler.problem(); }

  // A port of `queue` that keeps its notices.
  SpoolerPort Port(const std::string& queue, JobFormat format) {
    // The notice callback holds a pointer to the fixture, so a port must not outlive the test that
    // made it. Ports made in one test share the list, in which notices stand in the order they
    // were given.
    return SpoolerPort(
        queue, format, [] { return JobTitle("x"); },
        [this](std::string_view text) { notices.emplace_back(text); });
  }

  spooltest::Scheduler scheduler;
  std::vector<std::string> notices;
};

// The same port objects are asked again after each change, which shows that Status queries the
// scheduler each time and does not keep the first answer.
TEST_F(WithScheduler, StatusFollowsTheQueue) {
  ASSERT_TRUE(scheduler.AddQueue("office"));
  SpoolerPort port = Port("office", JobFormat::Picture);
  SpoolerPort missing = Port("nowhere", JobFormat::Picture);
  SpoolerPort default_destination = Port("", JobFormat::Picture);
  EXPECT_EQ(port.Status(), 0x90);
  EXPECT_EQ(missing.Status(), 0x00);
  EXPECT_EQ(default_destination.Status(), 0x00) << "no default destination yet";
  EXPECT_FALSE(AskQueue({}).found);

  ASSERT_TRUE(scheduler.Admin({"cupsdisable", "office"}));
  EXPECT_EQ(port.Status(), 0x08);
  // Enabled again before it starts rejecting: a queue both stopped and rejecting would report 0x08
  // and hide the 0x10 expected next.
  ASSERT_TRUE(scheduler.Admin({"cupsenable", "office"}));
  ASSERT_TRUE(scheduler.Admin({"cupsreject", "office"}));
  EXPECT_EQ(port.Status(), 0x10);
  ASSERT_TRUE(scheduler.Admin({"cupsaccept", "office"}));
  EXPECT_EQ(port.Status(), 0x90);

  // default_destination was made before this default existed, so its 0x90 shows that the name is
  // resolved when the status is asked, not at construction.
  ASSERT_TRUE(scheduler.Admin({"lpadmin", "-d", "office"}));
  EXPECT_EQ(default_destination.Status(), 0x90);
  EXPECT_EQ(AskQueue({}).name, "office");
  // The result depends on the machine: a line printer that is present comes before the spooler,
  // even now that a default queue exists.
  EXPECT_EQ(ChoosePrinter("")->kind, LinePrinterPresent() ? Kind::LinePrinter : Kind::Spooler);
}

// Runs the same keys twice, once to the queue and once to the print file, and converts that file
// with the preview tool. The job must equal the resulting PNG byte for byte.
TEST_F(WithScheduler, PrintArrivesAsThePictureThePreviewShows) {
  ASSERT_TRUE(scheduler.AddQueue("office"));
  vtest::ScratchDir to_spooler, to_file;
  const vtest::RunResult printed =
      vtest::RunHeadless(to_spooler.path(), PrintScript, {"--printer", "cups:office"});
  ASSERT_EQ(printed.exit_code, 0) << printed.out;
  EXPECT_NE(printed.out.find("Odeslano na tiskarnu office"), std::string::npos) << printed.out;
  // Once the queue has taken the print, the program must not write its print file as well.
  EXPECT_FALSE(fs::exists(to_spooler / "Vektaris.PRN"));

  // The same keys without a printer write the print file; its preview is the job.
  ASSERT_EQ(vtest::RunHeadless(to_file.path(), PrintScript).exit_code, 0);
  const std::string tool = (vtest::BuildDir() / "vektaris-prn2png").string();
  // The single quotes keep the shell from splitting paths that contain spaces.
  ASSERT_EQ(std::system(("'" + tool + "' '" + (to_file / "Vektaris.PRN").string() + "' '" +
                         (to_file / "page.png").string() + "'")
                            .c_str()),
            0);
  // The program can end before the backend has copied the document, so the test waits for the job
  // instead of reading the folder at once.
  const std::vector<spooltest::Scheduler::Job> jobs = scheduler.WaitForJobs("office", 1);
  ASSERT_EQ(jobs.size(), 1u);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files into the log.
  EXPECT_TRUE(jobs[0].document == vtest::ReadFile(to_file / "page.png"));
  EXPECT_EQ(jobs[0].title, "Vektaris: x*y");
  // At its true size: no scaling to the sheet, at the page's own 72 dots an inch.
  EXPECT_NE((" " + jobs[0].options + " ").find(" print-scaling=none "), std::string::npos)
      << jobs[0].options;
  // The added spaces make the search match a whole option, also at either end of the list:
  // "ppi=720" would not pass for "ppi=72".
  EXPECT_NE((" " + jobs[0].options + " ").find(" ppi=72 "), std::string::npos) << jobs[0].options;
  const vtest::IndexedImage page = vtest::ReadIndexedPng(to_file / "page.png");
  EXPECT_GT(page.width, 300);  // the whole screen, not a stub
}

// Without conversion the job must be exactly what the program writes to its print file for the
// same keys.
TEST_F(WithScheduler, RawQueueGetsThePrintersBytesUnchanged) {
  ASSERT_TRUE(scheduler.AddQueue("needles"));
  vtest::ScratchDir to_spooler, to_file;
  const vtest::RunResult printed =
      vtest::RunHeadless(to_spooler.path(), PrintScript, {"--printer", "cups-raw:needles"});
  ASSERT_EQ(printed.exit_code, 0) << printed.out;
  ASSERT_EQ(vtest::RunHeadless(to_file.path(), PrintScript).exit_code, 0);
  const std::vector<spooltest::Scheduler::Job> jobs = scheduler.WaitForJobs("needles", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].document == vtest::ReadFile(to_file / "Vektaris.PRN"));
}

// The port has to find the end of a page by itself. Page carries ESC FF inside its image data, so
// a plain search for these two bytes would cut it too early.
TEST_F(WithScheduler, OneJobForEachPageHoweverTheBytesArrive) {
  ASSERT_TRUE(scheduler.AddQueue("needles"));
  SpoolerPort port = Port("needles", JobFormat::Raw);
  ASSERT_EQ(port.Status(), 0x90);
  port.Open();
  // One byte for each call, so the port must remember its place in the print stream from one Write
  // to the next, even in the middle of an escape sequence.
  for (const char c : Page) port.Write(std::string_view(&c, 1));
  port.Write(Page);
  port.Close();  // nothing left over: no third job
  const std::vector<spooltest::Scheduler::Job> jobs = scheduler.WaitForJobs("needles", 2);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].document, Page);
  EXPECT_EQ(jobs[1].document, Page);
  // Asks for a third job that must not come: the call runs out its 300 ms and returns the two that
  // exist.
  EXPECT_EQ(scheduler.WaitForJobs("needles", 3, std::chrono::milliseconds(300)).size(), 2u);
  EXPECT_EQ(notices, std::vector<std::string>(2, "Odeslano na tiskarnu needles"));
}

TEST_F(WithScheduler, AnUnfinishedPrintIsSentOrReportedAtTheEnd) {
  ASSERT_TRUE(scheduler.AddQueue("needles"));
  ASSERT_TRUE(scheduler.AddQueue("office"));
  // A header and one image line without the trailer, so the port does not see the end of a page
  // and Close has to deal with the rest.
  const std::string unfinished = Header + ImageLine("\x80");
  SpoolerPort raw = Port("needles", JobFormat::Raw);
  SpoolerPort picture = Port("office", JobFormat::Picture);
  ASSERT_EQ(raw.Status(), 0x90);
  ASSERT_EQ(picture.Status(), 0x90);
  raw.Write(unfinished);
  picture.Write(unfinished);
  // The two formats part here: raw bytes are sent as they are, while the unfinished page cannot
  // become a picture and yields only a notice. Closing raw first fixes the order of the notices
  // checked below.
  raw.Close();
  picture.Close();
  const std::vector<spooltest::Scheduler::Job> jobs = scheduler.WaitForJobs("needles", 1);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_TRUE(jobs[0].document == unfinished);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0], "Odeslano na tiskarnu needles");
  EXPECT_EQ(notices[1], "Tisk nelze prevest na obrazek");
}

// A good status is no promise that the job will be taken. Both queues report 0x90 and then change,
// so the refusal shows up only when the page is sent.
TEST_F(WithScheduler, AQueueThatRefusesOrVanishesIsReported) {
  ASSERT_TRUE(scheduler.AddQueue("office"));
  ASSERT_TRUE(scheduler.AddQueue("gone"));
  SpoolerPort refusing = Port("office", JobFormat::Picture);
  SpoolerPort vanishing = Port("gone", JobFormat::Picture);
  ASSERT_EQ(refusing.Status(), 0x90);
  ASSERT_EQ(vanishing.Status(), 0x90);
  // Between the status and the end of the print the queues change.
  ASSERT_TRUE(scheduler.Admin({"cupsreject", "office"}));
  ASSERT_TRUE(scheduler.Admin({"lpadmin", "-x", "gone"}));
  // The page is complete, so Write itself sends it; the notices are there without a call to Close.
  refusing.Write(Page);
  vanishing.Write(Page);
  EXPECT_EQ(notices, (std::vector<std::string>{"Tiskarna office tisk neprijala",
                                               "Tiskarna gone tisk neprijala"}));
  // An empty result after 300 ms confirms that the refused print did not reach the backend.
  EXPECT_TRUE(scheduler.WaitForJobs("office", 1, std::chrono::milliseconds(300)).empty());
}

TEST_F(WithScheduler, WhyThereIsNoPrinterIsSaid) {
  ASSERT_TRUE(scheduler.AddQueue("office"));
  SpoolerPort missing = Port("NOSUCH", JobFormat::Picture);
  SpoolerPort no_default = Port("", JobFormat::Picture);
  SpoolerPort there = Port("office", JobFormat::Picture);
  EXPECT_EQ(missing.Status(), 0x00);
  EXPECT_EQ(no_default.Status(), 0x00);
  EXPECT_EQ(there.Status(), 0x90);
  // Each of the two failing ports gives its own reason, in the order they were asked; the port of
  // the existing queue adds nothing.
  EXPECT_EQ(notices, (std::vector<std::string>{"Tiskarna NOSUCH neexistuje",
                                               "Tiskovy server nema vychozi tiskarnu"}));
  // The whole program says it beside its own message.
  vtest::ScratchDir dir;
  const vtest::RunResult run =
      vtest::RunHeadless(dir.path(), PrintScript, {"--printer", "cups:NOSUCH"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_NE(run.out.find("Tiskarna NOSUCH neexistuje"), std::string::npos) << run.out;
  // With no usable printer the program still ends normally and leaves the print in its file.
  EXPECT_TRUE(fs::exists(dir / "Vektaris.PRN"));
}

// A scheduler that hangs (stopped by SIGSTOP) before the status query, between it and the
// job, or at some point during the job holds T for seconds, never for minutes.
TEST_F(WithScheduler, AHangingSchedulerHoldsAPrintForSecondsOnly) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  constexpr auto Bound = 10s;  // what T may take in all, the status query included
  ASSERT_TRUE(scheduler.AddQueue("office"));

  SpoolerPort before_status = Port("office", JobFormat::Picture);
  scheduler.Pause();
  auto start = Clock::now();
  // A scheduler that does not answer counts as no printer, the same 0x00 as for a missing queue.
  EXPECT_EQ(before_status.Status(), 0x00);
  before_status.Write(Page);  // what the program would not do; it must not hang either
  EXPECT_LT(Clock::now() - start, Bound);
  scheduler.Resume();
  // Only the first notice is checked, because the Write that followed may have added another.
  EXPECT_EQ(notices.front(), "Tiskovy server neodpovida");

  // The scheduler stops after the status, or this long into the job.
  for (const auto pause_after : {0ms, 2ms, 10ms, 40ms}) {
    notices.clear();
    SpoolerPort port = Port("office", JobFormat::Picture);
    start = Clock::now();
    // Asked while the scheduler still runs, so the hang falls into the sending. The clock started
    // before this call, so the bound covers the query too.
    ASSERT_EQ(port.Status(), 0x90);
    std::thread pauser;
    // At 0 ms the pause is made on this thread, so the scheduler has surely stopped before Write
    // begins. The longer delays need a second thread, because Write occupies this one, and where
    // they hit the job is left to timing.
    if (pause_after == 0ms) {
      scheduler.Pause();
    } else {
      pauser = std::thread([&] {
        std::this_thread::sleep_for(pause_after);
        scheduler.Pause();
      });
    }
    port.Write(Page);
    // Taken before the join, so that a pauser still asleep after a quick Write does not add to the
    // measured time.
    const auto took = Clock::now() - start;
    // Joined before Resume: otherwise a late Pause could follow the Resume and leave the scheduler
    // stopped for the next round.
    if (pauser.joinable()) pauser.join();
    scheduler.Resume();
    EXPECT_LT(took, Bound) << pause_after.count() << " ms";
    // Exactly one notice for a print, whichever way it went. The check is fatal because the next
    // line reads notices[0].
    ASSERT_EQ(notices.size(), 1u) << pause_after.count() << " ms";
    // Sent before the scheduler stopped, or refused: never said to be sent when it was not.
    if (notices[0] != "Odeslano na tiskarnu office") {
      EXPECT_EQ(notices[0], "Tiskarna office tisk neprijala") << pause_after.count() << " ms";
    }
  }
  // The scheduler goes on as before.
  notices.clear();
  // Shows that the scheduler recovers: after the last Resume a new port gets its status and sends
  // a page as usual.
  SpoolerPort after = Port("office", JobFormat::Picture);
  EXPECT_EQ(after.Status(), 0x90);
  after.Write(Page);
  EXPECT_EQ(notices, std::vector<std::string>{"Odeslano na tiskarnu office"});
}

TEST(LinePrinter, AMissingDeviceIsSaid) {
  // On a machine with the device the port could report another status, so the test applies only
  // where it is missing.
  if (LinePrinterPresent()) GTEST_SKIP() << "this machine has /dev/lp0";
  std::vector<std::string> notices;
  const std::unique_ptr<PrinterPort> port =
      MakePrinterPort(PrinterChoice{Kind::LinePrinter, {}, JobFormat::Picture}, nullptr,
                      [&](std::string_view text) { notices.emplace_back(text); });
  EXPECT_EQ(port->Status(), 0x00);
  EXPECT_EQ(notices, std::vector<std::string>{LinePrinterMissing});
}

TEST(WithoutScheduler, BehavesAsNoPrinter) {
  vtest::ScratchDir dir;
  // Nothing is created at this path, so connecting to it fails at once instead of timing out.
  const std::string dead = (dir / "no-scheduler.sock").string();
  // The variable is for the programs that RunHeadless starts, cupsSetServer for the AskQueue calls
  // in this process.
  setenv("CUPS_SERVER", dead.c_str(), 1);
  cupsSetServer(dead.c_str());
  EXPECT_FALSE(AskQueue("office").found);
  EXPECT_FALSE(AskQueue({}).found);
  vtest::ScratchDir none, spooled, spooled_default;
  // The run without a printer option gives the print file with which the other two are compared.
  ASSERT_EQ(vtest::RunHeadless(none.path(), PrintScript).exit_code, 0);
  for (const auto& [folder, option] :
       {std::pair{&spooled, "cups:office"}, std::pair{&spooled_default, "cups"}}) {
    const vtest::RunResult run =
        vtest::RunHeadless(folder->path(), PrintScript, {"--printer", option});
    EXPECT_EQ(run.exit_code, 0) << option << ": " << run.out;
    // The lower-case "tiskarn" would match "Odeslano na tiskarnu", so a print reported as sent to
    // a queue fails here.
    EXPECT_EQ(run.out.find("tiskarn"), std::string::npos) << option << ": " << run.out;
    EXPECT_TRUE(vtest::ReadFile(*folder / "Vektaris.PRN") == vtest::ReadFile(none / "Vektaris.PRN"))
        << option;
  }
  // Both settings belong to the whole process and would otherwise lead later tests to the dead
  // socket.
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

TEST(WithoutScheduler, ASchedulerThatNeverAnswersIsNoPrinter) {
  // A socket that takes connections into its backlog and never answers them.
  vtest::ScratchDir dir;
  const std::string path = (dir / "silent.sock").string();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The kernel completes connections into the backlog without any accept, so the client connects,
  // sends its request and then waits for a reply that never comes. This differs from the dead
  // socket above, where connecting itself fails.
  ASSERT_EQ(::listen(fd, 8), 0);
  setenv("CUPS_SERVER", path.c_str(), 1);
  cupsSetServer(path.c_str());
  // The program gives up after a while instead of waiting for ever.
  SpoolerPort port("office", JobFormat::Picture, nullptr, nullptr);
  // Only a time limit on the client's side can end this call, and it must give the same 0x00 as a
  // missing printer.
  EXPECT_EQ(port.Status(), 0x00);
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  ::close(fd);
}

}  // namespace

}  // namespace pc::spooler
