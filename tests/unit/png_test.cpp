/*
 * Encodes pictures as PNG and decodes them again with a reader of its own, so a mistake in the
 * encoder is not hidden by sharing its code. The file is split into chunks, the IDAT data is
 * inflated, and the result must equal the scan lines computed straight from the picture. A second
 * test pins the fixed parts of a tiny file byte for byte.
 */
#include "hosts/common/png.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hosts/common/icon.h"
#include "hosts/common/raster.h"

namespace {

// The chunks of a PNG file, their CRCs checked.
struct Chunk {
  std::string type;
  std::string data;
};

// The caller must make sure four bytes exist from at onwards. Each char goes through uint8_t
// first, because a negative char would spread its sign over the higher bytes. Bytes 00 00 02 D0
// give 720.
uint32_t BigEndian(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

// The bit-by-bit form of the CRC-32 that PNG uses, lowest bit first, inverted at the start and the
// end. It is slow but needs no table.
uint32_t Crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) {
    c ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::vector<Chunk> Chunks(const std::string& png) {
  std::vector<Chunk> chunks;
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  size_t pos = 8;
  // Twelve bytes are the least a chunk can take: length, type and CRC, four each, with no data.
  // IHDR has 13 bytes of data, so it runs from 8 to 33. Bytes left over at the end fail the size
  // check after the loop.
  while (pos + 12 <= png.size()) {
    const uint32_t length = BigEndian(png, pos);
    Chunk c{png.substr(pos + 4, 4), png.substr(pos + 8, length)};
    // The CRC covers the type and the data but not the length.
    EXPECT_EQ(BigEndian(png, pos + 8 + length), Crc32(c.type + c.data)) << c.type;
    chunks.push_back(c);
    pos += 12 + length;
  }
  EXPECT_EQ(pos, png.size());
  return chunks;
}

// A reader of the zlib streams deflate writes with stored blocks and fixed
// Huffman codes, written from the format's description (RFC 1950, 1951):
// false on anything else or anything wrong.
class Inflater {
 public:
  // Keeps a reference, so the string must outlive the reader.
  explicit Inflater(const std::string& z) : in_(z) {}

  // Appends to out and then takes the checksum over all of it, so out must be empty on entry.
  bool Inflate(std::string& out) {
    if (in_.size() < 6) return false;
    const int cmf = Byte(0), flg = Byte(1);
    // Compression method 8 is deflate, the two header bytes read as one number must divide by 31,
    // and a preset dictionary is refused. For example 78 01 is 30721, which is 31 times 991.
    if ((cmf & 0x0F) != 8 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20)) return false;
    bit_ = 16;
    for (bool last = false; !last;) {
      last = Bits(1) == 1;
      const uint32_t type = Bits(2);
      if (type == 0) {
        // A stored block's lengths start on a byte boundary. For a first block the three header
        // bits end at bit 19, which rounds up to 24.
        bit_ = (bit_ + 7) / 8 * 8;
        const uint32_t len = Bits(16), nlen = Bits(16);
        if ((len ^ nlen) != 0xFFFF) return false;
        for (uint32_t i = 0; i < len; ++i) out.push_back(static_cast<char>(Bits(8)));
      } else if (type == 1) {
        if (!FixedBlock(out)) return false;
      } else {
        return false;
      }
      if (bit_ > 8 * in_.size()) return false;
    }
    // After the last block exactly four bytes must remain, the Adler-32 checksum of the output,
    // stored high byte first.
    size_t end = (bit_ + 7) / 8;
    if (end + 4 != in_.size()) return false;
    uint32_t a = 1, b = 0;
    for (char ch : out) {
      a = (a + static_cast<uint8_t>(ch)) % 65521;
      b = (b + a) % 65521;
    }
    return BigEndian(in_, end) == (b << 16 | a);
  }

 private:
  // Zero past the end keeps a cut-off stream from reading outside the string; the checks on bit_
  // then reject it.
  int Byte(size_t i) const { return i < in_.size() ? static_cast<uint8_t>(in_[i]) : 0; }
  uint32_t Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++bit_) v |= static_cast<uint32_t>(Byte(bit_ / 8) >> (bit_ % 8) & 1) << i;
    return v;
  }
  // Huffman codes come most significant bit first.
  uint32_t Code(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | Bits(1);
    return v;
  }
  // Code lengths are 7, 8 or 9 bits, so bits are added until the value falls in a range of that
  // length. Code 00110001 begins with 0x18, too large for the 7-bit range; the eighth bit makes
  // 0x31, which is byte 1.
  int FixedSymbol() {
    uint32_t c = Code(7);
    if (c <= 0x17) return static_cast<int>(256 + c);
    c = c << 1 | Bits(1);
    if (c >= 0x30 && c <= 0xBF) return static_cast<int>(c - 0x30);
    if (c >= 0xC0 && c <= 0xC7) return static_cast<int>(280 + c - 0xC0);
    c = c << 1 | Bits(1);
    return static_cast<int>(144 + c - 0x190);
  }
  bool FixedBlock(std::string& out) {
    static constexpr int kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    for (;;) {
      if (bit_ > 8 * in_.size()) return false;
      const int s = FixedSymbol();
      if (s < 256) {
        out.push_back(static_cast<char>(s));
        continue;
      }
      if (s == 256) return true;
      if (s > 285) return false;
      const int l = s - 257;
      // From the ninth length code on, the extra bits grow by one every four codes. Symbol 265
      // gives l = 8: one extra bit on base 11, so length 11 or 12. The last code is a plain 258.
      const int extra = l < 8 || l == 28 ? 0 : (l - 4) / 4;
      const int length = kLengthBase[l] + static_cast<int>(Bits(extra));
      const int d = static_cast<int>(Code(5));
      if (d > 29) return false;
      const int dextra = d < 2 ? 0 : (d - 2) / 2;
      // Two distance codes share each count of extra bits. For d = 4 there is one extra bit and
      // the base is 5, so it covers distances 5 and 6.
      const int dbase = d < 4 ? d + 1 : (((d & 1) + 2) << dextra) + 1;
      const int distance = dbase + static_cast<int>(Bits(dextra));
      if (distance > static_cast<int>(out.size()) || distance > 32768) return false;
      // Copies byte by byte because the source may overlap what is being written: distance 1
      // repeats the last byte.
      for (int i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    }
  }

  const std::string& in_;
  size_t bit_ = 0;
};

// The picture's scan lines as the PNG holds them: filter 0, then RGB.
std::string ScanLines(const hosts::Picture& p) {
  std::string raw;
  for (int y = 0; y < p.height; ++y) {
    raw.push_back('\0');
    for (int x = 0; x < p.width; ++x) {
      const uint32_t rgb = p.Rgb(x, y);
      raw += {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8 & 0xFF), static_cast<char>(rgb & 0xFF)};
    }
  }
  return raw;
}

hosts::Picture Filled(int width, int height, uint32_t (*colour)(int x, int y)) {
  hosts::Picture p{width, height, hosts::PixelFormat::kArgb8888, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(hosts::PackPixel(colour(x, y), p.format));
  return p;
}

// The generator has a fixed seed, so every run of the program draws the same sequence; the
// position is ignored.
uint32_t Noise(int, int) {
  static std::mt19937 random(20260305);
  return random() & 0xFFFFFF;
}

// The pixels of each picture come back from the file, whatever the picture
// (repeats longer than a match, repeats farther back than the window, noise
// that does not compress), and a picture that repeats itself is stored small.
TEST(Png, EveryKindOfPictureComesBack) {
  // Runs through all 256 codes. Attributes stay below 128, so the blink bit is never set and no
  // glyph can be hidden.
  const hosts::TextScreen title_screen = [] {
    hosts::TextScreen s;
    for (int i = 0; i < pc::kPageCells; ++i) {
      s.cells[2 * i] = static_cast<uint8_t>(i % 256);
      s.cells[2 * i + 1] = static_cast<uint8_t>(i * 7 % 128);
    }
    return s;
  }();
  const struct {
    const char* what;
    hosts::Picture picture;
    double most;  // of the scan lines' size, at most; 0: no bound
  } cases[] = {
      {"one pixel", Filled(1, 1, [](int, int) { return 0x123456u; }), 0},
      {"one colour", Filled(300, 200, [](int, int) { return 0x0000AAu; }), 0.01},
      {"stripes", Filled(97, 61, [](int x, int y) { return (x / 3 + y) % 2 ? 0xFFFFFFu : 0xAA0000u; }), 0.1},
      {"rows wider than the window", Filled(12000, 3, [](int x, int) { return x * 2654435761u & 0xFFFFFF; }), 0},
      {"noise, in more than one stored block", Filled(160, 160, Noise), 1.01},
      {"every glyph", hosts::Render(title_screen, hosts::Look::kVga), 0.5},
      {"the icon", hosts::MakeIcon(8), 0.05},
  };
  for (const auto& c : cases) {
    // Size matters in two rows: the noise makes 160 * 481 = 76960 bytes, over the 65535 a stored
    // block can hold, and the wide rows are 36001 bytes each, so a repeat of the row above lies
    // beyond the 32768-byte window.
    const std::string png = hosts::EncodePng(c.picture);
    const std::vector<Chunk> chunks = Chunks(png);
    ASSERT_EQ(chunks.size(), 3u) << c.what;
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(BigEndian(chunks[0].data, 0), static_cast<uint32_t>(c.picture.width)) << c.what;
    EXPECT_EQ(BigEndian(chunks[0].data, 4), static_cast<uint32_t>(c.picture.height)) << c.what;
    // Eight bits a channel, colour type RGB, and zeros for compression, filter and interlace. The
    // explicit length keeps the zero bytes in the string.
    EXPECT_EQ(chunks[0].data.substr(8), std::string("\x08\x02\x00\x00\x00", 5)) << c.what;
    ASSERT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    std::string raw;
    ASSERT_TRUE(Inflater(chunks[1].data).Inflate(raw)) << c.what;
    const std::string want = ScanLines(c.picture);
    EXPECT_TRUE(raw == want) << c.what << ": the pixels differ";
    if (c.most > 0) {
      EXPECT_LE(static_cast<double>(chunks[1].data.size()), c.most * static_cast<double>(want.size())) << c.what;
    }
  }
}

TEST(Png, SmallPictureInBothPixelFormats) {
  // The signature and IHDR made independently with Python's binascii.crc32.
  const std::string head(
      "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x02\x08\x02\x00"
      "\x00\x00\xFD\xD4\x9A\x73",
      33);
  const std::string iend("\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82", 12);
  const std::string lines("\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\x00\xFF\x12\x34\x56", 14);
  // The file holds RGB whatever the layout in memory, so both formats must give the same bytes.
  for (auto format : {hosts::PixelFormat::kArgb8888, hosts::PixelFormat::kRgba32}) {
    hosts::Picture p{2, 2, format, {}};
    for (uint32_t rgb : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0x123456u}) p.pixels.push_back(hosts::PackPixel(rgb, format));
    const std::string png = hosts::EncodePng(p);
    EXPECT_EQ(png.substr(0, 33), head);
    EXPECT_EQ(png.substr(png.size() - 12), iend);
    const std::vector<Chunk> chunks = Chunks(png);
    ASSERT_EQ(chunks.size(), 3u);
    std::string raw;
    ASSERT_TRUE(Inflater(chunks[1].data).Inflate(raw));
    EXPECT_EQ(raw, lines);
  }
}

}  // namespace
