// SPDX-License-Identifier: MIT
// What the web front end needs of the page around the program: the browser's storage for
// the function files, the files packaged with the page, the adapter the page asks for, and
// the page's calls into the running program.
#pragma once

#include <cstdint>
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
// The program has ended with `exit_code`; the page says so.
void ProgramEnded(int exit_code);

// A PC without a printer port: the status is 0 and bytes go nowhere, so printing writes
// its print file instead.
class NoPrinterPort final : public PrinterPort {
 public:
  std::uint8_t Status() override { return 0x00; }
  void Write(std::string_view /*bytes*/) override {}
};

}  // namespace pc::web
