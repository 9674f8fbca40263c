// SPDX-License-Identifier: MIT
#include "tests/support/golden.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include "tests/support/run_headless.h"

namespace vtest {

namespace fs = std::filesystem;

namespace {

// Checks one test result against its golden file. ExpectGolden first deletes the result kept by an
// earlier run, then either rewrites the golden file, when the environment asks for it, or reads it
// and lets the name choose between the picture and the text comparison. Both comparisons return ""
// for a match and otherwise a phrase that completes the failure message. A mismatch or an absent
// golden file also goes through Keep, whose sentence ends that message.
bool UpdateWanted() {
  const char* update = std::getenv("VEKTARIS_UPDATE_GOLDEN");
  // Only the exact value 1 counts, so "0", "true" or an empty value leaves the golden files alone.
  return update != nullptr && std::string(update) == "1";
}

bool IsPicture(const std::string& name) {
  return fs::path(name).extension() == ".png";
}

// The first differing line of two texts; "" when they are the same bytes.
std::string TextDifference(const std::string& expected, const std::string& actual) {
  // Past this point the texts are known to differ, so a loop that finds no differing line still
  // has something to report.
  if (expected == actual) return "";
  std::istringstream a(actual), e(expected);
  std::string al, el;
  for (int line = 1;; ++line) {
    const bool has_a = static_cast<bool>(std::getline(a, al));
    const bool has_e = static_cast<bool>(std::getline(e, el));
    if (!has_a && !has_e) break;
    if (!has_a || !has_e || al != el) {
      return "at line " + std::to_string(line) + "\n  expected: " + (has_e ? el : "<end>") +
             "\n  actual:   " + (has_a ? al : "<end>");
    }
  }
  // getline drops the newline, so "one\n" and "one" read as the same lines and differ only here.
  return "in the line ends";
}

// How two indexed PNGs differ in size or colour numbers; "" when they show the same.
std::string PictureDifference(const std::string& expected_png, const std::string& actual_png) {
  IndexedImage expected, actual;
  try {
    expected = DecodeIndexedPng(expected_png);
  } catch (const std::exception& e) {
    return std::string("as a picture: the golden file is no indexed PNG: ") + e.what();
  }
  try {
    actual = DecodeIndexedPng(actual_png);
  } catch (const std::exception& e) {
    return std::string("as a picture: the result is no indexed PNG: ") + e.what();
  }
  // This must come before the pixel loop, which indexes both pixel vectors by the length of the
  // actual one.
  if (actual.width != expected.width || actual.height != expected.height) {
    return "in size: " + std::to_string(actual.width) + " x " + std::to_string(actual.height) +
           ", the golden one " + std::to_string(expected.width) + " x " +
           std::to_string(expected.height);
  }
  long differing = 0;
  std::size_t first = 0;
  for (std::size_t k = 0; k < actual.pixels.size(); ++k) {
    if (actual.pixels[k] == expected.pixels[k]) continue;
    if (differing++ == 0) first = k;
  }
  if (differing == 0) return "";
  // Pixels lie row by row: in a picture 4 wide, index 5 is column 1 of row 1.
  const int x = static_cast<int>(first % actual.width), y = static_cast<int>(first / actual.width);
  return "in " + std::to_string(differing) + " pixels, the first at (" + std::to_string(x) + ", " +
         std::to_string(y) + "): colour " + std::to_string(expected.At(x, y)) + " expected, " +
         std::to_string(actual.At(x, y)) + " found";
}

// Keeps `actual` as `kept` for a look at the whole result; says where, or why it could not.
std::string Keep(const fs::path& kept, const std::string& actual) {
  // A failure to write becomes part of the message instead of an exception, so the difference
  // itself is still reported.
  try {
    fs::create_directories(kept.parent_path());
    WriteFile(kept, actual);
    return "the result is kept in " + kept.string();
  } catch (const std::exception& e) {
    return std::string("the result could not be kept: ") + e.what();
  }
}

}  // namespace

fs::path GoldenDir() {
  const char* dir = std::getenv("VEKTARIS_GOLDEN_DIR");
  // A variable that is set but empty counts as not set.
  if (dir != nullptr && *dir != '\0') return dir;
  return SourceDir() / "tests" / "golden";
}

fs::path ActualPath(const std::string& name) {
  // The suffix is added to the full name, so start.screen and start.trace keep separate results.
  return BuildDir() / "tests" / "golden" / (name + ".actual");
}

void ExpectGolden(const std::string& name, const std::string& actual) {
  const fs::path golden = GoldenDir() / name;
  const fs::path kept = ActualPath(name);
  std::error_code ignored;
  fs::remove(kept, ignored);  // one from an earlier run would tell of a result no longer made
  if (UpdateWanted()) {
    fs::create_directories(golden.parent_path());
    WriteFile(golden, actual);
    return;
  }
  if (!fs::exists(golden)) {
    ADD_FAILURE() << "no golden file " << golden
                  << " (run tools/regenerate-goldens.sh and review the result); "
                  << Keep(kept, actual);
    return;
  }
  const std::string expected = ReadFile(golden);
  const std::string difference =
      IsPicture(name) ? PictureDifference(expected, actual) : TextDifference(expected, actual);
  if (difference.empty()) return;
  ADD_FAILURE() << "differs from golden " << name << " " << difference << "\n  "
                << Keep(kept, actual);
}

}  // namespace vtest
