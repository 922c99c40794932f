/*
 * Builds the bytes of result-file records and frames them on a stream in one of three layouts.
 * Fields are gathered in a RecordBytes; the record methods pass a header and then its values as
 * two separate records to record(), the one place where framing is applied. The whole-file
 * functions at the end ask a callback for the value of each cell and feed those methods step by
 * step. Content and framing stay apart, so the same logical records come out in every layout.
 */
#include "support/result_files/result_file_writer.h"

#include <bit>
#include <fstream>

namespace aqtest {

// Shifting, rather than copying memory, puts the least significant byte first whatever the host's
// byte order: 258 becomes 02 01 00 00.
RecordBytes& RecordBytes::i32(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(u >> (8 * i)));
  return *this;
}

// Keeps the bit pattern instead of converting the number: 1.0f goes out as 00 00 80 3F.
RecordBytes& RecordBytes::f32(float value) { return i32(std::bit_cast<int32_t>(value)); }

// Blanks are added on the right only, so a label that is to stand right-aligned must bring its own
// leading blanks.
RecordBytes& RecordBytes::text16(std::string_view text) {
  for (size_t i = 0; i < 16; ++i) bytes_.push_back(static_cast<uint8_t>(i < text.size() ? text[i] : ' '));
  return *this;
}

RecordBytes& RecordBytes::floats(std::span<const float> values) {
  bytes_.reserve(bytes_.size() + 4 * values.size());
  for (float v : values) f32(v);
  return *this;
}

namespace {

// Finds the smallest n for which the shifted length, with n in its low bits, fits in n + 1 bytes.
// Length 63 gives 252 and needs none; length 64 gives 256 and needs one. The two low bits can hold
// a count up to 3, which covers lengths below 2^30.
int extra_header_bytes(uint32_t length) {
  const uint64_t v = uint64_t{length} << 2;
  int n = 0;
  while ((v | static_cast<uint64_t>(n)) >= (uint64_t{1} << (8 * (n + 1)))) ++n;
  return n;
}

}  // namespace

// Length 100 gives 400 with 1 in the low bits, 401 or 0x191, written as 91 01.
std::vector<uint8_t> Segmented_Header(uint32_t length) {
  const int n = extra_header_bytes(length);
  const uint64_t v = (uint64_t{length} << 2) | static_cast<uint64_t>(n);
  std::vector<uint8_t> header;
  for (int k = 0; k <= n; ++k) header.push_back(static_cast<uint8_t>(v >> (8 * k)));
  return header;
}

std::vector<uint8_t> Segmented_Trailer(uint32_t length) {
  // The total counts the header's bytes too, so the trailer can be longer than the header: length
  // 63 has a 1-byte header, but its total of 64 needs a 2-byte trailer, 01 01.
  const uint64_t total = uint64_t{length} + static_cast<uint64_t>(extra_header_bytes(length)) + 1;
  // Each limit is the largest total that fits in m bytes once two bits are given to the count,
  // 2^(8m - 2) - 1.
  const int m = total <= 63 ? 1 : total <= 16383 ? 2 : total <= 4194303 ? 3 : 4;
  const uint64_t w = (total << 2) | static_cast<uint64_t>(m - 1);
  std::vector<uint8_t> trailer;
  // Most significant byte first leaves the count bits in the file's very last byte of the record,
  // where a backward reader meets them first.
  for (int k = m - 1; k >= 0; --k) trailer.push_back(static_cast<uint8_t>(w >> (8 * k)));
  return trailer;
}

// The stream is held by reference and must outlive the writer. The leading byte belongs to the
// file, not to a record, so a layout-2 file takes one writer from its start.
ResultFileWriter::ResultFileWriter(std::ostream& out, int layout) : out_(out), layout_(layout) {
  if (layout_ == 2) out_.put(static_cast<char>(0xFD));
}

void ResultFileWriter::record(std::span<const uint8_t> content) {
  const auto length = static_cast<uint32_t>(content.size());
  auto put = [this](std::span<const uint8_t> bytes) {
    out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  if (layout_ == 1) {
    // Copied into a vector because the temporary RecordBytes ends with this statement, while the
    // marker is written twice. It counts the content alone, without the markers.
    const std::vector<uint8_t> marker = RecordBytes().i32(static_cast<int32_t>(length)).bytes();
    put(marker);
    put(content);
    put(marker);
  } else if (layout_ == 2) {
    put(Segmented_Header(length));
    put(content);
    put(Segmented_Trailer(length));
  } else {
    put(content);
  }
}

void ResultFileWriter::layer_record(int32_t kstp, int32_t kper, float pertim, float totim,
                                    std::string_view text, int32_t ncol, int32_t nrow, int32_t ilay,
                                    std::span<const float> values) {
  // The temporary lives until record() returns, so the span over its bytes stays valid. This
  // header is always 44 bytes; the number of values is not checked against ncol and nrow.
  record(RecordBytes().i32(kstp).i32(kper).f32(pertim).f32(totim).text16(text).i32(ncol).i32(nrow).i32(ilay).bytes());
  record(RecordBytes().floats(values).bytes());
}

void ResultFileWriter::concentration_record(int32_t ntrans, int32_t kstp, int32_t kper, float time,
                                            std::string_view text, int32_t ncol, int32_t nrow,
                                            int32_t ilay, std::span<const float> values) {
  record(RecordBytes().i32(ntrans).i32(kstp).i32(kper).f32(time).text16(text).i32(ncol).i32(nrow).i32(ilay).bytes());
  record(RecordBytes().floats(values).bytes());
}

void ResultFileWriter::budget_record(int32_t kstp, int32_t kper, std::string_view text, int32_t ncol,
                                     int32_t nrow, int32_t nlay, std::span<const float> values) {
  record(RecordBytes().i32(kstp).i32(kper).text16(text).i32(ncol).i32(nrow).i32(nlay).bytes());
  record(RecordBytes().floats(values).bytes());
}

void ResultFileWriter::mass_record(int32_t first, float time, std::string_view text, int32_t ncol,
                                   int32_t nrow, int32_t nlay, std::span<const float> values) {
  // As long as a budget header, 36 bytes, but the second field is a float here and an integer
  // there.
  record(RecordBytes().i32(first).f32(time).text16(text).i32(ncol).i32(nrow).i32(nlay).bytes());
  record(RecordBytes().floats(values).bytes());
}

namespace {

// Numbers cells from 1 with the column running fastest: for 3 columns and 2 rows, (1,1), (2,1),
// (3,1), (1,2) and so on as (column, row).
template <class Value>
std::vector<float> layer_values(const Value& value, GridSize g, int k, int kstp, int kper) {
  std::vector<float> l;
  l.reserve(std::size_t(g.ncol) * std::size_t(g.nrow));
  for (int i = 1; i <= g.nrow; ++i)
    for (int j = 1; j <= g.ncol; ++j) l.push_back(value(j, i, k, kstp, kper));
  return l;
}

}  // namespace

void Write_Head_File(const std::filesystem::path& path, int layout, GridSize g,
                     const std::vector<std::pair<int, int>>& steps, const CellValue& value, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  ResultFileWriter w(out, layout);
  for (auto [kstp, kper] : steps)
    for (int k = 1; k <= g.nlay; ++k)
      w.layer_record(kstp, kper, 1, 1, text, g.ncol, g.nrow, k, layer_values(value, g, k, kstp, kper));
}

void Write_Budget_File(const std::filesystem::path& path, int layout, GridSize g,
                       const std::vector<std::pair<int, int>>& steps, const std::vector<std::string>& labels,
                       const TermValue& value, int nlay_written) {
  std::ofstream out(path, std::ios::binary);
  ResultFileWriter w(out, layout);
  for (auto [kstp, kper] : steps)
    for (const std::string& label : labels) {
      std::vector<float> all;
      for (int k = 1; k <= g.nlay; ++k) {
        // Binds the label so that layer_values can call the term like a plain cell value.
        const auto term = [&](int j, int i, int kk, int ts, int sp) { return value(label, j, i, kk, ts, sp); };
        const std::vector<float> l = layer_values(term, g, k, kstp, kper);
        all.insert(all.end(), l.begin(), l.end());
      }
      // nlay_written changes only the number in the header; the values still cover g.nlay layers.
      w.budget_record(kstp, kper, label, g.ncol, g.nrow, nlay_written == 0 ? g.nlay : nlay_written, all);
    }
}

}  // namespace aqtest
