#include "aqtrak32/tracking/flow_readers.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "aqtrak32/tracking/grid_helpers.h"
#include "aqtrak32/tracking/model_import.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aquon32/core/list_input.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/results/laheyin95.h"
#include "aquon32/results/record_layouts.h"
#include "aquon32/results/result_file.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace aqtrak {

namespace {

std::string n_of(int value) { return aq::signed_integer_text(value); }

bool budget_failure(bool show, const std::string& text, bool icon = true) {
  if (show) aq::Show_Result_Message(aq::ResultMessage{text, icon});
  return false;
}

// Whether the result file exists; a missing one is reported as "Could not
// find the <name> file: <path>" when show is set, followed by what to do
// when that is known.
bool result_file_present(const std::filesystem::path& path, const std::string& name, bool show,
                         const std::string& remedy = {}) {
  if (Check_File_Exists(path)) return true;
  if (show) {
    platform::ui().beep();
    platform::ui().message_box({"Could not find the " + name + " file: " + path.string() +
                                    (remedy.empty() ? "" : "\r\n" + remedy),
                                "AQTRAK", platform::Icon::Critical});
  }
  return false;
}

// Every MODFLOW run of the model creates its head and budget files (its name
// file lists both): when one is missing, the model has not been run yet.
std::string run_modflow_first(const TrackModel& m) {
  return m.ImportedModel ? "Run MODFLOW with this name file first."
                         : "Run MODFLOW on the model first: in aq5, Models > MODFLOW > Run...";
}

}  // namespace

std::int16_t Detect_Head_Layout(const std::filesystem::path& path) { return aq::Probe_Head_Layout(path); }
std::int16_t Detect_Drawdown_Layout(const std::filesystem::path& path) { return aq::Probe_Drawdown_Layout(path); }
std::int16_t Detect_Budget_Layout(const std::filesystem::path& path) { return aq::Probe_Budget_Layout(path); }

bool Read_Result_Layer(int kstp, int kper, int layer, const std::filesystem::path& path, int ncol, int nrow,
                       std::span<float> values, bool show_messages, int kind) {
  return aq::Read_Head_Drawdown(kstp, kper, layer, path, ncol, nrow, values, show_messages,
                                kind == 2 ? aq::DRAWDOWN_KIND : aq::HEAD_KIND, false)
      .success;
}

namespace {

// Read_Cell_Flow_Term_Layers with the place of each layer chosen by the
// caller: place(k) is where layer k is read to (NCOL x NROW values), then
// take(k, those values).
bool read_term_layers(int kstp, int kper, const std::string& label, const std::filesystem::path& path, int ncol,
                      int nrow, int nlay, bool show_messages, const std::function<std::span<float>(int k)>& place,
                      const std::function<void(int k, std::span<const float> values)>& take,
                      aq::ResultFile* open_file) {
  const std::string p = path.string();
  const std::string unsupported = "The cell-by-cell flow term file " + p + " is saved in an unsupported binary format.";
  aq::ResultFile local;
  aq::ResultFile& file = open_file != nullptr ? *open_file : local;
  if (!file.is_open_for(path, aq::ResultKind::Budget, ncol, nrow, nlay)) {
    switch (file.open(path, aq::ResultKind::Budget, ncol, nrow, nlay, !show_messages)) {
      case aq::ResultFile::OpenStatus::Missing:
        return budget_failure(show_messages, "Could not find the budget file " + p);
      case aq::ResultFile::OpenStatus::Unsupported: return budget_failure(show_messages, unsupported, false);
      case aq::ResultFile::OpenStatus::Opened: break;
    }
  } else if (show_messages && file.read_as_plain()) {
    // Opened quietly as unframed; an opening that reports refuses it.
    return budget_failure(show_messages, unsupported, false);
  }
  aq::RecordQuery query;
  query.KSTP = kstp;
  query.KPER = kper;
  query.text = label;
  const aq::SearchResult found = file.find(query);
  if (found.outcome == aq::SearchOutcome::DimensionsDiffer)
    return budget_failure(show_messages, "Model dimensions specified in the budget file mismatch");
  const std::string not_found =
      "Could not find the budget data of time step" + n_of(kstp) + ", stress period" + n_of(kper);
  if (found.outcome == aq::SearchOutcome::NotFound) return budget_failure(show_messages, not_found);
  const aq::ResultRecord& record = file.records()[found.record];
  for (int k = 1; k <= nlay; ++k) {
    const std::span<float> layer = place(k);
    if (!file.read_layer(record, k, layer, false).copied) return budget_failure(show_messages, not_found);
    take(k, layer);
  }
  // A segmented header whose trailer does not match fails without a word.
  return record.header_trailer_ok;
}

// A layer read as one block into the end of its place in a cell array
// (column 0 and row 0 included) is moved row by row to its cells, from the
// first row on: each row lands before the rows not yet moved. Column 0
// becomes 0 again; row 0 is never written.
void spread_rows(float* layer, int ncol, int nrow) {
  const std::size_t row = std::size_t(ncol) + 1;
  const float* block = layer + row * (std::size_t(nrow) + 1) - std::size_t(ncol) * std::size_t(nrow);
  for (std::size_t i = 1; i <= std::size_t(nrow); ++i) {
    std::memmove(layer + i * row + 1, block + (i - 1) * std::size_t(ncol), std::size_t(ncol) * sizeof(float));
    layer[i * row] = 0;
  }
}

}  // namespace

bool Read_Cell_Flow_Term_Layers(int kstp, int kper, const std::string& label, const std::filesystem::path& path,
                                int ncol, int nrow, int nlay, bool show_messages,
                                const std::function<void(int k, std::span<const float> values)>& take,
                                aq::ResultFile* open_file) {
  std::vector<float> layer(std::size_t(ncol) * std::size_t(nrow));
  return read_term_layers(
      kstp, kper, label, path, ncol, nrow, nlay, show_messages, [&](int) { return std::span<float>(layer); }, take,
      open_file);
}

bool Read_Cell_Flow_Term(int kstp, int kper, const std::string& label, const std::filesystem::path& path,
                         int ncol, int nrow, int nlay, CellArray<float>& values, bool show_messages,
                         aq::ResultFile* open_file) {
  bool complete = false;
  // Each layer is read straight into the array, at the end of the layer's
  // place, and spread over its rows there: no copy through a buffer.
  const std::size_t cells = std::size_t(ncol) * std::size_t(nrow);
  const bool ok = read_term_layers(
      kstp, kper, label, path, ncol, nrow, nlay, show_messages,
      [&](int k) {
        if (k == 1) values.resize(ncol, nrow, nlay);
        const std::size_t place = (std::size_t(ncol) + 1) * (std::size_t(nrow) + 1);
        return std::span<float>(&values(0, 0, k) + place - cells, cells);
      },
      [&](int k, std::span<const float>) {
        spread_rows(&values(0, 0, k), ncol, nrow);
        complete = k == nlay;
      },
      open_file);
  // A term that cannot be read leaves every cell 0; one whose header
  // trailer is wrong keeps what was read.
  if (!complete) values.resize(ncol, nrow, nlay);
  return ok;
}

namespace {

// Reads every layer of a head or drawdown file through one indexed file;
// calls take(layer, values) for each layer read. False at the first failure.
template <class Take>
bool read_layers(TrackModel& m, const std::filesystem::path& path, int kind, bool show, Take take) {
  const int nc = m.NCOL(), nr = m.NROW();
  std::vector<float> layer(std::size_t(nc) * std::size_t(nr));
  aq::ResultFile file;
  for (int k = 1; k <= m.NLAY(); ++k) {
    const aq::ResultRead r = aq::Read_Head_Drawdown(m.KSTP, m.KPER, k, path, nc, nr, layer, show,
                                                    kind == 2 ? aq::DRAWDOWN_KIND : aq::HEAD_KIND, false, &file);
    if (!r.success) return false;
    take(k, layer);
  }
  return true;
}

}  // namespace

void Load_Heads(TrackModel& m, bool show) {
  m.HeadsLoaded = result_file_present(m.HeadFilePath, "head", show, run_modflow_first(m));
  if (!m.HeadsLoaded) return;
  const int nc = m.NCOL(), nr = m.NROW();
  const float hnoflo = m.Settings.HNOFLO, hdry = m.Settings.HDRY;
  // A failed layer ends the load; the layers read before it stay, and the
  // heads do not count as loaded.
  m.HeadsLoaded = read_layers(m, m.HeadFilePath, 1, show, [&](int k, const std::vector<float>& layer) {
    for (int i = 1; i <= nr; ++i) {
      const float* __restrict from = layer.data() + std::size_t(i - 1) * std::size_t(nc);
      float* __restrict head = &m.HEAD(1, i, k);
      std::int16_t* __restrict ibound = &m.IBOUND(1, i, k);
      for (int j = 0; j < nc; ++j) {
        const float h = from[j];
        head[j] = h;
        std::int16_t& ib = ibound[j];
        if (!(h > 1e25f) && h != hnoflo && h != hdry) {
          if (ib == 0) ib = 1;
        } else {
          ib = 0;
        }
      }
    }
  });
}

void Load_Drawdowns(TrackModel& m, bool show) {
  m.DrawdownsLoaded = result_file_present(m.DrawdownFilePath, "drawdown", show);
  if (!m.DrawdownsLoaded) return;
  const int nc = m.NCOL(), nr = m.NROW();
  m.SaveDrawdownsEnabled = read_layers(m, m.DrawdownFilePath, 2, show, [&](int k, const std::vector<float>& layer) {
    for (int i = 1; i <= nr; ++i)
      std::copy_n(layer.begin() + std::ptrdiff_t(i - 1) * nc, nc, &m.DDOWN(1, i, k));
  });
}

void Load_Layer_Types(TrackModel& m) {
  const std::filesystem::path base = m.model_base();
  const std::filesystem::path typed = platform::find_ignoring_case(base.native() + ".layer_type");
  const std::filesystem::path options = platform::find_ignoring_case(base.native() + ".l");
  const int nlay = m.NLAY();
  if (platform::file_exists(typed)) {
    std::ifstream in(typed, std::ios::binary);
    std::vector<char> bytes(4040, 0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    for (int k = 1; k <= std::min(nlay, 80); ++k) {
      std::int16_t code = 0;
      std::memcpy(&code, bytes.data() + 4 + 2 * (k - 1), 2);
      m.LAYCON[k] = static_cast<std::int16_t>(code >= 4 ? code - 4 : code);
    }
    return;
  }
  if (platform::file_exists(options)) {
    const std::string text = aq::Read_Whole_Text(options).value_or(std::string());
    aq::ListInput in(text);
    bool bad = false;
    std::int32_t n = 0;
    if (!in.next_into(n, bad)) return;
    for (int k = 1; k <= n; ++k) {
      std::int16_t code = 0;
      bad = false;
      if (!in.next_into(code, bad)) break;
      if (bad || k > nlay) continue;  // an unreadable value keeps the layer's type
      m.LAYCON[k] = static_cast<std::int16_t>(code >= 4 ? code - 4 : code);
    }
    return;
  }
  platform::ui().beep();
  platform::ui().message_box({"The layer type file dose not exist!", "AQTRAK", platform::Icon::Exclamation});
}

bool Load_Cell_Flows(TrackModel& m, bool show) {
  if (m.FlowsLoaded) return true;
  platform::WaitCursor wait;
  if (!result_file_present(m.BudgetFilePath, "budget", show, run_modflow_first(m))) return false;
  const int nc = m.NCOL(), nr = m.NROW(), nl = m.NLAY();
  // One opening and one index of the budget file for all its terms.
  aq::ResultFile budget;
  auto read = [&](const char* label, CellArray<float>& a) {
    return Read_Cell_Flow_Term(m.KSTP, m.KPER, label, m.BudgetFilePath, nc, nr, nl, a, show, &budget);
  };
  if (nc > 1 && !read("FLOW RIGHT FACE", m.FLOW_RIGHT_FACE)) return false;
  if (nr > 1 && !read("FLOW FRONT FACE", m.FLOW_FRONT_FACE)) return false;
  if (nl > 1 && !read("FLOW LOWER FACE", m.FLOW_LOWER_FACE)) return false;
  if (m.ImportedModel) {
    Read_Recharge_Package(m, "RCH", m.RECHARGE_FLOW);
  } else if (m.Record.MenuState(4, 8) == 2 && !read("RECHARGE", m.RECHARGE_FLOW)) {
    return false;
  }
  if (m.ImportHasEVT || m.Record.MenuState(4, 6) == 2) read("ET", m.ET_FLOW);
  Keep_Discharging_Sinks(m, show, &budget);
  m.FlowsLoaded = true;
  return true;
}

}  // namespace aqtrak
