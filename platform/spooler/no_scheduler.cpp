// SPDX-License-Identifier: MIT
// The spooler port of a build without the scheduler's library: no queue is ever there.
#include "platform/spooler/scheduler_client.h"
#include "platform/spooler/spooler_port.h"

namespace pc::spooler {

std::string SchedulerLibrary() {
  return {};
}

QueueState AskQueue(const std::string&) {
  return {};
}

bool SubmitJob(const std::string&, const std::string&, const std::string&, const char*,
               const std::string&) {
  return false;
}

}  // namespace pc::spooler
