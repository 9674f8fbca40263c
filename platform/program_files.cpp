// SPDX-License-Identifier: MIT
#include "platform/program_files.h"
#include "platform/graphics.h"
#include "platform/os_services.h"

#include <unistd.h>

#include <system_error>
#include <vector>

namespace pc {

namespace fs = std::filesystem;

fs::path ExecutableDir(const char* argv0) {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) exe = fs::absolute(argv0 != nullptr ? argv0 : ".", error);
  return exe.parent_path();
}

fs::path InstalledDataDir(const fs::path& executable_dir) {
  if (executable_dir.empty() || executable_dir.filename() != "bin") return {};
  const fs::path data = (executable_dir.parent_path() / "share" / "vektaris").lexically_normal();
  std::error_code error;
  return fs::is_directory(data, error) ? data : fs::path();
}

void SetUpFileLookup(Machine& machine, const fs::path& executable_dir) {
  std::vector<fs::path> driver_dirs{executable_dir / "bgi"};
  const fs::path data = InstalledDataDir(executable_dir);
  if (!data.empty()) driver_dirs.push_back(data);
  machine.graphics.SetFallbackDriverDirs(std::move(driver_dirs));
  machine.os.SetDataDir(data);
}

std::string EnterFolderOf(const std::string& file) {
  const fs::path path(file);
  const fs::path folder = path.parent_path();
  // "plots/" names a folder, not a file in it: left to fail as a missing file.
  if (folder.empty() || !path.has_filename() || ::chdir(folder.c_str()) != 0) return file;
  return path.filename().string();
}

}  // namespace pc
