// SPDX-License-Identifier: MIT
#include "platform/headless/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace pc::headless {

namespace fs = std::filesystem;

// Writes an output so that an ordinary file's name never shows half of its content. Open either
// opens an existing FIFO or character device directly, or creates a temporary file beside the
// target and notes it in temporary_. The caller writes through Stream, then Finish renames the
// temporary file into place or Abandon deletes it. An empty temporary_ tells both that there is
// nothing to rename or delete.
OutputFile::~OutputFile() {
  Abandon();
}

bool OutputFile::Open(const fs::path& path, std::string& error) {
  Abandon();
  // Absolute, since the run may change its folder before the output takes its name.
  std::error_code ec;
  path_ = fs::absolute(path, ec);
  if (ec) path_ = path;
  struct stat info {};
  const bool exists = ::lstat(path.c_str(), &info) == 0;
  if (!exists && errno != ENOENT) {
    error = std::strerror(errno);
    return false;
  }
  if (exists && S_ISLNK(info.st_mode)) {
    error = "is a link, not followed";
    return false;
  }
  if (exists && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) {
    // O_NONBLOCK: a FIFO without a reader is an error at once rather than a hang.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    struct stat opened {};
    // O_NONBLOCK served the open alone; once it is cleared, a write to a full FIFO waits instead
    // of failing.
    if (fd < 0 || ::fstat(fd, &opened) != 0 || opened.st_ino != info.st_ino ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
      error = fd < 0 ? std::strerror(errno) : "changed while it was opened";
      if (fd >= 0) ::close(fd);
      return false;
    }
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
      ::close(fd);
      error = "cannot open";
      return false;
    }
    return true;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? "is a folder" : "is not an ordinary file";
    return false;
  }
  // The same folder keeps both names on one file system, which rename needs.
  const fs::path parent = path_.parent_path();
  temporary_ = (parent.empty() ? fs::path(".") : parent).string() + "/.vektaris-XXXXXX";
  const int fd = ::mkstemp(temporary_.data());
  if (fd < 0) {
    error = std::string("cannot create a file beside it: ") + std::strerror(errno);
    temporary_.clear();
    return false;
  }
  // mkstemp gives access to the owner alone, so the mode is set by hand: that of the file to be
  // replaced, or for a new name 0666 less the umask, 0644 when that is 022. The umask can be read
  // only by setting it, hence the second call.
  mode_t mode = info.st_mode & 07777;
  if (!exists) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  file_ = ::fdopen(fd, "wb");
  if (::fchmod(fd, mode) != 0 || file_ == nullptr) {
    error = "cannot create a file beside it";
    // Once fdopen succeeds the FILE owns fd and Abandon closes it through fclose; closing it here
    // as well would close it twice.
    if (file_ == nullptr) ::close(fd);
    Abandon();
    return false;
  }
  return true;
}

bool OutputFile::Finish() {
  if (file_ == nullptr) return false;
  bool ok = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  // fclose stands first so that it runs even after a failed flush.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (temporary_.empty()) return ok;
  ok = ok && ::rename(temporary_.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temporary_.c_str());
  temporary_.clear();
  return ok;
}

void OutputFile::Abandon() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

namespace {

// Resolves links in the part of the path that exists and keeps the rest, so names not yet created
// can be compared.
fs::path Resolved(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec).lexically_normal();
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute : canonical;
}

}  // namespace

bool SamePlace(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec) && !ec) return true;
  return Resolved(a) == Resolved(b);
}

int FileStreamBuffer::overflow(int c) {
  if (c == traits_type::eof()) return traits_type::not_eof(c);
  const char byte = static_cast<char>(c);
  return std::fwrite(&byte, 1, 1, file_) == 1 ? c : traits_type::eof();
}

std::streamsize FileStreamBuffer::xsputn(const char* data, std::streamsize size) {
  return static_cast<std::streamsize>(std::fwrite(data, 1, static_cast<std::size_t>(size), file_));
}

int FileStreamBuffer::sync() {
  return std::fflush(file_) == 0 ? 0 : -1;
}

}  // namespace pc::headless
