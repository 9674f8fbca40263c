// SPDX-License-Identifier: MIT
// The one PNG writer: what it refuses to encode, and what it does with the path it is given
// when writing works and when it fails.
#include "platform/png/png_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <png.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_headless.h"

namespace pc::png {

namespace {

namespace fs = std::filesystem;

// Three bytes an entry: index 0 is white and index 1 is black.
const std::vector<std::uint8_t> TwoColours = {255, 255, 255, 0, 0, 0};
// Read as 3 x 2, the rows are 0 1 1 and 0 1 0.
const std::vector<std::uint8_t> Dots = {0, 1, 1, 0, 1, 0};

// Leaving the palette out gives the two colours above, while passing {} gives a picture with an
// empty palette, which the refusal cases use.
Picture Indexed(const std::vector<std::uint8_t>& pixels, int width, int height,
                const std::vector<std::uint8_t>& palette = TwoColours) {
  return {width, height, Picture::Colours::Indexed, pixels, palette};
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  // A directory iterator returns entries in no fixed order, so they are sorted to compare with a
  // written-out list.
  std::sort(names.begin(), names.end());
  return names;
}

// While it lives, any write that makes a file grow fails (EFBIG) instead of ending the
// process: a full disk that even root cannot write past.
class FilesCannotGrow {
 public:
  FilesCannotGrow() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process, so it must be ignored before the limit
    // drops.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved_;
    // Only the soft limit goes to zero. The hard limit keeps its value, because an unprivileged
    // process could not raise it again in the destructor.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  // The limit is lifted before the old signal action returns, so there is no moment when a growing
  // file could end the process.
  ~FilesCannotGrow() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(PngEncode, IndexedAndRgbPicturesReadBack) {
  vtest::ScratchDir dir;
  std::string error;
  ASSERT_TRUE(WritePng(dir / "i.png", Indexed(Dots, 3, 2), Placement::Replace, error)) << error;
  const vtest::IndexedImage image = vtest::ReadIndexedPng(dir / "i.png");
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, Dots);

  std::string bytes;
  // Three channels for each of 4 x 5 pixels make 60 bytes.
  const std::vector<std::uint8_t> rgb(3 * 4 * 5, 0x7F);
  ASSERT_TRUE(Encode({4, 5, Picture::Colours::Rgb, rgb, {}}, bytes, error)) << error;
  // The PNG signature starts with a byte that is not a letter, so the name sits at offsets 1 to 3.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  // The signature takes 8 bytes, the header chunk's length and type 8 more, width and height
  // another 8, and the bit depth is byte 24, which puts the colour type at 25.
  EXPECT_EQ(static_cast<int>(bytes[25]), 2) << "colour type RGB";
}

// Indexed pictures of every shape the encoder treats apart: odd widths (a half byte at the
// end of each row at four bits a pixel), 16 colours or fewer and more (four and eight bits),
// and more rows than one batch of packed rows holds; read back as colours, every pixel is
// its palette entry.
TEST(PngEncode, IndexedPicturesOfEveryShapeReadBackAsTheirColours) {
  struct Case {
    int width, height, colours;
  };
  const Case cases[] = {{1, 1, 2},  {3, 2, 16},      {640, 350, 16}, {641, 700, 16},
                        {5, 3, 17}, {333, 400, 256}, {1, 5000, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " +
                 std::to_string(c.colours) + " colours");
    std::vector<std::uint8_t> palette(static_cast<std::size_t>(c.colours) * 3);
    for (std::size_t i = 0; i < palette.size(); ++i) {
      palette[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // Runs of one colour, as on a page, and single pixels between them.
      if (i % 7 == 0) state = state * 1103515245 + 12345;
      pixels[i] = static_cast<std::uint8_t>((i % 5 == 0 ? i : state >> 16) % c.colours);
    }
    Picture picture = Indexed(pixels, c.width, c.height, palette);
    picture.pixels_per_metre_x = 2835;
    picture.pixels_per_metre_y = 1417;
    std::string bytes, error;
    ASSERT_TRUE(Encode(picture, bytes, error)) << error;
    EXPECT_NE(bytes.find("pHYs"), std::string::npos);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()), 0)
        << image.message;
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0U) << "an indexed PNG";
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
    ASSERT_EQ(rgb.size(), pixels.size() * 3);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      for (std::size_t k = 0; k < 3; ++k) wrong += rgb[i * 3 + k] != palette[pixels[i] * 3 + k];
    }
    EXPECT_EQ(wrong, 0U);
  }
}

// A picture whose pixels carry more than their index (the graphics page's colour numbers)
// is written without the other bits, and only what is left must be in the palette.
TEST(PngEncode, OnlyTheIndexBitsOfEachPixelAreStored) {
  struct Case {
    int width, height, colours;
    std::uint8_t mask;
  };
  // Four and eight bits a pixel, rows shorter and longer than the packing's vectors.
  const Case cases[] = {{7, 1, 4, 0x03}, {1, 7, 16, 0x0F}, {70, 3, 16, 0x0F}, {45, 2, 32, 0x1F}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height);
    std::vector<unsigned char> indices(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = static_cast<std::uint8_t>(i * 37 + 5);
      indices[i] = pixels[i] & c.mask;
    }
    const std::vector<std::uint8_t> palette(static_cast<std::size_t>(c.colours) * 3, 9);
    Picture picture = Indexed(pixels, c.width, c.height, palette);
    picture.index_mask = c.mask;
    std::string bytes, error;
    ASSERT_TRUE(Encode(picture, bytes, error)) << error;
    EXPECT_EQ(vtest::DecodeIndexedPng(bytes).pixels, indices);
  }
}

// Every kind of file the writer makes, as a second reader sees it: four and eight bits a
// pixel, the density chunk, and image data in more than one chunk.
TEST(PngEncode, PngcheckFindsEveryFileSound) {
  if (std::system("command -v pngcheck >/dev/null") != 0) GTEST_SKIP() << "no pngcheck";
  vtest::ScratchDir dir;
  struct Case {
    const char* name;
    int width, height, colours;
    bool noise, density;
  };
  const Case cases[] = {{"page.png", 640, 350, 16, false, false},
                        {"odd.png", 333, 7, 3, true, true},
                        {"many.png", 200, 100, 256, true, false},
                        {"chunks.png", 1100, 1000, 256, true, true}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> palette(static_cast<std::size_t>(c.colours) * 3, 0x55);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height);
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      state = state * 1103515245 + 12345;
      pixels[i] = static_cast<std::uint8_t>(c.noise ? (state >> 16) % c.colours : i % 640 / 40);
    }
    Picture picture = Indexed(pixels, c.width, c.height, palette);
    if (c.density) picture.pixels_per_metre_x = picture.pixels_per_metre_y = 2835;
    std::string error;
    ASSERT_TRUE(WritePng(dir / c.name, picture, Placement::Replace, error)) << error;
    const std::string check = "pngcheck -q '" + (dir / c.name).string() + "'";
    EXPECT_EQ(std::system(check.c_str()), 0) << c.name;
  }
  // The chunks' types in order: one header, one palette, the image data, the end.
  const std::string file = vtest::ReadFile(dir / "chunks.png");
  std::string types;
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(file[at + k]); };
    const std::size_t length = std::size_t{byte(0)} << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    types += file.substr(at + 4, 4) + " ";
    at += 12 + length;
  }
  EXPECT_EQ(types, "IHDR pHYs PLTE IDAT IDAT IEND ");
}

TEST(PngEncode, RefusesPicturesThatAreNotOne) {
  const std::vector<std::uint8_t> one = {0};
  const std::vector<std::uint8_t> wide(1'000'001, 0);
  const std::vector<std::uint8_t> high_bits = {0x1F}, four_colours(4 * 3, 0);
  Picture masked = Indexed(high_bits, 1, 1, four_colours);
  masked.index_mask = 0x0F;
  struct Case {
    const char* what;
    Picture picture;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no pixels", Indexed({}, 0, 0), "empty picture"},
      {"a negative side", Indexed(one, -1, 1), "empty picture"},
      {"too wide", Indexed(wide, 1'000'001, 1), "too large for PNG (at most 1000000 a side)"},
      {"too few pixels", Indexed(one, 2, 1), "wrong size"},
      {"no palette", Indexed(one, 1, 1, {}), "wrong size"},
      {"a palette of broken entries", Indexed(one, 1, 1, {1, 2}), "wrong size"},
      {"an index beyond the palette", Indexed(Dots, 3, 2, {0, 0, 0}), "outside the palette"},
      {"an index beyond the palette in its index bits", masked, "outside the palette"},
      {"rgb without all channels", {1, 1, Picture::Colours::Rgb, one, {}}, "wrong size"},
  };
  for (const Case& c : cases) {
    std::string bytes, error;
    EXPECT_FALSE(Encode(c.picture, bytes, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

// Replace: an ordinary file is replaced in one step with its permissions kept, and nothing
// is left beside it; a link, a device or a FIFO is written through and stays what it is.
TEST(PngWriteFile, ReplaceWritesThroughWhatIsNotAnOrdinaryFile) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "old.png", "an older picture");
  ::chmod((dir / "old.png").c_str(), 0640);
  vtest::WriteFile(dir / "target", "old");
  // A relative link target is resolved from the link's own folder, so this leads to the file
  // written just above.
  fs::create_symlink("target", dir / "link.png");
  fs::create_symlink("/dev/null", dir / "null.png");
  std::string error;
  for (const char* name : {"new.png", "old.png", "link.png", "null.png"}) {
    EXPECT_TRUE(WriteFileBytes(dir / name, "bytes", Placement::Replace, error)) << name << error;
  }
  EXPECT_EQ(vtest::ReadFile(dir / "new.png"), "bytes");
  EXPECT_EQ(vtest::ReadFile(dir / "old.png"), "bytes");
  // Mode 0640 is read and write for the owner and read for the group. A replacement created with
  // default permissions would usually differ.
  EXPECT_EQ(fs::status(dir / "old.png").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(vtest::ReadFile(dir / "target"), "bytes");
  EXPECT_EQ(fs::read_symlink(dir / "link.png"), "target");
  EXPECT_EQ(fs::read_symlink(dir / "null.png"), "/dev/null");
  // The full listing shows that no temporary file remains. It is taken before the FIFO and its
  // output file add their own entries.
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{"link.png", "new.png", "null.png", "old.png", "target"}));

  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
  const std::string reader =
      "cat '" + (dir / "fifo.png").string() + "' > '" + (dir / "read").string() + "' &";
  // Opening a FIFO for writing normally waits for a reader, so cat has to be started first. It
  // runs in the background, which lets system() return at once instead of waiting for data.
  ASSERT_EQ(std::system(reader.c_str()), 0);
  EXPECT_TRUE(WriteFileBytes(dir / "fifo.png", "through the pipe", Placement::Replace, error));
  // The reader may store its output after the write has returned, so the test polls for up to 200
  // x 10 ms, about two seconds.
  for (int i = 0; i < 200 && vtest::ReadFile(dir / "read").empty(); ++i) ::usleep(10000);
  EXPECT_EQ(vtest::ReadFile(dir / "read"), "through the pipe");
  EXPECT_EQ(fs::symlink_status(dir / "fifo.png").type(), fs::file_type::fifo);
}

// A write that fails leaves the path as it was and nothing of its own behind.
TEST(PngWriteFile, AFailureLeavesThePathAsItWas) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "old.png", "an older picture");
  // /dev/full can be opened, but every write to it fails as on a full disk. This reaches the error
  // path after a successful open.
  fs::create_symlink("/dev/full", dir / "full.png");
  fs::create_directory(dir / "folder.png");
  std::string error;
  EXPECT_FALSE(WriteFileBytes(dir / "full.png", "bytes", Placement::Replace, error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(WriteFileBytes(dir / "folder.png", "bytes", Placement::Replace, error));
  EXPECT_EQ(error, "is a folder");
  EXPECT_FALSE(WriteFileBytes(dir / "no" / "x.png", "bytes", Placement::Replace, error));
  {
    // The limit holds for this block only. Both placements must fail for a new name and for an
    // existing one, and the checks below show that neither left a partial file.
    FilesCannotGrow full_disk;
    for (const Placement placement : {Placement::Replace, Placement::CreateNew}) {
      EXPECT_FALSE(WriteFileBytes(dir / "new.png", "bytes", placement, error));
      EXPECT_FALSE(WriteFileBytes(dir / "old.png", "bytes", placement, error));
    }
  }
  EXPECT_EQ(vtest::ReadFile(dir / "old.png"), "an older picture");
  EXPECT_EQ(fs::read_symlink(dir / "full.png"), "/dev/full");
  EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"folder.png", "full.png", "old.png"}));
}

// A link to an ordinary file keeps its target whole until the new content is complete: a
// failed write (a full disk) leaves the target as it was. A link that leads nowhere is not
// followed to create a file.
TEST(PngWriteFile, ALinkOrAFifoIsNeverHarmedByAFailure) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "target", "the picture the link shows");
  fs::create_symlink("target", dir / "link.png");
  fs::create_symlink("gone/nowhere", dir / "dead.png");
  std::string error;
  {
    FilesCannotGrow full_disk;
    EXPECT_FALSE(WriteFileBytes(dir / "link.png", "bytes", Placement::Replace, error));
  }
  EXPECT_EQ(vtest::ReadFile(dir / "target"), "the picture the link shows");
  EXPECT_FALSE(WriteFileBytes(dir / "dead.png", "bytes", Placement::Replace, error));
  EXPECT_FALSE(fs::exists(dir / "gone"));
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"dead.png", "link.png", "target"}));
}

// FileOnly writes new names and ordinary files, and leaves every other entry alone.
TEST(PngWriteFile, FileOnlyRefusesLinksFifosAndDevices) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "target", "outside");
  vtest::WriteFile(dir / "old.png", "older");
  fs::create_symlink("target", dir / "link.png");
  fs::create_symlink("nowhere", dir / "dead.png");
  fs::create_symlink("/dev/null", dir / "null.png");
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
  std::string error;
  for (const char* name : {"link.png", "dead.png", "null.png", "fifo.png"}) {
    EXPECT_FALSE(WriteFileBytes(dir / name, "bytes", Placement::FileOnly, error)) << name;
  }
  EXPECT_EQ(vtest::ReadFile(dir / "target"), "outside");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  for (const char* name : {"old.png", "new.png"}) {
    EXPECT_TRUE(WriteFileBytes(dir / name, "bytes", Placement::FileOnly, error)) << name << error;
    EXPECT_EQ(vtest::ReadFile(dir / name), "bytes");
  }
  EXPECT_EQ(fs::read_symlink(dir / "link.png"), "target");
}

// A name as long as the file system allows still gets written: the temporary beside it has
// a short name of its own.
TEST(PngWriteFile, NamesUpToTheLongestAreWritten) {
  vtest::ScratchDir dir;
  std::string error;
  for (const std::size_t length : {249u, 252u, 255u}) {
    const std::string name = std::string(length - 4, 'p') + ".png";
    EXPECT_TRUE(WriteFileBytes(dir / name, "bytes", Placement::Replace, error)) << length << error;
    EXPECT_EQ(vtest::ReadFile(dir / name), "bytes");
    fs::remove(dir / name);
  }
  EXPECT_TRUE(Names(dir.path()).empty());
}

TEST(PngWriteFile, CreateNewRefusesAnyEntryThere) {
  vtest::ScratchDir dir;
  vtest::WriteFile(dir / "file.png", "mine");
  // A link to a missing target tells a check of the entry itself from one that follows links: the
  // latter would find the name free and create the file nowhere through it.
  fs::create_symlink("nowhere", dir / "dead.png");
  fs::create_symlink("/dev/null", dir / "null.png");
  std::string error;
  for (const char* name : {"file.png", "dead.png", "null.png"}) {
    EXPECT_FALSE(WriteFileBytes(dir / name, "bytes", Placement::CreateNew, error)) << name;
  }
  EXPECT_EQ(vtest::ReadFile(dir / "file.png"), "mine");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_TRUE(WriteFileBytes(dir / "fresh.png", "bytes", Placement::CreateNew, error));
  EXPECT_EQ(vtest::ReadFile(dir / "fresh.png"), "bytes");
}

}  // namespace

}  // namespace pc::png
