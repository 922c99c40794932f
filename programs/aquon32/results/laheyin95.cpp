/*
 * Reads one layer of a binary result file into the caller's array. Each reader turns its arguments
 * into a RecordQuery and a set of failure texts, and read_record_layer does the shared work: open
 * or reuse the file, find the record, copy the layer. Heads, drawdowns, concentrations and
 * interbed results put the layer into the query and pass 0 as the layer count. Budget terms and
 * masses leave the layer out of the query, pass NLAY, and pick the layer inside the record found
 * by its label.
 */
#include "aquon32/results/laheyin95.h"

#include "aquon32/core/number_forms.h"
#include "platform/ui.h"

namespace aq {

namespace {

// One text for each way a read can fail. The readers build all four before the file is touched,
// even when messages are off.
struct MessageTexts {
  std::string missing;
  std::string unsupported;
  std::string dimensions;
  std::string not_found;
};

// The returned read keeps its default success of false. With messages off nothing is shown and
// message stays empty, so a silent caller learns only that the read failed, not why.
ResultRead failure(bool show_messages, const std::string& text, bool exclamation = true) {
  ResultRead read;
  if (show_messages) {
    read.message = ResultMessage{text, exclamation};
    Show_Result_Message(*read.message);
  }
  return read;
}

// Opens (or reuses) the file, searches it and reads one layer of the record
// found. The success flag on a found record is the record's own check.
ResultRead read_record_layer(ResultKind kind, const std::filesystem::path& path, int ncol, int nrow,
                             int nlay, const RecordQuery& query, int layer_in_record,
                             std::span<float> layer_array, bool show_messages, bool text_conversion,
                             const MessageTexts& texts, ResultFile* open_file) {
  // Serves calls without an open_file. It ends with the call, so the next such call has to index
  // the file again.
  ResultFile local;
  ResultFile& file = open_file != nullptr ? *open_file : local;
  // Path, kind and all three grid numbers must match for reuse; a change in one of them opens the
  // file anew in the same object.
  if (!file.is_open_for(path, kind, ncol, nrow, nlay)) {
    switch (file.open(path, kind, ncol, nrow, nlay, !show_messages)) {
      case ResultFile::OpenStatus::Missing: return failure(show_messages, texts.missing);
      case ResultFile::OpenStatus::Unsupported:
        return failure(show_messages, texts.unsupported, false);
      case ResultFile::OpenStatus::Opened: break;
    }
  } else if (show_messages && file.read_as_plain()) {
    // Reached only for a reused file. One for which read_as_plain holds is refused here when
    // messages are on, while a silent call goes on and reads it.
    return failure(show_messages, texts.unsupported, false);
  }
  const SearchResult found = file.find(query);
  if (found.outcome == SearchOutcome::DimensionsDiffer)
    return failure(show_messages, texts.dimensions);
  if (found.outcome == SearchOutcome::NotFound) return failure(show_messages, texts.not_found);
  // The search gives an index into records() of this same file, so it must be used before the file
  // is opened for something else.
  const LayerRead read =
      file.read_layer(file.records()[found.record], layer_in_record, layer_array, text_conversion);
  // A record was found but the layer could not be taken from it; the user gets the same text as
  // for a missing record.
  if (!read.copied) return failure(show_messages, texts.not_found);
  // No message goes with this result, even when ok is false, so callers have to test success and
  // not the presence of a message.
  return ResultRead{read.ok, std::nullopt};
}

// Changes A to Z only, whatever the locale; other bytes pass through. It turns "Head" into "head"
// for use in mid-sentence.
std::string lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The words before each number end without a blank, so the gap has to come from
// signed_integer_text.
std::string step_and_period(int32_t KSTP, int32_t KPER) {
  return " of time step" + signed_integer_text(KSTP) + ", stress period" + signed_integer_text(KPER);
}

}  // namespace

// The layer is used twice: in the query to find the record, and again to name the layer wanted
// from it. A kind other than DRAWDOWN_KIND is read as heads.
ResultRead Read_Head_Drawdown(int32_t KSTP, int32_t KPER, int32_t layer,
                              const std::filesystem::path& path, int NCOL, int NROW,
                              std::span<float> layer_array, bool show_messages, int16_t kind,
                              bool text_conversion, ResultFile* open_file) {
  const std::string name = kind == DRAWDOWN_KIND ? "Drawdown" : "Head";
  const std::string p = path.string();
  const MessageTexts texts{
      "Could not find the " + name + " file " + p,
      "The " + name + " file " + p + " is saved in an unsupported binary format.",
      "Model dimensions specified in the " + lower(name) + " file mismatch",
      "Could not find " + name + " data in layer" + signed_integer_text(layer) +
          step_and_period(KSTP, KPER)};
  RecordQuery query;
  query.KSTP = KSTP;
  query.KPER = KPER;
  query.layer = layer;
  return read_record_layer(kind == DRAWDOWN_KIND ? ResultKind::Drawdown : ResultKind::Head, path,
                           NCOL, NROW, 0, query, layer, layer_array, show_messages, text_conversion,
                           texts, open_file);
}

// The record is looked up by elapsed time instead of step and period. NLAY is accepted but
// ignored, and 0 goes on in its place.
ResultRead Read_Concentration(float TIME, int32_t layer, const std::filesystem::path& path, int NCOL,
                              int NROW, int /*NLAY*/, std::span<float> layer_array,
                              bool show_messages, bool text_conversion, ResultFile* open_file) {
  const std::string p = path.string();
  const MessageTexts texts{
      "Could not find the concentration file " + p,
      "The concentration file " + p + " is saved in an unsupported binary format.",
      "Model dimensions specified in the concentration file mismatch",
      "Could not find the concentration data at the elapsed time " + signed_text(TIME)};
  RecordQuery query;
  query.TIME = TIME;
  query.layer = layer;
  return read_record_layer(ResultKind::Concentration, path, NCOL, NROW, 0, query, layer,
                           layer_array, show_messages, text_conversion, texts, open_file);
}

// Step, period and label select the record, then layer selects the part of it to copy. The
// not-found text names the label and not the layer, although it also appears when the layer cannot
// be copied.
ResultRead Read_Budget_Term(int32_t KSTP, int32_t KPER, int32_t layer, const std::string& label,
                            const std::filesystem::path& path, int NCOL, int NROW, int NLAY,
                            std::span<float> layer_array, bool show_messages, bool text_conversion,
                            ResultFile* open_file) {
  const std::string p = path.string();
  const MessageTexts texts{
      "Could not find the budget file " + p,
      "The cell-by-cell flow term file " + p + " is saved in an unsupported binary format.",
      "Model dimensions specified in the budget file mismatch",
      "Could not find the cell-by-cell flow terms of " + label + step_and_period(KSTP, KPER)};
  RecordQuery query;
  query.KSTP = KSTP;
  query.KPER = KPER;
  query.text = label;
  return read_record_layer(ResultKind::Budget, path, NCOL, NROW, NLAY, query, layer, layer_array,
                           show_messages, text_conversion, texts, open_file);
}

// TEXT takes part in the search and must be the label as the file holds it, leading blanks
// included; name appears only in the message.
ResultRead Read_Interbed_Result(int32_t KSTP, int32_t KPER, int32_t layer,
                                const std::filesystem::path& path, const std::string& TEXT,
                                const std::string& name, int NCOL, int NROW,
                                std::span<float> layer_array, bool show_messages,
                                bool text_conversion, ResultFile* open_file) {
  const std::string p = path.string();
  const MessageTexts texts{
      "Could not find the result file of the Interbed Storage Package " + p,
      "The result file of the Interbed Storage Package " + p +
          " is saved in an unsupported binary format.",
      "Model dimensions specified in the Interbed Storage file mismatch",
      "Could not find " + name + " in layer" + signed_integer_text(layer) +
          step_and_period(KSTP, KPER)};
  RecordQuery query;
  query.KSTP = KSTP;
  query.KPER = KPER;
  query.layer = layer;
  query.text = TEXT;
  return read_record_layer(ResultKind::Interbed, path, NCOL, NROW, 0, query, layer, layer_array,
                           show_messages, text_conversion, texts, open_file);
}

// Time and label select the record and layer the part of it. The not-found text gives the time
// alone, so it does not tell which label was missing.
ResultRead Read_Mass_Term(float TIME, int32_t layer, const std::filesystem::path& path, int NCOL,
                          int NROW, int NLAY, std::span<float> layer_array, bool show_messages,
                          const std::string& label, bool text_conversion, ResultFile* open_file) {
  const std::string p = path.string();
  const MessageTexts texts{
      Mass_File_Missing_Text(p, true),
      "The cell-by-cell mass file " + p + " is saved in an unsupported binary format.",
      "Model dimensions specified in the cell-by-cell mass file mismatch",
      "Could not find the cell-by-cell mass data at the elapsed time " + signed_text(TIME)};
  RecordQuery query;
  query.TIME = TIME;
  query.text = label;
  return read_record_layer(ResultKind::Mass, path, NCOL, NROW, NLAY, query, layer, layer_array,
                           show_messages, text_conversion, texts, open_file);
}

// The readers here have already called this through failure() when they return a message; calling
// it again with that message would show the box twice.
void Show_Result_Message(const ResultMessage& message) {
  platform::Message box;
  box.text = message.text;
  box.icon = message.exclamation ? platform::Icon::Exclamation : platform::Icon::None;
  box.buttons = platform::Buttons::Ok;
  platform::ui().message_box(box);
}

std::string Mass_File_Missing_Text(const std::string& path, bool final_point) {
  // The line break of this message is LF followed by CR.
  return "Could not find the cell-by-cell mass file " + path + "\n\r" +
         "Activate the output of cell-by-cell mass by selecting Models > MT3D > Output Control "
         "or Models > MT3DMS > Output Control and run MT3D96/99" +
         (final_point ? "." : "");
}

}  // namespace aq
