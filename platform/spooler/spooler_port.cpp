#include "platform/spooler/spooler_port.h"

#include <cups/cups.h>

#include <iterator>
#include <memory>
#include <utility>

#include "platform/display/printed_page.h"

namespace pc::spooler {

namespace {

constexpr std::uint8_t Ready = PrinterNotBusy | PrinterSelected;
constexpr std::uint8_t NoPaper = PrinterOutOfPaper | PrinterSelected;
constexpr std::uint8_t OffLine = PrinterError;
constexpr std::uint8_t Busy = PrinterSelected;
constexpr int StateStopped = 5;  // IPP printer-state
constexpr int ConnectTimeout_ms = 3000;
constexpr double ReplyTimeout_s = 5.0;
constexpr std::size_t MaxTitle = 200;  // well inside the 255 bytes of a job name
constexpr std::string_view LineEnd = "\r\n";
constexpr const char* PaperReasons[] = {"media-empty", "media-needed"};

// Gives up on a scheduler that stops answering instead of hanging the program.
int GiveUp(http_t*, void*) {
  return 0;
}

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Message = std::unique_ptr<ipp_t, IppDelete>;

Connection Connect() {
  Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               ConnectTimeout_ms, nullptr));
  if (http) httpSetTimeout(http.get(), ReplyTimeout_s, GiveUp, nullptr);
  return http;
}

void AddRequestedAttributes(ipp_t* request) {
  static const char* const Wanted[] = {"printer-name", "printer-state", "printer-is-accepting-jobs",
                                       "printer-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(Wanted)), nullptr, Wanted);
}

std::string PrinterUri(const std::string& queue) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  return uri;
}

QueueState StateFrom(ipp_t* response) {
  QueueState state;
  if (response == nullptr || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) return state;
  ipp_attribute_t* name = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
  ipp_attribute_t* printer_state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
  if (name == nullptr || printer_state == nullptr) return state;
  state.found = true;
  state.name = ippGetString(name, 0, nullptr);
  state.printer_state = ippGetInteger(printer_state, 0);
  ipp_attribute_t* accepting =
      ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
  state.accepting = accepting != nullptr && ippGetBoolean(accepting, 0) != 0;
  ipp_attribute_t* reasons = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
  for (int i = 0; reasons != nullptr && i < ippGetCount(reasons); ++i)
    state.reasons.emplace_back(ippGetString(reasons, i, nullptr));
  return state;
}

bool HasPaperReason(const QueueState& state) {
  for (const std::string& reason : state.reasons) {
    for (const char* paper : PaperReasons) {
      // A reason may carry a severity suffix: media-empty-error, media-needed-warning.
      if (reason.starts_with(paper)) return true;
    }
  }
  return false;
}

// The job as the queue gets it, with its document format; empty when the print cannot be
// turned into a picture.
std::pair<std::string, const char*> Document(const std::string& job, JobFormat format,
                                             std::string& error) {
  if (format == JobFormat::Raw) return {job, CUPS_FORMAT_RAW};
  const std::optional<display::PrintedPage> page = display::DecodePrintStream(job, error);
  if (!page) return {};
  return {display::EncodePagePng(*page), "image/png"};
}

}  // namespace

std::uint8_t StatusFor(const QueueState& state) {
  if (!state.found) return 0;
  if (HasPaperReason(state)) return NoPaper;
  if (state.printer_state == StateStopped) return OffLine;
  if (!state.accepting) return Busy;
  return Ready;
}

QueueState AskQueue(const std::string& queue) {
  Connection http = Connect();
  if (!http) return {};
  ipp_t* request = nullptr;
  if (queue.empty()) {
    request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  } else {
    request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(queue).c_str());
  }
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  AddRequestedAttributes(request);
  const Message response(cupsDoRequest(http.get(), request, "/"));  // takes the request
  return StateFrom(response.get());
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
  const auto [document, document_format] = Document(job, format_, error);
  if (document.empty()) {
    // Only an unfinished or garbled print gets here; what is wrong with it is the
    // preview's business (vektaris-prn2png says where).
    Report("Tisk nelze prevest na obrazek");
    return;
  }
  const std::string title = title_ ? title_() : JobTitle({});
  Connection http = Connect();
  const int job_id = http ? cupsCreateJob(http.get(), queue.c_str(), title.c_str(), 0, nullptr) : 0;
  bool sent = false;
  if (job_id > 0) {
    if (cupsStartDocument(http.get(), queue.c_str(), job_id, title.c_str(), document_format, 1) ==
        HTTP_STATUS_CONTINUE) {
      const bool written = cupsWriteRequestData(http.get(), document.data(), document.size()) ==
                           HTTP_STATUS_CONTINUE;
      const ipp_status_t finished = cupsFinishDocument(http.get(), queue.c_str());
      sent = written && finished <= IPP_STATUS_OK_CONFLICTING;
    }
    if (!sent) cupsCancelJob2(http.get(), queue.c_str(), job_id, 0);
  }
  Report(sent ? "Odeslano na tiskarnu " + queue : "Tiskarna " + queue + " tisk neprijala");
}

}  // namespace pc::spooler
