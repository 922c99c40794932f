#pragma once
// The three record layouts in which the flow and transport programs write
// their unformatted result files, depending on the compiler that built them:
//   0  records follow each other with no framing;
//   1  a 4-byte marker before and after every record;
//   2  the file starts with the byte 0xFD and every record has a header of
//      1 to 4 bytes and a trailer of 1 to 4 bytes ("segmented" records).
// This module reads the framing and detects the layout of a file; the
// readers in result_file.h and laheyin95.h walk the records with it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace aq {

inline constexpr int16_t LAYOUT_UNSUPPORTED = -1;
inline constexpr int16_t LAYOUT_PLAIN = 0;
inline constexpr int16_t LAYOUT_MARKERS = 1;
inline constexpr int16_t LAYOUT_SEGMENTED = 2;

// The file kinds, each with its own header record and layout probe.
enum class ResultKind { Head, Drawdown, Interbed, Concentration, Budget, Mass };

// A file opened for reading by byte offset (0-based). Bytes beyond the end of
// the file read as 0 and never touch memory past the caller's buffer.
class ResultByteFile {
 public:
  bool open(const std::filesystem::path& path);
  bool is_open() const { return stream_.is_open(); }
  int64_t size() const { return size_; }
  // Copies bytes [offset, offset + out.size()) into out; the part beyond the
  // end of the file is zero. Returns false on a read error.
  bool read(int64_t offset, std::span<uint8_t> out);
  uint8_t byte_at(int64_t offset);

 private:
  std::ifstream stream_;
  int64_t size_ = 0;
};

// The frame of the current layout-2 record.
struct RecordFrame {
  int32_t Length = 0;            // L: data bytes
  int32_t ExtraHeaderBytes = 0;  // n: header bytes after the first
  int32_t TrailerBytes = 0;      // m
};

// Size of a layout-2 trailer for a record of data length plus header size.
int32_t Segmented_Trailer_Size(int64_t total);

// Positions at the data of the next record (position is a 0-based offset).
void Begin_Record(ResultByteFile& file, int64_t& position, RecordFrame& frame, int16_t layout);
// Passes the trailer of the record whose data ends at position; ok becomes
// false when a layout-2 trailer does not hold the record's size.
void End_Record(ResultByteFile& file, int64_t& position, const RecordFrame& frame, int16_t layout,
                bool& ok);
// Number of framing bytes that follow a record's data (without reading them).
int64_t Trailer_Bytes(const RecordFrame& frame, int16_t layout);

// bits[0..3] := bits 0..3 of value (0..15); a value outside 0..15 clears all.
void Decode_Length_Nibble(int value, std::array<bool, 4>& bits);

// Layout probes: the layout code of the file's first 61 bytes for each kind
// (bytes beyond the end of a shorter file count as 0).
inline constexpr int PROBE_BYTES = 61;
int16_t Probe_Layout(ResultKind kind, std::span<const uint8_t, PROBE_BYTES> first_bytes);
// The layout code of the file at path; -1 when it cannot be read.
int16_t Probe_Layout(ResultKind kind, const std::filesystem::path& path);

int16_t Probe_Head_Layout(const std::filesystem::path& path);
int16_t Probe_Drawdown_Layout(const std::filesystem::path& path);
int16_t Probe_Concentration_Layout(const std::filesystem::path& path);
int16_t Probe_Mass_Layout(const std::filesystem::path& path);
int16_t Probe_Budget_Layout(const std::filesystem::path& path);
int16_t Probe_Interbed_Layout(const std::filesystem::path& path);

}  // namespace aq
