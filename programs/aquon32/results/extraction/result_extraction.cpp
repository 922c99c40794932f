/*
 * Turns a choice of tab, result and time into single layers of values, gathers them in a grid and
 * passes that grid on to a matrix file or a layer's value set. Extraction_File picks the path for
 * both the time lists and the layer reads, so a listed time is looked up in the file it came from.
 * A grid has to be shaped by setup before take_layer fills it; a plan takes one layer, a section
 * one layer for each of its rows. File output and Apply both go through cell_text, so they agree
 * on what a cell holds.
 */
#include "aquon32/results/extraction/result_extraction.h"

#include <algorithm>
#include <cmath>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/results/moc3d_results.h"
#include "aquon32/results/result_names.h"
#include "aquon32/results/result_time_lists.h"

namespace aq {

// ExtractionSource::result is the index into this table, so the order of the rows is part of the
// interface: 0 is the head, 2 the compaction, 5 the storage term. The interbed texts are padded on
// the left to 16 characters, the width of MODFLOW's text field, and their blanks must stay; the
// budget labels stand without padding.
const std::array<ModflowResultType, kModflowResultTypes> ModflowResultTypes = {{
    {"Hydraulic Head", "heads.dat", ModflowReader::HeadDrawdown, "", "", HEAD_KIND},
    {"Drawdown", "ddown.dat", ModflowReader::HeadDrawdown, "", "", DRAWDOWN_KIND},
    {"Compaction", "interbed.dat", ModflowReader::Interbed, "      COMPACTION", "compaction", 0},
    {"Preconsolidation Head", "interbed.dat", ModflowReader::Interbed, "   CRITICAL HEAD", "preconsolidation Head", 0},
    {"Subsidence", "interbed.dat", ModflowReader::Interbed, "      SUBSIDENCE", "subsidence", 0},
    {"Storage (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "STORAGE", "", 0},
    {"Interbed storage (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "INTERBED STORAGE", "", 0},
    {"Constant Head (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "CONSTANT HEAD", "", 0},
    {"Flow Right Face (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "FLOW RIGHT FACE", "", 0},
    {"Flow Front Face (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "FLOW FRONT FACE", "", 0},
    {"Flow Lower Face (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "FLOW LOWER FACE", "", 0},
    {"Wells (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "WELLS", "", 0},
    {"Drains (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "DRAINS", "", 0},
    {"Recharge (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "RECHARGE", "", 0},
    {"Evapotranspiration (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "ET", "", 0},
    {"River leakage (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "RIVER LEAKAGE", "", 0},
    {"Stream leakage (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "STREAM LEAKAGE", "", 0},
    {"Reservoir leakage (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "RESERV. LEAKAGE", "", 0},
    {"General-Head Boundary (Cell-By-Cell Flow)", "budget.dat", ModflowReader::Budget, "HEAD DEP BOUNDS", "", 0},
}};

namespace {
// Indexed by result - 1, because entry 0 of the tab's list is the concentration, which has a
// reader of its own.
constexpr std::string_view kMocVelocityLabels[] = {kVelocityInColumn, kVelocityInRow, kVelocityInLayer};
constexpr std::string_view kMassLabels[] = {"SOLUTE MASS", "SORBED MASS"};
}  // namespace

// Empty from either step, the parsing or the narrowing to 16 bits, comes back as empty, and both
// box checks below treat that as out of range.
std::optional<std::int16_t> Box_Integer(std::string_view text) {
  const auto v = leading_number(text);
  if (!v) return std::nullopt;
  return to_int16(*v);
}

// An empty return means success. The period is assigned only then, so after a message the caller's
// variable still holds its former value.
std::optional<std::string> Check_Stress_Period(std::string_view text, int NPER, std::int16_t& period) {
  const auto p = Box_Integer(text);
  if (!p || *p < 1 || *p > NPER) return "Valid range of Stress Period is 1 to " + signed_integer_text(NPER);
  period = *p;
  return std::nullopt;
}

// With periods 1 and 3 active and 2 inactive, period 2 gives the steps of table row 3. The count
// starts at 1, so a period of 0 or less matches nothing and gives 0.
int Time_Steps_Of_Active_Period(const TimeTable& times, int period) {
  int active = 0;
  for (int p = 1; p < int(times.PERIOD_ACTIVE.size()); ++p) {
    if (times.PERIOD_ACTIVE[std::size_t(p)] == 0) continue;
    if (++active == period) return int(round_half_even(times.NSTP[std::size_t(p)]));
  }
  return 0;
}

// When steps is 0, as for a period that is not active, no entry can pass and the message comes
// back.
std::optional<std::string> Check_Time_Step(std::string_view text, int steps, int period, std::int16_t& step) {
  const auto s = Box_Integer(text);
  if (!s || *s < 1 || *s > steps)
    return "Valid range of Time Step is 1 to " + signed_integer_text(steps) + " for the stress period " +
           signed_integer_text(period);
  step = *s;
  return std::nullopt;
}

std::filesystem::path Extraction_File(const ExtractionSource& s, const ExtractionModel& m) {
  switch (s.tab) {
    case ExtractorTab::Modflow:
      // The clamp only keeps the table lookup in bounds; Read_Extraction_Layer turns down an index
      // outside the table itself.
      return Find_Result_File(m.folder,
                         ModflowResultTypes[std::size_t(std::clamp(s.result, 0, kModflowResultTypes - 1))].file);
    case ExtractorTab::Moc3d: return Find_Result_File(m.folder, s.result == 0 ? kMoc3dConcFile : kMoc3dVelocityFile);
    // The listing asks for "MT3D.CBM", the reader for "mt3d.cbm": one file.
    case ExtractorTab::Mt3d: return Find_Result_File(m.folder, s.result == 0 ? "mt3d.ucn" : "mt3d.cbm");
    // The species alone selects the file here; the result entry plays no part.
    case ExtractorTab::Mt3dms: return Species_Result_File(m.folder, s.species);
  }
  return {};
}

// A choice that no reader serves returns a default ResultRead and leaves the array as it was.
ResultRead Read_Extraction_Layer(const ExtractionSource& s, const ExtractionModel& m, int layer,
                                 std::span<float> a) {
  const std::filesystem::path path = Extraction_File(s, m);
  switch (s.tab) {
    case ExtractorTab::Modflow: {
      // Needed although the path was found, since Extraction_File clamps the index and the lookup
      // below does not.
      if (s.result < 0 || s.result >= kModflowResultTypes) return {};
      const ModflowResultType& t = ModflowResultTypes[std::size_t(s.result)];
      switch (t.reader) {
        case ModflowReader::HeadDrawdown:
          return Read_Head_Drawdown(s.step, s.period, layer, path, m.NCOL, m.NROW, a, true, t.kind, true);
        case ModflowReader::Interbed:
          return Read_Interbed_Result(s.step, s.period, layer, path, std::string(t.text), std::string(t.name),
                                      m.NCOL, m.NROW, a, true, true);
        case ModflowReader::Budget:
          return Read_Budget_Term(s.step, s.period, layer, std::string(t.text), path, m.NCOL, m.NROW, m.NLAY, a,
                                  true, true);
      }
      return {};
    }
    case ExtractorTab::Moc3d: {
      // Both MOC3D readers take the settings by reference, so without them nothing can be read.
      if (!m.moc3d) return {};
      if (s.result == 0) return Read_Moc3d_Conc(s.time, layer, path, *m.moc3d, m.NCOL, m.NROW, a, true);
      if (s.result < 1 || s.result > 3) return {};
      return Read_Moc3d_Velocity(s.time, layer, path, kMocVelocityLabels[s.result - 1], *m.moc3d, m.NCOL, m.NROW, a,
                                 true);
    }
    case ExtractorTab::Mt3d:
      if (s.result == 0) return Read_Concentration(s.time, layer, path, m.NCOL, m.NROW, m.NLAY, a, true, false);
      if (s.result < 1 || s.result > 2) return {};
      return Read_Mass_Term(s.time, layer, path, m.NCOL, m.NROW, m.NLAY, a, true, std::string(kMassLabels[s.result - 1]),
                            false);
    case ExtractorTab::Mt3dms:
      // A species file that does not exist ends here, before the reader is called with its
      // messages on.
      if (!File_Exists(path)) return {};
      return Read_Concentration(s.time, layer, path, m.NCOL, m.NROW, m.NLAY, a, true, false);
  }
  return {};
}

std::vector<float> Extraction_Times(const ExtractionSource& s, const ExtractionModel& m) {
  TimeListing listing;
  const std::filesystem::path path = Extraction_File(s, m);
  switch (s.tab) {
    // MODFLOW results are addressed by stress period and time step, so they have no list of times.
    case ExtractorTab::Modflow: return {};
    case ExtractorTab::Moc3d:
      listing = s.result == 0 ? List_Moc3d_Conc_Times(path, false) : List_Moc3d_Velocity_Times(path, false);
      break;
    case ExtractorTab::Mt3d:
      listing = s.result == 0 ? List_Concentration_Times(path, m.NCOL, m.NROW, m.NLAY, false)
                              : List_Mass_Times(path, m.NCOL, m.NROW, m.NLAY, false);
      break;
    case ExtractorTab::Mt3dms:
      listing = List_Concentration_Times(path, m.NCOL, m.NROW, m.NLAY, false);
      break;
  }
  // The listed times start at element 1: a count of 3 copies elements 1 to 3. The vector must
  // therefore hold at least count + 1 elements.
  return std::vector<float>(listing.times.begin() + 1, listing.times.begin() + 1 + listing.count);
}

// For 30 columns, 20 rows and 4 layers, a plan is 20 x 30, a column section 4 x 20 and a row
// section 4 x 30. Values of an earlier extraction are dropped.
void ExtractionGrid::setup(Orientation o, int NCOL, int NROW, int NLAY) {
  orientation = o;
  rows = o == Orientation::Plan ? NROW : NLAY;
  columns = o == Orientation::ColumnSection ? NROW : NCOL;
  values.assign(std::size_t(rows) * std::size_t(columns), 0.0f);
  filled.assign(values.size(), 0);
}

// A plan ignores k and at. In a column section, layer k = 2 with at = 5 fills grid row 2 with the
// values of model column 5, one for each model row. Rows whose layer was never taken stay empty.
void ExtractionGrid::take_layer(std::span<const float> a, int NCOL, int NROW, int k, int at) {
  // The layer's stride is NCOL, not the grid's columns, which differ in a column section: row 2,
  // column 3 of 10 columns is element 12.
  auto value = [&](int row, int column) { return a[std::size_t(row - 1) * std::size_t(NCOL) + std::size_t(column - 1)]; };
  auto put = [&](int row, int column, float v) {
    values[index(row, column)] = v;
    filled[index(row, column)] = 1;
  };
  switch (orientation) {
    case Orientation::Plan:
      for (int r = 1; r <= std::min(rows, NROW); ++r)
        for (int c = 1; c <= std::min(columns, NCOL); ++c) put(r, c, value(r, c));
      break;
    case Orientation::ColumnSection:
      // A layer or section position outside the model changes nothing, so its cells stay empty
      // instead of showing a wrong value.
      if (k < 1 || k > rows || at < 1 || at > NCOL) return;
      for (int j = 1; j <= std::min(columns, NROW); ++j) put(k, j, value(j, at));
      break;
    case Orientation::RowSection:
      if (k < 1 || k > rows || at < 1 || at > NROW) return;
      for (int j = 1; j <= std::min(columns, NCOL); ++j) put(k, j, value(at, j));
      break;
  }
}

// The filled flag, not the value, decides, so an extracted 0 is written while a cell never read
// gives empty text.
void ExtractionGrid::cell_text(int row, int column, std::string& text) const {
  if (has(row, column)) text = plain_form(at(row, column));
  else text.clear();
}

std::string Write_Extraction(const std::filesystem::path& path, MatrixLayout layout, const ExtractionGrid& grid,
                             int section_index, const GridGeometry& g, const OptionsSettings& options,
                             const FileContext& files) {
  SurferPlacement placement = Surfer_Placement(g, options);
  std::vector<float> top, bottom;
  // Layers count from 1, so 0 means that no elevations are loaded yet.
  int loaded = 0;
  if (grid.orientation != Orientation::Plan) {
    const std::size_t cells = std::size_t(files.NCOL) * std::size_t(files.NROW);
    top.assign(cells, 0.0f);
    bottom.assign(cells, 0.0f);
    // The callback holds references to the elevation arrays and the loaded layer, all local here,
    // so it may be used only until this function returns.
    placement.section = [&](int k, int j, float& x, float& y) {
      // Elevations are read again only when the layer changes, so walking the grid row by row
      // reads each layer once.
      if (k != loaded) {
        Read_Layer_Data(files, 3, 1, k, top, 0);
        Read_Layer_Data(files, 4, 1, k, bottom, 0);
        loaded = k;
      }
      const bool along_column = grid.orientation == Orientation::ColumnSection;
      const int row = along_column ? j : section_index, column = along_column ? section_index : j;
      // Along a column section j counts model rows, so the horizontal position comes from the Y
      // centres.
      x = along_column ? g.Y_CENTER[std::size_t(j)] : g.X_CENTER[std::size_t(j)];
      if (row < 1 || row > files.NROW || column < 1 || column > files.NCOL) {
        y = 0;
        return;
      }
      const std::size_t i = std::size_t(row - 1) * std::size_t(files.NCOL) + std::size_t(column - 1);
      // A top of 12 and a bottom of 8 place the cell at 10.
      y = (top[i] + bottom[i]) / 2;
    };
  }
  return Write_Matrix_File(
      path, layout, grid.rows, grid.columns, [&](int r, int c, std::string& t) { grid.cell_text(r, c, t); },
      placement);
}

void Apply_Extraction(const ExtractionGrid& grid, LayerValueSets& values, int set) {
  // The rows of a section are layers, which have no counterpart in a layer's value set, so only
  // plans are applied.
  if (set < 1 || set > values.sets || grid.orientation != Orientation::Plan) return;
  std::string text;
  for (int c = 1; c <= std::min(values.ncol, grid.columns); ++c)
    for (int r = 1; r <= std::min(values.nrow, grid.rows); ++r) {
      grid.cell_text(r, c, text);
      // The value goes through its text, so the set receives the number the file would show; an
      // empty cell overwrites the old value with 0.
      values(set, r, c) = static_cast<float>(leading_number(text).value_or(0.0));
    }
}

}  // namespace aq
