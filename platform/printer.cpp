// SPDX-License-Identifier: MIT
// The parallel port through the kernel's line printer driver.
//
// The status register the driver returns is the raw port: BUSY is inverted by the port
// hardware, so a set LP_PBUSY bit means the printer is *not* busy, which is exactly the
// PC's "not busy" bit. ERROR is an active-low line, so the PC's error bit is set when
// LP_PERRORP is clear. Paper-out and select are active high and pass straight through.
// The acknowledge line is left out: it pulses with every byte, and a ready printer must
// read as exactly 90h.
#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace pc {

namespace {

constexpr const char* PortDevice = "/dev/lp0";
// A printer that takes nothing for this long is switched off or jammed; the rest of the
// data is dropped rather than hanging the program.
constexpr auto StallTimeout = std::chrono::milliseconds(2000);
constexpr auto RetryPause = std::chrono::milliseconds(10);

}  // namespace

std::uint8_t TranslateLinePrinterStatus(int raw) {
  std::uint8_t status = 0;
  if ((raw & LP_PBUSY) != 0) status |= PrinterNotBusy;
  if ((raw & LP_POUTPA) != 0) status |= PrinterOutOfPaper;
  if ((raw & LP_PSELECD) != 0) status |= PrinterSelected;
  if ((raw & LP_PERRORP) == 0) status |= PrinterError;
  return status;
}

bool LinePrinterPresent() {
  return ::access(PortDevice, F_OK) == 0;
}

void LinePrinterPort::Open() {
  if (fd_ >= 0) return;
  // Without O_NONBLOCK the driver refuses to open a printer that is off line or out of
  // paper; the program wants the channel anyway and asks for the status before printing.
  // The descriptor stays non-blocking so that Write can give up on a stalled printer.
  fd_ = ::open(PortDevice, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
}

std::uint8_t LinePrinterPort::Status() {
  if (fd_ < 0) return 0;
  int raw = 0;
  if (::ioctl(fd_, LPGETSTATUS, &raw) != 0) return 0;
  return TranslateLinePrinterStatus(raw);
}

void LinePrinterPort::Write(std::string_view bytes) {
  if (fd_ < 0) return;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  auto last_progress = std::chrono::steady_clock::now();
  while (left > 0) {
    const ssize_t written = ::write(fd_, data, left);
    if (written > 0) {
      data += written;
      left -= static_cast<std::size_t>(written);
      last_progress = std::chrono::steady_clock::now();
      continue;
    }
    const bool would_block = written < 0 && (errno == EAGAIN || errno == EINTR);
    if (!would_block) return;  // a real error: the rest is lost, as with a cut cable
    if (std::chrono::steady_clock::now() - last_progress > StallTimeout) return;
    std::this_thread::sleep_for(RetryPause);
  }
}

void LinePrinterPort::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace pc
