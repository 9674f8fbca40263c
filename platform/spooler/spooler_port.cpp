// SPDX-License-Identifier: MIT
#include "platform/spooler/spooler_port.h"

#include <iterator>
#include <memory>
#include <utility>

#include "platform/display/printed_page.h"
#include "platform/spooler/scheduler_client.h"

namespace pc::spooler {

namespace {

constexpr std::uint8_t Ready = PrinterNotBusy | PrinterSelected;
constexpr std::uint8_t NoPaper = PrinterOutOfPaper | PrinterSelected;
constexpr std::uint8_t OffLine = PrinterError;
constexpr std::uint8_t Busy = PrinterSelected;
constexpr int StateStopped = 5;        // IPP printer-state
constexpr std::size_t MaxTitle = 200;  // well inside the 255 bytes of a job name
constexpr std::string_view LineEnd = "\r\n";
constexpr const char* PaperReasons[] = {"media-empty", "media-needed"};

bool HasPaperReason(const QueueState& state) {
  for (const std::string& reason : state.reasons) {
    for (const char* paper : PaperReasons) {
      // A reason may carry a severity suffix: media-empty-error, media-needed-warning.
      if (reason.starts_with(paper)) return true;
    }
  }
  return false;
}

struct Document {
  std::string bytes;
  const char* format = nullptr;
  std::string options;
};

// The job as the queue gets it, with its document format and options; empty when the print
// cannot be turned into a picture.
Document MakeDocument(const std::string& job, JobFormat format, std::string& error) {
  if (format == JobFormat::Raw) return {job, RawFormat, {}};
  const std::optional<display::PrintedPage> page = display::DecodePrintStream(job, error);
  if (!page) return {};
  return {display::EncodePagePng(*page), "image/png",
          NaturalSizeOptions(page->dots_per_inch_x, page->dots_per_inch_y)};
}

}  // namespace

std::uint8_t StatusFor(const QueueState& state) {
  if (!state.found) return 0;
  if (HasPaperReason(state)) return NoPaper;
  if (state.printer_state == StateStopped) return OffLine;
  if (!state.accepting) return Busy;
  return Ready;
}

std::string MissingQueueReason(const QueueState& state, const std::string& queue) {
  if (state.found) return {};
  if (!state.answered) return "Tiskovy server neodpovida";
  if (queue.empty()) return "Tiskovy server nema vychozi tiskarnu";
  return "Tiskarna " + queue + " neexistuje";
}

std::string NaturalSizeOptions(int dots_x, int dots_y) {
  // CUPS's image filters take the picture's own size from print-scaling=none, older ones
  // only from ppi; both say the same.
  std::string options = "print-scaling=none";
  if (dots_x > 0 && dots_y > 0) {
    // Appended piece by piece: "x" + std::to_string() makes GCC 12 warn wrongly at -O3.
    options += " ppi=";
    options += std::to_string(dots_x);
    if (dots_y != dots_x) {
      options += 'x';
      options += std::to_string(dots_y);
    }
  }
  return options;
}

std::string JobTitle(std::string_view formula) {
  std::string title = "Vektaris: ";
  for (const char c : formula) {
    if (title.size() >= MaxTitle) break;
    title += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return title;
}

SpoolerPort::SpoolerPort(std::string queue, JobFormat format, Title title, Notice notice)
    : queue_(std::move(queue)),
      format_(format),
      title_(std::move(title)),
      notice_(std::move(notice)) {}

std::uint8_t SpoolerPort::Status() {
  const QueueState state = AskQueue(queue_);
  resolved_name_ = state.found ? state.name : queue_;
  if (const std::string reason = MissingQueueReason(state, queue_); !reason.empty()) Report(reason);
  return StatusFor(state);
}

void SpoolerPort::Write(std::string_view bytes) {
  pending_.append(bytes);
  std::string error;
  for (;;) {
    std::size_t length = display::CompletePageLength(pending_, error);
    if (length == 0) return;  // the page goes on (or ends badly: then it is sent at Close)
    // The line end after the closing ESC FF belongs to the page: the page waits for it,
    // unless something else comes first.
    const std::string_view after = std::string_view(pending_).substr(length);
    if (after.starts_with(LineEnd)) {
      length += LineEnd.size();
    } else if (after.empty() || after == "\r") {
      return;
    }
    std::string job = pending_.substr(0, length);
    pending_.erase(0, length);
    SendJob(std::move(job));
  }
}

void SpoolerPort::Close() {
  // Only line ends left over: nothing to print.
  if (pending_.find_first_not_of(LineEnd) == std::string::npos) {
    pending_.clear();
    return;
  }
  SendJob(std::exchange(pending_, {}));
}

void SpoolerPort::Report(const std::string& text) {
  if (notice_) notice_(text);
}

void SpoolerPort::SendJob(std::string job) {
  const std::string queue = resolved_name_.empty() ? queue_ : resolved_name_;
  std::string error;
  const Document document = MakeDocument(job, format_, error);
  if (document.bytes.empty()) {
    // Only an unfinished or garbled print gets here; what is wrong with it is the
    // preview's business (vektaris-prn2png says where).
    Report("Tisk nelze prevest na obrazek");
    return;
  }
  const std::string title = title_ ? title_() : JobTitle({});
  const bool sent = SubmitJob(queue, title, document.bytes, document.format, document.options);
  Report(sent ? "Odeslano na tiskarnu " + queue : "Tiskarna " + queue + " tisk neprijala");
}

}  // namespace pc::spooler
