// SPDX-License-Identifier: MIT
// The comparison with golden files itself: what a difference reports and keeps, what counts
// as the same picture, and the update that rewrites a golden file. Every golden file here is
// in a scratch folder (VEKTARIS_GOLDEN_DIR); the kept results go to the build folder under
// support_test/TEST/, removed again.
#include "tests/support/golden.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png/png_file.h"
#include "tests/support/run_headless.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope, or removes it (`value` null), and puts back
// what was there: the regenerate script runs these tests with VEKTARIS_UPDATE_GOLDEN=1.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* before = std::getenv(name);
    if (before != nullptr) before_ = before;
    had_ = before != nullptr;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, before_.c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::string before_;
  bool had_ = false;
};

// The messages of the failures `ExpectGolden(name, actual)` reports.
std::vector<std::string> FailuresOf(const std::string& name, const std::string& actual) {
  testing::TestPartResultArray results;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    vtest::ExpectGolden(name, actual);
  }
  std::vector<std::string> messages;
  for (int k = 0; k < results.size(); ++k)
    messages.push_back(results.GetTestPartResult(k).message());
  return messages;
}

// An indexed 4 x 2 picture of colours 0 to 3; `pixels_per_metre` changes its bytes only.
std::string Png(std::vector<std::uint8_t> pixels, std::uint32_t pixels_per_metre = 0) {
  static const std::uint8_t palette[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  pc::png::Picture picture;
  picture.width = 4;
  picture.height = static_cast<int>(pixels.size() / 4);
  picture.pixels = pixels;
  picture.palette = palette;
  picture.pixels_per_metre_x = picture.pixels_per_metre_y = pixels_per_metre;
  std::string bytes, error;
  EXPECT_TRUE(pc::png::Encode(picture, bytes, error)) << error;
  return bytes;
}

class GoldenTest : public testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(vtest::BuildDir() / "tests" / "golden" / folder_, ignored);
  }
  // Puts golden file NAME (under this test's folder) into the scratch folder.
  std::string Plant(const std::string& name, const std::string& bytes) {
    const std::string full = folder_ + "/" + name;
    fs::create_directories((golden_ / full).parent_path());
    vtest::WriteFile(golden_ / full, bytes);
    return full;
  }

  // Each test keeps its results in a folder of its own: ctest runs the tests side by side.
  const std::string folder_ =
      std::string("support_test/") + testing::UnitTest::GetInstance()->current_test_info()->name();
  vtest::ScratchDir golden_;
  ScopedEnv golden_dir_{"VEKTARIS_GOLDEN_DIR", golden_.path().c_str()};
  ScopedEnv no_update_{"VEKTARIS_UPDATE_GOLDEN", nullptr};
};

TEST_F(GoldenTest, GoldenDirIsTheScratchFolderAndResultsAreKeptInTheBuild) {
  EXPECT_EQ(vtest::GoldenDir(), golden_.path());
  const fs::path kept = vtest::ActualPath("app/start.screen");
  EXPECT_EQ(kept, vtest::BuildDir() / "tests" / "golden" / "app" / "start.screen.actual");
  const std::string source = (vtest::SourceDir() / "tests" / "golden").string();
  EXPECT_NE(kept.string().rfind(source, 0), 0u) << "kept in the source tree: " << kept;
}

TEST_F(GoldenTest, AMatchPassesAndRemovesAResultKeptBefore) {
  const std::string name = Plant("same.screen", "one\ntwo\n");
  fs::create_directories(vtest::ActualPath(name).parent_path());
  vtest::WriteFile(vtest::ActualPath(name), "stale");
  EXPECT_TRUE(FailuresOf(name, "one\ntwo\n").empty());
  EXPECT_FALSE(fs::exists(vtest::ActualPath(name)));
}

// Each difference fails with the first difference, and keeps the result, byte for byte, where
// the message says.
TEST_F(GoldenTest, ADifferenceFailsNamesTheFirstDifferenceAndKeepsTheResult) {
  struct Case {
    const char* name;
    std::string golden, actual;
    std::vector<std::string> said;  // parts of the message
  };
  const std::vector<Case> cases = {
      {"line.screen",
       "one\ntwo\nthree\n",
       "one\nTWO\nthree\n",
       {"at line 2", "expected: two", "actual:   TWO"}},
      {"shorter.trace", "one\ntwo\n", "one\n", {"at line 2", "actual:   <end>"}},
      {"longer.trace", "one\n", "one\ntwo\n", {"at line 2", "expected: <end>"}},
      {"ends.prn", "one\n", "one", {"line ends"}},
      {"crlf.prn", "one\n", "one\r\n", {"at line 1"}},
      {"pixel.png",
       Png({0, 1, 2, 3, 3, 2, 1, 0}),
       Png({0, 1, 2, 3, 3, 0, 1, 2}),
       {"in 2 pixels, the first at (1, 1): colour 2 expected, 0 found"}},
      {"size.png",
       Png({0, 1, 2, 3, 3, 2, 1, 0}),
       Png({0, 1, 2, 3}),
       {"in size: 4 x 1, the golden one 4 x 2"}},
      {"broken.png", Png({0, 1, 2, 3}), "not a picture", {"the result is no indexed PNG"}},
      {"cut.png",
       Png({0, 1, 2, 3}),
       Png({0, 1, 2, 3}).substr(0, 40),
       {"the result is no indexed PNG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = Plant(c.name, c.golden);
    const std::vector<std::string> failures = FailuresOf(name, c.actual);
    ASSERT_EQ(failures.size(), 1u);
    const fs::path kept = vtest::ActualPath(name);
    for (const std::string& part : c.said)
      EXPECT_NE(failures[0].find(part), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find(kept.string()), std::string::npos) << failures[0];
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(vtest::ReadFile(kept), c.actual);
    EXPECT_EQ(vtest::ReadFile(golden_ / name), c.golden) << "the golden file was changed";
  }
}

// The same colour numbers in other bytes (here a recorded density) are the same picture.
TEST_F(GoldenTest, PicturesAreComparedByTheirColourNumbers) {
  const std::string golden = Png({0, 1, 2, 3, 3, 2, 1, 0});
  const std::string same = Png({0, 1, 2, 3, 3, 2, 1, 0}, 3780);
  ASSERT_NE(golden, same);
  const std::string name = Plant("same.png", golden);
  EXPECT_TRUE(FailuresOf(name, same).empty());
  // A file that is not a picture is compared as bytes: the same difference fails it.
  EXPECT_EQ(FailuresOf(Plant("same.bin", golden), same).size(), 1u);
}

TEST_F(GoldenTest, AMissingGoldenFileFailsAndKeepsTheResult) {
  const std::string name = folder_ + "/missing.screen";
  const std::vector<std::string> failures = FailuresOf(name, "new\n");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("no golden file"), std::string::npos) << failures[0];
  EXPECT_NE(failures[0].find("regenerate-goldens"), std::string::npos) << failures[0];
  EXPECT_EQ(vtest::ReadFile(vtest::ActualPath(name)), "new\n");
  EXPECT_FALSE(fs::exists(golden_ / name));
}

// The update writes the golden file, new or changed, pictures as their bytes, and keeps no result.
TEST_F(GoldenTest, TheUpdateWritesTheGoldenFile) {
  ScopedEnv update("VEKTARIS_UPDATE_GOLDEN", "1");
  const std::string changed = Plant("changed.screen", "old\n");
  const std::string picture = Plant("changed.png", Png({0, 1, 2, 3}));
  const std::string fresh = folder_ + "/new/fresh.trace";
  const std::string new_picture = Png({3, 2, 1, 0}, 3780);
  EXPECT_TRUE(FailuresOf(changed, "new\n").empty());
  EXPECT_TRUE(FailuresOf(picture, new_picture).empty());
  EXPECT_TRUE(FailuresOf(fresh, "fresh\n").empty());
  EXPECT_EQ(vtest::ReadFile(golden_ / changed), "new\n");
  EXPECT_EQ(vtest::ReadFile(golden_ / picture), new_picture);
  EXPECT_EQ(vtest::ReadFile(golden_ / fresh), "fresh\n");
  for (const std::string& name : {changed, picture, fresh})
    EXPECT_FALSE(fs::exists(vtest::ActualPath(name))) << name;
}

}  // namespace
