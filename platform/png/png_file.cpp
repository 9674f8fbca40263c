// SPDX-License-Identifier: MIT
#include "platform/png/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "platform/png/row_deflate.h"

namespace pc::png {

namespace {

// Reads errno, so call it before any close or unlink that could change the value.
std::string SystemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// write may take fewer bytes than offered: if 4 of 10 go out, the loop drops those 4 and offers
// the other 6.
bool WriteAll(int fd, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = SystemError("cannot write");
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Ends a file this writer created and filled; false (and the file gone) when any of it
// failed.
bool Finish(int fd, const std::filesystem::path& path, bool ok, bool flush, std::string& error) {
  // EINVAL and EROFS mean the descriptor cannot be synced at all, which does not count as lost
  // data.
  if (ok && flush && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    error = SystemError("cannot write");
    ok = false;
  }
  // close can report a delayed write error; testing `ok` keeps the message of an earlier failure.
  if (::close(fd) != 0 && ok) {
    error = SystemError("cannot write");
    ok = false;
  }
  if (!ok) ::unlink(path.c_str());
  return ok;
}

std::string RandomLetters(int count) {
  static constexpr std::string_view Letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, Letters.size() - 1);
  std::string letters;
  for (int i = 0; i < count; ++i) letters += Letters[pick(random)];
  return letters;
}

// umask returns the old mask only while setting a new one, hence the two calls. A mask of 022
// gives 0644.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A complete file beside `path`, renamed into its place in one step. The file is written
// without a name where the file system allows (O_TMPFILE), so that a writer killed halfway
// leaves nothing; it gets its temporary name only for the instant before the rename. The
// temporary's name is short and of its own, so that a path whose last part is as long as a
// name may be still gets one.
bool WriteBesideAndRename(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                          std::string& error) {
  const std::filesystem::path parent = path.parent_path();
  const std::string folder = (parent.empty() ? std::filesystem::path(".") : parent).string();
  std::string temporary = folder + "/.vektaris-XXXXXX";
  int fd = -1;
#ifdef O_TMPFILE
  fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    bool ok = ::fchmod(fd, mode) == 0 || (error = SystemError("cannot set permissions"), false);
    ok = ok && WriteAll(fd, bytes, error);
    if (ok && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
      error = SystemError("cannot write");
      ok = false;
    }
    // Only the complete file gets a name: a free one of the temporary's pattern.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    bool named = false;
    bool linkable = true;
    for (int attempt = 0; ok && linkable && !named && attempt < 20; ++attempt) {
      temporary = folder + "/.vektaris-" + RandomLetters(6);
      named = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
      linkable = named || errno == EEXIST;
    }
    const bool closed = ::close(fd) == 0;
    fd = -1;
    if (!ok) return false;
    if (named && !closed) {
      error = SystemError("cannot write");
      ::unlink(temporary.c_str());
      return false;
    }
    // Without /proc the unnamed file cannot get a name: written again under one.
    if (!named) temporary = folder + "/.vektaris-XXXXXX";
    if (!named && linkable) {
      error = "cannot create a file beside it";
      return false;
    }
    if (named) fd = -2;  // done: only the rename is left
  }
#endif
  if (fd == -1) {
    fd = ::mkstemp(temporary.data());
    if (fd < 0) {
      error = SystemError("cannot create a file beside it");
      return false;
    }
    bool ok = ::fchmod(fd, mode) == 0 || (error = SystemError("cannot set permissions"), false);
    ok = ok && WriteAll(fd, bytes, error);
    if (!Finish(fd, temporary, ok, true, error)) return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = SystemError("cannot rename into place");
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// A device or a FIFO that the user named: written through, as the user chose (a FIFO's
// open waits for its reader).
bool WriteThrough(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = SystemError("cannot open");
    return false;
  }
  struct stat target {};
  if (::fstat(fd, &target) != 0 || S_ISREG(target.st_mode) || S_ISDIR(target.st_mode)) {
    error = "changed while it was opened";
    ::close(fd);
    return false;
  }
  bool ok = WriteAll(fd, bytes, error);
  if (::close(fd) != 0 && ok) {
    error = SystemError("cannot write");
    ok = false;
  }
  return ok;
}

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    // The subtraction gives all ones when the low bit is set and zero otherwise, applying the
    // polynomial without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// 2835 is 0x0B13 and goes out as 00 00 0B 13.
void AppendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// libpng's simple writing interface has no density, so its chunk goes in by hand, right
// after the header chunk, which is where a reader looks for it before the image data.
void InsertDensity(std::string& png, std::uint32_t x, std::uint32_t y) {
  constexpr std::size_t AfterHeader = 8 + 4 + 4 + 13 + 4;  // signature, IHDR chunk
  std::string chunk = "pHYs";
  AppendBigEndian(chunk, x);
  AppendBigEndian(chunk, y);
  chunk += '\x01';  // per metre
  std::string framed;
  // The length counts the data alone: two 4-byte numbers and the unit byte. The checksum covers
  // the type as well but not the length, so `chunk` is built apart.
  AppendBigEndian(framed, 9);
  framed += chunk;
  AppendBigEndian(framed, Crc32(chunk));
  png.insert(AfterHeader, framed);
}

void AppendChunk(std::string& png, std::string_view type, std::string_view data) {
  AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png.size();
  png += type;
  png += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(png.data() + start);
  AppendBigEndian(
      png, static_cast<std::uint32_t>(::crc32(0, bytes, static_cast<uInt>(png.size() - start))));
}

// The pixels of one row at four bits a pixel, the first in the high half of its byte.
void PackHalfBytes(const std::uint8_t* in, std::size_t width, std::uint8_t mask,
                   std::uint8_t* out) {
  std::size_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Sixteen pairs at a time in vector lanes: each pair's two halves joined in its 16 bits,
    // then every lane cut to its low byte.
    using Pairs = std::uint16_t __attribute__((vector_size(32)));
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    const auto keep = static_cast<std::uint16_t>(0x0101 * (mask & 0x0F));
    for (; x + 32 <= width; x += 32, out += 16) {
      Pairs w;
      std::memcpy(&w, in + x, sizeof w);
      w &= keep;
      w = (w << 4 | w >> 8) & 0xFF;
      const Bytes packed = __builtin_convertvector(w, Bytes);
      std::memcpy(out, &packed, sizeof packed);
    }
  }
  for (; x + 1 < width; x += 2)
    *out++ = static_cast<std::uint8_t>((in[x] & mask) << 4 | (in[x + 1] & mask));
  if (x < width) *out = static_cast<std::uint8_t>((in[x] & mask) << 4);
}

// Whether every pixel's index is in the palette; no pixel is looked at when the mask alone
// keeps them there.
bool IndicesInPalette(std::span<const std::uint8_t> pixels, std::uint8_t mask,
                      std::size_t entries) {
  if (mask < entries) return true;
  // The highest index a block at a time, without an early exit, so that the inner loop runs
  // on whole vectors.
  constexpr std::size_t Block = 64;
  std::uint8_t highest = 0;
  std::size_t i = 0;
  for (; i + Block <= pixels.size(); i += Block) {
    std::uint8_t block = 0;
    for (std::size_t k = 0; k < Block; ++k) {
      block = std::max(block, static_cast<std::uint8_t>(pixels[i + k] & mask));
    }
    highest = std::max(highest, block);
  }
  for (; i < pixels.size(); ++i)
    highest = std::max(highest, static_cast<std::uint8_t>(pixels[i] & mask));
  return highest < entries;
}

// An indexed picture, written here rather than by libpng, whose simple interface offers no
// choice of compression: a snapshot is taken at every image a script asks for, so it is
// compressed for speed, by a compressor made for pages of few colours. Rows without
// filters, which suit such pages, and four bits a pixel for up to 16 colours; the file stays
// an ordinary indexed PNG with the same pixels.
void EncodeIndexed(const Picture& picture, std::size_t entries, std::string& bytes) {
  const int depth = entries <= 16 ? 4 : 8;
  const auto width = static_cast<std::size_t>(picture.width);
  const std::size_t row_bytes = (depth == 4 ? (width + 1) / 2 : width) + 1;  // with its filter
  const std::uint8_t* pixels = picture.pixels.data();
  const std::uint8_t mask = picture.index_mask;
  std::string compressed;
  DeflateRows(
      row_bytes, static_cast<std::size_t>(picture.height),
      [&](std::size_t y, std::uint8_t* out) {
        const std::uint8_t* in = pixels + y * width;
        *out++ = 0;  // no filter
        if (depth == 4) {
          PackHalfBytes(in, width, mask, out);
        } else if (mask == 0xFF) {
          std::memcpy(out, in, width);
        } else {
          for (std::size_t x = 0; x < width; ++x) out[x] = in[x] & mask;
        }
      },
      compressed);

  bytes.assign("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.width));
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.height));
  header += static_cast<char>(depth);
  header += '\x03';        // colour type: palette indices
  header.append(3, '\0');  // deflate, adaptive filtering (every row: none), no interlace
  AppendChunk(bytes, "IHDR", header);
  AppendChunk(bytes, "PLTE",
              std::string_view(reinterpret_cast<const char*>(picture.palette.data()), entries * 3));
  // Image data chunks of at most 1 MB, as writers commonly make them.
  constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
  for (std::size_t at = 0; at < compressed.size(); at += ChunkBytes) {
    AppendChunk(bytes, "IDAT", std::string_view(compressed).substr(at, ChunkBytes));
  }
  AppendChunk(bytes, "IEND", "");
}

}  // namespace

bool Encode(const Picture& picture, std::string& bytes, std::string& error) {
  const bool indexed = picture.colours == Picture::Colours::Indexed;
  if (picture.width <= 0 || picture.height <= 0) {
    error = "empty picture";
    return false;
  }
  if (picture.width > MaxSide || picture.height > MaxSide) {
    error = "picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
            " pixels is too large for PNG (at most " + std::to_string(MaxSide) + " a side)";
    return false;
  }
  const std::size_t channels = indexed ? 1 : 3;
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  const std::size_t entries = picture.palette.size() / 3;
  if (picture.pixels.size() != count * channels ||
      (indexed && (entries == 0 || entries > 256 || picture.palette.size() % 3 != 0))) {
    error = "pixels or palette of the wrong size";
    return false;
  }
  if (indexed) {
    if (!IndicesInPalette(picture.pixels, picture.index_mask, entries)) {
      error = "pixel outside the palette";
      return false;
    }
    EncodeIndexed(picture, entries, bytes);
    if (picture.pixels_per_metre_x > 0 && picture.pixels_per_metre_y > 0)
      InsertDensity(bytes, picture.pixels_per_metre_x, picture.pixels_per_metre_y);
    return true;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  const auto stride = static_cast<png_int_32>(picture.width * channels);
  // Written into a buffer of a likely size first; when the picture needs more, the call
  // says how much, and the second try fits.
  png_alloc_size_t size = count * channels / 2 + 4096;
  for (int attempt = 0; attempt < 2; ++attempt) {
    bytes.assign(size, '\0');
    const png_alloc_size_t offered = size;
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), stride,
                                  nullptr) != 0) {
      break;
    }
    if (size <= offered || attempt == 1) {
      error = image.message[0] != '\0' ? image.message : "cannot encode the picture";
      png_image_free(&image);
      return false;
    }
    image.warning_or_error = 0;
    image.message[0] = '\0';
  }
  bytes.resize(size);
  if (picture.pixels_per_metre_x > 0 && picture.pixels_per_metre_y > 0)
    InsertDensity(bytes, picture.pixels_per_metre_x, picture.pixels_per_metre_y);
  return true;
}

bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes, Placement placement,
                    std::string& error) {
  if (placement == Placement::CreateNew) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
      error = SystemError("cannot create");
      return false;
    }
    return Finish(fd, path, WriteAll(fd, bytes, error), true, error);
  }

  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = SystemError("cannot look at it");
      return false;
    }
    return WriteBesideAndRename(path, bytes, NewFileMode(), error);
  }
  if (S_ISREG(info.st_mode)) return WriteBesideAndRename(path, bytes, info.st_mode & 07777, error);
  if (S_ISDIR(info.st_mode)) {
    error = "is a folder";
    return false;
  }
  if (placement == Placement::FileOnly) {
    error = S_ISLNK(info.st_mode) ? "is a link, not followed" : "is not an ordinary file";
    return false;
  }
  if (!S_ISLNK(info.st_mode)) return WriteThrough(path, bytes, error);
  // A link: the file it leads to gets the new content the same safe way, beside it in its
  // own folder; a link that leads nowhere is not followed to create a file there.
  struct stat target {};
  if (::stat(path.c_str(), &target) != 0) {
    error = SystemError("is a link that leads nowhere usable");
    return false;
  }
  if (S_ISDIR(target.st_mode)) {
    error = "is a link to a folder";
    return false;
  }
  if (!S_ISREG(target.st_mode)) return WriteThrough(path, bytes, error);
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  if (ec) {
    error = "cannot follow the link: " + ec.message();
    return false;
  }
  return WriteBesideAndRename(resolved, bytes, target.st_mode & 07777, error);
}

bool WritePng(const std::filesystem::path& path, const Picture& picture, Placement placement,
              std::string& error) {
  std::string bytes;
  return Encode(picture, bytes, error) && WriteFileBytes(path, bytes, placement, error);
}

}  // namespace pc::png
