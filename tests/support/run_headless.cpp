/*
 * Starts the built program as a child process in a test's folder, waits for it, and turns what it
 * leaves (exit status, output, screen dumps, PNG pixels) into values a test can compare.
 * RunHeadless puts the emulator's words in front of the binary's path, so the same tests serve
 * native and cross builds. ReadFile underlies the line and screen readers, the captured output and
 * the golden comparison. A file that cannot be read throws std::runtime_error, while a golden
 * mismatch is recorded as a test failure and lets the test go on.
 */
#include "tests/support/run_headless.h"

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace vtest {

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    path_ = fs::temp_directory_path() / ("vektaris-test-" + std::to_string(getpid()) + "-" +
                                         std::to_string(random() % 1000000));
    // False means a folder of that name already exists, so another name is drawn; a real error,
    // such as a missing temp folder, throws and ends the loop.
    if (fs::create_directory(path_)) break;
  }
}

ScratchDir::~ScratchDir() {
  // The calls below take an error_code because an exception leaving a destructor would end the
  // whole test program.
  std::error_code ignored;
  // Read-only files and folders made by a test must not stop the clean-up.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // A folder gets its rights back here before the increment descends into it, so a folder made
    // unreadable can still be walked and emptied.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::vector<std::string> EmulatorWords() {
#ifdef VEKTARIS_EMULATOR
  std::istringstream words(VEKTARIS_EMULATOR);
  std::vector<std::string> result;
  // Splits at white space, so "emu -L /lib" gives three words and no word can hold a blank.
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
  std::vector<std::string> argv_text = EmulatorWords();
  argv_text.push_back(VEKTARIS_HEADLESS_PATH);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  if (!script.empty()) {
    argv_text.push_back("--keys");
    argv_text.push_back(script);
  }
  // execv wants mutable pointers ended by a null. They point into the strings of argv_text, which
  // must not change from here on.
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  // The child opens this path after its chdir, the parent from its own folder, so `dir` has to be
  // absolute for both to mean the same file.
  const fs::path out_file = dir / ".headless-output";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // _exit skips the exit handlers and stdio buffers copied from the test process. 126 marks a
    // failed chdir, 127 a failed execv.
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int fd = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      // Both descriptors share one file offset, so the two outputs follow each other instead of
      // overwriting.
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    const int null_in = open("/dev/null", O_RDONLY);
    // A read of standard input meets end of file at once instead of waiting on the terminal.
    if (null_in >= 0) dup2(null_in, 0);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  // A child ended by a signal gets 128 plus its number, so signal 11 gives 139.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFile(out_file);
  // Only the program's own files stay in the folder for the test to look at.
  fs::remove(out_file);
  return result;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream text;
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
  // A final line end adds no empty line: "a\nb\n" gives two lines. A carriage return stays in its
  // line.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int Screen::AttributeAt(int column, int row) const {
  const std::string& line = attributes.at(row - 1);
  // Two hex digits a cell: column 3 reads the digits at offsets 4 and 5, and "1F" gives 31.
  return std::stoi(line.substr((column - 1) * 2, 2), nullptr, 16);
}

Screen ReadScreen(const fs::path& file) {
  const std::vector<std::string> lines = ReadLines(file);
  // One mode line, 25 rows of text, 25 of attributes, then cursor, window and attribute: 1 + 25 +
  // 25 + 3 = 54.
  if (lines.size() < 54) throw std::runtime_error("short screen file " + file.string());
  Screen screen;
  screen.mode = lines[0].substr(lines[0].find(' ') + 1);
  screen.rows.assign(lines.begin() + 1, lines.begin() + 26);
  screen.attributes.assign(lines.begin() + 26, lines.begin() + 51);
  std::sscanf(lines[51].c_str(), "cursor %d %d", &screen.cursor_column, &screen.cursor_row);
  std::sscanf(lines[52].c_str(), "window %d %d %d %d", &screen.window[0], &screen.window[1],
              &screen.window[2], &screen.window[3]);
  screen.attribute = lines[53].substr(lines[53].find(' ') + 1);
  return screen;
}

IndexedImage ReadIndexedPng(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str()))
    throw std::runtime_error("cannot read PNG " + file.string());
  // Read the raw palette indices, not colours: decode with libpng's low-level API.
  png_image_free(&image);

  FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) throw std::runtime_error("cannot open " + file.string());
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  IndexedImage result;
  // With no error callbacks given, libpng reports a failure by jumping back here, so the structs
  // and the file are released before the throw.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    throw std::runtime_error("bad PNG " + file.string());
  }
  png_init_io(png, in);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    throw std::runtime_error("PNG is not palette-indexed: " + file.string());
  }
  png_set_packing(png);  // 1, 2 or 4 bits a pixel become one byte each
  // Has to follow the packing request and precede the read, so that the row layout counts one byte
  // a pixel.
  png_read_update_info(png, info);
  result.width = static_cast<int>(png_get_image_width(png, info));
  result.height = static_cast<int>(png_get_image_height(png, info));
  result.pixels.resize(static_cast<size_t>(result.width) * result.height);
  // The row pointers lead into result.pixels, which must keep its size until the image is read.
  std::vector<png_bytep> rows(result.height);
  for (int y = 0; y < result.height; ++y)
    rows[y] = result.pixels.data() + static_cast<size_t>(y) * result.width;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  return result;
}

fs::path SourceDir() {
  return VEKTARIS_SOURCE_DIR;
}
fs::path BuildDir() {
  return VEKTARIS_BUILD_DIR;
}

}  // namespace vtest

namespace vtest {

void ExpectGolden(const std::string& name, const std::string& actual) {
  const fs::path golden = SourceDir() / "tests" / "golden" / name;
  const char* update = std::getenv("VEKTARIS_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    WriteFile(golden, actual);
    return;
  }
  if (!fs::exists(golden)) {
    ADD_FAILURE() << "no golden file " << golden
                  << " (run tools/regenerate-goldens.sh and review the result)";
    return;
  }
  const std::string expected = ReadFile(golden);
  if (expected == actual) return;
  // Point at the first differing line to keep the message readable.
  std::istringstream a(actual), e(expected);
  std::string al, el;
  int line = 1;
  while (true) {
    // Both texts advance on each pass, so when one is shorter the message shows "<end>" on its
    // side.
    const bool has_a = static_cast<bool>(std::getline(a, al));
    const bool has_e = static_cast<bool>(std::getline(e, el));
    if (!has_a && !has_e) break;
    if (!has_a || !has_e || al != el) {
      ADD_FAILURE() << "differs from golden " << name << " at line " << line
                    << "\n  expected: " << (has_e ? el : "<end>")
                    << "\n  actual:   " << (has_a ? al : "<end>");
      return;
    }
    ++line;
  }
  // Reached when the lines agree but the bytes do not: "x\n" against "x" differs only in the last
  // line end.
  ADD_FAILURE() << "differs from golden " << name << " (line ends)";
}

}  // namespace vtest
