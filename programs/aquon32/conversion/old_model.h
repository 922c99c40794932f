#pragma once
// The conversion of a model of the earlier release line (its *.mdl file
// names the model; <old base>.ini, .RCD, the data set files, .TRN, .L, the
// zone files and side files hold it) into a model of this release. The
// conversion works on its own settings; the open model is never touched.
#include <cstdint>
#include <filesystem>
#include <string>

#include "aquon32/conversion/modflow_import.h"

namespace aq {

inline constexpr const char* kTooManyCells =
    "The total number of cells in one layer exceeds 250000. The model cannot be imported.";

struct OldModelResult {
  std::int16_t ok = 0;
  std::string problem;  // the message for the user when it failed
  std::filesystem::path model_path;
};

// Converts the model of mdl into destination (which exists), naming the new
// model after title (the *.mdl file's name). A failure stops the conversion:
// problem is "Could not convert the model. Error code =" and the step that
// failed, then what went wrong; the files it made are removed again. Or the
// cell-count message, with nothing written.
OldModelResult Convert_Old_Model(const std::filesystem::path& mdl, const std::filesystem::path& destination,
                                 const std::string& title, const ImportProgress& progress = {});

}  // namespace aq
