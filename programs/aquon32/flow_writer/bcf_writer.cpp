#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/flow_writer/package_writers.h"

namespace aq {

float Calculated_Vcont(float a, float b, float c, float d) {
  const float e = static_cast<float>(static_cast<double>(c) * b + static_cast<double>(d) * a);
  if (e > 0) return static_cast<float>(2.0 * c * d / e);
  return -1.0f;
}

namespace {

// Which arrays a layer of type t gets.
struct LayerArrays {
  bool transient, bcf2_wetdry;
  int t;
  bool last;
  int count() const {
    int n = 0;
    if (transient) ++n;                       // sf1
    if (t == 0 || t == 2) ++n;                // Tran
    if (t == 1 || t == 3) n += 2;             // HY and BOT
    if (!last) ++n;                           // Vcont
    if (transient && (t == 2 || t == 3)) ++n; // sf2
    if (t == 2 || t == 3) ++n;                // TOP
    if (bcf2_wetdry && (t == 1 || t == 3)) ++n;
    return n;
  }
};

int layer_type(std::int16_t laycon) { return laycon > 3 ? laycon - 4 : laycon; }

}  // namespace

WriteResult Write_BCF_File(const FlowInput& in, int RunMode) {
  // The template of a parameter-estimation run marks the arrays that carry
  // parameter numbers (their companion codes below).
  const bool tpl = in.markers != nullptr;
  const std::string caption = "Generating the Block-Centered Flow Package File";
  WriterState state = Begin_Writer(tpl ? Template_Caption(caption) : caption, RunMode, in.model.OutputControl.IECHO);

  const int ncol = in.NCOL(), nrow = in.NROW(), nlay = in.NLAY();
  const bool transient = in.model.OPTIONS.SIMULATION_MODE == 2;
  const bool bcf2 = in.model.Record.BCF_VERSION == 2;
  const int ISS = transient ? 0 : 1;
  const int IBCFCB = 50;
  const int IWDFLG = Is_On(in.model.Record.MenuState, cells::Wetting) ? 1 : 0;
  const bool wetdry = bcf2 && IWDFLG == 1;
  const int LOCAT = in.iunit.IUNIT_OF_BCF + 10;

  state.ProgressTotal = 0;
  for (int k = 1; k <= nlay; ++k)
    state.ProgressTotal += static_cast<float>(
        LayerArrays{transient, wetdry, layer_type(in.layers.LAYCON[static_cast<std::size_t>(k)]), k == nlay}.count());
  state.ProgressDone = 0;

  EngineFile file(in.folder / (tpl ? "bcftpl.dat" : "bcf.dat"));
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  if (tpl) Begin_Template(out, RunMode);

  Print_Field(out, 10, ISS, 0);
  if (bcf2 || in.FreeFormat) {
    // The BCF2 form carries all seven values of its first record. So does
    // every free-format file: MODFLOW reads seven values there by list input
    // and would otherwise take the layer types as the missing ones.
    Print_Field(out, 10, IBCFCB, 0);
    Print_Real_Field(out, 10, in.model.OPTIONS.HDRY, 0);
    Print_Field(out, 10, bcf2 ? IWDFLG : 0, 0);
    Print_Real_Field(out, 10, in.model.WETDRY.WETTING_FACTOR, 0);
    Print_Field(out, 10, static_cast<int>(in.model.WETDRY.INTERVAL), 0);
    Print_Field(out, 10, static_cast<int>(in.model.WETDRY.EQUATION), 1);
  } else {
    Print_Field(out, 10, IBCFCB, 1);
  }
  Print_Layer_Flags(out, nlay, [&](int k) { return layer_type(in.layers.LAYCON[static_cast<std::size_t>(k)]); });

  auto vector = [&](const std::string& label, int count, std::span<const float> values) {
    Print_Labelled_Vector(file, state, label, LOCAT, count, values);
  };
  vector("3. DATA TRPY(): Anisotropy factor of layers", nlay, in.layers.TRPY);
  vector("4.DATA: DELR(NCOL)", ncol, in.grid.DELR);
  vector("5.DATA: DELC(NROW)", nrow, in.grid.DELC);

  const std::size_t cells = static_cast<std::size_t>(ncol) * static_cast<std::size_t>(nrow);
  std::vector<float> a(cells), b(cells), c(cells), d(cells), numbers(tpl ? cells : 0);
  std::string failure;
  auto read = [&](int code, int k, std::vector<float>& into) {
    FileResult r = Read_Layer_Data(in.data, code, 1, k, into, 0.0f, Report::Quiet);
    if (!r.ok && failure.empty()) failure = r.message;
  };
  // parameters: the companion code of the array's parameter numbers, 0 for
  // an array that carries none.
  auto array = [&](const std::string& label, int k, const std::vector<float>& values, int parameters = 0) {
    state.ArrayLabel = label + " " + std::to_string(k);
    Print_Array_Control_Record(file, state, LOCAT, 1, ncol, "G14.0");
    int fc = 0, fr = 0;
    if (tpl && parameters != 0) {
      read(parameters, k, numbers);
      Print_Layer_Free(file, state, ncol, nrow, {values, ncol}, true, fc, fr, {numbers, ncol}, in.markers);
    } else {
      Print_Layer_Free(file, state, ncol, nrow, {values, ncol}, false, fc, fr);
    }
  };
  // TOP - BOT times the values of a code, cell by cell.
  auto thickness_times = [&](int k, int code) {
    read(3, k, a);
    read(4, k, b);
    read(code, k, c);
    for (std::size_t i = 0; i < cells; ++i) a[i] = (a[i] - b[i]) * c[i];
    return a;
  };

  for (int k = 1; k <= nlay; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    const int t = layer_type(in.layers.LAYCON[kk]);
    if (transient && t == 1) {
      read(62, k, a);
      array("6. DATA sf1 = Specific Yield of layer", k, a, 69);
    } else if (transient && in.layers.StorageMode[kk] == -1) {
      array("6. DATA sf1 = Confined storage coefficient=Specific storage * thickness of layer", k,
            thickness_times(k, 7), 65);
    } else if (transient) {
      read(61, k, a);
      array("6. DATA sf1 = User specified confined storage coefficient of layer", k, a, 68);
    }
    if ((t == 0 || t == 2) && in.layers.TransmissivityMode[kk] == -1) {
      array("7. DATA Tran(): Transmissivity = Hydr. Conductivity * thickness of layer", k,
            thickness_times(k, 8), 63);
    } else if (t == 0 || t == 2) {
      read(60, k, a);
      array("7. DATA Tran() = user specified Transmissivity of layer", k, a, 66);
    }
    if (t == 1 || t == 3) {
      read(8, k, a);
      array("8. DATA HY() = Hydr. Conductivity of layer", k, a, 63);
      read(4, k, a);
      array("Elevation of the bottom of the layer :", k, a);
    }
    if (k < nlay && in.layers.LeakanceMode[kk] == -1) {
      // a: TOP(k), b: BOT(k), c: BOT(k+1) then Kv(k), d: Kv(k+1).
      read(3, k, a);
      read(4, k, b);
      read(4, k + 1, c);
      for (std::size_t i = 0; i < cells; ++i) {
        const float thick_k = a[i] - b[i];
        const float thick_below = b[i] - c[i];
        a[i] = thick_k;
        b[i] = thick_below;
      }
      read(9, k, c);
      read(9, k + 1, d);
      for (std::size_t i = 0; i < cells; ++i) a[i] = Calculated_Vcont(a[i], b[i], c[i], d[i]);
      array("10. DATA Vcont: Calculated Vertical Leakance of layer", k, a, 64);
    } else if (k < nlay) {
      read(51, k, a);
      array("10. DATA Vcont: User specified Vertical Leakance of layer", k, a, 67);
    }
    if (transient && (t == 2 || t == 3)) {
      read(62, k, a);
      array("11. DATA sf2 = Specific Yield of layer", k, a, 69);
    }
    if (t == 2 || t == 3) {
      read(3, k, a);
      array("12. Data: Elevation of the top of the layer", k, a);
    }
    if (wetdry && (t == 1 || t == 3)) {
      read(52, k, a);
      array("13. DATA Wetdry array of the layer", k, a);
    }
  }
  if (!file.close()) return {false, file.error()};
  if (!failure.empty()) return {false, failure};
  return {};
}

}  // namespace aq
