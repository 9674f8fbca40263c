// SPDX-License-Identifier: MIT
// Function files: the ten form texts saved as NAME.fce, one line each, with the previous
// file kept as NAME.old. The name is used as typed; the extensions are ours. Saves of one
// folder take turns under an advisory lock on the folder.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace app {

inline constexpr std::size_t FunctionLineLength = 128;
inline constexpr std::size_t FileNameInputLength = 126;

struct FunctionFileImage {
  std::string name;                   // without extension, as typed (up to 255)
  std::array<std::string, 10> lines;  // field order; at most 128 characters each
};

// True when `name` is not empty and names a file that opens for reading and writing. A
// read-only file or a folder counts as missing.
bool FileExists(const std::string& name);
// The file screen: title, the listing of *.fce with a pause every 18 entries, and the
// prompt; reads at most 126 characters into `name`.
void AskFileName(std::string& name, std::string_view title);
// Writes NAME.fce from the ten slots (blanks removed), the previous NAME.fce becoming
// NAME.old. An existing file whose name differs from NAME.fce only in case is the one
// updated (the exact name first), its backup found the same way. Returns false when the
// file system refused, when another program's save of the folder held its lock too long,
// or when NAME.fce is a link to NAME.old; then NAME.fce and NAME.old are as they were
// before. Wherever the save stops, NAME.fce holds the previous text or the new one. The
// temporaries (NAME.fce.~PID-RANDOM, NAME.old.~PID-RANDOM) are the save's own: ordinary
// files under those names whose program has ended are removed by the next save of the
// name; anything else is left alone.
bool SaveFunctionFile(const FunctionFileImage& image);
// Fills the ten slots from NAME.fce; false (after a message and a key) when the file
// does not exist. When no entry has exactly that name, the one whose name differs only in
// case is loaded (none when two do).
bool LoadFunctionFile(FunctionFileImage& image);

}  // namespace app
