/*
 * Handles the bytes around the records of a binary result file. Probe_Layout decides from the
 * first bytes which layout a file has; Begin_Record then moves a position past a record's leading
 * bytes and End_Record past its trailing ones. For the segmented layout both must get the same
 * RecordFrame, since the trailer is checked against the length taken from the header.
 * ResultByteFile supplies the bytes and fills with zeros beyond the end of the file.
 */
#include "aquon32/results/record_layouts.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace aq {

bool ResultByteFile::open(const std::filesystem::path& path) {
  stream_.close();
  // Error flags of an earlier file would otherwise stay set on the stream.
  stream_.clear();
  size_ = 0;
  stream_.open(path, std::ios::binary);
  if (!stream_.is_open()) return false;
  stream_.seekg(0, std::ios::end);
  const auto end = stream_.tellg();
  if (end < 0) {
    stream_.close();
    return false;
  }
  size_ = static_cast<int64_t>(end);
  return true;
}

// False means the stream failed inside the file; running past the end is not an error. In a file
// of 100 bytes, 16 bytes from offset 90 give 10 real bytes, 6 zeros and true.
bool ResultByteFile::read(int64_t offset, std::span<uint8_t> out) {
  if (offset < 0 || offset >= size_ || out.empty()) {
    std::fill(out.begin(), out.end(), uint8_t{0});
    return true;
  }
  const int64_t available = std::min<int64_t>(static_cast<int64_t>(out.size()), size_ - offset);
  // An earlier failed read would make the seek fail as well.
  stream_.clear();
  stream_.seekg(offset);
  stream_.read(reinterpret_cast<char*>(out.data()), available);
  // Whatever was not read is zero; a large read is not written twice.
  const int64_t got = std::max<int64_t>(stream_.gcount(), 0);
  std::fill(out.begin() + got, out.end(), uint8_t{0});
  return got == available;
}

uint8_t ResultByteFile::byte_at(int64_t offset) {
  uint8_t b = 0;
  read(offset, std::span<uint8_t>(&b, 1));
  return b;
}

// Bit 0 is the lowest: 6 gives false, true, true, false. A value outside 0 to 15 clears all four.
void Decode_Length_Nibble(int value, std::array<bool, 4>& bits) {
  for (int i = 0; i < 4; ++i) bits[i] = value >= 0 && value <= 15 && ((value >> i) & 1) != 0;
}

namespace {

// A framing byte, decoded nibble by nibble, low nibble first.
uint32_t decoded_byte(uint8_t b) {
  uint32_t value = 0;
  std::array<bool, 4> bits{};
  for (int nibble = 0; nibble < 2; ++nibble) {
    // For 0x2A the low nibble gives 10 and the high one 32, together 42: the byte itself.
    Decode_Length_Nibble((b >> (4 * nibble)) & 0x0F, bits);
    for (int i = 0; i < 4; ++i)
      if (bits[i]) value |= 1u << (4 * nibble + i);
  }
  return value;
}

}  // namespace

// The two lowest bits of a size field are not part of the size, which leaves 6, 14 and 22 bits in
// one, two and three bytes; hence the limits 63, 16383 and 4194303.
int32_t Segmented_Trailer_Size(int64_t total) {
  if (total <= 63) return 1;
  if (total <= 16383) return 2;
  if (total <= 4194303) return 3;
  return 4;
}

// Leaves position at the first data byte. The frame is filled for the segmented layout only.
void Begin_Record(ResultByteFile& file, int64_t& position, RecordFrame& frame, int16_t layout) {
  if (layout == LAYOUT_MARKERS) {
    position += 4;
  } else if (layout == LAYOUT_SEGMENTED) {
    std::array<uint8_t, 4> head{};
    file.read(position, std::span<uint8_t>(head.data(), 4));
    const uint32_t b0 = decoded_byte(head[0]);
    // The two lowest bits of the first byte tell how many more length bytes follow, least
    // significant first. Bytes 0x91 0x01 give n = 1 and v = 401, so Length is 100 and the trailer,
    // for a total of 102, has 2 bytes.
    const int n = static_cast<int>(b0 % 4);
    uint32_t v = b0;
    for (int k = 1; k <= n; ++k) v |= decoded_byte(head[k]) << (8 * k);
    position += 1 + n;
    frame.Length = static_cast<int32_t>(v >> 2);
    frame.ExtraHeaderBytes = n;
    frame.TrailerBytes = Segmented_Trailer_Size(int64_t{frame.Length} + n + 1);
  }
}

void End_Record(ResultByteFile& file, int64_t& position, const RecordFrame& frame, int16_t layout,
                bool& ok) {
  ok = true;
  if (layout == LAYOUT_MARKERS) {
    position += 4;
  } else if (layout == LAYOUT_SEGMENTED) {
    // Keeps a frame with an unset or wrong trailer size within the four-byte buffer.
    const int m = std::clamp(frame.TrailerBytes, 1, 4);
    std::array<uint8_t, 4> tail{};
    file.read(position, std::span<uint8_t>(tail.data(), static_cast<size_t>(m)));
    // Most significant byte first: the last trailer byte is the least significant.
    uint64_t w = 0;
    for (int i = 0; i < m; ++i) w = (w << 8) | decoded_byte(tail[i]);
    // The trailer counts the header bytes too: for Length 100 with one extra byte, 0x01 0x99 gives
    // 409, and 409 >> 2 is the expected 102. On a mismatch the position still moves on.
    if ((w >> 2) != static_cast<uint64_t>(int64_t{frame.Length} + frame.ExtraHeaderBytes + 1))
      ok = false;
    position += m;
  }
}

// For the segmented layout the answer is valid only after Begin_Record has filled the frame.
int64_t Trailer_Bytes(const RecordFrame& frame, int16_t layout) {
  if (layout == LAYOUT_MARKERS) return 4;
  if (layout == LAYOUT_SEGMENTED) return frame.TrailerBytes;
  return 0;
}

namespace {

// The word must be given in capitals, as only the file's bytes are folded. The window has to lie
// within the probe bytes; this is not checked.
bool window_reads(std::span<const uint8_t, PROBE_BYTES> b, int first, std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    unsigned char c = b[static_cast<size_t>(first) + i];
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (c != static_cast<unsigned char>(word[i])) return false;
  }
  return true;
}

bool no_zero_byte(std::span<const uint8_t, PROBE_BYTES> b, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (b[static_cast<size_t>(i)] == 0) return false;
  return true;
}

bool interbed_text_at(std::span<const uint8_t, PROBE_BYTES> b, int first) {
  return window_reads(b, first, "   CRITICAL HEAD") || window_reads(b, first, "      COMPACTION") ||
         window_reads(b, first, "      SUBSIDENCE");
}

// Whether the kind's header text stands where the layout (0 or 1) puts it.
bool kind_found(ResultKind kind, std::span<const uint8_t, PROBE_BYTES> b, int shift) {
  // A shift of 4 allows for the leading marker that Begin_Record skips. The farthest byte looked
  // at is index 35, for example the last letter of HEAD at 28 + 4.
  switch (kind) {
    case ResultKind::Head: return window_reads(b, 28 + shift, "HEAD");
    case ResultKind::Drawdown: return window_reads(b, 24 + shift, "DRAWDOWN");
    case ResultKind::Concentration: return window_reads(b, 16 + shift, "CONCENTRATION");
    case ResultKind::Mass: return window_reads(b, 15 + shift, "MASS");
    // Budget labels vary, so the test is just that the 16 label bytes hold no zero.
    case ResultKind::Budget: return no_zero_byte(b, 8 + shift, 23 + shift);
    case ResultKind::Interbed: return interbed_text_at(b, 16 + shift);
  }
  return false;
}

}  // namespace

int16_t Probe_Layout(ResultKind kind, std::span<const uint8_t, PROBE_BYTES> first_bytes) {
  // Tested first, since this byte settles the layout whatever the kind.
  if (first_bytes[0] == 0xFD) return LAYOUT_SEGMENTED;
  if (kind_found(kind, first_bytes, 0)) return LAYOUT_PLAIN;
  if (kind_found(kind, first_bytes, 4)) return LAYOUT_MARKERS;
  return LAYOUT_UNSUPPORTED;
}

int16_t Probe_Layout(ResultKind kind, const std::filesystem::path& path) {
  ResultByteFile file;
  // A file that cannot be opened gives the same answer as an unknown layout. So does an empty one,
  // because its probe bytes are all zero and match no kind.
  if (!file.open(path)) return LAYOUT_UNSUPPORTED;
  std::array<uint8_t, PROBE_BYTES> first{};
  if (!file.read(0, first)) return LAYOUT_UNSUPPORTED;
  return Probe_Layout(kind, std::span<const uint8_t, PROBE_BYTES>(first));
}

int16_t Probe_Head_Layout(const std::filesystem::path& path) {
  return Probe_Layout(ResultKind::Head, path);
}
int16_t Probe_Drawdown_Layout(const std::filesystem::path& path) {
  return Probe_Layout(ResultKind::Drawdown, path);
}
int16_t Probe_Concentration_Layout(const std::filesystem::path& path) {
  return Probe_Layout(ResultKind::Concentration, path);
}
int16_t Probe_Mass_Layout(const std::filesystem::path& path) {
  return Probe_Layout(ResultKind::Mass, path);
}
int16_t Probe_Budget_Layout(const std::filesystem::path& path) {
  return Probe_Layout(ResultKind::Budget, path);
}
int16_t Probe_Interbed_Layout(const std::filesystem::path& path) {
  return Probe_Layout(ResultKind::Interbed, path);
}

}  // namespace aq
