/*
 * Connects the open model's records with the files beside it that share its base name. Grid
 * reading checks the file against the model's dimensions before touching the grid, then refreshes
 * the position settings and the summary file. The other side files are read one after another into
 * global records, and their messages are joined. Routines pass problems on as text, empty for
 * none, and Side_File_Result turns that text into the result the caller gets.
 */
#include "aquon32/core/side_files.h"

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/transport_side_files.h"
#include "platform/profile.h"

namespace aq {

FileResult Side_File_Result(std::string message, Report report) {
  // Braces evaluate from left to right, so empty() looks at the message before it is moved away.
  FileResult result{message.empty(), std::move(message)};
  return reported(result, report);
}

void Compute_Grid_Coordinates(GridGeometry& grid, const GridPositionSettings& position) {
  Compute_Grid_Coordinates(grid, position.LEFT, position.TOP, position.RAD);
}

FileResult Read_Grid_File(const std::filesystem::path& model_base, ModelSettings& model,
                          GridGeometry& grid, Report report) {
  const auto xy = With_Suffix(model_base, ".xy");
  std::string unreadable;
  const auto text = Read_Side_File(xy, unreadable);
  if (!unreadable.empty()) return Side_File_Result(unreadable + " The grid was not read.", report);
  if (!text) return {};
  // Parsed into a local record, so a file that is damaged or has other counts leaves the caller's
  // grid unchanged.
  GridFileData data;
  std::string problem = Parse_Grid_File(*text, xy, data);
  if (problem.empty())
    problem = Grid_Mismatch_Message(xy, data, model.Record.NCOL, model.Record.NROW, model.Record.NLAY);
  if (!problem.empty()) return Side_File_Result(problem, report);

  // Done before the widths are moved in, and only when the counts differ, so that the arrays match
  // the new size.
  if (grid.columns() != data.NCOL || grid.rows() != data.NROW) Dimension_Grid(grid, data.NCOL, data.NROW);
  grid.DELR = std::move(data.DELR);
  grid.DELC = std::move(data.DELC);
  Compute_Grid_Coordinates(grid, model.GRIDPOSITION);

  const auto ini = With_Suffix(model_base, ".aq5");
  for (auto [key, target] : {std::pair{"LEFT", &model.GRIDPOSITION.LEFT},
                             std::pair{"TOP", &model.GRIDPOSITION.TOP},
                             std::pair{"ANGLE", &model.GRIDPOSITION.ANGLE}}) {
    // A missing key reads as "0" and sets 0; text without a leading number, or a number that does
    // not fit a float, leaves the setting as it was.
    const auto number = leading_number(platform::Profile_Get_String("GRIDPOSITION", key, "0", 20, ini));
    if (const auto value = number ? to_single(*number) : std::nullopt) *target = *value;
  }

  return Side_File_Result(Write_Grid_Summary_File(model_base, model, grid), report);
}

// Compares the new text with the file on disk and writes only when they differ; a missing or
// unreadable file counts as different.
std::string Write_Grid_Summary_File(const std::filesystem::path& model_base, const ModelSettings& model,
                                    const GridGeometry& grid) {
  GridSummary spec;
  spec.LEFT = model.GRIDPOSITION.LEFT;
  spec.TOP = model.GRIDPOSITION.TOP;
  spec.ANGLE = model.GRIDPOSITION.ANGLE;
  spec.SHEET_X1 = model.Record.SHEET_X1;
  spec.SHEET_Y1 = model.Record.SHEET_Y1;
  spec.SHEET_X2 = model.Record.SHEET_X2;
  spec.SHEET_Y2 = model.Record.SHEET_Y2;
  spec.NLAY = model.Record.NLAY;
  const std::filesystem::path path = With_Suffix(model_base, ".grd");
  const std::string text = Grid_Summary_Text(grid, spec);
  // Derived from the model at every opening: a file that holds it already
  // is left alone (so a model in a folder that cannot be written opens
  // without a word about it).
  if (Read_Whole_Text(path) == text) return {};
  return Replace_File(path, text);
}

FileResult Write_Grid_File(const std::filesystem::path& model_base, const ModelSettings& model,
                           const GridGeometry& grid, Report report) {
  std::string problem = Write_Grid_File_Data(With_Suffix(model_base, ".xy"), grid, model.Record.NLAY);
  // The counts go into the model file only after the grid file is written, because Read_Grid_File
  // refuses a grid whose counts differ from the model's.
  if (problem.empty()) {
    const auto ini = With_Suffix(model_base, ".aq5");
    for (const char* key : {"NX", "NY", "NZ"})
      if (!Write_Model_Key(model, "DIMENSION", key, ini)) problem = Write_Failed_Message(ini);
  }
  return Side_File_Result(problem, report);
}

// A problem in one file does not stop the others: each reader runs, and the messages are gathered
// for a single report.
FileResult Read_Model_Side_Files(const std::filesystem::path& model_base, ModelSettings& model,
                                 Report report) {
  std::string problems;
  auto note = [&](const std::string& message) {
    if (message.empty()) return;
    // The blank line goes only between two messages, so a single problem is shown without extra
    // space.
    if (!problems.empty()) problems += "\r\n\r\n";
    problems += message;
  };
  note(Load_Model_Pest_List(PestList, With_Suffix(model_base, ".ppl")));
  note(Load_Model_Ucode_List(UcodeList, With_Suffix(model_base, ".upl")));
  note(Read_Borehole_File(Boreholes, With_Suffix(model_base, ".pol")));
  note(Read_Time_File(Times, With_Suffix(model_base, ".TRN")));
  // Must follow the time file, whose reader counts the active periods: three records with one
  // inactive give 2. It holds after a problem too, as the table then has defaults or what could be
  // read.
  model.Record.NPER = Times.NPER;
  note(Read_Layer_Options(Layers, With_Suffix(model_base, ".l")));
  note(Read_Species_File(Species, With_Suffix(model_base, ".spe")));
  return Side_File_Result(problems, report);
}

}  // namespace aq
