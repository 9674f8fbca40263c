// SPDX-License-Identifier: MIT
#include "render/printing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/os_services.h"
#include "platform/printer.h"

namespace render {

namespace {

constexpr std::uint8_t PrinterIsReady = 0x90;  // not busy and selected, nothing else
constexpr int MinimumHeap = 3000;
constexpr const char* PrintFileName = "Vektaris.PRN";

constexpr int ColumnBufferBytes = 1280;  // one byte a screen row: the tallest screen printed
constexpr int SegmentCount = 6;
constexpr int SegmentBytes = 255;
// First row of each segment buffer; the last one ends at row 1500.
constexpr std::array<int, SegmentCount + 1> SegmentStart{0, 251, 501, 751, 1001, 1251, 1501};
static_assert(SegmentStart[1] - SegmentStart[0] <= SegmentBytes);
static_assert(SegmentStart[SegmentCount] - SegmentStart[SegmentCount - 1] <= SegmentBytes);
static_assert(ColumnBufferBytes < SegmentStart[SegmentCount]);

constexpr char Esc = 0x1B;
constexpr std::string_view LineEnd = "\r\n";

// Which screen colours print as black dots. On the colour adapters only the bright and
// reddish colours do, so the blue and cyan fills stay white and the mesh, the outlines and
// the frame show; on Hercules every lit pixel prints.
constexpr std::array<bool, 16> ColourInk{false, false, false, false, true, false, false, true,
                                         false, false, false, false, true, true,  true,  true};

bool IsInk(int colour, bool monochrome) {
  if (monochrome) return colour != 0;
  return colour >= 0 && colour < 16 && ColourInk[colour];
}

// Where the bytes go: the printer channel, or the print file. A write that fails loses the
// rest of the output without a word; the graph screen goes on either way.
class PrintChannel {
 public:
  // The print file is an ordinary file that may be written (or a link to one), or a new
  // one. Its new content is written beside it and takes its place only when complete, so
  // that a print that fails (a full disk) leaves the previous print file as it was. A FIFO
  // or a device under its name would hold the graph screen up for ever, so it is not
  // opened; nor is a read-only print file or a link that leads nowhere.
  bool OpenFile(const std::string& name) {
    pc::OsServices& dos = pc::Dos();
    target_ = name;
    switch (dos.Inspect(name)) {
      case pc::Entry::None:
        break;
      case pc::Entry::File:
      case pc::Entry::Link:
        if (!dos.Writable(name)) return false;
        target_ = dos.LinkTarget(name);
        if (target_.empty()) return false;
        break;
      default:
        return false;
    }
    for (const std::string& leftover : dos.Temporaries(target_)) {
      if (dos.TemporaryAbandoned(target_, leftover) && dos.Inspect(leftover) == pc::Entry::File)
        dos.Erase(leftover);
    }
    temporary_ = dos.TemporaryName(target_);
    if (file_.CreateNew(temporary_)) return true;
    temporary_.clear();
    return false;
  }

  // True when the file took every byte and its place; false for the printer channel.
  bool Close() {
    if (!file_.IsOpen()) return false;
    pc::OsServices& dos = pc::Dos();
    bool ok = file_.Sync();
    ok = file_.Close() && ok;
    ok = ok && dos.Replace(temporary_, target_);
    if (!ok) dos.Erase(temporary_);
    temporary_.clear();
    return ok;
  }

  ~PrintChannel() {
    // A print cut short leaves nothing of its own behind.
    if (!temporary_.empty()) {
      file_.Close();
      pc::Dos().Erase(temporary_);
    }
  }

  void Write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (file_.IsOpen()) {
      file_.Write(bytes);  // binary: every byte value passes unchanged
    } else {
      pc::Lpt().Write(bytes);
    }
  }

 private:
  pc::TextFile file_{pc::Dos()};
  std::string target_, temporary_;
};

// The band's bytes for rows GetMaxY down to 0, gathered into the six segment buffers and
// sent as one 8-dot bit-image line.
struct BandBuffers {
  std::vector<std::uint8_t> column = std::vector<std::uint8_t>(ColumnBufferBytes);
  std::array<std::string, SegmentCount> segment;

  BandBuffers() {
    for (std::string& s : segment) s.reserve(SegmentBytes);
  }
};

void SampleBand(int band, int y1, int y2, bool monochrome, BandBuffers& buffers) {
  const pc::GraphicsDevice& g = pc::Gfx();
  std::fill(buffers.column.begin(), buffers.column.end(), 0);
  for (int r = y2; r >= y1; --r) {
    if (r < 0 || r >= ColumnBufferBytes) continue;
    std::uint8_t byte = 0;
    for (int b = 0; b < 8; ++b) {
      if (IsInk(g.GetPixel(8 * band + 7 - b, r), monochrome))
        byte |= static_cast<std::uint8_t>(1u << b);
    }
    buffers.column[r] = byte;
  }
}

void SendBand(int max_y, BandBuffers& buffers, PrintChannel& out) {
  for (std::string& s : buffers.segment) s.clear();
  for (int r = max_y; r >= 0; --r) {
    int seg = SegmentCount - 1;
    while (r < SegmentStart[seg]) --seg;
    buffers.segment[seg].push_back(static_cast<char>(buffers.column[r]));
  }
  const int count = max_y + 1;
  const char command[] = {Esc, '*', 5, static_cast<char>(count % 256),
                          static_cast<char>(count / 256)};
  out.Write(std::string_view(command, sizeof command));
  for (int seg = SegmentCount - 1; seg >= 0; --seg) out.Write(buffers.segment[seg]);
  out.Write(LineEnd);
}

}  // namespace

bool PrinterReady() {
  const std::uint8_t status = pc::Lpt().Status();
  if (status == PrinterIsReady) return true;
  if ((status & pc::PrinterOutOfPaper) != 0) {
    pc::Crt().WriteLn(" Neni zalozen papir !!!");
  } else {
    pc::Crt().WriteLn(" Tiskarna neni pripravena !!! ");
  }
  return false;
}

void PrintGraph(int x1, int y1, int x2, int y2, bool monochrome) {
  const bool to_printer = PrinterReady();
  if (pc::Dos().MaxAvail() < MinimumHeap) return;

  const int max_y = pc::Gfx().GetMaxY();
  // Taller screens than the column buffer cannot be printed; writing a band line whose
  // count does not match its data would garble the printer, so nothing is sent.
  if (max_y + 1 > ColumnBufferBytes || x2 < 0) return;

  PrintChannel out;
  if (!to_printer) {
    const std::int32_t needed =
        static_cast<std::int32_t>(x2 - x1 + 1) * static_cast<std::int32_t>(y2 - y1 + 1) / 8;
    if (pc::Dos().DiskFree(0) < needed || !out.OpenFile(PrintFileName)) {
      pc::Pc().host.PrintFileNotSaved(PrintFileName);
      return;
    }
  }

  BandBuffers buffers;
  const char header[] = {Esc, '@', '\r', '\n', Esc, 'A', 8, '\r', '\n'};
  out.Write(std::string_view(header, sizeof header));
  for (int band = 0; band <= x2 / 8; ++band) {
    SampleBand(band, y1, y2, monochrome, buffers);
    SendBand(max_y, buffers, out);
  }
  const char trailer[] = {Esc, 0x0C, '\r', '\n'};
  out.Write(std::string_view(trailer, sizeof trailer));
  if (to_printer) return;
  if (out.Close()) {
    pc::Pc().host.PrintFileWritten(PrintFileName);
  } else {
    pc::Pc().host.PrintFileNotSaved(PrintFileName);
  }
}

}  // namespace render
