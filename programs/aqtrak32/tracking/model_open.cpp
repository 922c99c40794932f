/*
 * Turns a model file on disk into a filled TrackModel that particles can be tracked in. The
 * settings give the grid counts and the grid file has to agree with them; only then are the cell
 * arrays sized and filled from the data type files, followed by sinks, heads, flows and
 * velocities. A failure before the arrays are sized closes the model by clearing OpenModelPath and
 * OpenModelTitle, while a damaged data type file found later is only reported and read as
 * defaults. The data type readers work from the model's path and grid counts, so both have to be
 * set before they are called.
 */
#include "aqtrak32/tracking/model_open.h"

#include <cmath>

#include "aqtrak32/tracking/flow_readers.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aqtrak32/tracking/velocities.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/file_set_replacement.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/results/result_names.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace aqtrak {

namespace {

// Only the letters A to Z change, so paths that differ in the case of an accented letter still
// compare as different.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// An empty OpenModelPath is what marks the model as closed; Track_Particles, for one, returns at
// once when it finds it.
void refuse(TrackModel& m, const std::string& text) {
  platform::ui().message_box({text, "AQTRAK", platform::Icon::Exclamation});
  m.OpenModelPath.clear();
  m.OpenModelTitle.clear();
}

// Reads the grid file into the model's widths. Empty, or the message why
// the model cannot be opened with it.
std::string read_grid_file(TrackModel& m) {
  // The suffix is appended to the base name instead of replacing an extension, so a dot inside the
  // model's name survives.
  const std::filesystem::path path = platform::find_ignoring_case(m.model_base().native() + ".xy");
  const std::optional<std::string> text = aq::Read_Whole_Text(path);
  if (!text) return "The grid file " + path.string() + " was not found; the model has no grid to track in.";
  aq::GridFileData data;
  if (std::string problem = aq::Parse_Grid_File(*text, path, data); !problem.empty()) return problem;
  // Both checks come before the widths are stored, so a grid file that does not fit leaves DELR
  // and DELC as they were.
  if (std::string problem = aq::Grid_Mismatch_Message(path, data, m.NCOL(), m.NROW(), m.NLAY()); !problem.empty())
    return problem;
  m.DELR = data.DELR;
  m.DELC = data.DELC;
  return {};
}

}  // namespace

bool Has_Single_Layer(int code) { return aq::Is_Single_Layer_Type(code); }

aq::FileContext Track_File_Context(const TrackModel& m) {
  aq::FileContext ctx;
  ctx.model_base = m.model_base();
  ctx.NCOL = m.NCOL();
  ctx.NROW = m.NROW();
  ctx.NLAY = m.NLAY();
  return ctx;
}

bool Load_Data_Type_Layer(const TrackModel& m, int code, int period, int layer, std::span<float> values,
                          float default_value, std::string* problem) {
  const std::filesystem::path path = Data_Type_Path(m.OpenModelPath, code);
  if (path.empty() || !platform::file_exists(path)) {
    std::fill(values.begin(), values.end(), default_value);
    return false;
  }
  aq::DataTypeReader reader(Track_File_Context(m), code);
  const aq::FileResult read = reader.read_layer(period, layer, values, default_value);
  // A failed read still returns true below: the result tells whether the file exists, and only
  // problem tells whether it could be read.
  if (problem && !read.ok) *problem = read.message;
  return true;
}

CellValue Get_Cell_Value(const TrackModel& m, int code, int period, int column, int row, int layer,
                         float default_value) {
  const aq::CellResult r = aq::Read_Cell_Value(Track_File_Context(m), code, period, column, row, layer,
                                               default_value, aq::Report::Quiet);
  return CellValue{r.found ? r.value : default_value, r.found};
}

void Find_Layer_Min_Max(const TrackModel& m, const CellArray<float>& values, float& minimum, float& maximum) {
  // The limits start crossed over, so the first active cell replaces both. Values 7 and 3 give 3
  // and 7; with no active cell the minimum stays above the maximum, which a caller can test for.
  minimum = 1e30f;
  maximum = -1e30f;
  const int k = m.PlanLayer;
  // Values that were never loaded may have fewer layers than the grid; the crossed limits are then
  // the answer and nothing is indexed.
  if (k < 1 || k > m.NLAY() || values.max_layer < k) return;
  for (int i = 1; i <= m.NROW(); ++i)
    for (int j = 1; j <= m.NCOL(); ++j) {
      if (m.IBOUND(j, i, k) == 0) continue;
      const float v = values(j, i, k);
      if (v < minimum) minimum = v;
      if (v > maximum) maximum = v;
    }
}

std::string Grid_Size_Problem(int ncol, int nrow, int nlay) {
  // The cell limit applies to one layer, not to the whole grid: 200 columns, 100 rows and 5 layers
  // are checked as 20000 cells and, separately, as 5 layers.
  if (ncol < 1 || nrow < 1 || nlay < 1 || nlay > aq::kMaxLayers ||
      long(ncol) * long(nrow) > aq::kMaxLayerCells)
    return "The model's grid of " + aq::Grid_Dimension_Words(ncol, nrow, nlay) + " cannot be loaded: a grid has 1 to " +
           std::to_string(aq::kMaxLayerCells) + " cells a layer and 1 to " + std::to_string(aq::kMaxLayers) +
           " layers.";
  return {};
}

bool Open_Pathline_Model(TrackModel& m, const std::filesystem::path& path, const OpenView& view) {
  auto progress = [&](int step) {
    if (view.progress) view.progress(step);
  };
  if (path.empty() || !platform::file_exists(path)) {
    platform::ui().beep();
    platform::ui().message_box({"File " + path.string() + " not found!", "Error", platform::Icon::Critical});
    m.OpenModelPath.clear();
    m.OpenModelTitle.clear();
    return false;
  }
  // A grid refinement of the main program that the end of the program cut
  // short is finished, or taken back, as the main program's opening does:
  // this program writes into the model file, so it must not work on a model
  // whose files are partly old and partly new.
  const aq::InterruptedReplacement done = aq::Finish_Interrupted_Replacement(Model_Base(path));
  if (!done.openable) {
    platform::ui().message_box({done.message, "AQTRAK", platform::Icon::Critical});
    m.OpenModelPath.clear();
    m.OpenModelTitle.clear();
    return false;
  }
  // A message together with openable is information only, and the opening goes on after it.
  if (!done.message.empty()) platform::ui().message_box({done.message, "AQTRAK", platform::Icon::Exclamation});
  // The model file in whatever case it is stored.
  const std::filesystem::path settings_path =
      platform::find_ignoring_case(std::filesystem::path(Model_Base(path).native() + ".aq5"));
  // Models are compared by their settings file, not by the path chosen. On the first opening
  // ModelSettingsPath is empty, so that counts as another model and takes the full reset.
  const bool same_model = !m.ModelSettingsPath.empty() && lower(settings_path.string()) == lower(m.ModelSettingsPath.string());
  if (same_model) {
    m.FlowsLoaded = false;
    if (view.reset_particles) view.reset_particles();
  } else {
    Reset_Model_Settings(m);
    if (view.set_defaults) view.set_defaults();
  }
  // The names are stored before the checks below because the readers find their files through the
  // model; this is why refuse has to clear them again.
  m.OpenModelPath = path;
  m.OpenModelTitle = path.filename().string();
  m.ModelSettingsPath = settings_path;

  // The arrays are sized from the grid that the model file and the grid
  // file agree on.
  Read_Model_Settings(m);
  // The counts come straight from the model file, so they are checked before anything is allocated
  // from them.
  if (std::string problem = Grid_Size_Problem(m.NCOL(), m.NROW(), m.NLAY()); !problem.empty()) {
    refuse(m, problem);
    return false;
  }
  if (std::string problem = read_grid_file(m); !problem.empty()) {
    refuse(m, problem);
    return false;
  }
  // The widths are carried across the allocation in copies, so that the model ends up with the
  // grid file's values whatever the allocation does to DELR and DELC.
  const std::vector<float> delr = m.DELR, delc = m.DELC;
  Allocate_Cell_Arrays(m);
  m.DELR = delr;
  m.DELC = delc;
  if (view.caption) view.caption("AQTRAK - [" + m.OpenModelTitle + "] - loading");
  m.ImportedModel = false;
  // Both flags stay down until this model's own flows are read. Left up from the model before,
  // they would let tracking start on a model without results.
  m.FlowsLoaded = m.FlowsReady = false;

  Load_Time_Discretization(m);
  Load_Layer_Types(m);
  const std::filesystem::path folder = path.parent_path();
  // The flow run's results in any letter case, the file written last where
  // an older spelling lies beside it.
  m.BudgetFilePath = aq::Find_Result_File(folder, "BUDGET.DAT");
  m.HeadFilePath = aq::Find_Result_File(folder, "HEADS.DAT");
  m.DrawdownFilePath = aq::Find_Result_File(folder, "DDOWN.DAT");

  platform::WaitCursor wait;
  progress(1);
  Compute_Grid_Edges(m);
  progress(2);
  // Kept with the settings because the particle file uses them to turn grid coordinates into
  // real-world ones.
  m.Settings.COS_ANGLE = std::cos(m.Settings.GRIDPOSITION.RAD);
  m.Settings.SIN_ANGLE = std::sin(m.Settings.GRIDPOSITION.RAD);

  const int nc = m.NCOL(), nr = m.NROW(), nl = m.NLAY();
  std::vector<float> layer(std::size_t(nc) * std::size_t(nr));
  auto load = [&](int code, float default_value, auto store) {
    bool found = false;
    // A damaged file (one that lost layers, say) reads as the default
    // values: the tracking would run on them, so the file is named once.
    std::string problem;
    for (int k = 1; k <= nl; ++k) {
      std::string layer_problem;
      found = Load_Data_Type_Layer(m, code, 1, k, layer, default_value, &layer_problem);
      // Only the first layer's message is kept, so a file with many bad layers brings up one box.
      if (problem.empty()) problem = layer_problem;
      // The buffer counts from 0 with columns fastest, the cell arrays from 1. With 10 columns,
      // column 3 of row 2 is element (2 - 1) * 10 + 2 = 12.
      for (int i = 1; i <= nr; ++i)
        for (int j = 1; j <= nc; ++j) store(j, i, k, layer[std::size_t(i - 1) * nc + (j - 1)]);
    }
    if (!problem.empty()) platform::ui().message_box({problem, "AQTRAK", platform::Icon::Exclamation});
    return found;
  };
  load(5, 0.0f, [&](int j, int i, int k, float v) {
    const std::optional<std::int16_t> n = aq::to_int16(v);
    // A status that does not convert to 16 bits makes the cell inactive.
    m.IBOUND(j, i, k) = n ? *n : 0;
  });
  // Keeps the cell status as the file gave it, taken before the sinks and heads are dealt with.
  m.IBOUND_SAVED = m.IBOUND;
  progress(3);
  load(3, 0.0f, [&](int j, int i, int k, float v) { m.TOP(j, i, k) = v; });
  progress(4);
  load(4, 0.0f, [&](int j, int i, int k, float v) { m.BOT(j, i, k) = v; });
  progress(5);
  // The loader fills in for a missing file without a word, so its absence is looked for here
  // first.
  if (Data_Type_Path(path, 6).empty() || !platform::file_exists(Data_Type_Path(path, 6)))
    platform::ui().message_box({"Effective porosity has not been specified and has been set to 0.1 for the entire model.",
                                "AQTRAK", platform::Icon::Exclamation});
  // Pore velocity is flow divided by porosity, so a stored 0 is replaced by the same 0.1 that a
  // missing file gives.
  load(6, 0.1f, [&](int j, int i, int k, float v) { m.POROSITY(j, i, k) = v == 0 ? 0.1f : v; });
  progress(6);
  // Sinks, heads, flows and velocities follow in the order Load_Flow_Field uses when tracking
  // changes the time step; keep the two in line.
  Show_Sink_Problems(Mark_Sink_Cells(m));
  Load_Heads(m, true);
  progress(7);
  // Without heads the steps up to 10 are skipped and the flow flags stay down, but the opening
  // still succeeds: the model can be shown, not tracked.
  if (m.HeadsLoaded) {
    Load_Cell_Flows(m, true);
    m.FlowsReady = m.FlowsLoaded;
    progress(8);
    Load_Drawdowns(m, false);
    progress(9);
    if (m.FlowsReady) Compute_Cell_Velocities(m, -1);
    progress(10);
  }
  progress(11);
  // Has to be set before the two calls below, which search the layer it names.
  m.PlanLayer = 1;
  Find_Layer_Min_Max(m, m.HEAD, m.HeadMin, m.HeadMax);
  Find_Layer_Min_Max(m, m.DDOWN, m.DdownMin, m.DdownMax);
  progress(12);
  if (view.caption) view.caption("AQTRAK - [" + m.OpenModelTitle + "]");
  return true;
}

}  // namespace aqtrak
