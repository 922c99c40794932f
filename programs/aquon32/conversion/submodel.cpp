/*
 * Cuts a window of columns and rows out of a source model and writes it as a new model whose outer
 * ring is held at the heads the source computed. Extract_Submodel asks about a missing head file,
 * then lets Extraction::run() do the work. run() reads the source, writes the cut grid and the
 * time table, and only then lets data_sets() window each layer. boundary() comes next, because it
 * reads back layers that data_sets() wrote. Failures travel as exceptions, which Extract_Submodel
 * turns into the result's problem text.
 */
#include "aquon32/conversion/submodel.h"

#include <algorithm>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/side_files.h"
#include "aquon32/moc3d/moc3d_settings.h"
#include "aquon32/results/laheyin95.h"
#include "aquon32/results/result_names.h"
#include "platform/text_case.h"
#include "platform/ui.h"

namespace aq {

namespace fs = std::filesystem;

bool Submodel_Window_OK(const SubmodelWindow& w, int ncol, int nrow) {
  // The columns need strict order and the rows do not: a window of one row passes, as for a
  // cross-section, but a window of one column is refused.
  return 1 <= w.FirstColumn && w.FirstColumn < w.LastColumn && w.LastColumn <= ncol && 1 <= w.FirstRow &&
         w.FirstRow <= w.LastRow && w.LastRow <= nrow;
}

std::string Submodel_Window_Message(int ncol, int nrow) {
  return "Valid range for starting and ending columns is 1 to " + std::to_string(ncol) +
         "\r\nValid range for starting and ending rows is 1 to " + std::to_string(nrow) + "\r\n";
}

namespace {

constexpr int kProgressTotal = 204;

// The packages whose first data set is cleared on the ring: their cells
// there lie on the new boundary.
bool cleared_on_ring(int code) {
  // Code 25 is the stream segment array that Import_STR writes first for its reaches; the arrays
  // that go with it, 26 to 34, keep their values on the ring.
  return code == 11 || code == 12 || code == 14 || code == 21 || code == 25 || code == 85;
}

// Copies source base + suffix (found in any letter case) to new base + the
// suffix as the source spells it; nothing when there is none.
void copy_side_file(const fs::path& sourceBase, const fs::path& newBase, const std::string& suffix) {
  const fs::path found = Find_Input_File(sourceBase.parent_path(), sourceBase.filename().string() + suffix);
  std::error_code ec;
  if (!fs::is_regular_file(found, ec)) return;
  const std::string name = found.filename().string();
  // Taking the ending from the file found keeps its spelling: asked for ".TRN" where the source
  // has "flow.trn", the copy ends in ".trn".
  const fs::path target = newBase.string() + name.substr(name.size() - suffix.size());
  fs::copy_file(found, target, fs::copy_options::overwrite_existing, ec);
  if (ec) throw ImportError(found.string() + " cannot be copied to " + target.string() + ".");
}

class Extraction {
 public:
  Extraction(const fs::path& source, const fs::path& destination, const std::string& title, const SubmodelWindow& w,
             const ImportProgress& progress)
      : source_(source), w_(w), progress_(progress) {
    const std::string base = platform::fold_case(title);
    // Only the last extension goes: a title "site.v2.aq5" gives the base name "site.v2".
    new_base_ = destination / fs::path(base).stem();
    source_base_ = source;
    source_base_.replace_extension();
    heads_path_ = Find_Result_File(source.parent_path(), "heads.dat");
  }

  const fs::path& new_base() const { return new_base_; }
  void run();

 private:
  void step() {
    ++done_;
    if (progress_) progress_(done_, kProgressTotal);
  }
  // The window of a source layer (source NCOL x NROW) as a new layer.
  std::vector<float> window(const std::vector<float>& layer) const {
    std::vector<float> out(new_cells());
    for (int i = 1; i <= nrow_; ++i)
      for (int j = 1; j <= ncol_; ++j)
        out[index(i, j)] = layer[static_cast<std::size_t>(w_.FirstRow + i - 2) * static_cast<std::size_t>(src_ncol_) +
                                 static_cast<std::size_t>(w_.FirstColumn + j - 2)];
    return out;
  }
  // In a window of one or two rows, or of two columns, every cell is on the ring.
  bool ring(int i, int j) const { return i == 1 || i == nrow_ || j == 1 || j == ncol_; }
  std::size_t index(int i, int j) const {
    return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(ncol_) + static_cast<std::size_t>(j - 1);
  }
  std::size_t new_cells() const { return static_cast<std::size_t>(ncol_) * static_cast<std::size_t>(nrow_); }
  void write(int code, int period, int layer, const std::vector<float>& values) {
    FileResult r = Write_Layer_Data(new_ctx_, code, period, layer, values, Report::Quiet);
    if (!r.ok) throw ImportError(r.message);
  }
  // Reads from the new model, so the data set must already have been windowed and written there.
  std::vector<float> read_new(int code, int period, int layer) {
    std::vector<float> v(new_cells());
    FileResult r = Read_Layer_Data(new_ctx_, code, period, layer, v, 0.0f, Report::Quiet);
    if (!r.ok) throw ImportError(r.message);
    return v;
  }
  // The heads of a time step of a stress period, windowed; the last heads
  // read stand in for a record the file lacks.
  // Only the first failed read is shown: a missing file would otherwise
  // give one message per layer and period.
  std::vector<float> heads(int period, int step, int layer) {
    const ResultRead r = Read_Head_Drawdown(step, period, layer, heads_path_, src_ncol_, src_nrow_, last_heads_,
                                            !heads_reported_, HEAD_KIND, true);
    if (!r.success) heads_reported_ = true;
    return window(last_heads_);
  }
  void data_sets();
  void boundary();

  fs::path source_, source_base_, new_base_, heads_path_;
  SubmodelWindow w_;
  const ImportProgress& progress_;
  int done_ = 0;
  ModelSettings model_;
  TimeTable times_;
  int src_ncol_ = 0, src_nrow_ = 0, ncol_ = 0, nrow_ = 0, nlay_ = 0;
  FileContext src_ctx_, new_ctx_;
  // Holds a layer of the source grid, not of the window; heads() cuts it on return.
  std::vector<float> last_heads_;
  bool heads_reported_ = false;
};

void Extraction::run() {
  if (progress_) progress_(0, kProgressTotal);
  model_ = Model_File_Defaults();
  if (!Read_Model_File(model_, source_, false).ok) throw ImportError(source_.string() + " cannot be read.");
  step();
  GridGeometry grid;
  if (FileResult r = Read_Grid_File(source_base_, model_, grid, Report::Quiet); !r.ok) throw ImportError(r.message);
  src_ncol_ = model_.Record.NCOL;
  src_nrow_ = model_.Record.NROW;
  nlay_ = model_.Record.NLAY;
  // The check needs the source's dimensions, so it waits for the model file; it still comes before
  // the first file is written.
  if (!Submodel_Window_OK(w_, src_ncol_, src_nrow_)) throw ImportError(Submodel_Window_Message(src_ncol_, src_nrow_));
  // Has to be made while Record holds the source's dimensions; further down they are replaced by
  // the window's.
  src_ctx_ = File_Context(source_base_, model_.Record);
  last_heads_.assign(static_cast<std::size_t>(src_ncol_) * static_cast<std::size_t>(src_nrow_), 0.0f);

  ncol_ = w_.LastColumn - w_.FirstColumn + 1;
  nrow_ = w_.LastRow - w_.FirstRow + 1;
  GridGeometry cut;
  Dimension_Grid(cut, ncol_, nrow_);
  for (int j = 1; j <= ncol_; ++j) cut.DELR[static_cast<std::size_t>(j)] = grid.DELR[static_cast<std::size_t>(w_.FirstColumn + j - 1)];
  for (int i = 1; i <= nrow_; ++i) cut.DELC[static_cast<std::size_t>(i)] = grid.DELC[static_cast<std::size_t>(w_.FirstRow + i - 1)];
  model_.Record.NCOL = static_cast<std::int16_t>(ncol_);
  model_.Record.NROW = static_cast<std::int16_t>(nrow_);
  if (std::string problem = Write_Grid_File_Data(With_Suffix(new_base_, ".xy"), cut, nlay_); !problem.empty())
    throw ImportError(problem);
  // The new origin is the window's upper-left corner, turned with the grid.
  const double x = grid.X_EDGE[static_cast<std::size_t>(w_.FirstColumn - 1)];
  // Edge 0 is the outer side of column or row 1, so the edge before the window's first column has
  // that column's number less 1. Without rotation (cosine 1, sine 0), x = 300 and y = 200 move
  // LEFT from 1000 to 1300 and TOP from 5000 to 4800.
  const double y = grid.Y_EDGE[static_cast<std::size_t>(w_.FirstRow - 1)];
  GridPositionSettings& pos = model_.GRIDPOSITION;
  const double left = pos.LEFT, top = pos.TOP;
  pos.LEFT = static_cast<float>(left + x * grid.COS_ANGLE + y * grid.SIN_ANGLE);
  pos.TOP = static_cast<float>(top + x * grid.SIN_ANGLE - y * grid.COS_ANGLE);
  const fs::path ini = With_Suffix(new_base_, ".aq5");
  if (!Write_Model_File(model_, ini)) throw ImportError(ini.string() + " cannot be written.");
  step();

  copy_side_file(source_base_, new_base_, ".TRN");
  step();
  if (std::string problem = Read_Time_File(times_, With_Suffix(new_base_, ".TRN")); !problem.empty())
    throw ImportError(problem);
  // The period count must be in Record before the new file context is made from it.
  model_.Record.NPER = times_.NPER;
  copy_side_file(source_base_, new_base_, ".l");
  step();
  new_ctx_ = File_Context(new_base_, model_.Record);

  data_sets();
  boundary();
  for (int code = 3; code <= 97; ++code) {
    if (!DataTypeExt(code + 100).empty()) copy_side_file(source_base_, new_base_, DataTypeExt(code + 100));
    step();
  }
  for (const char* suffix : {".ppl", ".pol", ".STH", ".prs", ".che", ".dps", ".RES", ".moc"}) {
    copy_side_file(source_base_, new_base_, suffix);
    step();
  }
  Moc3dSettingsRecord moc;
  const fs::path moc_path = Moc3d_Settings_Path(new_base_);
  if (std::string problem = Load_Moc3d_Settings(moc, moc_path, ncol_, nrow_, nlay_); !problem.empty())
    throw ImportError(problem);
  // The subgrid is set to the whole new grid, since a range given in the source's row and column
  // numbers would point at other cells here.
  moc.Subgrid.FirstRow = 1;
  moc.Subgrid.LastRow = static_cast<std::int16_t>(nrow_);
  moc.Subgrid.FirstColumn = 1;
  moc.Subgrid.LastColumn = static_cast<std::int16_t>(ncol_);
  if (std::string problem = Save_Moc3d_Settings(moc, moc_path, nlay_); !problem.empty()) throw ImportError(problem);
  step();

  Clear_Input_File_Flags({true, true, true, true}, model_.Flags);
  Normalize_Period_Maps(new_ctx_, Report::Quiet);
  // The second write of the model file stores what changed since the first, such as the period
  // count and the flags.
  if (!Write_Model_File(model_, ini)) throw ImportError(ini.string() + " cannot be written.");
}

void Extraction::data_sets() {
  std::vector<float> layer(static_cast<std::size_t>(src_ncol_) * static_cast<std::size_t>(src_nrow_));
  for (int code = 3; code <= 97; ++code) {
    std::error_code ec;
    // A code without a data file still counts as a step, so progress advances by the same number
    // for every model.
    if (code == 81 || DataTypeExt(code).empty() || !fs::exists(Data_Type_File_Path(source_base_, code), ec)) {
      step();
      continue;
    }
    DataTypeReader source(src_ctx_, code);
    if (!source.problem().empty()) throw ImportError(source.problem());
    const int layers = Layers_Per_Record(src_ctx_, code);
    for (int k = 1; k <= times_.NPER; ++k) {
      // A period without a record of its own is left without one in the new model too.
      if (source.own_record(k) == 0) continue;
      for (int l = 1; l <= layers; ++l) {
        if (FileResult r = source.read_layer(k, l, layer, 0.0f); !r.ok) throw ImportError(r.message);
        std::vector<float> cut = window(layer);
        if (cleared_on_ring(code))
          for (int i = 1; i <= nrow_; ++i)
            for (int j = 1; j <= ncol_; ++j)
              if (ring(i, j)) cut[index(i, j)] = 0;
        write(code, k, l, cut);
      }
    }
    step();
  }
}

void Extraction::boundary() {
  if (times_.NPER == 1) {
    // The one active period need not be in the first slot of the time table, so its slot is
    // searched for to get its number of time steps.
    int slot = 1;
    while (slot < TimeTable::kPeriods && times_.PERIOD_ACTIVE[static_cast<std::size_t>(slot)] == 0) ++slot;
    const int t = static_cast<int>(round_half_even(times_.NSTP[static_cast<std::size_t>(slot)]));
    for (int l = 1; l <= nlay_; ++l) {
      std::vector<float> ibound = read_new(5, 1, l);
      // A negative IBOUND makes MODFLOW hold a cell at its starting head, so active ring cells
      // turn to -1 and the source's last computed heads become the starting heads below. Inactive
      // cells (0) and cells already fixed stay as they are.
      for (int i = 1; i <= nrow_; ++i)
        for (int j = 1; j <= ncol_; ++j)
          if (ring(i, j) && ibound[index(i, j)] > 0) ibound[index(i, j)] = -1;
      write(5, 1, l, ibound);
      write(10, 1, l, heads(1, t, l));
    }
    return;
  }
  int previous_steps = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const auto pp = static_cast<std::size_t>(p);
    if (times_.PERIOD_ACTIVE[pp] == 0) continue;
    // The slot p finds the period's settings, while k numbers the period in the head file and the
    // new data sets. The active slots must therefore give k = 1, 2, 3 and so on for k - 1 to be
    // the period before.
    const int k = times_.PERIOD_INDEX[pp];
    const int t = static_cast<int>(round_half_even(times_.NSTP[pp]));
    for (int l = 1; l <= nlay_; ++l) {
      const std::vector<float> ibound = read_new(5, 1, l);
      std::vector<float> flag(new_cells(), 0.0f);
      for (int i = 1; i <= nrow_; ++i)
        for (int j = 1; j <= ncol_; ++j)
          if (ring(i, j) && ibound[index(i, j)] > 0) flag[index(i, j)] = 1;
      write(76, k, l, flag);
      // Each period starts from the heads at the end of the one before. If period 1 has 10 steps
      // and period 2 has 5, period 2 starts with step 10 of period 1 and ends with its own step 5.
      // Period 1 has no predecessor and starts from the model's initial heads.
      write(77, k, l, k == 1 ? read_new(10, 1, l) : heads(k - 1, previous_steps, l));
      write(78, k, l, heads(k, t, l));
    }
    Mark_Data_Cells(DataSetEdit{2, 76, 0, 1}, model_.Record.MenuState, model_.Flags);
    // Kept for the next active period, whose starting heads are those of this last step.
    previous_steps = t;
  }
}

}  // namespace

SubmodelResult Extract_Submodel(const fs::path& source, const fs::path& destination, const std::string& title,
                                const SubmodelWindow& w, const ImportProgress& progress) {
  SubmodelResult result;
  Extraction extraction(source, destination, title, w, progress);
  // Set before the work begins, so a path in the result does not mean that the model was written;
  // ok tells that, with -1 for success and 0 otherwise.
  result.model_path = With_Suffix(extraction.new_base(), ".aq5");
  std::error_code ec;
  if (!fs::exists(Find_Result_File(source.parent_path(), "heads.dat"), ec)) {
    const platform::Message question{kNoHeadFileQuestion, Main_Window_Caption(""), platform::Icon::Question,
                                     platform::Buttons::YesNo};
    // Nothing has been written yet, and the empty problem text tells the caller that the user
    // declined.
    if (platform::ui().message_box(question) != platform::Answer::Yes) return result;
  }
  try {
    extraction.run();
    result.ok = -1;
  } catch (const std::exception& e) {
    // Files written before the failure stay in the destination folder.
    result.problem = e.what();
  }
  return result;
}

}  // namespace aq
