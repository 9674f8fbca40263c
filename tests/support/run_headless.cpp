// SPDX-License-Identifier: MIT
#include "tests/support/run_headless.h"

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vtest {

namespace fs = std::filesystem;

// Runs the headless program as a child process and reads back what it leaves. StartHeadless forks
// and returns the process id with the output file; FinishHeadless waits for that process, turns
// its status into an exit code, and reads and deletes the output. RunHeadless is the two in a row.
// The file readers build on ReadFile, which throws when a file cannot be opened, and
// DecodeIndexedPng works on bytes already in memory, so it serves files and fresh results alike.
ScratchDir::ScratchDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    path_ = fs::temp_directory_path() / ("vektaris-test-" + std::to_string(getpid()) + "-" +
                                         std::to_string(random() % 1000000));
    // create_directory returns false for a folder that already exists, so the loop draws another
    // number and the object only ever owns, and later deletes, a folder it made itself.
    if (fs::create_directory(path_)) break;
  }
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Read-only files and folders made by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // The iterator yields a folder before it descends into it, so the owner's rights are added in
    // time for the next increment to open it.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::vector<std::string> EmulatorWords() {
#ifdef VEKTARIS_EMULATOR
  std::istringstream words(VEKTARIS_EMULATOR);
  std::vector<std::string> result;
  for (std::string word; words >> word;) result.push_back(word);
  return result;
#else
  return {};
#endif
}

std::string EmulatorCommand() {
  std::string command;
  for (const std::string& word : EmulatorWords()) command += "'" + word + "' ";
  return command;
}

RunResult RunHeadless(const fs::path& dir, const std::string& script,
                      const std::vector<std::string>& args) {
  return FinishHeadless(StartHeadless(dir, script, args));
}

StartedRun StartHeadless(const fs::path& dir, const std::string& script,
                         const std::vector<std::string>& args, const std::string& output,
                         void (*in_child)()) {
  // The emulator's words come first, so argv[0] is the emulator in a cross build and the headless
  // binary in a native one.
  std::vector<std::string> argv_text = EmulatorWords();
  argv_text.push_back(VEKTARIS_HEADLESS_PATH);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  if (!script.empty()) {
    argv_text.push_back("--keys");
    argv_text.push_back(script);
  }
  std::vector<char*> argv;
  // These pointers lead into the strings of argv_text, which must not grow or change from here
  // until execv.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The output file is made before the child exists, so that a run killed at once (the
  // concurrency tests kill at random moments) still leaves one to read.
  const fs::path out_file = dir / output;
  // O_CLOEXEC closes this descriptor when a program is started, but the copies dup2 makes do not
  // inherit the flag and stay open. Runs that share a folder at the same time need different
  // output names, because O_TRUNC empties an existing file.
  const int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + out_file.string());
  const pid_t pid = fork();
  if (pid < 0) {
    close(fd);
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    // _exit leaves without flushing the stdio buffers or running the exit handlers copied from the
    // test process. The caller sees 126 when the folder cannot be entered and 127 when execv
    // fails.
    if (chdir(dir.c_str()) != 0) _exit(126);
    dup2(fd, 1);
    // Both streams share one open file and its position, so they interleave instead of overwriting
    // each other.
    dup2(fd, 2);
    const int null_in = open("/dev/null", O_RDONLY);
    if (null_in >= 0) dup2(null_in, 0);
    // Runs after the redirections, so what it writes to standard output or error lands in the
    // output file.
    if (in_child != nullptr) in_child();
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fd);
  return {pid, out_file};
}

RunResult FinishHeadless(const StartedRun& run) {
  int status = 0;
  waitpid(run.pid, &status, 0);
  RunResult result;
  // A run ended by a signal reports 128 plus its number, as shells do: SIGKILL, 9, gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(run.output);
  // With the output deleted, a run can be finished only once; a second call would throw in
  // ReadFile.
  fs::remove(run.output);
  return result;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
  // An empty file sets the fail state of `text`, but str() still returns the empty string wanted.
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<std::string> ReadLines(const fs::path& file) {
  std::istringstream in(ReadFile(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int Screen::AttributeAt(int column, int row) const {
  const std::string& line = attributes.at(row - 1);
  // Each cell takes two hex digits, so column 3 starts at offset 4.
  return std::stoi(line.substr((column - 1) * 2, 2), nullptr, 16);
}

Screen ReadScreen(const fs::path& file) {
  const std::vector<std::string> lines = ReadLines(file);
  // One mode line, 25 rows, 25 attribute rows, then the cursor, window and attribute lines make
  // 54, which covers each index used below.
  if (lines.size() < 54) throw std::runtime_error("short screen file " + file.string());
  Screen screen;
  // Takes what follows the first blank. Without a blank, npos + 1 wraps to 0 and the whole line is
  // kept.
  screen.mode = lines[0].substr(lines[0].find(' ') + 1);
  screen.rows.assign(lines.begin() + 1, lines.begin() + 26);
  screen.attributes.assign(lines.begin() + 26, lines.begin() + 51);
  std::sscanf(lines[51].c_str(), "cursor %d %d", &screen.cursor_column, &screen.cursor_row);
  std::sscanf(lines[52].c_str(), "window %d %d %d %d", &screen.window[0], &screen.window[1],
              &screen.window[2], &screen.window[3]);
  screen.attribute = lines[53].substr(lines[53].find(' ') + 1);
  return screen;
}

namespace {

// libpng's reader over the bytes of a file in memory.
struct PngBytes {
  const std::string* bytes;
  std::size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* in = static_cast<PngBytes*>(png_get_io_ptr(png));
  // `at` never passes the size, so the subtraction cannot wrap, whereas at + count might.
  // png_error does not return; it jumps to the setjmp branch in DecodeIndexedPng.
  if (count > in->bytes->size() - in->at) png_error(png, "the file ends early");
  std::memcpy(out, in->bytes->data() + in->at, count);
  in->at += count;
}

}  // namespace

IndexedImage DecodeIndexedPng(const std::string& bytes) {
  // The length is tested first because png_sig_cmp reads eight bytes.
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
    throw std::runtime_error("not a PNG file");
  // Read the raw palette indices, not colours: decode with libpng's low-level API.
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngBytes in{&bytes, 0};
  IndexedImage result;
  std::vector<png_bytep> rows;
  // libpng errors raised after this point come back here by longjmp. The image and the row vector
  // are declared before it, so the throw releases them normally.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("bad PNG");
  }
  png_set_read_fn(png, &in, ReadPngBytes);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("PNG is not palette-indexed");
  }
  png_set_packing(png);  // 1, 2 or 4 bits a pixel become one byte each
  // Must follow png_set_packing and precede the read, so that libpng delivers rows of one byte a
  // pixel, matching the spacing of the row pointers below.
  png_read_update_info(png, info);
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  // A damaged header must not ask for more memory than any picture of the program needs.
  if (static_cast<long long>(result.width) * result.height > (1LL << 26)) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("PNG too large for a test picture");
  }
  result.pixels.resize(static_cast<size_t>(result.width) * result.height);
  rows.resize(result.height);
  // The row pointers lead straight into result.pixels, which must not be resized before the read
  // is done.
  for (int y = 0; y < result.height; ++y)
    rows[y] = result.pixels.data() + static_cast<size_t>(y) * result.width;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return result;
}

IndexedImage ReadIndexedPng(const fs::path& file) {
  // Read outside the try block because ReadFile's own message already names the file; only
  // decoding errors need the name added.
  const std::string bytes = ReadFile(file);
  try {
    return DecodeIndexedPng(bytes);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string(e.what()) + ": " + file.string());
  }
}

fs::path SourceDir() {
  return VEKTARIS_SOURCE_DIR;
}
fs::path BuildDir() {
  return VEKTARIS_BUILD_DIR;
}

}  // namespace vtest
