// SPDX-License-Identifier: MIT
// Screenshots: numbered files that never replace one already there, readable as PNG.
#include "platform/display/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>

namespace pc::display {
namespace {

namespace fs = std::filesystem;

// Saves a small known frame into a folder of the test's own and reads the result back, through
// libpng for the pixels or as raw bytes for files that must stay untouched. The fixture makes the
// folder and a 3 x 2 frame before each test and deletes the folder afterwards, so the numbering
// starts from an empty folder.
class WindowScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("vektaris-shot-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by a run that was cut short would shift the numbers the tests expect.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::uint8_t page[6] = {Blue, LightGray, Yellow, Black, Red, White};
    RenderPage(page, 3, 2, Adapter::EgaVga, frame);
  }
  void TearDown() override { fs::remove_all(folder); }

  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder;
  Frame frame;
};

TEST_F(WindowScreenshot, SavesTheFrameAsAnRgbPng) {
  ASSERT_EQ(SaveScreenshot(folder, frame), "vektaris-001.png");
  png_image image{};
  // libpng checks the version before it reads anything, so it must be set first. The format goes
  // in between the two read calls, since PNG_IMAGE_SIZE below depends on it: 3 x 2 pixels of 3
  // bytes make 18.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (folder / "vektaris-001.png").c_str()));
  image.format = PNG_FORMAT_RGB;
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 2u);
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  for (int i = 0; i < 6; ++i) {
    // The frame holds red in bits 16 to 23 and blue in the lowest eight, while the PNG gives red
    // first; exchanged channels would show at the blue and red pixels.
    const std::uint32_t expected = frame.pixels[i];
    EXPECT_EQ(rgb[3 * i], (expected >> 16) & 0xFF) << i;
    EXPECT_EQ(rgb[3 * i + 1], (expected >> 8) & 0xFF) << i;
    EXPECT_EQ(rgb[3 * i + 2], expected & 0xFF) << i;
  }
}

// With 001 and 003 taken, the first save fills the gap at 002 and the second steps over 003 to
// 004. WritePng, given a taken name directly, must refuse it and leave the content alone.
TEST_F(WindowScreenshot, NumbersFilesOnAndNeverOverwrites) {
  { std::ofstream(folder / "vektaris-001.png") << "not mine"; }
  { std::ofstream(folder / "vektaris-003.png") << "nor this"; }
  EXPECT_EQ(SaveScreenshot(folder, frame), "vektaris-002.png");
  EXPECT_EQ(SaveScreenshot(folder, frame), "vektaris-004.png");
  EXPECT_EQ(ReadAll(folder / "vektaris-001.png"), "not mine");
  EXPECT_EQ(ReadAll(folder / "vektaris-003.png"), "nor this");
  EXPECT_FALSE(WritePng(folder / "vektaris-001.png", frame)) << "an existing file is refused";
  EXPECT_EQ(ReadAll(folder / "vektaris-001.png"), "not mine");
}

// The absent folder is reported as no name at all and is not created on the way.
TEST_F(WindowScreenshot, FailsWithoutAFolderToWriteIn) {
  EXPECT_EQ(SaveScreenshot(folder / "missing", frame), std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

}  // namespace
}  // namespace pc::display
