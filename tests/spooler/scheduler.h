// SPDX-License-Identifier: MIT
// A CUPS scheduler of the tests' own: its configuration, spool and log in a scratch
// folder, listening only on a socket there, with queues whose jobs a backend of ours
// copies into a folder the test reads. CUPS_SERVER points the program and the admin
// commands at it. It is stopped when the object goes, and dies with the test process if
// that ends any other way.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_headless.h"

namespace spooltest {

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  bool running() const { return pid_ > 0; }
  const std::filesystem::path& socket() const { return socket_; }
  const std::string& problem() const { return problem_; }

  // A queue whose jobs land in jobs()/QUEUE-job-N, with the job's title in ...-N.title.
  bool AddQueue(const std::string& queue);
  // Runs an admin command (lpadmin, cupsdisable, ...) against this scheduler.
  bool Admin(const std::vector<std::string>& command);

  struct Job {
    int id = 0;
    std::string document;
    std::string title;
    std::string options;  // as the backend gets them: "name=value ..."
  };
  // The jobs of `queue` in the order sent, once `count` of them have arrived (waiting up
  // to `timeout` for them); fewer when they do not come.
  std::vector<Job> WaitForJobs(const std::string& queue, std::size_t count,
                               std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

  // Stops the scheduler where it is (SIGSTOP), as a scheduler that hangs; and lets it go on.
  void Pause();
  void Resume();

  std::filesystem::path jobs() const { return scratch_ / "jobs"; }

 private:
  void Stop();

  vtest::ScratchDir scratch_;
  std::filesystem::path socket_;
  pid_t pid_ = -1;
  std::string problem_;
};

}  // namespace spooltest
