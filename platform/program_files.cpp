// SPDX-License-Identifier: MIT
#include "platform/program_files.h"
#include "platform/graphics.h"
#include "platform/os_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace pc {

namespace fs = std::filesystem;

fs::path ExecutableDir(const char* argv0) {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  // A relative `argv0` resolves against the current folder, so this fallback must run before
  // EnterFolderOf changes it.
  if (error) exe = fs::absolute(argv0 != nullptr ? argv0 : ".", error);
  return exe.parent_path();
}

fs::path InstalledDataDir(const fs::path& executable_dir) {
  // /opt/bin leads to /opt/share/vektaris; a trailing slash leaves an empty filename and is
  // refused.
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

void LookForHelpBeside(Machine& machine, const fs::path& executable_dir) {
  // The help is looked for in the current folder first (help_viewer.cpp), then in the data
  // folder: made the executable's own when help.txt lies beside it.
  std::error_code error;
  if (fs::is_regular_file(executable_dir / "help.txt", error))
    machine.os.SetDataDir(executable_dir);
}

namespace {

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The documents folder as xdg-user-dirs writes it in user-dirs.dirs:
// XDG_DOCUMENTS_DIR="$HOME/Documents", a path relative to the home or absolute.
fs::path DocumentsFromUserDirs(const fs::path& home) {
  const char* config = Variable("XDG_CONFIG_HOME");
  const fs::path file =
      (config != nullptr ? fs::path(config) : home / ".config") / "user-dirs.dirs";
  std::ifstream in(file);
  constexpr std::string_view Key = "XDG_DOCUMENTS_DIR=\"";
  constexpr std::string_view Home = "$HOME";
  // The file is a dozen short lines; a larger one is no such file.
  constexpr int MaxLines = 200;
  std::string line;
  for (int i = 0; i < MaxLines && std::getline(in, line); ++i) {
    if (!line.starts_with(Key)) continue;
    const std::size_t end = line.find('"', Key.size());
    if (end == std::string::npos) return {};
    const std::string value = line.substr(Key.size(), end - Key.size());
    if (value.starts_with(Home)) return home / fs::path(value.substr(Home.size())).relative_path();
    if (value.starts_with("/")) return value;
    return {};
  }
  return {};
}

// Copies `from` to `to`, which must not exist yet; a partial copy is removed.
bool CopyNew(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    for (ssize_t done = 0; ok && done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0)
        ok = false;
      else
        done += put;
    }
    if (!ok) break;
  }
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

}  // namespace

fs::path DocumentsFolder() {
  const char* home_value = Variable("HOME");
  if (home_value == nullptr) return {};
  const fs::path home(home_value);
  fs::path documents;
  if (const char* value = Variable("XDG_DOCUMENTS_DIR"); value != nullptr) documents = value;
  if (documents.empty()) documents = DocumentsFromUserDirs(home);
  std::error_code error;
  // xdg-user-dirs turns a folder off by setting it to the home itself.
  if (documents.empty() || !documents.is_absolute() || !fs::is_directory(documents, error) ||
      fs::equivalent(documents, home, error))
    documents = home;
  return documents / "Vektaris";
}

bool EnterDocumentsFolder(const fs::path& data_dir, std::string& error) {
  const fs::path folder = DocumentsFolder();
  if (folder.empty()) {
    error = "no home folder (HOME is not set)";
    return false;
  }
  // Only the folder's last component is made: a documents folder that is not there is not
  // invented.
  const bool made = ::mkdir(folder.c_str(), 0777) == 0;
  if (!made && errno != EEXIST) {
    error = "cannot make " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  if (::chdir(folder.c_str()) != 0) {
    error = "cannot enter " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!made || data_dir.empty()) return true;
  // The examples as far as they can be listed; a copy that fails leaves nothing behind.
  std::error_code list_error;
  for (fs::directory_iterator it(data_dir / "examples", list_error), end; !list_error && it != end;
       it.increment(list_error)) {
    const fs::path name = it->path().filename();
    std::error_code type_error;
    if (name.extension() != ".fce" || !it->is_regular_file(type_error)) continue;
    CopyNew(it->path(), folder / name);
  }
  return true;
}

std::string EnterFolderOf(const std::string& file) {
  const fs::path path(file);
  const fs::path folder = path.parent_path();
  // "plots/" names a folder, not a file in it: left to fail as a missing file.
  if (folder.empty() || !path.has_filename() || ::chdir(folder.c_str()) != 0) return file;
  // After entering plots, "plots/a.txt" must become "a.txt", or it would be sought in plots/plots.
  return path.filename().string();
}

}  // namespace pc
