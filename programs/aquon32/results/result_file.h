#pragma once
// An open result file with the index of its logical records. Opening walks
// the file once, header record by header record, and keeps where each data
// record lies; every search and layer read afterwards uses that index, so a
// caller that reads every layer of every time step pays for one scan only.
// The searches keep the order rules of the one-record readers exactly: the
// records are visited from the start, and a record past the wanted one, a
// record whose dimensions differ from the model's, or the end of the file
// ends the search.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/results/record_layouts.h"

namespace aq {

// The fields of one header record; the kind decides which are present.
struct ResultHeader {
  int32_t NTRANS = 0;  // concentration only (the unused first field of a mass file)
  int32_t KSTP = 0;
  int32_t KPER = 0;
  float PERTIM = 0.0f;  // head, drawdown, interbed
  float TOTIM = 0.0f;   // head, drawdown, interbed
  float TIME = 0.0f;    // concentration, mass
  std::array<char, 16> TEXT{};
  int32_t NCOL = 0;
  int32_t NROW = 0;
  int32_t ILAY = 0;  // the layer (head, drawdown, interbed, concentration)
  int32_t NLAY = 0;  // the number of layers (budget, mass)

  std::string_view text() const { return std::string_view(TEXT.data(), TEXT.size()); }
};

// Size in bytes of the header record of a kind (44 or 36).
int Header_Size(ResultKind kind);
// Whether the kind's data record holds all layers (budget, mass) or one.
bool Holds_All_Layers(ResultKind kind);

struct ResultRecord {
  ResultHeader header;
  bool header_trailer_ok = true;  // layout 2: the header record's trailer is right
  bool dimensions_match = true;   // NCOL, NROW (and NLAY for budget and mass) are the model's
  int64_t data_start = 0;         // offset of the first data byte
  int64_t data_end = 0;           // offset after the data record and its trailer
  RecordFrame data_frame;
};

// What a search looks for. The kind decides which fields count:
//   head, drawdown     KSTP, KPER and layer
//   interbed           KSTP, KPER, TEXT equal to text, and layer unless the
//                      text is "      SUBSIDENCE"
//   budget             KSTP, KPER and a TEXT that contains text
//   concentration      TIME and layer
//   mass               TIME and a TEXT that contains text
struct RecordQuery {
  int32_t KSTP = 0;
  int32_t KPER = 0;
  float TIME = 0.0f;
  int32_t layer = 0;
  std::string text;
};

enum class SearchOutcome { Found, NotFound, DimensionsDiffer };

struct SearchResult {
  SearchOutcome outcome = SearchOutcome::NotFound;
  size_t record = 0;  // index into records() when found
};

struct LayerRead {
  bool copied = false;  // the layer array was filled
  bool ok = false;      // the success flag of the read (see Read_Layer)
};

class ResultFile {
 public:
  enum class OpenStatus { Opened, Missing, Unsupported };

  // Opens the file, probes its layout and indexes its records. A file whose
  // layout is not recognised is refused unless read_unsupported_as_plain is
  // set; then it is read as if it had no framing.
  OpenStatus open(const std::filesystem::path& path, ResultKind kind, int ncol, int nrow, int nlay,
                  bool read_unsupported_as_plain);
  // Opens and indexes a file whose layout (0, 1 or 2) the caller knows;
  // Unsupported for any other layout code.
  OpenStatus open_as(const std::filesystem::path& path, ResultKind kind, int ncol, int nrow,
                     int nlay, int16_t layout);
  void close();

  // Whether the file is open and indexed for this path, kind and grid, and
  // the file at path still has the size and modification time it had when
  // it was indexed (a new run rewrites it in place). A path that is gone
  // leaves the open file in use.
  bool is_open_for(const std::filesystem::path& path, ResultKind kind, int ncol, int nrow,
                   int nlay) const;
  // The layout was not recognised and the file is read as if unframed.
  bool read_as_plain() const { return read_as_plain_; }
  ResultKind kind() const { return kind_; }
  int16_t layout() const { return layout_; }
  int64_t size() const { return file_.size(); }
  const std::vector<ResultRecord>& records() const { return records_; }

  SearchResult find(const RecordQuery& query) const;

  // Reads one layer of a record into layer_array (NCOL values of row 1
  // first, then row 2, ...). For budget and mass, layer picks the layer
  // within the record; for the other kinds the record is one layer and
  // layer is not used. The array is left untouched unless the whole data
  // record lies inside the file, the layer lies inside the record and the
  // array holds NCOL x NROW values (a read error inside the file, which only
  // a file cut short since its opening gives, may leave it partly written:
  // the layer is read straight into it). With text_conversion, every value is
  // passed through its 7-digit decimal text first.
  // ok: head, drawdown, interbed and concentration give the check of the
  // data record's trailer, mass that of the header record's trailer, budget
  // is always ok (layouts 0 and 1 have nothing to check).
  LayerRead read_layer(const ResultRecord& record, int layer, std::span<float> layer_array,
                       bool text_conversion);

 private:
  void index_records();
  bool record_matches(const ResultHeader& h, const RecordQuery& q) const;
  bool record_beyond(const ResultHeader& h, const RecordQuery& q) const;

  ResultByteFile file_;
  std::filesystem::path path_;
  std::uintmax_t stamp_size_ = 0;
  std::filesystem::file_time_type stamp_time_{};
  bool read_as_plain_ = false;
  std::vector<uint8_t> buffer_;
  ResultKind kind_ = ResultKind::Head;
  int16_t layout_ = LAYOUT_UNSUPPORTED;
  int ncol_ = 0, nrow_ = 0, nlay_ = 0;
  std::vector<ResultRecord> records_;
};

// The value a 32-bit float reads back as from its signed text form (7
// significant digits).
float Through_Text(float value);

}  // namespace aq
