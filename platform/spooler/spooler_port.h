// SPDX-License-Identifier: MIT
// The printer port as a print queue of the system's spooler (CUPS).
//
// The port's status says whether the queue would print now: 90h while it exists, is
// enabled and accepts jobs. Otherwise the bits say best what is wrong: 00h, nothing
// attached, when there is no scheduler or no such queue; 30h, out of paper, when the
// queue reports that its printer lacks paper; 08h, an off-line printer (error and not
// selected), when the queue is stopped; 10h, busy, when it refuses new jobs.
//
// The bytes of one print are collected and sent as one job when its page is complete (at
// the closing ESC FF and the line end after it): as the printed page in a PNG at the
// stream's own density, for any modern printer, or unchanged for a queue that leads to a
// printer that understands ESC/P itself. The picture asks for no scaling: the page prints
// at its true size, not enlarged to fill the sheet. Where each job went, a job that the
// queue refused, and why a status is 00h (no such queue, no default destination, no
// scheduler) are told to the front end in one line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace pc::spooler {

// What the scheduler says of a queue.
struct QueueState {
  bool found = false;
  std::string name;                  // the queue's own name (the default destination's too)
  int printer_state = 0;             // 3 idle, 4 processing, 5 stopped
  bool accepting = false;            // printer-is-accepting-jobs
  std::vector<std::string> reasons;  // printer-state-reasons
  bool answered = false;             // the scheduler was there and answered in time
};

// The port status byte for a queue in `state`.
std::uint8_t StatusFor(const QueueState& state);

// The queue `queue` (empty: the default destination) as the scheduler of CUPS_SERVER or
// the system reports it; not found when there is no scheduler to ask, or when it leaves
// the question unanswered for seconds.
QueueState AskQueue(const std::string& queue);

enum class JobFormat { Picture, Raw };

class SpoolerPort final : public PrinterPort {
 public:
  using Notice = std::function<void(std::string_view)>;
  using Title = std::function<std::string()>;

  // `queue` empty: the default destination. `title` names the job when it is sent;
  // `notice` receives the one-line reports.
  SpoolerPort(std::string queue, JobFormat format, Title title, Notice notice);
  ~SpoolerPort() override { Close(); }

  std::uint8_t Status() override;
  void Write(std::string_view bytes) override;
  // Sends what is left of an unfinished print, so that nothing is dropped unseen.
  void Close() override;

 private:
  void SendJob(std::string job);
  void Report(const std::string& text);

  std::string queue_;
  JobFormat format_;
  Title title_;
  Notice notice_;
  std::string resolved_name_;  // the queue the last status came from
  std::string pending_;
};

// Why a queue in `state` has status 00h, as the front end says it; empty when it has not.
// `queue` is the name asked for, empty for the default destination.
std::string MissingQueueReason(const QueueState& state, const std::string& queue);

// The job options that print a picture of `dots_x` x `dots_y` dots an inch at that size.
std::string NaturalSizeOptions(int dots_x, int dots_y);

// The job's text for the queue's record: the program and the formula, in printable ASCII.
std::string JobTitle(std::string_view formula);

}  // namespace pc::spooler
