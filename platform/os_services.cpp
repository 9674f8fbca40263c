// SPDX-License-Identifier: MIT
// Operating-system services on a POSIX file system, shaped the way a DOS program expects
// them: status numbers instead of exceptions, 32-bit sizes, CR LF text files.
#include "platform/os_services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>
#include <thread>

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
  const std::size_t dot = last.rfind('.');
  const std::string_view stem =
      dot == std::string::npos ? std::string_view() : std::string_view(last).substr(0, dot + 1);
  // The entries the same but for case: those that keep the typed name before the
  // extension exactly come first, as the name the user meant.
  std::vector<std::string> same_stem, same_name;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!SameName(entry, last)) continue;
    (!stem.empty() && entry.starts_with(stem) ? same_stem : same_name).push_back(entry);
  }
  if (ec) return {};
  std::string found;
  if (same_stem.size() == 1) {
    found = same_stem[0];
  } else if (same_stem.empty() && same_name.size() == 1) {
    found = same_name[0];
  } else {
    return {};  // two files the PC could not tell apart
  }
  if (folder == "/") return "/" + found;
  return folder == "." && name.find('/') == std::string::npos ? found : folder + "/" + found;
}

bool OsServices::Writable(const std::string& name) const {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) != 0;
}

std::string OsServices::LinkTarget(const std::string& name) const {
  if (Inspect(name) != Entry::Link) return name;
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(name, ec);
  return ec ? std::string() : target.string();
}

bool OsServices::SameFile(const std::string& a, const std::string& b) const {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

namespace {
constexpr std::string_view TemporaryMark = ".~";
}  // namespace

std::string OsServices::TemporaryName(const std::string& base) const {
  static constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
  std::string name = base + std::string(TemporaryMark) + std::to_string(::getpid()) + "-";
  for (int i = 0; i < 6; ++i) name += Letters[pick(random)];
  return name;
}

bool OsServices::TemporaryAbandoned(const std::string& base, const std::string& name) const {
  const std::string prefix = base + std::string(TemporaryMark);
  if (!name.starts_with(prefix)) return false;
  const std::string_view rest = std::string_view(name).substr(prefix.size());
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() != dash + 7)
    return false;
  long long pid = 0;
  for (const char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return false;
    pid = pid * 10 + (c - '0');
  }
  for (const char c : rest.substr(dash + 1)) {
    if (!std::islower(static_cast<unsigned char>(c)) &&
        !std::isdigit(static_cast<unsigned char>(c)))
      return false;
  }
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  if (pid == ::getpid()) return true;
  // EPERM: the process lives under another user; only a process that is gone is.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::vector<std::string> OsServices::Temporaries(const std::string& base) const {
  const auto [folder, last] = SplitName(base);
  const std::string prefix = last + std::string(TemporaryMark);
  std::vector<std::string> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (!entry.starts_with(prefix)) continue;
    found.push_back(base.find('/') == std::string::npos ? entry : folder + "/" + entry);
  }
  return found;
}

bool OsServices::LockFolder(const std::string& name, int wait_ms) {
  UnlockFolder();
  // A folder that cannot be opened for reading (one that may only be searched and written)
  // has no lock to take; the save goes on without it, as it would on a system without locks.
  const int fd = ::open(SplitName(name).first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) break;
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  folder_lock_ = fd;
  return true;
}

void OsServices::UnlockFolder() {
  if (folder_lock_ < 0) return;
  ::close(folder_lock_);  // closing the last descriptor releases the lock
  folder_lock_ = -1;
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
  bool linked = false;
  if (TakeStep()) {
    if (hard_links_) {
      linked = ::link(from.c_str(), to.c_str()) == 0;
    } else {
      errno = EOPNOTSUPP;
    }
  }
  if (linked) return true;
  if (!LinksUnsupported(errno) || interrupted_) return false;
  // The copy is made under a temporary name and takes `to` only when complete, so that a
  // program stopped during the copy leaves no partial file under `to`.
  const std::string temporary = TemporaryName(to);
  TextFile source, copy(*this);
  if (!source.OpenRead(from) || !copy.CreateNew(temporary)) return false;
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
  ok = ok && Rename(temporary, to);
  if (!ok && !interrupted_) ::unlink(temporary.c_str());  // the copy is ours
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
  read_ = 0;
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
  if (!IsRegularFile(name) || !OpenOrdinary(name, O_RDONLY, "rb")) return false;
  struct stat info {};
  if (::fstat(::fileno(file_), &info) != 0 ||
      static_cast<std::uint64_t>(info.st_size) > read_limit_) {
    Close();
    return false;
  }
  return true;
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
  return Step() && CreateNewUnstepped(name);
}

bool TextFile::CreateNewUnstepped(const std::string& name) {
  // O_EXCL fails on anything that stands under the name, a link or a FIFO included.
  const int fd =
      ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  writing_ = true;
  if (Adopt(fd, "wb")) return true;
  writing_ = false;
  ::unlink(name.c_str());  // just created, and empty
  return false;
}

bool TextFile::Overwrite(const std::string& name) {
  Close();
  if (!Step()) return false;
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    // Nothing there, or a dangling link: only a new file under the name itself, never
    // the file a link points to.
    return CreateNewUnstepped(name);
  }
  if (!S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0) return false;
  writing_ = true;
  if (!OpenOrdinary(name, O_WRONLY, "wb")) {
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

int TextFile::Get() {
  if (read_ >= read_limit_) return EOF;
  const int c = std::getc(file_);
  if (c != EOF) ++read_;
  return c;
}

void TextFile::Unget(int c) {
  std::ungetc(c, file_);
  --read_;
}

bool TextFile::Eof() {
  if (file_ == nullptr) return true;
  Switch(LastOp::Read);
  const int c = Get();
  if (c == EOF) return true;
  Unget(c);
  return false;
}

bool TextFile::ReadLine(std::string& line, std::size_t max_length) {
  line.clear();
  if (file_ == nullptr) return false;
  Switch(LastOp::Read);
  int c = Get();
  if (c == EOF) return false;
  while (c != EOF && c != '\n' && c != '\r') {
    if (line.size() < max_length) line.push_back(static_cast<char>(c));
    c = Get();
  }
  if (c == '\r') {
    const int next = Get();
    if (next != '\n' && next != EOF) Unget(next);
  }
  return true;
}

std::size_t TextFile::Read(char* data, std::size_t size) {
  if (file_ == nullptr) return 0;
  Switch(LastOp::Read);
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, read_limit_ - read_));
  const std::size_t got = std::fread(data, 1, size, file_);
  read_ += got;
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
