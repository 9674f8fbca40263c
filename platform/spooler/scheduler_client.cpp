// SPDX-License-Identifier: MIT
// The conversation with the CUPS scheduler: the state of a queue, and a job sent to it.
#include <cups/cups.h>

#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "platform/spooler/scheduler_client.h"
#include "platform/spooler/spooler_port.h"

namespace pc::spooler {

namespace {

constexpr int ConnectTimeoutMs = 3000;
constexpr double ReplyTimeout_s = 5.0;

static_assert(std::string_view(RawFormat) == CUPS_FORMAT_RAW);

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
                               ConnectTimeoutMs, nullptr));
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

}  // namespace

std::string SchedulerLibrary() {
  return "libcups " + std::to_string(CUPS_VERSION_MAJOR) + "." + std::to_string(CUPS_VERSION_MINOR);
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

bool SubmitJob(const std::string& queue, const std::string& title, const std::string& document,
               const char* document_format) {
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
  return sent;
}

}  // namespace pc::spooler
