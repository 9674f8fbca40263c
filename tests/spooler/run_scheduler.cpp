// SPDX-License-Identifier: MIT
// vektaris-test-scheduler QUEUE...: a scheduler of the tests' own (scheduler.h) for the
// tests written as scripts. It prints CUPS_SERVER=SOCKET and JOBS=FOLDER, one a line,
// keeps the scheduler running until its standard input ends, then stops it.
#include <cstdio>
#include <iostream>
#include <string>

#include "tests/spooler/scheduler.h"

int main(int argc, char** argv) {
  spooltest::Scheduler scheduler;
  if (!scheduler.running()) {
    std::cerr << "vektaris-test-scheduler: " << scheduler.problem() << "\n";
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    if (!scheduler.AddQueue(argv[i])) {
      std::cerr << "vektaris-test-scheduler: cannot add queue " << argv[i] << "\n";
      return 1;
    }
  }
  std::cout << "CUPS_SERVER=" << scheduler.socket().string() << "\n"
            << "JOBS=" << scheduler.jobs().string() << std::endl;
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
