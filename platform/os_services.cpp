// SPDX-License-Identifier: MIT
// Operating-system services on a POSIX file system, shaped the way a DOS program expects
// them: status numbers instead of exceptions, 32-bit sizes, CR LF text files.
#include "platform/os_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/host.h"

namespace pc {

namespace {

constexpr int NoMoreFiles = 18;
constexpr std::int64_t MaxInt32 = std::numeric_limits<std::int32_t>::max();

std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, MaxInt32));
}

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// '*' and '?' wildcards over the whole name, letters compared without regard to case (the
// PC's file names have no case). "*.*" means every file, with or without an extension.
bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool IsRegularFile(const std::string& name) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLetter);
}

// The folder part of a name as typed ("." when there is none) and the last part.
std::pair<std::string, std::string> SplitName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return {".", name};
  return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

// A hard link the file system cannot make, where a copy does as well.
bool LinksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK ||
         error == ENOSYS;
}

}  // namespace

Entry OsServices::Inspect(const std::string& name) const {
  struct stat info {};
  if (name.empty() || ::lstat(name.c_str(), &info) != 0) return Entry::None;
  if (S_ISREG(info.st_mode)) return Entry::File;
  if (S_ISLNK(info.st_mode)) return Entry::Link;
  if (S_ISDIR(info.st_mode)) return Entry::Folder;
  return Entry::Other;
}

std::string OsServices::ResolveName(const std::string& name) const {
  if (name.empty()) return {};
  if (Inspect(name) != Entry::None) return name;
  const auto [folder, last] = SplitName(name);
  if (last.empty()) return {};
  std::string found;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!SameName(entry, last)) continue;
    if (!found.empty()) return {};  // two files the PC could not tell apart
    found = folder == "." && name.find('/') == std::string::npos ? entry : folder + "/" + entry;
    if (folder == "/") found = "/" + entry;
  }
  return ec ? std::string() : found;
}

int OsServices::FindFirst(std::string_view pattern, std::uint8_t /*attribute*/, SearchRec& rec) {
  rec = SearchRec{};
  std::error_code ec;
  std::filesystem::directory_iterator it(".", ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!MatchesPattern(pattern, name)) continue;
    std::error_code entry_ec;
    // is_regular_file follows a symbolic link to what it names, as a program would see it.
    if (!it->is_regular_file(entry_ec) || entry_ec) continue;
    const auto size = std::filesystem::file_size(it->path(), entry_ec);
    if (entry_ec) continue;
    rec.matches.emplace_back(
        name, ClampToInt32(static_cast<std::int64_t>(std::min<std::uintmax_t>(size, MaxInt32))));
  }
  std::sort(rec.matches.begin(), rec.matches.end());
  return FindNext(rec);
}

int OsServices::FindNext(SearchRec& rec) {
  if (rec.next >= rec.matches.size()) return NoMoreFiles;
  rec.name = rec.matches[rec.next].first;
  rec.size = rec.matches[rec.next].second;
  ++rec.next;
  return 0;
}

std::int32_t OsServices::DiskFree(int /*drive*/) {
  if (disk_free_) return ClampToInt32(*disk_free_);
  struct statvfs info {};
  if (::statvfs(".", &info) != 0) return 0;
  const auto bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
  return ClampToInt32(static_cast<std::int64_t>(std::min<unsigned long long>(bytes, MaxInt32)));
}

std::string OsServices::ParamStr(int index) const {
  if (index < 1 || index > ParamCount()) return {};
  return params_[static_cast<std::size_t>(index - 1)];
}

int OsServices::Random(int range) {
  // A 64-bit linear congruential generator; its low bits are poor, so the result comes
  // from the top 32 bits, scaled into the range without a modulo.
  seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
  if (range <= 0) return 0;
  const std::uint64_t high = seed_ >> 32;
  return static_cast<int>((high * static_cast<std::uint64_t>(range)) >> 32);
}

void OsServices::FailFileStep(int step, StepFault fault) {
  steps_taken_ = 0;
  failing_step_ = step;
  fault_ = fault;
  interrupted_ = false;
}

bool OsServices::TakeStep() {
  if (interrupted_) return false;
  ++steps_taken_;
  if (failing_step_ == 0 || steps_taken_ != failing_step_) return true;
  if (fault_ == StepFault::Interrupt) {
    interrupted_ = true;
    throw FileStepInterrupted{};
  }
  errno = fault_ == StepFault::Unsupported ? EOPNOTSUPP : EIO;
  return false;
}

bool OsServices::Erase(const std::string& name) {
  // unlink, not remove: an empty folder under the name is not a file to erase.
  return TakeStep() && ::unlink(name.c_str()) == 0;
}

bool OsServices::Rename(const std::string& from, const std::string& to) {
  // POSIX rename silently replaces the target; the program expects the PC's refusal, and a
  // replaced file would be a user's file lost.
  if (!TakeStep()) return false;
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool OsServices::StoreFiles() {
  return host_ == nullptr || host_->StoreFiles();
}

bool OsServices::Replace(const std::string& from, const std::string& to) {
  return TakeStep() && std::rename(from.c_str(), to.c_str()) == 0;
}

bool OsServices::LinkOrCopy(const std::string& from, const std::string& to) {
  // link() gives a link that stands under `from` a second name of its own, as a rename
  // would move it; it never follows it.
  if (TakeStep() && ::link(from.c_str(), to.c_str()) == 0) return true;
  if (!LinksUnsupported(errno) || interrupted_) return false;
  TextFile source, copy(*this);
  if (!source.OpenRead(from) || !copy.CreateNew(to)) return false;
  std::array<char, 4096> buffer{};
  bool ok = true;
  for (;;) {
    const std::size_t got = source.Read(buffer.data(), buffer.size());
    if (got > 0) ok = copy.Write(std::string_view(buffer.data(), got)) && ok;
    if (got < buffer.size()) break;
  }
  ok = source.Close() && ok;
  ok = copy.Sync() && ok;
  ok = copy.Close() && ok;
  if (!ok) ::unlink(to.c_str());  // the partial copy is ours
  return ok;
}

bool OsServices::SyncFolder(const std::string& name) {
  if (!TakeStep()) return false;
  const int fd = ::open(SplitName(name).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

// ---------------------------------------------------------------------------------------

TextFile::~TextFile() {
  // Reached with the file open only on a path that gave up; its close is not a step of
  // its own, and after an interruption it writes nothing more.
  if (file_ != nullptr) std::fclose(file_);
}

bool TextFile::Adopt(int fd, const char* mode) {
  file_ = ::fdopen(fd, mode);
  if (file_ == nullptr) {
    ::close(fd);
    return false;
  }
  if (writing_) std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

// Opened without waiting (a FIFO would block the open for ever), then refused unless the
// descriptor is an ordinary file; only then does it go back to waiting reads and writes.
bool TextFile::OpenOrdinary(const std::string& name, int flags, const char* mode) {
  const int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  return Adopt(fd, mode);
}

bool TextFile::OpenRead(const std::string& name) {
  Close();
  if (!IsRegularFile(name)) return false;
  return OpenOrdinary(name, O_RDONLY, "rb");
}

bool TextFile::OpenReadWrite(const std::string& name) {
  Close();
  // A file without the owner's write bit is the PC's read-only file. Test the bit itself:
  // as root the open would succeed regardless.
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if ((info.st_mode & S_IWUSR) == 0) return false;
  return OpenOrdinary(name, O_RDWR, "r+b");
}

bool TextFile::CreateNew(const std::string& name) {
  Close();
  if (!Step()) return false;
  // O_EXCL fails on anything that stands under the name, a link or a FIFO included.
  const int fd =
      ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  writing_ = true;
  return Adopt(fd, "wb");
}

bool TextFile::Overwrite(const std::string& name) {
  Close();
  if (!Step()) return false;
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  writing_ = true;
  if (!OpenOrdinary(name, O_WRONLY | O_CREAT, "wb")) {
    writing_ = false;
    return false;
  }
  // Emptied only now that it is known to be an ordinary file.
  if (::ftruncate(::fileno(file_), 0) != 0) {
    Close();
    return false;
  }
  return true;
}

void TextFile::Switch(LastOp op) {
  if (last_op_ != LastOp::None && last_op_ != op) std::fseek(file_, 0, SEEK_CUR);
  last_op_ = op;
}

bool TextFile::Eof() {
  if (file_ == nullptr) return true;
  Switch(LastOp::Read);
  const int c = std::getc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

bool TextFile::ReadLine(std::string& line, std::size_t max_length) {
  line.clear();
  if (file_ == nullptr) return false;
  Switch(LastOp::Read);
  int c = std::getc(file_);
  if (c == EOF) return false;
  while (c != EOF && c != '\n' && c != '\r') {
    if (line.size() < max_length) line.push_back(static_cast<char>(c));
    c = std::getc(file_);
  }
  if (c == '\r') {
    const int next = std::getc(file_);
    if (next != '\n' && next != EOF) std::ungetc(next, file_);
  }
  return true;
}

std::size_t TextFile::Read(char* data, std::size_t size) {
  if (file_ == nullptr) return 0;
  Switch(LastOp::Read);
  const std::size_t got = std::fread(data, 1, size, file_);
  if (got < size && std::ferror(file_) != 0) failed_ = true;
  return got;
}

bool TextFile::Write(std::string_view text) {
  if (file_ == nullptr) return false;
  Switch(LastOp::Write);
  if (failed_ || text.empty()) return !failed_;
  if (!Step() || std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
  return !failed_;
}

bool TextFile::WriteLine(std::string_view text) {
  Write(text);
  return Write("\r\n");
}

bool TextFile::Sync() {
  if (file_ == nullptr || failed_) return false;
  if (!Step() || std::fflush(file_) != 0 || ::fsync(::fileno(file_)) != 0) failed_ = true;
  return !failed_;
}

bool TextFile::Close() {
  if (file_ == nullptr) return true;
  bool ok = !failed_;
  if (writing_ && !Step()) ok = false;
  if (std::fflush(file_) != 0) ok = false;
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  failed_ = false;
  writing_ = false;
  last_op_ = LastOp::None;
  return ok;
}

}  // namespace pc
