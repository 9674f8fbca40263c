// SPDX-License-Identifier: MIT
// An output file of vektaris-headless that is written during the run (the printer's bytes,
// the graphics trace) and must harm nothing that stands under its name: a new name or an
// ordinary file gets its content in a file of its own beside it, which takes the name only
// when the run ends with everything written; a FIFO or a device the user named is written
// through, opened without waiting for a reader; a link is not followed, and anything else
// is refused.
#pragma once

#include <cstdio>
#include <filesystem>
#include <streambuf>
#include <string>

namespace pc::headless {

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // an output never finished is removed (when it is ours)
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with `error` set (a reason without the path) when the path cannot take output.
  bool Open(const std::filesystem::path& path, std::string& error);
  std::FILE* Stream() const { return file_; }
  // Puts the complete output in its place; false when any of it could not be written.
  bool Finish();
  // Removes the unfinished output without putting anything in its place.
  void Abandon();

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  std::string temporary_;  // empty when written through
};

// A stream's buffer that writes to an open FILE, so that an OutputFile can take a trace.
class FileStreamBuffer : public std::streambuf {
 public:
  explicit FileStreamBuffer(std::FILE* file) : file_(file) {}

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  std::FILE* file_;
};

// True when the two paths reach one file, or would name one once created.
bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace pc::headless
