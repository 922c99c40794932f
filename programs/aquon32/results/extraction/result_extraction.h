#pragma once
// What the results extractor reads and keeps: the table of MODFLOW result
// types, the checks of the stress period and time step boxes, one layer of
// a chosen result read through the result readers, the grid of extracted
// values in plan view or cross-section, its files, and Apply.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/cell_tools/matrix_files.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/time_table.h"
#include "aquon32/moc3d/moc3d_settings.h"
#include "aquon32/results/laheyin95.h"

namespace aq {

// The readers of the MODFLOW result types.
enum class ModflowReader { HeadDrawdown, Interbed, Budget };

struct ModflowResultType {
  std::string_view caption;  // the entry of the Result Type list
  std::string_view file;     // in the model folder
  ModflowReader reader;
  std::string_view text;     // the interbed record's text or the budget term's label
  std::string_view name;     // the interbed term's name in messages
  std::int16_t kind;         // head 1, drawdown 2 (HeadDrawdown only)
};

inline constexpr int kModflowResultTypes = 19;
extern const std::array<ModflowResultType, kModflowResultTypes> ModflowResultTypes;

// The transport tabs' result types, in their lists' order.
inline constexpr std::array<std::string_view, 4> kMoc3dResultTypes = {
    "Concentration", "Velocity in column direction", "Velocity in row direction", "Velocity in layer direction"};
inline constexpr std::array<std::string_view, 3> kMt3dResultTypes = {"Concentration", "Solute Mass", "Sorbed Mass"};

// The number at the start of a box rounded to a 16-bit integer (halves to
// even, 0 without a number); empty when it does not fit.
std::optional<std::int16_t> Box_Integer(std::string_view text);

// The stress period of the box: a message when it is not 1..NPER.
std::optional<std::string> Check_Stress_Period(std::string_view text, int NPER, std::int16_t& period);
// The time steps of the entered period, counted among the active periods
// (MODFLOW's own numbering): 0 when there is no such active period.
int Time_Steps_Of_Active_Period(const TimeTable& times, int period);
std::optional<std::string> Check_Time_Step(std::string_view text, int steps, int period, std::int16_t& step);

// What one Read asks for.
enum class ExtractorTab { Modflow = 0, Moc3d = 1, Mt3d = 2, Mt3dms = 3 };
struct ExtractionSource {
  ExtractorTab tab = ExtractorTab::Modflow;
  int result = 0;  // the entry of the tab's Result Type list
  std::int16_t period = 1, step = 1;  // MODFLOW
  float time = 0;                     // transport: the listed time
  int species = 1;                    // MT3DMS
};

// The model as the readers see it.
struct ExtractionModel {
  std::filesystem::path folder;
  int NCOL = 0, NROW = 0, NLAY = 0;
  const Moc3dSettingsRecord* moc3d = nullptr;  // loaded by the caller
};

// The result file of a source, in the model folder.
std::filesystem::path Extraction_File(const ExtractionSource& source, const ExtractionModel& model);

// One layer of the source into layer_array (NCOL x NROW, row 1 first), with
// the readers' messages on.
ResultRead Read_Extraction_Layer(const ExtractionSource& source, const ExtractionModel& model, int layer,
                                 std::span<float> layer_array);

// The times of a transport tab's list (messages off): MOC3D concentrations
// or velocities, MT3D concentrations or masses, an MT3DMS species.
std::vector<float> Extraction_Times(const ExtractionSource& source, const ExtractionModel& model);

// Plan view, cross-section along a column, along a row.
enum class Orientation { Plan = 0, ColumnSection = 1, RowSection = 2 };

// The extracted values: rows x columns data cells, each empty until a read
// filled it.
struct ExtractionGrid {
  Orientation orientation = Orientation::Plan;
  int rows = 0, columns = 0;
  std::vector<float> values;
  std::vector<char> filled;

  // The shape for the model: plan NROW x NCOL, column section NLAY x NROW,
  // row section NLAY x NCOL; every cell emptied.
  void setup(Orientation o, int NCOL, int NROW, int NLAY);
  bool has(int row, int column) const { return filled[index(row, column)] != 0; }
  float at(int row, int column) const { return values[index(row, column)]; }
  std::size_t index(int row, int column) const {
    return std::size_t(row - 1) * std::size_t(columns) + std::size_t(column - 1);
  }
  // Puts a layer read for grid row k (cross-sections) or the whole plan;
  // index: the column or row of a cross-section.
  void take_layer(std::span<const float> layer_array, int NCOL, int NROW, int k, int index);
  // A cell's text in the file: its value in the plain form, or empty.
  void cell_text(int row, int column, std::string& text) const;
};

// Writes the grid in a save layout (1 wrap, 2 plain, 3 Surfer, 4 Surfer in
// real-world coordinates). Cross-sections place each cell at the centre of
// its column or row and the middle of the layer there (read from the top
// and bottom elevations, codes 3 and 4); their two Surfer layouts are alike.
std::string Write_Extraction(const std::filesystem::path& path, MatrixLayout layout, const ExtractionGrid& grid,
                             int section_index, const GridGeometry& geometry, const OptionsSettings& options,
                             const FileContext& files);

// Apply: value set `set` of the layer takes every plan cell's value as its
// text reads (a cell without a value reads 0).
void Apply_Extraction(const ExtractionGrid& grid, LayerValueSets& values, int set);

}  // namespace aq
