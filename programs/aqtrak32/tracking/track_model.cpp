/*
 * Holds the program's one model and the routines that size its arrays, derive its grid coordinates
 * and reset its settings. The grid size in Record drives the allocation, which zeroes DELR and
 * DELC; Compute_Grid_Edges therefore has to run after the widths are filled in. Resetting the
 * settings leaves the arrays alone.
 */
#include "aqtrak32/tracking/track_model.h"

#include "aquon32/core/model_session.h"

namespace aqtrak {

TrackModel Track;

std::filesystem::path Model_Base(const std::filesystem::path& model_path) {
  const std::string& s = model_path.native();
  // "site.aq5" gives "site"; a path shorter than four characters gives an empty base.
  return std::filesystem::path(s.size() >= 4 ? s.substr(0, s.size() - 4) : std::string());
}

std::filesystem::path TrackModel::model_base() const { return Model_Base(OpenModelPath); }

bool Refuse_Model_File(const TrackModel& m, const std::filesystem::path& path, const std::string& title) {
  const ImportFiles& f = m.Imported;
  return aq::Refuse_Model_Own_File(m.OpenModelPath, path, title,
                                   {m.ModelSettingsPath, m.HeadFilePath, m.DrawdownFilePath, m.BudgetFilePath, f.MAIN,
                                    f.RCH, f.WEL, f.RIV, f.STR, f.DRN, f.GHB, f.CHD, f.EVT});
}

void Allocate_Cell_Arrays(TrackModel& m) {
  const int nc = m.NCOL(), nr = m.NROW(), nl = m.NLAY();
  m.LAYCON.assign(std::size_t(nl + 1), 0);
  for (CellArray<float>* a : {&m.FLOW_RIGHT_FACE, &m.FLOW_FRONT_FACE, &m.FLOW_LOWER_FACE, &m.VX, &m.VY, &m.VZ,
                              &m.RECHARGE_FLOW, &m.ET_FLOW, &m.POROSITY, &m.HEAD, &m.DDOWN, &m.TOP, &m.BOT})
    a->resize(nc, nr, nl);
  // One column and row more than the other arrays, so that a neighbour of an edge cell can be read
  // without a bounds test; the border stays 0, meaning inactive.
  m.IBOUND.resize(nc + 1, nr + 1, nl);
  m.IBOUND_SAVED.resize(nc + 1, nr + 1, nl);
  m.SINK_FLAG.resize(nc, nr, nl);
  m.DELR.assign(std::size_t(nc + 1), 0.0f);
  m.X_EDGE.assign(std::size_t(nc + 1), 0.0f);
  m.X_CENTER.assign(std::size_t(nc + 2), 0.0f);
  m.DELC.assign(std::size_t(nr + 1), 0.0f);
  m.Y_EDGE.assign(std::size_t(nr + 1), 0.0f);
  m.Y_CENTER.assign(std::size_t(nr + 2), 0.0f);
}

bool Arrays_Fit_Grid(const TrackModel& m) {
  // IBOUND and HEAD stand for the whole set, as Allocate_Cell_Arrays sizes all arrays together.
  return m.NCOL() > 0 && m.NROW() > 0 && m.NLAY() > 0 && m.IBOUND.max_column == m.NCOL() + 1 &&
         m.IBOUND.max_row == m.NROW() + 1 && m.IBOUND.max_layer == m.NLAY() && m.HEAD.max_layer == m.NLAY();
}

namespace {
// Entry 0 of width is unused. Widths 100 and 200 give edges 0, 100, 300 and centres 0, 50, 200,
// 300.
void edges(const std::vector<float>& width, std::vector<float>& edge, std::vector<float>& centre) {
  const std::size_t n = width.empty() ? 0 : width.size() - 1;
  edge.assign(n + 1, 0.0f);
  centre.assign(n + 2, 0.0f);
  for (std::size_t j = 1; j <= n; ++j) {
    edge[j] = edge[j - 1] + width[j];
    centre[j] = width[j] / 2 + edge[j - 1];
  }
  centre[n + 1] = edge[n];
}
}  // namespace

void Compute_Grid_Edges(TrackModel& m) {
  edges(m.DELR, m.X_EDGE, m.X_CENTER);
  edges(m.DELC, m.Y_EDGE, m.Y_CENTER);
}

void Reset_Model_Settings(TrackModel& m) {
  // The grid position stays: a model imported after another keeps it.
  const aq::GridPositionSettings position = m.Settings.GRIDPOSITION;
  // These copies must be taken before Settings is overwritten below.
  const float sin_angle = m.Settings.SIN_ANGLE, cos_angle = m.Settings.COS_ANGLE;
  // The print layout is never read from a model file: it is kept for the
  // whole run of the program.
  const ImageSettings image = m.Settings.IMAGE;
  m.Settings = TrackSettings{};
  m.Settings.IMAGE = image;
  m.Settings.GRIDPOSITION = position;
  m.Settings.SIN_ANGLE = sin_angle;
  m.Settings.COS_ANGLE = cos_angle;
  // Slots 1 to 8 start in dark blue (128 * 65536) instead of the struct's 0.
  for (int n = 1; n <= 8; ++n) m.Settings.MapSlot[n].COLOR = 8388608;
  m.Time = TimeDiscretization{};
  // Kept equal to the single period of the fresh TimeDiscretization, in which period 1 and step 1
  // exist.
  m.Record.NPER = 1;
  m.KPER = 1;
  m.KSTP = 1;
  m.PlanLayer = 1;
}

}  // namespace aqtrak
