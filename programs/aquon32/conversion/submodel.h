#pragma once
// A telescoping flow model: a window of columns and rows cut out of a model,
// written as a new model whose outer ring takes the heads that the source
// model computed ("heads.dat" beside it) as fixed or time-variant heads.
// The extraction works on its own copies of the source's settings; the
// program's open model is never touched.
#include <cstdint>
#include <filesystem>
#include <string>

#include "aquon32/conversion/modflow_import.h"

namespace aq {

struct SubmodelWindow {
  int FirstColumn = 1, LastColumn = 1, FirstRow = 1, LastRow = 1;
};

// Whether the window fits a grid of ncol x nrow: 1 <= first column < last
// column <= ncol and 1 <= first row <= last row <= nrow.
bool Submodel_Window_OK(const SubmodelWindow& w, int ncol, int nrow);
// The message for a window that does not fit.
std::string Submodel_Window_Message(int ncol, int nrow);

// The question when the source folder has no head file.
inline constexpr const char* kNoHeadFileQuestion = "Could not find the calculated head file (heads.dat). Continue?";

struct SubmodelResult {
  std::int16_t ok = 0;
  std::string problem;               // why it failed; empty when the user said No
  std::filesystem::path model_path;  // the new model file
};

// Cuts window w out of the model file source into destination (which
// exists), naming the new model after title (the source's file name).
SubmodelResult Extract_Submodel(const std::filesystem::path& source, const std::filesystem::path& destination,
                                const std::string& title, const SubmodelWindow& w,
                                const ImportProgress& progress = {});

}  // namespace aq
