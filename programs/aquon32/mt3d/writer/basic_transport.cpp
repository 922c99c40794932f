// The basic transport package files of MT3D ("mtbtn1.dat") and MT3DMS
// ("mtmsbtn1.dat"). They share their records but for the dimensions (MT3DMS
// adds the species counts), the package switches (MT3DMS adds the GCG
// solver), the layer types, the starting concentrations (one array per layer,
// or per layer and species), the output switches and the transport steps.
#include <algorithm>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/engine_fields.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/mt3d/output_times.h"
#include "aquon32/mt3d/run_species.h"
#include "aquon32/mt3d/writer/mt3d_writers.h"
#include "aquon32/mt3d/writer/mt3dms_writers.h"

namespace aq {

namespace {

const char* flag(bool on) { return on ? " T" : " F"; }
std::string number(int n) { return signed_integer_text(n); }

// A species' starting concentrations come from its data set when it has
// one, else the file holds a record of 0.
bool initial_from_data(const SpeciesRecord& r) { return r.InitialConcentration == -1; }

WriteResult write_basic_transport(const TransportInput& in, bool ms) {
  const FlowInput& f = in.flow;
  const int ncol = f.NCOL(), nrow = f.NROW(), nlay = f.NLAY();
  WriterState state = Begin_Writer("Generating the Basic Transport Package File", in.RunMode,
                                   f.model.OutputControl.IECHO);
  state.ProgressDone = 0;
  state.ProgressTotal = 4.0f * nlay + 1;
  const std::vector<int> components = Mt3dms_Components(in.species);
  const MenuState& menu = f.model.Record.MenuState;
  int nper = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) nper += f.times.PERIOD_ACTIVE[static_cast<std::size_t>(p)] != 0;

  EngineFile file(f.folder / (ms ? "mtmsbtn1.dat" : "mtbtn1.dat"));
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  const std::string description = Fixed_Description(f.model.Record.DESCRIPTION);
  out += description.substr(0, 80) + kLineEnd + description.substr(80, 52) + kLineEnd;
  for (int v : {nlay, nrow, ncol}) I10(out, v);
  I10(out, nper, !ms);
  if (ms) {
    I10(out, static_cast<int>(components.size()));
    I10(out, Mobile_Component_Count(in.species), true);
  }
  out += "   T   L   M";
  out += kLineEnd;
  if (ms) {
    const Mt3dmsPackages p = Mt3dms_Packages(menu);
    out += std::string(flag(p.advection)) + flag(p.dispersion) + flag(p.sink_source) + flag(p.reaction) +
           flag(p.gcg) + kLineEnd;
  } else {
    const Mt3dPackages p = Mt3d_Packages(menu);
    out += std::string(flag(p.advection)) + flag(p.dispersion) + flag(p.sink_source) +
           flag(p.reaction_layer || p.reaction_cell) + kLineEnd;
  }
  // MT3D knows the layer types 0 to 3 only; the codes from 4 on stand for
  // the type 4 below, as the flow model check counts them.
  Print_Layer_Flags(out, nlay, [&](int k) {
    const int t = f.layers.LAYCON[static_cast<std::size_t>(k)];
    return !ms && t > 3 ? t - 4 : t;
  });
  // A grid that holds fewer widths than the model's dimensions gives 0 for
  // the missing ones rather than reading past its end.
  auto widths = [](const std::vector<float>& v, int n) {
    std::vector<float> w(static_cast<std::size_t>(n) + 1, 0.0f);
    std::copy_n(v.begin(), std::min(v.size(), w.size()), w.begin());
    return w;
  };
  Print_Labelled_Vector(file, state, "A7. DELR(NCOL)", 100, ncol, widths(f.grid.DELR, ncol));
  Print_Labelled_Vector(file, state, "A8. DELC(NROW)", 100, nrow, widths(f.grid.DELC, nrow));

  const std::size_t cells = static_cast<std::size_t>(ncol) * static_cast<std::size_t>(nrow);
  std::vector<float> a(cells), b(cells);
  std::string failure;
  auto read = [&](int code, int layer, std::vector<float>& values) {
    FileResult r = Read_Layer_Data(f.data, code, 1, layer, values, 0.0f, Report::Quiet);
    if (!r.ok && failure.empty()) failure = r.message;
  };
  auto free_layer = [&](const std::string& label, const std::vector<float>& values) {
    state.ArrayLabel = label;
    Print_Array_Control_Record(file, state, 100, 1, ncol, "G14.0");
    int fc = 0, fr = 0;
    Print_Layer_Free(file, state, ncol, nrow, {values, ncol}, false, fc, fr);
    file.spill();
  };
  read(3, 1, a);
  free_layer("A9. HTOP(NCOL,NROW); Top of the first layer", a);
  for (int k = 1; k <= nlay; ++k) {
    read(3, k, a);
    read(4, k, b);
    for (std::size_t i = 0; i < cells; ++i) a[i] -= b[i];
    free_layer("A10. Thickness of layer " + number(k), a);
  }
  for (int k = 1; k <= nlay; ++k) {
    read(6, k, a);
    free_layer("A11. Effective porosity of layer" + number(k), a);
  }
  for (int k = 1; k <= nlay; ++k) {
    read(40, k, a);
    state.ArrayLabel = "A12. ICBUND matrix of Layer" + number(k);
    Print_Array_Control_Record(file, state, 100, 3, ncol, "I3");
    int fc = 0, fr = 0;
    Print_Layer_Fixed(file, state, 3, ncol, nrow, {a, ncol}, fc, fr);
  }
  if (!ms)
    for (int k = 1; k <= nlay; ++k) {
      read(41, k, a);
      free_layer("A13. Starting concentration in layer " + number(k), a);
    }
  if (ms)
    for (int s : components) {
      const SpeciesRecord& r = in.species.Species[static_cast<std::size_t>(s)];
      for (int k = 1; k <= nlay; ++k) {
        // The species' number in this label is what tells the readers of
        // the results which species each output file holds.
        const std::string label = std::string(kStartingConcentrationLabel) + " " + number(k) +
                                  std::string(kSpeciesMark) + number(s) + r.name;
        if (initial_from_data(r)) {
          read(200 + s, k, a);
          free_layer(label, a);
        } else {
          state.ArrayLabel = label;
          out += "         0         0                             0 " + label + kLineEnd;
        }
      }
    }
  F10(out, f.model.OPTIONS.CINACT);
  F10(out, f.model.OPTIONS.THKMIN, true);
  const OutputControlSettings& oc = f.model.OutputControl;
  for (std::int16_t v : {oc.IFMTCN, oc.IFMTNP, oc.IFMTRF, oc.IFMTDP}) I10(out, v != 0 ? 1 : 0);
  out += oc.SAVUCN != 0 ? "         T" : "         F";
  if (!ms) out += oc.SAVCBM != 0 ? "         T" : "         F";
  out += kLineEnd;
  const OutputTimes times = Read_Output_Times(Output_Times_Path(f.data.model_base));
  I10(out, times.NPRS, true);
  if (times.NPRS > 0) {
    for (std::size_t i = 0; i < times.TIMPRS.size(); ++i) {
      const bool end = i % 8 == 7 || i + 1 == times.TIMPRS.size();
      F10(out, times.TIMPRS[i], end);
    }
  }
  I10(out, 0);
  I10(out, 1, true);
  out += "         T";
  I10(out, f.model.OPTIONS.NPRMAS, true);
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const std::size_t i = static_cast<std::size_t>(p);
    if (f.times.PERIOD_ACTIVE[i] == 0) continue;
    F10(out, f.times.PERLEN[i]);
    I10(out, static_cast<int>(round_half_even(f.times.NSTP[i])));
    F10(out, f.times.TSMULT[i], true);
    F10(out, f.times.DT0[i]);
    I10(out, f.times.MXSTRN[i], !ms);
    if (ms) {
      Print_Field(out, 10, f.times.TTSMULT[i], 0);
      I10(out, 0, true);
    }
    file.spill();
  }
  state.ArrayLabel.clear();
  if (!file.close()) return {false, file.error()};
  if (!failure.empty()) return {false, failure};
  return {};
}

}  // namespace

WriteResult Write_MT3D_BTN(const TransportInput& in) { return write_basic_transport(in, false); }
WriteResult Write_MT3DMS_BTN(const TransportInput& in) { return write_basic_transport(in, true); }

std::vector<int> MT3D_BTN_Data_Codes(const TransportInput&) { return {3, 4, 6, 40, 41}; }

std::vector<int> MT3DMS_BTN_Data_Codes(const TransportInput& in) {
  std::vector<int> codes{3, 4, 6, 40};
  for (int s : Mt3dms_Components(in.species))
    if (initial_from_data(in.species.Species[static_cast<std::size_t>(s)])) codes.push_back(200 + s);
  return codes;
}

}  // namespace aq
