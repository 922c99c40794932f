#pragma once
// Writes unformatted result files the way the public flow and transport
// programs do, in any of the three record layouts:
//   0  records written back to back (a "transparent" or stream file);
//   1  each record between two 4-byte markers that hold its length;
//   2  a first byte 0xFD, then each record with a header of 1 to 4 bytes
//      (length shifted left by 2, the count of further header bytes in the
//      two low bits, least significant byte first) and a trailer of 1 to 4
//      bytes holding the record's length plus its header size (shifted left
//      by 2, most significant byte first).
// The logical records follow MODFLOW-96's ULASAV (one layer) and UBUDSV (all
// layers) and MT3D's concentration and mass records.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

namespace aqtest {

// The bytes of one unframed record, built field by field (little-endian).
class RecordBytes {
 public:
  RecordBytes& i32(int32_t value);
  RecordBytes& f32(float value);
  // A CHARACTER*16 field: padded with blanks, or cut, to 16 characters.
  RecordBytes& text16(std::string_view text);
  RecordBytes& floats(std::span<const float> values);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

class ResultFileWriter {
 public:
  ResultFileWriter(std::ostream& out, int layout);

  // ULASAV: KSTP, KPER, PERTIM, TOTIM, TEXT, NCOL, NROW, ILAY; then the layer.
  void layer_record(int32_t kstp, int32_t kper, float pertim, float totim, std::string_view text,
                    int32_t ncol, int32_t nrow, int32_t ilay, std::span<const float> values);
  // MT3D concentrations: NTRANS, KSTP, KPER, TIME, TEXT, NCOL, NROW, ILAY.
  void concentration_record(int32_t ntrans, int32_t kstp, int32_t kper, float time,
                            std::string_view text, int32_t ncol, int32_t nrow, int32_t ilay,
                            std::span<const float> values);
  // UBUDSV: KSTP, KPER, TEXT, NCOL, NROW, NLAY; then every layer.
  void budget_record(int32_t kstp, int32_t kper, std::string_view text, int32_t ncol, int32_t nrow,
                     int32_t nlay, std::span<const float> values);
  // MT3D masses: one integer, TIME, TEXT, NCOL, NROW, NLAY; then every layer.
  void mass_record(int32_t first, float time, std::string_view text, int32_t ncol, int32_t nrow,
                   int32_t nlay, std::span<const float> values);

  // One record with this content in the writer's layout.
  void record(std::span<const uint8_t> content);

 private:
  std::ostream& out_;
  int layout_;
};

// Whole result files of a model of ncol x nrow x nlay cells, as a run of
// the flow program leaves them, values from value(column, row, layer, kstp,
// kper).
using CellValue = std::function<float(int j, int i, int k, int kstp, int kper)>;
struct GridSize {
  int ncol = 0, nrow = 0, nlay = 0;
};
// A head (or drawdown) file: one record per layer for each (kstp, kper).
void Write_Head_File(const std::filesystem::path& path, int layout, GridSize grid,
                     const std::vector<std::pair<int, int>>& steps, const CellValue& value,
                     std::string_view text = "            HEAD");
// A budget file: one record of every layer for each label and (kstp, kper),
// values of the term from value(label, column, row, layer, kstp, kper);
// nlay_written other than 0 is the layer count the records claim.
using TermValue = std::function<float(std::string_view label, int j, int i, int k, int kstp, int kper)>;
void Write_Budget_File(const std::filesystem::path& path, int layout, GridSize grid,
                       const std::vector<std::pair<int, int>>& steps, const std::vector<std::string>& labels,
                       const TermValue& value, int nlay_written = 0);

// The header and trailer bytes that frame a layout-2 record of length bytes.
std::vector<uint8_t> Segmented_Header(uint32_t length);
std::vector<uint8_t> Segmented_Trailer(uint32_t length);

}  // namespace aqtest
