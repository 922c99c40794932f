#include "aqtrak32/tracking/time_and_sinks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "aqtrak32/tracking/flow_readers.h"
#include "aqtrak32/tracking/model_import.h"
#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/time_table.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace aqtrak {

namespace {

PolylineSinkCells& polyline_cells() {
  static PolylineSinkCells cells;
  return cells;
}

std::int16_t nstp_of(double steps) {
  const std::optional<std::int16_t> n = aq::to_int16(steps);
  return n ? *n : 0;
}

// The kept (active) periods, renumbered from 1. A table without an active
// period leaves the model's periods as they were.
struct Period {
  float length, multiplier;
  std::int16_t steps;
};

void keep_periods(TimeDiscretization& t, const std::vector<Period>& kept) {
  if (kept.empty()) return;
  t.NPER = static_cast<std::int16_t>(kept.size());
  t.PERLEN.assign(kept.size() + 1, 0.0f);
  t.TSMULT.assign(kept.size() + 1, 0.0f);
  t.NSTP.assign(kept.size() + 1, 0);
  for (std::size_t p = 0; p < kept.size(); ++p) {
    t.PERLEN[p + 1] = kept[p].length;
    t.NSTP[p + 1] = kept[p].steps;
    t.TSMULT[p + 1] = kept[p].multiplier;
  }
}

template <class T>
T field_at(const std::vector<char>& bytes, std::size_t offset) {
  T v{};
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&v, bytes.data() + offset, sizeof(T));
  return v;
}

// The binary time parameter record: only the fields the pathline program
// uses, little-endian; a short file reads as zero past its end.
bool read_time_parameters(const std::filesystem::path& path, TimeDiscretization& t) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes(50112, 0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  const int n = std::clamp<int>(field_at<std::int16_t>(bytes, 0), 0, 1000);
  std::vector<Period> kept;
  for (int k = 1; k <= n; ++k) {
    if (field_at<std::int16_t>(bytes, 2062 + 2 * k) == 0) continue;
    kept.push_back(Period{field_at<float>(bytes, 4064 + 4 * k), field_at<float>(bytes, 12072 + 4 * k),
                          nstp_of(aq::round_half_even(field_at<float>(bytes, 8068 + 4 * k)))});
  }
  keep_periods(t, kept);
  t.ITMUNI = field_at<std::int16_t>(bytes, 44);
  return true;
}

// Empty, or the message of a damaged time file.
std::string read_time_file(const std::filesystem::path& path, TimeDiscretization& t) {
  aq::TimeTable table;
  std::string problem = aq::Read_Time_File(table, path);
  std::vector<Period> kept;
  for (int p = 1; p <= aq::TimeTable::kPeriods; ++p)
    if (table.PERIOD_ACTIVE[p] != 0)
      kept.push_back(Period{table.PERLEN[p], table.TSMULT[p], nstp_of(aq::round_half_even(table.NSTP[p]))});
  keep_periods(t, kept);
  t.ITMUNI = table.ITMUNI;
  return problem;
}

struct SinkPackage {
  int menu_i, menu_j;
  int code;
  bool below_zero;     // the well test (rate below 0); else any value but 0
  int polyline_code;   // 0: no polylines
  const char* budget;  // the package's cell-by-cell flow term
  std::filesystem::path ImportFiles::*imported;
};

constexpr std::array<SinkPackage, 6> kSinkPackages{{
    {4, 3, 11, true, 0, "WELLS", &ImportFiles::WEL},
    {4, 4, 12, false, 12, "DRAINS", &ImportFiles::DRN},
    {4, 5, 14, false, 14, "RIVER LEAKAGE", &ImportFiles::RIV},
    {4, 9, 26, false, 25, "STREAM LEAKAGE", &ImportFiles::STR},
    {4, 7, 21, false, 21, "HEAD DEP BOUNDS", &ImportFiles::GHB},
    {4, 11, 76, false, 0, "CONSTANT HEAD", &ImportFiles::CHD},  // time-variant specified heads
}};

}  // namespace

void Load_Time_Discretization(TrackModel& model) {
  const std::filesystem::path base = model.model_base();
  const std::filesystem::path parameters = platform::find_ignoring_case(base.native() + ".time_parameters");
  const std::filesystem::path trn = platform::find_ignoring_case(base.native() + ".TRN");
  if (platform::file_exists(parameters))
    read_time_parameters(parameters, model.Time);
  else if (platform::file_exists(trn)) {
    // The periods as the file gives them, with the main program's message
    // of a damaged file: a run of the model uses them as they are.
    if (std::string problem = read_time_file(trn, model.Time); !problem.empty())
      platform::ui().message_box({problem, "AQTRAK", platform::Icon::Exclamation});
  }
  model.Record.NPER = model.Time.NPER;
  Read_Time_Settings(model);
}

void Set_Polyline_Sink_Cells(PolylineSinkCells cells) { polyline_cells() = std::move(cells); }

std::vector<std::string> Mark_Sink_Cells(TrackModel& model) {
  const int nc = model.NCOL(), nr = model.NROW(), nl = model.NLAY();
  model.SINK_FLAG.resize(nc, nr, nl);
  std::vector<std::string> problems;
  if (model.ImportedModel) {
    Mark_Imported_Sink_Cells(model);
    return problems;
  }
  std::vector<float> layer(std::size_t(nc) * std::size_t(nr));
  for (const SinkPackage& p : kSinkPackages) {
    if (model.Record.MenuState(p.menu_i, p.menu_j) != 2) continue;
    for (int k = 1; k <= nl; ++k) {
      if (!Load_Data_Type_Layer(model, p.code, model.KPER, k, layer, 0.0f)) break;
      for (int i = 1; i <= nr; ++i)
        for (int j = 1; j <= nc; ++j) {
          const float v = layer[std::size_t(i - 1) * nc + (j - 1)];
          if (p.below_zero ? v < 0 : v != 0) model.SINK_FLAG(j, i, k) = -1;
        }
    }
    if (p.polyline_code == 0 || !polyline_cells()) continue;
    const PolylineSinks sinks = polyline_cells()(model, p.polyline_code, model.KPER);
    if (!sinks.problem.empty()) problems.push_back(sinks.problem);
    for (const PolylineCell& c : sinks.cells) {
      if (c.column < 1 || c.column > nc || c.row < 1 || c.row > nr || c.layer < 1 || c.layer > nl) continue;
      if (!(c.value > 0)) continue;
      if (Get_Cell_Value(model, 5, 1, c.column, c.row, c.layer, 0.0f).value == 0) continue;
      model.SINK_FLAG(c.column, c.row, c.layer) = -1;
    }
  }
  return problems;
}

void Show_Sink_Problems(const std::vector<std::string>& problems) {
  for (const std::string& problem : problems)
    platform::ui().message_box({problem, "AQTRAK", platform::Icon::Exclamation});
}

void Keep_Discharging_Sinks(TrackModel& model, bool show_messages, aq::ResultFile* open_file) {
  const int nc = model.NCOL(), nr = model.NROW(), nl = model.NLAY();
  // Per cell: whether some package takes water out of it, whether some
  // package gives water to it; the package being read marks its own bits
  // first, which count once its whole term was read.
  constexpr std::uint8_t kLeaving = 1, kGiving = 2, kThisLeaving = 4, kThisGiving = 8;
  std::vector<std::uint8_t, platform::ZeroedAllocator<std::uint8_t>> seen(model.SINK_FLAG.values.size());
  // SINK_FLAG of another grid than the budget file's: nothing is kept.
  const CellArray<std::int16_t>& flags = model.SINK_FLAG;
  const bool fits = flags.max_column == nc && flags.max_row == nr && flags.max_layer == nl &&
                    flags.values.size() == std::size_t(nc + 1) * std::size_t(nr + 1) * std::size_t(nl + 1);
  bool used_any = false, found_any = false;
  for (const SinkPackage& p : kSinkPackages) {
    const bool used = model.ImportedModel ? !(model.Imported.*p.imported).empty()
                                          : model.Record.MenuState(p.menu_i, p.menu_j) == 2;
    if (!used) continue;
    used_any = true;
    // MODFLOW saves no term for a package without cells in the time step:
    // none of its cells takes water out.
    const bool read = Read_Cell_Flow_Term_Layers(
        model.KSTP, model.KPER, p.budget, model.BudgetFilePath, nc, nr, nl, false,
        [&](int k, std::span<const float> layer) {
          if (!fits) return;
          for (int i = 1; i <= nr; ++i) {
            const float* v = layer.data() + std::size_t(i - 1) * nc;
            std::uint8_t* mark = &seen[flags.index(1, i, k)];
            for (int j = 0; j < nc; ++j)
              mark[j] |= std::uint8_t((v[j] < 0 ? kThisLeaving : 0) | (v[j] > 0 ? kThisGiving : 0));
          }
        },
        open_file);
    if (read && !fits) return;
    for (std::uint8_t& mark : seen) {
      if (read) mark |= std::uint8_t(mark >> 2);
      mark &= kLeaving | kGiving;
    }
    if (read) found_any = true;
  }
  if (used_any && !found_any) {
    // A budget file that saves no package's flows cannot tell a dry sink
    // from a working one: the marks of the package data stay.
    const bool marked = std::find(model.SINK_FLAG.values.begin(), model.SINK_FLAG.values.end(),
                                  std::int16_t(-1)) != model.SINK_FLAG.values.end();
    if (show_messages && marked)
      platform::ui().message_box(
          {"The budget file " + model.BudgetFilePath.string() +
               " holds no cell-by-cell flows of the wells, drains, rivers, streams, general-head boundaries or "
               "specified heads of time step" +
               aq::signed_integer_text(model.KSTP) + ", stress period" + aq::signed_integer_text(model.KPER) +
               ". Every cell of these packages counts as a sink, whether it takes water out or not.",
           "AQTRAK", platform::Icon::Exclamation});
    return;
  }
  for (std::size_t n = 0; n < seen.size(); ++n) {
    const bool leaving = seen[n] & kLeaving, giving = seen[n] & kGiving;
    if (!leaving && model.SINK_FLAG.values[n] == -1) model.SINK_FLAG.values[n] = 0;
    if (giving && !leaving) model.SINK_FLAG.values[n] = 1;
  }
}

}  // namespace aqtrak
