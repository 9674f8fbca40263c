// SPDX-License-Identifier: MIT
// What the web front end needs of the page around the program: the browser's storage for
// the function files, the files packaged with the page, the adapter the page asks for, and
// the page's calls into the running program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/printer.h"
#include "platform/web/web_host.h"

namespace pc::web {

// The folder of the browser's storage (IndexedDB) that the program runs in.
inline constexpr const char* FilesFolder = "/vektaris";
// Where the files packaged with the page are: help.txt and the driver files under bgi/.
inline constexpr const char* PackageFolder = "/package";

// Makes FilesFolder the current directory with the files stored by earlier visits in it.
// False when the browser refuses its storage (a private window): the folder then lives
// only as long as the page, and every save reports that it was not kept.
bool OpenFileStore();

// Copies a packaged file into the current directory, replacing an older copy.
bool InstallPackagedFile(std::string_view packaged, std::string_view name);

// The adapter the page asks for (a control on the page or ?adapter=herc).
Adapter AdapterOfPage();

// The program's keys and screenshots come from the page through `host` while it runs.
void ConnectPage(WebHost* host);
// What the page reads of the program's form (vektaris_form): one line each, the ten field
// texts without their trailing blanks, the current field, the Zoom and degree buttons (1
// pressed), and whether graphics hides the text screen (1). The page only reads it and
// changes the form by keys alone.
using FormReader = std::string (*)();
void SetFormReader(FormReader reader);
// The program has ended with `exit_code`; the page says so.
void ProgramEnded(int exit_code);

// The page's printer port: the browser's own printing. While the page offers it (the
// page's "Tisk v prohlizeci" box), the status is that of a ready printer and each complete
// page the program sends is handed to the page, which opens its print dialog on it;
// otherwise the status is 0, nothing attached, and printing writes its print file instead.
class BrowserPrinterPort final : public PrinterPort {
 public:
  explicit BrowserPrinterPort(WebHost& host) : host_(host) {}
  ~BrowserPrinterPort() override { Close(); }
  std::uint8_t Status() override;
  void Write(std::string_view bytes) override;
  // What is left of an unfinished page goes to the page too, to be downloaded.
  void Close() override;

 private:
  WebHost& host_;
  std::string pending_;
};

}  // namespace pc::web
