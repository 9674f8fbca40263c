// SPDX-License-Identifier: MIT
// Which printer the virtual PC's port leads to, as VEKTARIS_PRINTER names it:
//
//   cups           the spooler's default destination
//   cups:QUEUE     the spooler's queue QUEUE, sent the printed page as a picture
//   cups-raw:QUEUE the queue QUEUE, sent the ESC/P bytes unchanged
//   lp0            the parallel port device
//   none           no printer (status 00h: prints go to the print file)
//
// Unset or empty: the parallel port when its device exists, otherwise the spooler's
// default destination when there is one, otherwise no printer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/printer.h"
#include "platform/spooler/spooler_port.h"

namespace pc::spooler {

struct PrinterChoice {
  enum class Kind { LinePrinter, Spooler, None };
  Kind kind = Kind::None;
  std::string queue;  // for the spooler; empty: its default destination
  JobFormat format = JobFormat::Picture;
  friend bool operator==(const PrinterChoice&, const PrinterChoice&) = default;
};

// A named setting as above; nothing for the empty one or a setting it does not know.
std::optional<PrinterChoice> ParsePrinterSetting(std::string_view setting);

// The choice for `setting`, an empty one included (which asks the system what it has).
std::optional<PrinterChoice> ChoosePrinter(std::string_view setting);

// The choice for an empty setting.
PrinterChoice DefaultPrinter(bool line_printer_present, bool spooler_has_default);

// What the parallel port's notice says when its device is missing.
inline constexpr const char* LinePrinterMissing = "Paralelni port /dev/lp0 neexistuje";

// The port for `choice`; `title` names a spooler port's jobs, and `notice` receives a
// spooler port's reports and the parallel port's when its device is missing.
std::unique_ptr<PrinterPort> MakePrinterPort(const PrinterChoice& choice, SpoolerPort::Title title,
                                             SpoolerPort::Notice notice);

}  // namespace pc::spooler
