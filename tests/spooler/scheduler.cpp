// SPDX-License-Identifier: MIT
#include "tests/spooler/scheduler.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <cups/cups.h>

namespace spooltest {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* Cupsd = "/usr/sbin/cupsd";
constexpr const char* SystemServerBin = "/usr/lib/cups";
constexpr auto StartTimeout = 15s;

// Copies each job to JOBS/QUEUE-job-N, its title to ...-N.title and its options to
// ...-N.options; the file appears whole.
constexpr const char* Backend = R"(#!/bin/sh
umask 022
if [ $# -eq 0 ]; then echo 'direct vektaristest "Unknown" "Vektaris test output"'; exit 0; fi
out=${DEVICE_URI#vektaristest:}/${PRINTER}-job-$1
printf '%s' "$3" > "$out.title"
printf '%s' "$5" > "$out.options"
if [ $# -ge 6 ]; then cat "$6" > "$out.tmp"; else cat > "$out.tmp"; fi
mv "$out.tmp" "$out"
)";

// The stream is a temporary, so the file is flushed and closed by the time this returns. The
// scheduler started later reads complete files.
void Write(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Tries a real connection instead of looking for the socket's file: the file appears at bind, but
// connections succeed only once the scheduler listens.
bool Accepts(const fs::path& socket) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; the zeroed address supplies the terminating
  // null that copy does not write.
  socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Runs a command found through PATH and waits for it. The result is its exit code, 127 if it could
// not be executed, or -1 if the fork failed or a signal ended it.
int Run(const std::vector<std::string>& command) {
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  // execvp wants writable char pointers, hence the copy in args. The pointers refer into its
  // strings, so args must not change after this loop.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execvp(argv[0], argv.data());
    // _exit and not exit: the child must not flush the stdio buffers or run the exit handlers it
    // inherited from the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Builds a private CUPS tree, starts cupsd on it and returns once the socket accepts connections.
// The failures handled here do not throw: they set problem_ and leave pid_ at -1, so callers must
// check running() first.
Scheduler::Scheduler() {
  const fs::path root = scratch_.path();
  socket_ = root / "cups.sock";
  if (!fs::exists(Cupsd)) {
    problem_ = "no CUPS scheduler at /usr/sbin/cupsd: run scripts/setup.sh";
    return;
  }
  for (const char* folder : {"bin/backend", "spool", "cache", "state", "log", "tmp", "jobs"})
    fs::create_directories(root / folder);
  // When the tests run as root the scheduler runs backends as its unprivileged user.
  fs::permissions(root, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  fs::permissions(jobs(), fs::perms::all);
  fs::permissions(root / "tmp", fs::perms::all | fs::perms::sticky_bit);
  // ServerBin below names this private bin folder, so the system's other helpers are linked into
  // it. The backend folder is left out because a real one, holding only the test's script, already
  // stands there.
  for (const auto& entry : fs::directory_iterator(SystemServerBin)) {
    if (entry.path().filename() != "backend")
      fs::create_symlink(entry.path(), root / "bin" / entry.path().filename());
  }
  Write(root / "bin/backend/vektaristest", Backend);
  fs::permissions(root / "bin/backend/vektaristest",
                  fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
  const std::string r = root.string();
  Write(root / "cups-files.conf",
        "ServerRoot " + r + "\nServerBin " + r + "/bin\nDataDir /usr/share/cups\nCacheDir " + r +
            "/cache\nStateDir " + r + "/state\nRequestRoot " + r + "/spool\nTempDir " + r +
            "/tmp\nAccessLog " + r + "/log/access_log\nErrorLog " + r + "/log/error_log\nPageLog " +
            r + "/log/page_log\nPrintcap " + r + "/printcap\nFileDevice No\n");
  // The policy asks for no authentication on any operation, so lpadmin, cupsreject and the like
  // work without a password.
  Write(root / "cupsd.conf", "Listen " + socket_.string() +
                                 "\nBrowsing Off\nWebInterface No\nLogLevel info\n"
                                 "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                 "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n"
                                 "</Policy>\n");

  // Taken before the fork, so that the child can tell whether its parent is still the one that
  // started it.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ < 0) {
    problem_ = "fork failed";
    return;
  }
  if (pid_ == 0) {
    // Whatever ends the test, the scheduler goes with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers only a parent that dies after prctl. If it died earlier the child
    // already has a new parent, the ids differ, and the child leaves.
    if (getppid() != parent) _exit(1);
    const std::string conf = (root / "cupsd.conf").string();
    const std::string files = (root / "cups-files.conf").string();
    // With -f cupsd stays in the foreground, so pid_ remains the scheduler's own process, which
    // Pause, Resume and Stop signal and waitpid watches.
    execl(Cupsd, Cupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The variable reaches programs started from here, such as lpadmin; cupsSetServer does the same
  // for libcups calls inside this process.
  setenv("CUPS_SERVER", socket_.c_str(), 1);
  cupsSetServer(socket_.c_str());
  const auto deadline = std::chrono::steady_clock::now() + StartTimeout;
  while (!Accepts(socket_)) {
    int status = 0;
    // waitpid has now reaped the child, so pid_ is cleared: its number may be reused, and Stop
    // must not signal a stranger.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      problem_ = "the scheduler ended at once; see " + (root / "log/error_log").string();
      return;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      Stop();
      problem_ = "the scheduler did not start listening";
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
}

// The scheduler is stopped before the members are destroyed, so it has ended by the time scratch_,
// which holds its files, goes.
Scheduler::~Scheduler() {
  Stop();
  unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

void Scheduler::Pause() {
  // The guard matters: kill with a pid of -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, SIGSTOP);
}

void Scheduler::Resume() {
  if (pid_ > 0) kill(pid_, SIGCONT);
}

// Asks the scheduler to end, allows it 5 seconds and then kills it. It does nothing when pid_ is
// not positive, so a second call is harmless.
void Scheduler::Stop() {
  if (pid_ <= 0) return;
  // A paused scheduler would not end.
  kill(pid_, SIGCONT);
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      // This wait blocks, but SIGKILL cannot be ignored; it reaps the child so that no zombie
      // stays behind.
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid_ = -1;
}

// The scheme of the device URI selects the backend script, which strips it to get the folder to
// write to. -E after -p enables the queue and lets it accept jobs; "raw" passes documents on
// unfiltered.
bool Scheduler::AddQueue(const std::string& queue) {
  return Admin(
      {"lpadmin", "-p", queue, "-E", "-v", "vektaristest:" + jobs().string(), "-m", "raw"});
}

bool Scheduler::Admin(const std::vector<std::string>& command) {
  return Run(command) == 0;  // CUPS_SERVER leads it here
}

std::vector<Scheduler::Job> Scheduler::WaitForJobs(const std::string& queue, std::size_t count,
                                                   std::chrono::milliseconds timeout) const {
  const std::string prefix = queue + "-job-";
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::vector<Job> found;
    for (const auto& entry : fs::directory_iterator(jobs())) {
      const std::string name = entry.path().filename().string();
      // Names with a dot are the .title, .options and .tmp files. The backend renames the document
      // to its dotless name last, so title and options are already written when the document is
      // seen.
      if (!name.starts_with(prefix) || name.find('.') != std::string::npos) continue;
      Job job;
      // "office-job-12" with the prefix "office-job-" gives 12.
      job.id = std::atoi(name.c_str() + prefix.size());
      job.document = vtest::ReadFile(entry.path());
      job.title = vtest::ReadFile(fs::path(entry.path().string() + ".title"));
      job.options = vtest::ReadFile(fs::path(entry.path().string() + ".options"));
      found.push_back(std::move(job));
    }
    // Tested after a scan, so even a timeout of zero looks once. The result can hold more than
    // count jobs, since all those found are returned.
    if (found.size() >= count || std::chrono::steady_clock::now() > deadline) {
      // Directory order is arbitrary. Sorting by number puts job 9 before job 10, which sorting by
      // name would not.
      std::sort(found.begin(), found.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
      return found;
    }
    std::this_thread::sleep_for(20ms);
  }
}

}  // namespace spooltest
