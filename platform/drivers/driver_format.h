// SPDX-License-Identifier: MIT
// The driver files egavga.bgi and herc.bgi: a short text record that names the adapter's
// driver number and lists its modes. The build writes them (make_driver.cpp) and InitGraph
// reads them back, so both sides share this one description of the format:
//
//   VEKTARIS-DRIVER 1
//   driver 9
//   mode 0 640 200 4        mode number, width, height, pages
//   ...
//   end
//
// Parsing is strict: a file that deviates in any way is not a driver.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::driver_file {

inline constexpr std::string_view Magic = "VEKTARIS-DRIVER 1";
inline constexpr std::size_t MaxFileSize = 4096;
inline constexpr int MaxModes = 8;
inline constexpr int MaxSide = 1024;
inline constexpr int MaxPages = 4;

struct ModeRecord {
  int mode = 0;
  int width = 0;
  int height = 0;
  int pages = 1;
};

struct DriverRecord {
  int driver = 0;
  std::vector<ModeRecord> modes;
};

inline std::string Serialize(const DriverRecord& record) {
  std::string out{Magic};
  out += "\ndriver " + std::to_string(record.driver) + "\n";
  for (const ModeRecord& m : record.modes) {
    out += "mode " + std::to_string(m.mode) + " " + std::to_string(m.width) + " " +
           std::to_string(m.height) + " " + std::to_string(m.pages) + "\n";
  }
  out += "end\n";
  return out;
}

namespace detail {

// Splits off the next line (without its "\n"); false when no complete line is left.
inline bool NextLine(std::string_view& rest, std::string_view& line) {
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos) return false;
  line = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return true;
}

// Reads "KEYWORD N1 N2 ..." with exactly `count` decimal numbers separated by one blank.
inline bool ParseFields(std::string_view line, std::string_view keyword, int* values, int count) {
  if (line.substr(0, keyword.size()) != keyword) return false;
  line.remove_prefix(keyword.size());
  for (int i = 0; i < count; ++i) {
    if (line.empty() || line.front() != ' ') return false;
    line.remove_prefix(1);
    const char* first = line.data();
    const char* last = line.data() + line.size();
    auto [ptr, ec] = std::from_chars(first, last, values[i]);
    if (ec != std::errc{} || ptr == first) return false;
    line.remove_prefix(static_cast<std::size_t>(ptr - first));
  }
  return line.empty();
}

}  // namespace detail

// The record in `text`, or nothing when the text is not a well-formed driver file.
inline std::optional<DriverRecord> Parse(std::string_view text) {
  if (text.size() > MaxFileSize) return std::nullopt;
  std::string_view rest = text;
  std::string_view line;
  if (!detail::NextLine(rest, line) || line != Magic) return std::nullopt;
  DriverRecord record;
  if (!detail::NextLine(rest, line) || !detail::ParseFields(line, "driver", &record.driver, 1))
    return std::nullopt;
  while (true) {
    if (!detail::NextLine(rest, line)) return std::nullopt;
    if (line == "end") break;
    int v[4];
    if (!detail::ParseFields(line, "mode", v, 4)) return std::nullopt;
    const ModeRecord m{v[0], v[1], v[2], v[3]};
    if (m.mode < 0 || m.width < 1 || m.width > MaxSide || m.height < 1 || m.height > MaxSide ||
        m.pages < 1 || m.pages > MaxPages)
      return std::nullopt;
    for (const ModeRecord& seen : record.modes)
      if (seen.mode == m.mode) return std::nullopt;
    if (static_cast<int>(record.modes.size()) == MaxModes) return std::nullopt;
    record.modes.push_back(m);
  }
  if (!rest.empty() || record.modes.empty()) return std::nullopt;
  return record;
}

}  // namespace pc::driver_file
