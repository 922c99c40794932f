/*
 * Opens a binary result file, indexes its records once and then serves searches and layer reads
 * from that index. open probes the framing and hands over to open_as, which records the file's
 * size and time, opens it and lets index_records walk it. find scans the index from the front
 * under the order rules of the file kind, and read_layer uses the offsets of the record found to
 * fetch one layer. The offsets rest on the grid given at opening, so a different grid or a
 * rewritten file needs a new open, which is_open_for detects.
 */
#include "aquon32/results/result_file.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>

#include "aquon32/core/number_forms.h"

namespace aq {

namespace {

// Builds the value from its lowest byte up, whatever the byte order of the machine: bytes 1, 2, 0,
// 0 give 1 + 2 * 256 = 513. Each byte is widened to unsigned first, so the shift by 24 cannot run
// into a sign bit.
int32_t int32_at(const uint8_t* p) {
  const uint32_t u = uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                     (uint32_t{p[3]} << 24);
  return static_cast<int32_t>(u);
}

float float_at(const uint8_t* p) { return std::bit_cast<float>(static_cast<uint32_t>(int32_at(p))); }

void text_at(const uint8_t* p, std::array<char, 16>& text) {
  std::memcpy(text.data(), p, text.size());
}

// The buffer must hold Header_Size(kind) bytes, as the offsets are fixed for each kind. Fields
// that a kind lacks keep their zero defaults.
ResultHeader parse_header(ResultKind kind, const uint8_t* b) {
  ResultHeader h;
  switch (kind) {
    case ResultKind::Head:
    case ResultKind::Drawdown:
    case ResultKind::Interbed:
      h.KSTP = int32_at(b);
      h.KPER = int32_at(b + 4);
      h.PERTIM = float_at(b + 8);
      h.TOTIM = float_at(b + 12);
      text_at(b + 16, h.TEXT);
      h.NCOL = int32_at(b + 32);
      h.NROW = int32_at(b + 36);
      h.ILAY = int32_at(b + 40);
      break;
    case ResultKind::Concentration:
      h.NTRANS = int32_at(b);
      h.KSTP = int32_at(b + 4);
      h.KPER = int32_at(b + 8);
      h.TIME = float_at(b + 12);
      text_at(b + 16, h.TEXT);
      h.NCOL = int32_at(b + 32);
      h.NROW = int32_at(b + 36);
      h.ILAY = int32_at(b + 40);
      break;
    case ResultKind::Budget:
      h.KSTP = int32_at(b);
      h.KPER = int32_at(b + 4);
      text_at(b + 8, h.TEXT);
      h.NCOL = int32_at(b + 24);
      h.NROW = int32_at(b + 28);
      h.NLAY = int32_at(b + 32);
      break;
    case ResultKind::Mass:
      h.NTRANS = int32_at(b);
      h.TIME = float_at(b + 4);
      text_at(b + 8, h.TEXT);
      h.NCOL = int32_at(b + 24);
      h.NROW = int32_at(b + 28);
      h.NLAY = int32_at(b + 32);
      break;
  }
  return h;
}

bool ordered_by_time(ResultKind kind) {
  return kind == ResultKind::Concentration || kind == ResultKind::Mass;
}

}  // namespace

// 44 is four 4-byte fields, 16 characters of text and three more fields; 36 has two fields before
// the text instead of four.
int Header_Size(ResultKind kind) { return Holds_All_Layers(kind) ? 36 : 44; }

bool Holds_All_Layers(ResultKind kind) {
  return kind == ResultKind::Budget || kind == ResultKind::Mass;
}

float Through_Text(float value) {
  const std::string text = signed_text(value);
  // from_chars does not skip blanks, so parsing starts at the first other character. If nothing
  // can be parsed, back still holds the value passed in.
  const size_t first = text.find_first_not_of(' ');
  float back = value;
  if (first != std::string::npos) std::from_chars(text.data() + first, text.data() + text.size(), back);
  return back;
}

ResultFile::OpenStatus ResultFile::open(const std::filesystem::path& path, ResultKind kind, int ncol,
                                        int nrow, int nlay, bool read_unsupported_as_plain) {
  int16_t layout = Probe_Layout(kind, path);
  bool as_plain = false;
  if (layout == LAYOUT_UNSUPPORTED && read_unsupported_as_plain) {
    layout = LAYOUT_PLAIN;
    as_plain = true;
  }
  const OpenStatus status = open_as(path, kind, ncol, nrow, nlay, layout);
  // Set only after open_as, because open_as begins with close, which clears the flag.
  read_as_plain_ = as_plain && status == OpenStatus::Opened;
  return status;
}

ResultFile::OpenStatus ResultFile::open_as(const std::filesystem::path& path, ResultKind kind,
                                           int ncol, int nrow, int nlay, int16_t layout) {
  close();
  kind_ = kind;
  ncol_ = ncol;
  nrow_ = nrow;
  nlay_ = nlay;
  std::error_code ec;
  // The stamp is taken before the file is opened and indexed. If a run rewrites the file in
  // between, the stamp is the older one and is_open_for asks for a new open.
  stamp_size_ = std::filesystem::file_size(path, ec);
  stamp_time_ = std::filesystem::last_write_time(path, ec);
  // Comes before the layout test: a file that cannot be read also probes as unsupported, and must
  // be reported as missing.
  if (!file_.open(path)) return OpenStatus::Missing;
  if (layout != LAYOUT_PLAIN && layout != LAYOUT_MARKERS && layout != LAYOUT_SEGMENTED) {
    close();
    return OpenStatus::Unsupported;
  }
  path_ = path;
  layout_ = layout;
  index_records();
  return OpenStatus::Opened;
}

void ResultFile::close() {
  file_ = ResultByteFile();
  path_.clear();
  read_as_plain_ = false;
  records_.clear();
  layout_ = LAYOUT_UNSUPPORTED;
}

bool ResultFile::is_open_for(const std::filesystem::path& path, ResultKind kind, int ncol,
                             int nrow, int nlay) const {
  if (!(file_.is_open() && path_ == path && kind_ == kind && ncol_ == ncol && nrow_ == nrow &&
        (!Holds_All_Layers(kind) || nlay_ == nlay)))
    return false;
  std::error_code size_error, time_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  const auto time = std::filesystem::last_write_time(path, time_error);
  if (size_error || time_error) return true;
  return size == stamp_size_ && time == stamp_time_;
}

void ResultFile::index_records() {
  records_.clear();
  // A negative dimension could make the data size negative and move the walk backwards. Zero is
  // allowed and gives empty data records.
  if (ncol_ < 0 || nrow_ < 0 || (Holds_All_Layers(kind_) && nlay_ < 0)) return;
  const int header_size = Header_Size(kind_);
  // Starting the product with a 64-bit 4 keeps it from overflowing: 30000 columns by 30000 rows
  // need 3,600,000,000 bytes.
  const int64_t layer_bytes = int64_t{4} * ncol_ * nrow_;
  const int64_t data_bytes = Holds_All_Layers(kind_) ? layer_bytes * nlay_ : layer_bytes;
  const int64_t length = file_.size();
  std::array<uint8_t, 44> header{};
  // Skips the single byte that opens a segmented file.
  int64_t position = layout_ == LAYOUT_SEGMENTED ? 1 : 0;
  // Every pass moves past at least one header, so the walk always ends.
  while (position < length) {
    RecordFrame frame;
    Begin_Record(file_, position, frame, layout_);
    file_.read(position, std::span<uint8_t>(header.data(), static_cast<size_t>(header_size)));
    position += header_size;
    bool ok = true;
    End_Record(file_, position, frame, layout_, ok);
    // A header record that ends at or beyond the end of the file has no data.
    if (position >= length) break;

    ResultRecord record;
    record.header = parse_header(kind_, header.data());
    record.header_trailer_ok = ok;
    const ResultHeader& h = record.header;
    record.dimensions_match = h.NCOL == ncol_ && h.NROW == nrow_ &&
                              (!Holds_All_Layers(kind_) || h.NLAY == nlay_);
    if (!record.dimensions_match) {
      // Nothing behind it can be located with the model's dimensions.
      records_.push_back(record);
      break;
    }
    Begin_Record(file_, position, record.data_frame, layout_);
    record.data_start = position;
    // The data size comes from the model's grid, not from the frame, and the trailer is passed
    // unread. With 4-byte markers and 10 x 5 cells, the first header ends at 52, data_start is 56
    // and data_end is 56 + 200 + 4 = 260. data_end may lie beyond the file; read_layer refuses
    // such a record.
    position += data_bytes + Trailer_Bytes(record.data_frame, layout_);
    record.data_end = position;
    records_.push_back(record);
  }
}

bool ResultFile::record_beyond(const ResultHeader& h, const RecordQuery& q) const {
  if (ordered_by_time(kind_)) return h.TIME > q.TIME;
  // For a query of KPER 2 and KSTP 3, a record of KPER 2, KSTP 4 or of KPER 3, KSTP 1 is beyond,
  // but KPER 1, KSTP 9 is not.
  return h.KPER > q.KPER || (h.KPER == q.KPER && h.KSTP > q.KSTP);
}

bool ResultFile::record_matches(const ResultHeader& h, const RecordQuery& q) const {
  switch (kind_) {
    case ResultKind::Head:
    case ResultKind::Drawdown:
      return h.KSTP == q.KSTP && h.KPER == q.KPER && h.ILAY == q.layer;
    case ResultKind::Interbed:
      return h.KSTP == q.KSTP && h.KPER == q.KPER && h.text() == q.text &&
             (q.text == "      SUBSIDENCE" || h.ILAY == q.layer);
    case ResultKind::Budget:
      return h.KSTP == q.KSTP && h.KPER == q.KPER && h.text().find(q.text) != std::string_view::npos;
    case ResultKind::Concentration:
      // Times are compared exactly, so the query must carry the very float stored in the file, not
      // a rounded one.
      return h.TIME == q.TIME && h.ILAY == q.layer;
    case ResultKind::Mass:
      return h.TIME == q.TIME && h.text().find(q.text) != std::string_view::npos;
  }
  return false;
}

SearchResult ResultFile::find(const RecordQuery& query) const {
  for (size_t i = 0; i < records_.size(); ++i) {
    const ResultRecord& r = records_[i];
    // Tested first, since index_records stores a mismatching record as the last one, without data
    // offsets. When nothing is found, the index returned is that of the record that ended the
    // search, or the record count.
    if (!r.dimensions_match) return {SearchOutcome::DimensionsDiffer, i};
    if (record_beyond(r.header, query)) return {SearchOutcome::NotFound, i};
    if (record_matches(r.header, query)) return {SearchOutcome::Found, i};
  }
  return {SearchOutcome::NotFound, records_.size()};
}

LayerRead ResultFile::read_layer(const ResultRecord& record, int layer, std::span<float> layer_array,
                                 bool text_conversion) {
  LayerRead result;
  const size_t cells = static_cast<size_t>(ncol_) * static_cast<size_t>(nrow_);
  const int64_t layer_bytes = int64_t{4} * ncol_ * nrow_;
  if (!record.dimensions_match || layer_array.size() < cells) return result;
  if (record.data_end > file_.size()) return result;  // the record runs past the end
  int64_t offset = record.data_start;
  if (Holds_All_Layers(kind_)) {
    if (layer < 1 || layer > nlay_) return result;
    // Layers count from 1: with 200 bytes a layer, layer 3 starts 400 bytes into the data.
    offset += layer_bytes * (layer - 1);
  }
  if constexpr (std::endian::native == std::endian::little) {
    // The file's values are little-endian floats, as this machine's: the
    // layer goes straight into the array.
    const std::span<float> out = layer_array.first(cells);
    if (!file_.read(offset, std::span<uint8_t>(reinterpret_cast<uint8_t*>(out.data()), out.size_bytes())))
      return result;
    if (text_conversion)
      for (float& v : out) v = Through_Text(v);
  } else {
    buffer_.resize(static_cast<size_t>(layer_bytes));
    if (!file_.read(offset, buffer_)) return result;
    const uint8_t* p = buffer_.data();
    for (size_t i = 0; i < cells; ++i)
      layer_array[i] = text_conversion ? Through_Text(float_at(p + 4 * i)) : float_at(p + 4 * i);
  }
  result.copied = true;
  result.ok = true;
  // copied stays true when a trailer check fails, so a caller must look at ok as well. Mass reuses
  // the flag stored while indexing; the one-layer kinds read their data trailer here, right after
  // the layer.
  if (layout_ == LAYOUT_SEGMENTED) {
    if (kind_ == ResultKind::Mass) {
      result.ok = record.header_trailer_ok;
    } else if (kind_ != ResultKind::Budget) {
      int64_t position = record.data_start + layer_bytes;
      End_Record(file_, position, record.data_frame, layout_, result.ok);
    }
  }
  return result;
}

}  // namespace aq
