// SPDX-License-Identifier: MIT
// The first parallel port: its status byte as the PC BIOS reports it, and the printer
// channel "LPT1" that receives raw bytes.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

// Status bits of the BIOS printer service.
inline constexpr std::uint8_t PrinterNotBusy = 0x80, PrinterOutOfPaper = 0x20,
                              PrinterSelected = 0x10, PrinterError = 0x08;

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  virtual std::uint8_t Status() = 0;
  // Opens the channel for writing in raw mode (start-up). Without a port, bytes are dropped.
  virtual void Open() {}
  // Sends bytes unchanged; failures are not reported.
  virtual void Write(std::string_view bytes) = 0;
  virtual void Close() {}
};

// No printer attached: status 00h, and whatever is sent is dropped.
class NoPrinter final : public PrinterPort {
 public:
  std::uint8_t Status() override { return 0; }
  void Write(std::string_view) override {}
};

// True when the parallel port's device is there to be opened.
bool LinePrinterPresent();

// The kernel driver's raw status register (linux/lp.h bits) as the BIOS status byte.
std::uint8_t TranslateLinePrinterStatus(int raw);

// The real port: /dev/lp0 when it exists, its status read with the kernel's printer status
// call and translated to the BIOS bits; without it the status is 0 and bytes are dropped.
class LinePrinterPort final : public PrinterPort {
 public:
  ~LinePrinterPort() override { Close(); }
  std::uint8_t Status() override;
  void Open() override;
  void Write(std::string_view bytes) override;
  void Close() override;

 private:
  int fd_ = -1;
};

}  // namespace pc
