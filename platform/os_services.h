// SPDX-License-Identifier: MIT
// The operating-system services the program calls: directory search, free disk space, the
// heap's largest free block, text files with CR LF line ends, erase, rename and links, and
// a pseudo-random generator that is not seeded from the clock. Every step that changes the
// disk can be made to fail in a test, so that what a refused or interrupted step leaves
// behind can be checked.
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

class Host;

inline constexpr std::uint8_t ArchiveAttr = 0x20;

// What a step chosen by OsServices::FailFileStep does.
enum class StepFault {
  Refuse,       // the step fails as if the disk refused it (false, nothing changed)
  Unsupported,  // refused as by a file system that cannot do it (no hard links)
  Interrupt,    // the program stops there, as if it were killed: FileStepInterrupted
};

// Thrown by the interrupted step. No later step touches the disk, not even the closing of a
// file that is still open, so the folder stays as the interruption left it.
struct FileStepInterrupted {};

// What stands under a name, the final symbolic link not followed.
enum class Entry { None, File, Link, Folder, Other };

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

  Entry Inspect(const std::string& name) const;
  // The name a file opens under on the PC, where names have no case: `name` itself when
  // anything stands under it; else the one entry of its folder that differs from it only
  // in the case of the extension (the letters after the last dot), so that "A.fce" finds
  // "A.FCE" beside "a.fce"; else the one entry whose name is the same without regard to
  // case (ASCII letters). Empty when none or more than one is.
  std::string ResolveName(const std::string& name) const;
  // True when `name` (a link followed) is an ordinary file with the owner's write bit: the
  // PC's test for a file that is not read-only, which holds for root too.
  bool Writable(const std::string& name) const;
  // The file a chain of links from `name` ends at, as a path; `name` itself when it is no
  // link; empty when the chain leads nowhere.
  std::string LinkTarget(const std::string& name) const;
  // True when both names reach the same file, links followed.
  bool SameFile(const std::string& a, const std::string& b) const;

  // A name beside `base` for a temporary of this process: `base` + ".~" + the process
  // number + "-" + six random letters. Nothing a user names a file looks like it, and the
  // number tells whether the process that made it still runs (TemporaryAbandoned).
  std::string TemporaryName(const std::string& base) const;
  // True when `name` is `base` followed by a temporary's ending whose process has ended,
  // or is this process, which calls this only when none of its own temporaries is in use.
  bool TemporaryAbandoned(const std::string& base, const std::string& name) const;
  // The entries of the folder of `base` whose names start with `base` + ".~".
  std::vector<std::string> Temporaries(const std::string& base) const;

  // False when the file system refuses. Erase removes a file or a link, never a folder. As
  // on the PC, Rename onto a name that already exists fails rather than replacing it;
  // Replace puts `from` in the place of the file `to` in one atomic step. LinkOrCopy gives
  // the file `from` the second name `to` (a hard link, or a copy flushed to the disk where
  // the file system has no links) and never replaces anything. SyncFolder flushes the
  // folder holding `name`, so that its renames survive a power cut.
  bool Erase(const std::string& name);
  bool Rename(const std::string& from, const std::string& to);
  bool Replace(const std::string& from, const std::string& to);
  bool LinkOrCopy(const std::string& from, const std::string& to);
  bool SyncFolder(const std::string& name);

  // The folder's save lock: one program at a time changes the function files of a folder.
  // The lock is advisory (flock on the folder itself); it waits up to `wait_ms` for
  // another holder and is false when that one keeps it. A file system without locks, or a
  // folder that cannot be opened to lock, grants it at once. UnlockFolder releases it.
  bool LockFolder(const std::string& name, int wait_ms);
  void UnlockFolder();

  // For tests: the `step`-th step that changes the disk from now on (1 = the next one;
  // creating, writing, flushing and closing a file, erase, rename, replace, link, folder
  // flush) fails with `fault`; 0 clears the choice. FileSteps counts the steps since.
  void FailFileStep(int step, StepFault fault = StepFault::Refuse);
  int FileSteps() const { return steps_taken_; }
  // For tests: a file system without hard links, where every link is refused as unsupported.
  void SetHardLinks(bool available) { hard_links_ = available; }
  // Called by each step: false when it is refused; throws when it is interrupted. After an
  // interruption every step is refused without a word.
  bool TakeStep();

  // After a change to the files that must last (a save): has the host keep them
  // (Host::StoreFiles). False when they could not be kept; without a host, true.
  bool StoreFiles();
  void SetHost(Host* host) { host_ = host; }

 private:
  Host* host_ = nullptr;
  int folder_lock_ = -1;
  std::vector<std::string> params_;
  std::filesystem::path data_dir_;
  int steps_taken_ = 0;
  int failing_step_ = 0;
  StepFault fault_ = StepFault::Refuse;
  bool interrupted_ = false;
  bool hard_links_ = true;
  std::optional<std::int64_t> disk_free_;
  std::int32_t max_avail_ = 655360;
  std::uint64_t seed_ = 0x5EEDC0DE2B0F1A93ULL;  // fixed, so every run draws the same numbers
};

// A text file opened within one operation and closed by its destructor. Lines are read up
// to CR LF, LF or CR; written lines end with CR LF. Failures are a false result, never an
// exception (but for a test's interruption), and leave the file in a state where every
// further call is harmless. Only ordinary files are opened: a FIFO, a device or a folder
// under the name is refused without waiting on it. Written files are not buffered, so each
// Write reaches the file system at once, and a failure shows at the call that met it.
class TextFile {
 public:
  TextFile() = default;
  // The steps that change the disk go through `os`, so that a test can make them fail.
  explicit TextFile(OsServices& os) : os_(&os) {}
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  bool OpenRead(const std::string& name);       // an existing ordinary file
  bool OpenReadWrite(const std::string& name);  // existing, readable and writable
  // A file that did not exist, created without following a link that stands there. A
  // failure after the file was created removes it again.
  bool CreateNew(const std::string& name);
  // An existing ordinary file that may be written (the owner's write bit: a read-only file
  // stays as it is, even for root; a link to one is followed) emptied for writing, or a new
  // file. A dangling link is not followed: nothing is created where it points.
  bool Overwrite(const std::string& name);
  // Reads stop after this many bytes, as at the end of the file; a file that is already
  // larger when opened is refused by OpenRead. No limit unless set.
  void SetReadLimit(std::uint64_t bytes) { read_limit_ = bytes; }
  bool IsOpen() const { return file_ != nullptr; }

  bool Eof();
  // The next line without its line end; at most `max_length` characters kept, the rest of
  // a longer line skipped. False at the end of the file or on a read error.
  bool ReadLine(std::string& line, std::size_t max_length = 255);
  // Up to `size` bytes as they stand; fewer only at the end of the file or on an error.
  std::size_t Read(char* data, std::size_t size);
  bool Write(std::string_view text);
  bool WriteLine(std::string_view text);
  // Flushes what was written to the disk itself; false when it could not be.
  bool Sync();
  bool Close();  // false when the data could not all be written

 private:
  enum class LastOp { None, Read, Write };
  void Switch(LastOp op);  // a stream open for update needs a seek between read and write
  bool Step() { return os_ == nullptr || os_->TakeStep(); }
  bool Adopt(int fd, const char* mode);  // the open descriptor becomes the stream
  bool OpenOrdinary(const std::string& name, int flags, const char* mode);
  bool CreateNewUnstepped(const std::string& name);
  int Get();  // the next byte within the read limit, or EOF
  void Unget(int c);

  OsServices* os_ = nullptr;
  std::FILE* file_ = nullptr;
  bool writing_ = false;
  bool failed_ = false;
  std::uint64_t read_limit_ = UINT64_MAX;
  std::uint64_t read_ = 0;
  LastOp last_op_ = LastOp::None;
};

}  // namespace pc
