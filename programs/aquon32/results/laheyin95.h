#pragma once
// The readers of the binary result files: heads, drawdowns, interbed terms,
// concentrations, budget terms and masses, in any of the three record
// layouts. Each reads one layer of one record into the caller's array.
//
// A reader opens the file, indexes it, searches it and closes it again. A
// caller that reads many layers of the same file (curves over all time
// steps, animation) passes its own ResultFile as open_file: the file is then
// opened and indexed on the first call and reused while path, kind and grid
// stay the same.
//
// A failed read returns success false and leaves the layer array untouched;
// with show_messages it shows one message box and also returns its text.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "aquon32/results/result_file.h"

namespace aq {

struct ResultMessage {
  std::string text;
  bool exclamation = true;  // the unsupported-layout messages have no icon
};

struct ResultRead {
  bool success = false;
  std::optional<ResultMessage> message;  // set on a failure when messages are on
};

inline constexpr int16_t HEAD_KIND = 1;
inline constexpr int16_t DRAWDOWN_KIND = 2;

// Layer array: NCOL x NROW floats, row 1 first, columns fastest; the caller
// dimensions it.
ResultRead Read_Head_Drawdown(int32_t KSTP, int32_t KPER, int32_t layer,
                              const std::filesystem::path& path, int NCOL, int NROW,
                              std::span<float> layer_array, bool show_messages, int16_t kind,
                              bool text_conversion, ResultFile* open_file = nullptr);

ResultRead Read_Concentration(float TIME, int32_t layer, const std::filesystem::path& path, int NCOL,
                              int NROW, int NLAY, std::span<float> layer_array, bool show_messages,
                              bool text_conversion, ResultFile* open_file = nullptr);

ResultRead Read_Budget_Term(int32_t KSTP, int32_t KPER, int32_t layer, const std::string& label,
                            const std::filesystem::path& path, int NCOL, int NROW, int NLAY,
                            std::span<float> layer_array, bool show_messages, bool text_conversion,
                            ResultFile* open_file = nullptr);

// TEXT is one of "      COMPACTION", "   CRITICAL HEAD", "      SUBSIDENCE";
// name names it in messages ("compaction", "preconsolidation heads", ...).
ResultRead Read_Interbed_Result(int32_t KSTP, int32_t KPER, int32_t layer,
                                const std::filesystem::path& path, const std::string& TEXT,
                                const std::string& name, int NCOL, int NROW,
                                std::span<float> layer_array, bool show_messages,
                                bool text_conversion, ResultFile* open_file = nullptr);

ResultRead Read_Mass_Term(float TIME, int32_t layer, const std::filesystem::path& path, int NCOL,
                          int NROW, int NLAY, std::span<float> layer_array, bool show_messages,
                          const std::string& label, bool text_conversion,
                          ResultFile* open_file = nullptr);

// Shows the message box of a failed read (OK button; exclamation icon or none).
void Show_Result_Message(const ResultMessage& message);

// "Could not find the cell-by-cell mass file ..." with its second line; the
// time listing's copy ends without the final point.
std::string Mass_File_Missing_Text(const std::string& path, bool final_point);

}  // namespace aq
