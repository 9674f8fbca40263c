// The operating-system services the program calls: directory search, free disk space, the
// heap's largest free block, text files with CR LF line ends, erase and rename, and a
// pseudo-random generator that is not seeded from the clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

inline constexpr std::uint8_t ArchiveAttr = 0x20;

// One match of a directory search, and the position of the search.
struct SearchRec {
  // The file name as stored. A PC name has at most 12 characters; a longer host name is
  // kept whole, so that the name listed is one the user can type to open the file.
  std::string name;
  std::int32_t size = 0;
  // The search itself: the sorted matches and the next one to return.
  std::vector<std::pair<std::string, std::int32_t>> matches;
  std::size_t next = 0;
};

class OsServices {
 public:
  // Ordinary files of the current directory matching `pattern` ("*.fce": the extension
  // compared without regard to case), sorted by name. Returns 0 and fills `rec` with the
  // first match, or 18 (no more files).
  int FindFirst(std::string_view pattern, std::uint8_t attribute, SearchRec& rec);
  int FindNext(SearchRec& rec);

  // Free bytes on the current drive (drive 0), at most 2^31 - 1. A set value overrides
  // the real free space (headless --free-disk).
  std::int32_t DiskFree(int drive);
  void SetDiskFree(std::optional<std::int64_t> bytes) { disk_free_ = bytes; }

  // The largest free heap block the program is told about; 655,360 unless set.
  std::int32_t MaxAvail() const { return max_avail_; }
  void SetMaxAvail(std::int32_t bytes) { max_avail_ = bytes; }

  // The program's command line after its name, as ParamCount and ParamStr(1..) read it.
  void SetParams(std::vector<std::string> params) { params_ = std::move(params); }
  int ParamCount() const { return static_cast<int>(params_.size()); }
  // The parameter `index` (1-based); empty outside 1..ParamCount().
  std::string ParamStr(int index) const;

  // The folder of the program's installed files (help.txt), read when the current folder
  // lacks them; empty when the program is not installed.
  void SetDataDir(std::filesystem::path dir) { data_dir_ = std::move(dir); }
  const std::filesystem::path& DataDir() const { return data_dir_; }

  // Random(range): a number in 0..range-1 from a generator with a fixed start seed.
  int Random(int range);

  // Erase and rename by name; false when the file system refuses. As on the PC, a rename
  // onto a name that already exists fails rather than replacing that file.
  bool Erase(const std::string& name);
  bool Rename(const std::string& from, const std::string& to);

 private:
  std::vector<std::string> params_;
  std::filesystem::path data_dir_;
  std::optional<std::int64_t> disk_free_;
  std::int32_t max_avail_ = 655360;
  std::uint64_t seed_ = 0x5EEDC0DE2B0F1A93ULL;  // fixed, so every run draws the same numbers
};

// A text file opened within one operation and closed by its destructor. Lines are read up
// to CR LF, LF or CR; written lines end with CR LF. Failures are a false result, never an
// exception, and leave the file in a state where every further call is harmless.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile() { Close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool OpenRead(const std::string& name);       // an existing ordinary file
  bool OpenReadWrite(const std::string& name);  // existing, readable and writable
  bool Create(const std::string& name);         // created or truncated, for writing
  bool IsOpen() const { return file_ != nullptr; }

  bool Eof();
  // The next line without its line end; at most `max_length` characters kept, the rest of
  // a longer line skipped. False at the end of the file or on a read error.
  bool ReadLine(std::string& line, std::size_t max_length = 255);
  bool Write(std::string_view text);
  bool WriteLine(std::string_view text);
  bool Close();  // false when the data could not all be written

 private:
  enum class LastOp { None, Read, Write };
  void Switch(LastOp op);  // a stream open for update needs a seek between read and write

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  LastOp last_op_ = LastOp::None;
};

}  // namespace pc
