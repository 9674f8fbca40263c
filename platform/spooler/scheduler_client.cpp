// SPDX-License-Identifier: MIT
// The conversation with the CUPS scheduler: the state of a queue, and a job sent to it.
#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "platform/spooler/scheduler_client.h"
#include "platform/spooler/spooler_port.h"

namespace pc::spooler {

namespace {

// How long one conversation with the scheduler may take in all, so that a scheduler that
// stops answering holds the program for seconds, never for libcups' own minutes: the
// status query, and the whole job (connect, create, send, finish). T asks both, so its
// wait stays below ten seconds whatever the scheduler does.
constexpr auto QueryTime = std::chrono::milliseconds(3000);
constexpr auto JobTime = std::chrono::milliseconds(5000);
// A job that failed half-way is cancelled, if the scheduler still answers at once.
constexpr auto CancelTime = std::chrono::milliseconds(1000);
// libcups asks whether to go on waiting after this long without an answer.
constexpr double CheckEvery_s = 0.25;

// The header spells the format out so that its users need no cups.h; the build stops here if the
// library's string differs.
static_assert(std::string_view(RawFormat) == CUPS_FORMAT_RAW);

using Clock = std::chrono::steady_clock;

struct Deadline {
  Clock::time_point at;
  int RemainingMs() const {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - Clock::now());
    return static_cast<int>(std::max<std::int64_t>(left.count(), 0));
  }
};

// Goes on waiting for the scheduler only while the deadline is ahead.
int StillTime(http_t*, void* data) {
  return static_cast<const Deadline*>(data)->RemainingMs() > 0 ? 1 : 0;
}

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpClose>;

struct IppDelete {
  void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Message = std::unique_ptr<ipp_t, IppDelete>;

// Our own connection, which every call below is given: a call without one would open
// libcups' own, whose waits know nothing of the deadline. `deadline` must outlive it.
Connection Connect(Deadline& deadline) {
  const int connect_ms = deadline.RemainingMs();
  if (connect_ms <= 0) return {};
  Connection http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                               connect_ms, nullptr));
  if (http) httpSetTimeout(http.get(), CheckEvery_s, StillTime, const_cast<Deadline*>(&deadline));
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
  // The assembler percent-encodes the name, so a '%' in it goes out as %25 and is not taken for an
  // escape.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  return uri;
}

QueueState StateFrom(ipp_t* response) {
  QueueState state;
  if (response == nullptr) return state;
  state.answered = true;
  if (ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) return state;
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

// Create-Job on our connection (cupsCreateJob would look the destination up on a
// connection of its own first); the job's id, 0 when the scheduler did not make one.
int CreateJob(http_t* http, const std::string& queue, const std::string& title,
              const std::string& options) {
  ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               PrinterUri(queue).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
  cups_option_t* parsed = nullptr;
  const int count = cupsParseOptions(options.c_str(), 0, &parsed);
  cupsEncodeOptions2(request, count, parsed, IPP_TAG_OPERATION);
  cupsEncodeOptions2(request, count, parsed, IPP_TAG_JOB);
  cupsFreeOptions(count, parsed);
  const Message response(cupsDoRequest(http, request, "/"));  // takes the request
  if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) return 0;
  ipp_attribute_t* id = ippFindAttribute(response.get(), "job-id", IPP_TAG_INTEGER);
  return id != nullptr ? ippGetInteger(id, 0) : 0;
}

}  // namespace

std::string SchedulerLibrary() {
  return "libcups " + std::to_string(CUPS_VERSION_MAJOR) + "." + std::to_string(CUPS_VERSION_MINOR);
}

QueueState AskQueue(const std::string& queue) {
  Deadline deadline{Clock::now() + QueryTime};
  Connection http = Connect(deadline);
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

bool SubmitJob(const std::string& queue, const std::string& title, const std::string& document,
               const char* document_format, const std::string& options) {
  Deadline deadline{Clock::now() + JobTime};
  Connection http = Connect(deadline);
  if (!http) return false;
  const int job_id = CreateJob(http.get(), queue, title, options);
  if (job_id <= 0) return false;
  bool sent = false;
  if (cupsStartDocument(http.get(), queue.c_str(), job_id, title.c_str(), document_format, 1) ==
      HTTP_STATUS_CONTINUE) {
    const bool written =
        cupsWriteRequestData(http.get(), document.data(), document.size()) == HTTP_STATUS_CONTINUE;
    const ipp_status_t finished = cupsFinishDocument(http.get(), queue.c_str());
    sent = written && finished <= IPP_STATUS_OK_CONFLICTING && deadline.RemainingMs() > 0;
  }
  if (!sent) {
    deadline.at = Clock::now() + CancelTime;
    cupsCancelJob2(http.get(), queue.c_str(), job_id, 0);
  }
  return sent;
}

}  // namespace pc::spooler
