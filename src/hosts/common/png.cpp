/*
 * Builds the bytes of a PNG in memory: the signature, then the IHDR, IDAT and IEND chunks, each
 * closed by its CRC. EncodePng lays the pixels out in rows, Zlib compresses them both as one
 * Huffman block and as stored blocks and keeps the shorter, and PutChunk frames the result. Each
 * step appends to a string, so the order of calls is the order of bytes in the file. BitWriter may
 * hold back part of a byte, so its string is complete only after Flush.
 */
#include "hosts/common/png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace hosts {

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Starting at from lets PutChunk cover the type and data where they lie, leaving out the length
// before them.
uint32_t Crc32(const std::string& bytes, size_t from) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    c = kCrcTable[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

// The lone byte 97 gives a = 98 and b = 98, so 0x00620062; empty input gives 1.
uint32_t Adler32(const std::string& bytes) {
  uint32_t a = 1, b = 0;
  for (char ch : bytes) {
    // Without the cast, a signed char of 0x80 or more would be subtracted instead of added.
    a = (a + static_cast<uint8_t>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift & 0xFF));
}

// The length counts the data alone, while the CRC covers the type too, so even the empty IEND has
// one.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out += type;
  out += data;
  PutBigEndian(out, Crc32(out, start));
}

// Bits into bytes, least significant first, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // No bit of bits may be set at or above count, or it would be mixed into the values that follow.
  void Put(uint32_t bits, int count) {
    buffer_ |= static_cast<uint64_t>(bits) << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<char>(buffer_ & 0xFF));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // A Huffman code goes most significant bit first.
  void PutCode(uint32_t code, int length) {
    // Put sends the lowest bit first, so the code is mirrored: 0x30 in 8 bits (00110000) goes in
    // as 0x0C (00001100).
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= (code >> i & 1) << (length - 1 - i);
    Put(reversed, length);
  }
  // Fills the last byte with zero bits; without this, up to seven bits of the end-of-block code
  // would be lost.
  void Flush() {
    if (filled_ > 0) Put(0, 8 - filled_);
  }

 private:
  std::string& out_;
  uint64_t buffer_ = 0;
  // Bits waiting in buffer_, 0 to 7 between calls.
  int filled_ = 0;
};

// A literal or length symbol (0 to 287) in deflate's fixed Huffman code.
void PutFixedSymbol(BitWriter& bits, int symbol) {
  const auto s = static_cast<uint32_t>(symbol);
  if (s < 144) bits.PutCode(0x30 + s, 8);
  else if (s < 256) bits.PutCode(0x190 + s - 144, 9);
  else if (s < 280) bits.PutCode(s - 256, 7);
  else bits.PutCode(0xC0 + s - 280, 8);
}

// The first length and distance of each of deflate's codes, with the count of
// extra bits that follow the code.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Takes lengths 3 to 258 and distances 1 to 32768; the searches stop at the tables' first entries
// only because of these lower bounds. Length 20 at distance 100 becomes symbol 269 (base 19) with
// extra 1 in 2 bits, then distance code 13 (base 97) with extra 3 in 5 bits.
void PutMatch(BitWriter& bits, int length, int distance) {
  int l = 28;
  while (kLengthBase[l] > length) --l;
  PutFixedSymbol(bits, 257 + l);
  bits.Put(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  bits.PutCode(static_cast<uint32_t>(d), 5);
  bits.Put(static_cast<uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// One deflate block in the fixed Huffman code: each position takes the
// longest earlier match within the window that a chain of the last positions
// with the same three bytes offers, or else its byte as a literal.
std::string DeflateFixed(const std::string& raw) {
  constexpr int kWindow = 32768, kMinMatch = 3, kMaxMatch = 258, kChain = 64;
  constexpr int kHashBits = 15;
  std::vector<int> head(1 << kHashBits, -1);
  // Links each position to the one before it with the same hash, so a chain runs strictly
  // backwards and ends at -1.
  std::vector<int> previous(raw.size(), -1);
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(raw[i]); };
  // The mask drops the first byte's top three bits, so different triples can share a slot; the
  // search therefore compares candidates from their first byte.
  const auto hash = [&](size_t i) {
    return ((byte(i) << 10) ^ (byte(i + 1) << 5) ^ byte(i + 2)) & ((1 << kHashBits) - 1);
  };
  const auto insert = [&](size_t i) {
    // Fewer than three bytes are left, and the hash would read past the end.
    if (i + kMinMatch > raw.size()) return;
    const int h = hash(i);
    previous[i] = head[h];
    head[h] = static_cast<int>(i);
  };

  std::string out;
  BitWriter bits(out);
  bits.Put(1, 1);  // the last block
  bits.Put(1, 2);  // fixed Huffman codes
  size_t i = 0;
  while (i < raw.size()) {
    int best_length = 0, best_distance = 0;
    if (i + kMinMatch <= raw.size()) {
      const size_t limit = std::min(raw.size() - i, static_cast<size_t>(kMaxMatch));
      int candidate = head[hash(i)];
      for (int tries = 0; candidate >= 0 && tries < kChain; ++tries, candidate = previous[candidate]) {
        const int distance = static_cast<int>(i) - candidate;
        // The rest of the chain lies further back still.
        if (distance > kWindow) break;
        // A match may run into the bytes it is producing: "aaaa" becomes one literal and a match
        // of length 3 at distance 1.
        size_t length = 0;
        while (length < limit && raw[candidate + length] == raw[i + length]) ++length;
        // Strictly longer, so that among equals the nearest stays, which never needs more extra
        // bits.
        if (static_cast<int>(length) > best_length) {
          best_length = static_cast<int>(length);
          best_distance = distance;
          if (length == limit) break;
        }
      }
    }
    if (best_length >= kMinMatch) {
      PutMatch(bits, best_length, best_distance);
      // The covered positions are entered too, so that later matches can start inside this one.
      for (int k = 0; k < best_length; ++k) insert(i + k);
      i += best_length;
    } else {
      PutFixedSymbol(bits, byte(i));
      insert(i);
      ++i;
    }
  }
  PutFixedSymbol(bits, 256);  // end of block
  bits.Flush();
  return out;
}

// Stored (uncompressed) deflate blocks, for what does not compress.
std::string DeflateStored(const std::string& raw) {
  constexpr size_t kMaxBlock = 65535;
  std::string out;
  size_t pos = 0;
  // Runs once even for empty input, which still needs a final block.
  do {
    const size_t len = std::min(kMaxBlock, raw.size() - pos);
    const bool last = pos + len == raw.size();
    out.push_back(last ? '\x01' : '\x00');
    const auto n = static_cast<uint16_t>(len);
    // The format repeats the length inverted as a check; 70000 bytes make blocks of 65535 and
    // 4465.
    const auto inverted = static_cast<uint16_t>(~n);
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(inverted & 0xFF));
    out.push_back(static_cast<char>(inverted >> 8));
    out.append(raw, pos, len);
    pos += len;
  } while (pos < raw.size());
  return out;
}

// A zlib stream: the compressed form, or the stored one when that is shorter.
std::string Zlib(const std::string& raw) {
  std::string deflated = DeflateFixed(raw);
  std::string stored = DeflateStored(raw);
  std::string out = {'\x78', '\x01'};
  out += deflated.size() < stored.size() ? deflated : stored;
  // The checksum is of the uncompressed bytes, whichever form was kept.
  PutBigEndian(out, Adler32(raw));
  return out;
}

}  // namespace

std::string EncodePng(const Picture& picture) {
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(picture.width));
  PutBigEndian(header, static_cast<uint32_t>(picture.height));
  // A braced list keeps the zero bytes, at which a plain string literal would end.
  header += {'\x08', '\x02', '\x00', '\x00', '\x00'};  // 8 bits, RGB, deflate, no filter, no interlace

  std::string raw;
  // One filter byte and three colour bytes a pixel: 640 x 400 takes 400 * 1921 = 768400 bytes.
  raw.reserve(static_cast<size_t>(picture.height) * (1 + 3 * static_cast<size_t>(picture.width)));
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back('\0');  // filter: none
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t rgb = picture.Rgb(x, y);
      raw.push_back(static_cast<char>(rgb >> 16 & 0xFF));
      raw.push_back(static_cast<char>(rgb >> 8 & 0xFF));
      raw.push_back(static_cast<char>(rgb & 0xFF));
    }
  }

  std::string out = "\x89PNG\r\n\x1a\n";
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", Zlib(raw));
  PutChunk(out, "IEND", "");
  return out;
}

bool WritePng(const std::string& path, const Picture& picture) {
  std::ofstream file(path, std::ios::binary);
  const std::string png = EncodePng(picture);
  file.write(png.data(), static_cast<std::streamsize>(png.size()));
  // A failed open or write leaves the stream in a failed state, so one test at the end covers them
  // all; flushing first brings out errors that the destructor would not report.
  return static_cast<bool>(file.flush());
}

}  // namespace hosts
