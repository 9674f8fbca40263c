// SPDX-License-Identifier: MIT
#include "platform/png/row_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace pc::png {

namespace {

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

constexpr std::size_t MinMatch = 3, MaxMatch = 258;
// The farthest back a match may reach.
constexpr std::size_t Window = 32768;
// About this much of the rows makes one block: a whole snapshot of the screen is one.
constexpr std::size_t BatchBytes = std::size_t{1} << 18;

constexpr std::size_t LiteralSymbols = 286, DistanceSymbols = 30, LengthSymbols = 19;
constexpr std::size_t EndOfBlock = 256, FirstLength = 257;
constexpr int LongestCode = 15, LongestLengthCode = 7;

constexpr std::array<std::uint16_t, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                        4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                        9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which the lengths of the code-length code are written.
constexpr std::array<std::uint8_t, LengthSymbols> LengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                 11, 4,  12, 3, 13, 2, 14, 1, 15};

// The length code (0 for symbol 257) of each match length.
constexpr std::array<std::uint8_t, MaxMatch + 1> LengthCodeOf = [] {
  std::array<std::uint8_t, MaxMatch + 1> codes{};
  for (std::size_t length = MinMatch; length <= MaxMatch; ++length) {
    std::size_t code = 0;
    while (code + 1 < LengthBase.size() && LengthBase[code + 1] <= length) ++code;
    codes[length] = static_cast<std::uint8_t>(code);
  }
  return codes;
}();

// A token is a literal byte, or a match: the flag, its length, its distance code and the
// distance's extra bits.
constexpr std::uint32_t MatchFlag = 1u << 31;
constexpr int LengthShift = 18, DistanceCodeShift = 13;

std::uint32_t DistanceToken(std::size_t distance) {
  std::size_t code = 0;
  while (code + 1 < DistanceBase.size() && DistanceBase[code + 1] <= distance) ++code;
  return MatchFlag |
         static_cast<std::uint32_t>(code << DistanceCodeShift | (distance - DistanceBase[code]));
}

// Eight bytes, the first in the lowest bits.
std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}

void Store64(std::uint8_t* p, std::uint64_t w) {
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  std::memcpy(p, &w, 8);
}

// How many of the first `limit` bytes of `a` and `b` are equal, eight at a time.
[[gnu::always_inline]] inline std::size_t MatchLength(const std::uint8_t* a, const std::uint8_t* b,
                                                      std::size_t limit) {
  std::size_t n = 0;
  for (; n + 8 <= limit; n += 8) {
    const std::uint64_t differ = Load64(a + n) ^ Load64(b + n);
    if (differ != 0) return n + static_cast<std::size_t>(std::countr_zero(differ) / 8);
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

// The top bit of each byte of `x` that is 0.
std::uint64_t ZeroBytes(std::uint64_t x) {
  constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;
  return ~(((x & Low7) + Low7) | x) & ~Low7;
}

// Of eight bytes' ZeroBytes, the top bit of each of the first six that begins three.
std::uint64_t ThreeZeroBytes(std::uint64_t zero) {
  return zero & zero >> 8 & zero >> 16;
}

// Adler-32 of `n` bytes after `adler`. zlib's adds one byte at a time, each sum waiting for
// the one before; here the bytes of 256 are summed sixteen at a time in vector lanes, even
// and odd bytes apart, and the sums of the bytes and of the sums joined at the end by how
// far each byte is from the end. 16-bit lanes hold what 256 bytes add up to.
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* p, std::size_t n) {
  constexpr std::uint64_t Base = 65521;
  std::uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16;
  if constexpr (std::endian::native == std::endian::little) {
    using U16x8 = std::uint16_t __attribute__((vector_size(16)));
    constexpr std::size_t VectorBytes = 16, Block = 16 * VectorBytes;
    // 64 blocks keep both sums within 64 bits before they are reduced.
    constexpr std::size_t Reduced = 64 * Block;
    while (n >= Block) {
      const std::size_t blocks = std::min(n, Reduced) / Block;
      for (std::size_t b = 0; b < blocks; ++b, p += Block) {
        U16x8 even{}, odd{}, earlier{};
        for (std::size_t c = 0; c < Block; c += VectorBytes) {
          U16x8 w;
          std::memcpy(&w, p + c, VectorBytes);
          earlier += even + odd;
          even += w & 0xFF;
          odd += w >> 8;
        }
        std::uint64_t sum = 0, weighted = 0, before = 0;
        for (int k = 0; k < 8; ++k) {
          sum += even[k] + odd[k];
          weighted += std::uint64_t{16u - 2u * k} * even[k] + std::uint64_t{15u - 2u * k} * odd[k];
          before += earlier[k];
        }
        s2 += Block * s1 + VectorBytes * before + weighted;
        s1 += sum;
      }
      n -= blocks * Block;
      s1 %= Base;
      s2 %= Base;
    }
  }
  while (n > 0) {
    const std::size_t count = std::min<std::size_t>(n, 4096);
    for (std::size_t i = 0; i < count; ++i) {
      s1 += p[i];
      s2 += s1;
    }
    p += count;
    n -= count;
    s1 %= Base;
    s2 %= Base;
  }
  return static_cast<std::uint32_t>(s2 << 16 | s1);
}

// So that every code is complete (every decoder takes one), at least two symbols get a code.
template <std::size_t N>
void AtLeastTwo(std::array<std::uint32_t, N>& counts) {
  std::size_t used = 0;
  for (const std::uint32_t c : counts) used += c != 0;
  for (std::size_t s = 0; s < N && used < 2; ++s) {
    if (counts[s] == 0) counts[s] = 1, ++used;
  }
}

// Huffman code lengths of at most `limit` bits for symbols that occur `counts` times (at
// least two of them occur); a symbol that does not occur gets no code. When the best code is
// too long, the counts are halved until it fits: all counts equal would need at most 9 bits.
template <std::size_t N>
void CodeLengths(std::array<std::uint32_t, N> counts, int limit,
                 std::array<std::uint8_t, N>& lengths) {
  for (;;) {
    std::array<std::uint16_t, N> order{};
    std::size_t n = 0;
    for (std::size_t s = 0; s < N; ++s) {
      if (counts[s] != 0) order[n++] = static_cast<std::uint16_t>(s);
    }
    std::stable_sort(order.begin(), order.begin() + n,
                     [&](std::uint16_t a, std::uint16_t b) { return counts[a] < counts[b]; });
    // The leaves by weight, then the nodes joined from them, which come out by weight too.
    std::array<std::uint64_t, 2 * N> weight{};
    std::array<std::uint16_t, 2 * N> parent{};
    for (std::size_t i = 0; i < n; ++i) weight[i] = counts[order[i]];
    std::size_t leaf = 0, node = n;
    for (std::size_t next = n; next + 1 < 2 * n; ++next) {
      const auto lightest = [&] {
        if (leaf < n && (node == next || weight[leaf] <= weight[node])) return leaf++;
        return node++;
      };
      const std::size_t a = lightest(), b = lightest();
      weight[next] = weight[a] + weight[b];
      parent[a] = parent[b] = static_cast<std::uint16_t>(next);
    }
    std::array<std::uint8_t, 2 * N> depth{};
    int deepest = 0;
    for (std::size_t i = 2 * n - 2; i-- > 0;) {
      depth[i] = static_cast<std::uint8_t>(depth[parent[i]] + 1);
      if (i < n) deepest = std::max<int>(deepest, depth[i]);
    }
    if (deepest <= limit) {
      lengths.fill(0);
      for (std::size_t i = 0; i < n; ++i) lengths[order[i]] = depth[i];
      return;
    }
    for (std::uint32_t& c : counts) c = (c + 1) / 2;
  }
}

// The canonical codes of these lengths, bits reversed: deflate sends codes from their top
// bit while it packs bits from the lowest.
template <std::size_t N>
void CanonicalCodes(const std::array<std::uint8_t, N>& lengths,
                    std::array<std::uint16_t, N>& codes) {
  std::array<std::uint16_t, LongestCode + 1> count{}, next{};
  for (const std::uint8_t length : lengths) ++count[length];
  count[0] = 0;
  unsigned code = 0;
  for (int bits = 1; bits <= LongestCode; ++bits) {
    code = (code + count[bits - 1]) << 1;
    next[bits] = static_cast<std::uint16_t>(code);
  }
  for (std::size_t s = 0; s < N; ++s) {
    const int length = lengths[s];
    if (length == 0) continue;
    unsigned value = next[length]++, reversed = 0;
    for (int bit = 0; bit < length; ++bit, value >>= 1) reversed = reversed << 1 | (value & 1);
    codes[s] = static_cast<std::uint16_t>(reversed);
  }
}

// Deflate blocks into a string, bits packed from the lowest.
class Deflater {
 public:
  // `block_bytes`: the most a block holds.
  Deflater(std::string& out, std::size_t block_bytes)
      : out_(out), tokens_(std::make_unique_for_overwrite<std::uint32_t[]>(block_bytes)) {
    out_ += "\x78\x01";  // deflate with a 32 KB window, compressed for speed
    at_ = out_.size();
  }

  // Compresses data[begin, end) as one block; the bytes from `earliest` on before `begin`
  // are the ones that came before it in the stream. `row` is the distance to the row above,
  // 0 when it is too far for a match.
  void Block(const std::uint8_t* data, std::size_t earliest, std::size_t begin, std::size_t end,
             std::size_t row, bool last) {
    Tokenize(data, earliest, begin, end, row);
    // A literal takes at most 15 bits, a match 48, the codes' description less than 320 bytes;
    // Put stores eight bytes at a time.
    const std::size_t most = (token_count_ - match_count_) * 2 + match_count_ * 6 + 512 + 8;
    if (out_.size() < at_ + most) out_.resize(std::max(at_ + most, out_.size() * 2));
    to_ = reinterpret_cast<std::uint8_t*>(out_.data()) + at_;
    WriteBlock(last);
    at_ = static_cast<std::size_t>(to_ - reinterpret_cast<std::uint8_t*>(out_.data()));
  }

  void Finish(std::uint32_t adler) {
    if (bit_count_ > 0) ++at_;  // the last bits' byte, stored by Put already
    out_.resize(at_);
    for (int shift = 24; shift >= 0; shift -= 8) out_ += static_cast<char>(adler >> shift);
  }

 private:
  void Literal(std::uint8_t byte) {
    tokens_[token_count_++] = byte;
    ++literal_counts_[byte];
  }

  // Every position is a run (a match one byte back), a row like the one above (a match one
  // row back) or a literal, whichever is longest; a run where the two are as long, since its
  // distance needs no extra bits. Where neither is, eight bytes at a time show how many
  // literals come before the next place where one is at least three bytes long.
  void Tokenize(const std::uint8_t* data, std::size_t earliest, std::size_t begin, std::size_t end,
                std::size_t row) {
    token_count_ = match_count_ = 0;
    literal_counts_.fill(0);
    distance_counts_.fill(0);
    const std::uint32_t run_token = DistanceToken(1);
    const std::uint32_t row_token = row != 0 ? DistanceToken(row) : 0;
    for (std::size_t i = begin; i < end;) {
      const bool run_here = i > earliest, row_here = row != 0 && i >= earliest + row;
      if (run_here && i + 8 <= end) {
        const std::uint64_t here = Load64(data + i);
        std::uint64_t starts = ThreeZeroBytes(ZeroBytes(here ^ Load64(data + i - 1)));
        if (row_here) starts |= ThreeZeroBytes(ZeroBytes(here ^ Load64(data + i - row)));
        const std::size_t literals = starts == 0 ? 6 : std::countr_zero(starts) / 8;
        for (std::size_t k = 0; k < literals; ++k) Literal(data[i + k]);
        i += literals;
        if (starts == 0) continue;
      }
      const std::size_t limit = std::min(MaxMatch, end - i);
      const std::size_t run = run_here ? MatchLength(data + i, data + i - 1, limit) : 0;
      const std::size_t up =
          row_here && run < limit ? MatchLength(data + i, data + i - row, limit) : 0;
      const std::size_t length = std::max(run, up);
      if (length < MinMatch) {
        Literal(data[i++]);
        continue;
      }
      const std::uint32_t token =
          (run >= up ? run_token : row_token) | static_cast<std::uint32_t>(length) << LengthShift;
      tokens_[token_count_++] = token;
      ++match_count_;
      ++literal_counts_[FirstLength + LengthCodeOf[length]];
      ++distance_counts_[(token >> DistanceCodeShift) & 0x1F];
      i += length;
    }
    literal_counts_[EndOfBlock] = 1;
  }

  void WriteBlock(bool last) {
    AtLeastTwo(literal_counts_);
    AtLeastTwo(distance_counts_);
    std::array<std::uint8_t, LiteralSymbols> literal_lengths{};
    std::array<std::uint8_t, DistanceSymbols> distance_lengths{};
    CodeLengths(literal_counts_, LongestCode, literal_lengths);
    CodeLengths(distance_counts_, LongestCode, distance_lengths);
    std::array<std::uint16_t, LiteralSymbols> literal_codes{};
    std::array<std::uint16_t, DistanceSymbols> distance_codes{};
    CanonicalCodes(literal_lengths, literal_codes);
    CanonicalCodes(distance_lengths, distance_codes);

    std::size_t literal_count = LiteralSymbols, distance_count = DistanceSymbols;
    while (literal_count > FirstLength && literal_lengths[literal_count - 1] == 0) --literal_count;
    while (distance_count > 1 && distance_lengths[distance_count - 1] == 0) --distance_count;

    // Both codes' lengths as one sequence, with runs written as repeats.
    std::array<std::uint8_t, LiteralSymbols + DistanceSymbols> all{};
    std::copy_n(literal_lengths.begin(), literal_count, all.begin());
    std::copy_n(distance_lengths.begin(), distance_count, all.begin() + literal_count);
    const std::size_t total = literal_count + distance_count;
    struct Repeat {
      std::uint8_t symbol, extra;
    };
    std::array<Repeat, LiteralSymbols + DistanceSymbols> sequence{};
    std::size_t sequence_size = 0;
    std::array<std::uint32_t, LengthSymbols> length_counts{};
    const auto add = [&](std::uint8_t symbol, std::size_t extra) {
      sequence[sequence_size++] = {symbol, static_cast<std::uint8_t>(extra)};
      ++length_counts[symbol];
    };
    for (std::size_t i = 0; i < total;) {
      const std::uint8_t value = all[i];
      std::size_t run = 1;
      while (i + run < total && all[i + run] == value) ++run;
      i += run;
      if (value == 0) {
        for (; run >= 11; run -= std::min<std::size_t>(run, 138)) {
          add(18, std::min<std::size_t>(run, 138) - 11);
        }
        if (run >= 3) {
          add(17, run - 3);
          run = 0;
        }
      } else {
        add(value, 0);
        --run;
        for (; run >= 3; run -= std::min<std::size_t>(run, 6))
          add(16, std::min<std::size_t>(run, 6) - 3);
      }
      for (; run > 0; --run) add(value, 0);
    }
    AtLeastTwo(length_counts);
    std::array<std::uint8_t, LengthSymbols> length_lengths{};
    std::array<std::uint16_t, LengthSymbols> length_codes{};
    CodeLengths(length_counts, LongestLengthCode, length_lengths);
    CanonicalCodes(length_lengths, length_codes);
    std::size_t order_count = LengthSymbols;
    while (order_count > 4 && length_lengths[LengthOrder[order_count - 1]] == 0) --order_count;

    Put(last ? 1 : 0, 1);
    Put(2, 2);  // a block with codes of its own
    Put(static_cast<std::uint32_t>(literal_count - FirstLength), 5);
    Put(static_cast<std::uint32_t>(distance_count - 1), 5);
    Put(static_cast<std::uint32_t>(order_count - 4), 4);
    for (std::size_t i = 0; i < order_count; ++i) Put(length_lengths[LengthOrder[i]], 3);
    constexpr std::array<int, 3> RepeatBits = {2, 3, 7};
    for (std::size_t i = 0; i < sequence_size; ++i) {
      const Repeat r = sequence[i];
      Put(length_codes[r.symbol], length_lengths[r.symbol]);
      if (r.symbol >= 16) Put(r.extra, RepeatBits[r.symbol - 16]);
    }

    // Each match length's code and extra bits as one piece, and each distance code's.
    std::array<std::uint32_t, MaxMatch + 1> length_bits{};
    std::array<std::uint8_t, MaxMatch + 1> length_bit_count{};
    for (std::size_t length = MinMatch; length <= MaxMatch; ++length) {
      const std::size_t code = LengthCodeOf[length], symbol = FirstLength + code;
      length_bits[length] =
          literal_codes[symbol] | static_cast<std::uint32_t>(length - LengthBase[code])
                                      << literal_lengths[symbol];
      length_bit_count[length] =
          static_cast<std::uint8_t>(literal_lengths[symbol] + LengthExtra[code]);
    }
    for (std::size_t t = 0; t < token_count_; ++t) {
      const std::uint32_t token = tokens_[t];
      if ((token & MatchFlag) == 0) {
        Put(literal_codes[token], literal_lengths[token]);
        continue;
      }
      const std::size_t length = (token >> LengthShift) & 0x1FF;
      const std::size_t code = (token >> DistanceCodeShift) & 0x1F;
      const std::uint64_t distance = distance_codes[code] | std::uint64_t{token & 0x1FFF}
                                                                << distance_lengths[code];
      Put(length_bits[length] | distance << length_bit_count[length],
          length_bit_count[length] + distance_lengths[code] + DistanceExtra[code]);
    }
    Put(literal_codes[EndOfBlock], literal_lengths[EndOfBlock]);
  }

  // At most 56 bits at a time: eight bytes are stored each time, and the pointer moves on by
  // the whole bytes among them, so that no branch asks whether a byte is full.
  void Put(std::uint64_t value, int count) {
    bits_ |= value << bit_count_;
    bit_count_ += count;
    Store64(to_, bits_);
    to_ += bit_count_ >> 3;
    bits_ >>= bit_count_ & ~7;
    bit_count_ &= 7;
  }

  std::string& out_;
  std::size_t at_ = 0;
  std::uint8_t* to_ = nullptr;
  std::uint64_t bits_ = 0;
  int bit_count_ = 0;
  std::unique_ptr<std::uint32_t[]> tokens_;
  std::size_t token_count_ = 0, match_count_ = 0;
  std::array<std::uint32_t, LiteralSymbols> literal_counts_{};
  std::array<std::uint32_t, DistanceSymbols> distance_counts_{};
};

}  // namespace

void DeflateRows(std::size_t row_bytes, std::size_t rows, const FillRow& fill, std::string& out) {
  const std::size_t batch_rows = std::clamp<std::size_t>(BatchBytes / row_bytes, 1, rows);
  // The row before each batch stays in front of it, for the matches that reach back to it.
  // Not cleared: no byte is read before it is filled.
  const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>((batch_rows + 1) * row_bytes);
  const std::size_t row = row_bytes <= Window ? row_bytes : 0;
  Deflater deflater(out, batch_rows * row_bytes);
  std::uint32_t adler = 1;  // an empty stream's checksum
  for (std::size_t first = 0; first < rows;) {
    const std::size_t count = std::min(batch_rows, rows - first);
    for (std::size_t k = 0; k < count; ++k) fill(first + k, buffer.get() + (k + 1) * row_bytes);
    const std::size_t end = (count + 1) * row_bytes;
    adler = Adler32(adler, buffer.get() + row_bytes, end - row_bytes);
    deflater.Block(buffer.get(), first == 0 ? row_bytes : 0, row_bytes, end, row,
                   first + count == rows);
    first += count;
    std::memcpy(buffer.get(), buffer.get() + count * row_bytes, row_bytes);
  }
  deflater.Finish(adler);
}

}  // namespace pc::png
