// SPDX-License-Identifier: MIT
#include "platform/spooler/printer_choice.h"

#include <utility>

namespace pc::spooler {

namespace {

// A queue name as CUPS allows it: printable, no blank, slash or '#', at most 127 bytes.
bool ValidQueueName(std::string_view name) {
  if (name.empty() || name.size() > 127) return false;
  for (const char c : name) {
    // Where char is signed, bytes from 80h up are negative and fail the first test; where it is
    // unsigned, the second catches them along with DEL, so only ASCII passes either way.
    if (c <= ' ' || c >= 0x7F || c == '/' || c == '#' || c == '\\') return false;
  }
  return true;
}

// The parallel port, which says when its device is missing: the program itself only sees
// a printer that is not ready.
class ReportingLinePrinter final : public PrinterPort {
 public:
  explicit ReportingLinePrinter(SpoolerPort::Notice notice) : notice_(std::move(notice)) {}
  std::uint8_t Status() override {
    // The device is looked for anew at each status query, so the notice repeats as long as it is
    // missing. An empty notice is skipped, and the status returned is the port's own either way.
    if (!LinePrinterPresent() && notice_) notice_(LinePrinterMissing);
    return port_.Status();
  }
  void Open() override { port_.Open(); }
  void Write(std::string_view bytes) override { port_.Write(bytes); }
  void Close() override { port_.Close(); }

 private:
  LinePrinterPort port_;
  SpoolerPort::Notice notice_;
};

}  // namespace

std::optional<PrinterChoice> ParsePrinterSetting(std::string_view setting) {
  using Kind = PrinterChoice::Kind;
  if (setting == "none") return PrinterChoice{};
  if (setting == "lp0") return PrinterChoice{Kind::LinePrinter, {}, JobFormat::Picture};
  if (setting == "cups") return PrinterChoice{Kind::Spooler, {}, JobFormat::Picture};
  constexpr std::string_view Picture = "cups:", Raw = "cups-raw:";
  // The order of the two prefixes does not matter: "cups-raw:lj" has '-' where "cups:" has its
  // colon, so it matches only the second and gives queue "lj" with JobFormat::Raw.
  for (const auto& [prefix, format] :
       {std::pair{Picture, JobFormat::Picture}, std::pair{Raw, JobFormat::Raw}}) {
    if (!setting.starts_with(prefix)) continue;
    const std::string_view queue = setting.substr(prefix.size());
    // "cups:" with nothing after it is refused here; only the bare "cups" leaves the queue empty,
    // which means the default destination.
    if (!ValidQueueName(queue)) return std::nullopt;
    return PrinterChoice{Kind::Spooler, std::string(queue), format};
  }
  return std::nullopt;
}

std::optional<PrinterChoice> ChoosePrinter(std::string_view setting) {
  if (setting.empty()) return DefaultPrinter(LinePrinterPresent(), AskQueue({}).found);
  // A named setting is not checked against the system: "lp0" is accepted without its device, and
  // the port reports that at a status query.
  return ParsePrinterSetting(setting);
}

PrinterChoice DefaultPrinter(bool line_printer_present, bool spooler_has_default) {
  using Kind = PrinterChoice::Kind;
  if (line_printer_present) return {Kind::LinePrinter, {}, JobFormat::Picture};
  if (spooler_has_default) return {Kind::Spooler, {}, JobFormat::Picture};
  return {};
}

std::unique_ptr<PrinterPort> MakePrinterPort(const PrinterChoice& choice, SpoolerPort::Title title,
                                             SpoolerPort::Notice notice) {
  switch (choice.kind) {
    case PrinterChoice::Kind::LinePrinter:
      return std::make_unique<ReportingLinePrinter>(std::move(notice));
    case PrinterChoice::Kind::Spooler:
      return std::make_unique<SpoolerPort>(choice.queue, choice.format, std::move(title),
                                           std::move(notice));
    case PrinterChoice::Kind::None:
      break;
  }
  // Kind::None gets a port object too, so the caller never receives null.
  return std::make_unique<NoPrinter>();
}

}  // namespace pc::spooler
