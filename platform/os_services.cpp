// Operating-system services on a POSIX file system, shaped the way a DOS program expects
// them: status numbers instead of exceptions, 32-bit sizes, CR LF text files.
#include "platform/os_services.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <system_error>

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

}  // namespace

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

bool OsServices::Erase(const std::string& name) {
  return std::remove(name.c_str()) == 0;
}

bool OsServices::Rename(const std::string& from, const std::string& to) {
  // POSIX rename silently replaces the target; the program expects the PC's refusal, and a
  // replaced file would be a user's file lost.
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// ---------------------------------------------------------------------------------------

bool TextFile::OpenRead(const std::string& name) {
  Close();
  if (!IsRegularFile(name)) return false;
  file_ = std::fopen(name.c_str(), "rb");
  return file_ != nullptr;
}

bool TextFile::OpenReadWrite(const std::string& name) {
  Close();
  // A file without the owner's write bit is the PC's read-only file. Test the bit itself:
  // as root the open would succeed regardless.
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if ((info.st_mode & S_IWUSR) == 0) return false;
  file_ = std::fopen(name.c_str(), "r+b");
  return file_ != nullptr;
}

bool TextFile::Create(const std::string& name) {
  Close();
  file_ = std::fopen(name.c_str(), "wb");
  return file_ != nullptr;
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

bool TextFile::Write(std::string_view text) {
  if (file_ == nullptr) return false;
  Switch(LastOp::Write);
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) {
    failed_ = true;
  }
  return !failed_;
}

bool TextFile::WriteLine(std::string_view text) {
  Write(text);
  return Write("\r\n");
}

bool TextFile::Close() {
  if (file_ == nullptr) return true;
  bool ok = !failed_;
  if (std::fflush(file_) != 0) ok = false;
  if (std::fclose(file_) != 0) ok = false;
  file_ = nullptr;
  failed_ = false;
  last_op_ = LastOp::None;
  return ok;
}

}  // namespace pc
