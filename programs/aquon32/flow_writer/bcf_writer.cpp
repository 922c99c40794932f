/*
 * Writes the Block-Centered Flow input, bcf.dat, or its template with parameter markers. For each
 * layer bcf_layer turns the model's options into a plan of the arrays to give. The progress total,
 * the code list of BCF_Data_Codes and the writing loop all start from that plan, so an array added
 * to it must also be added to count, add_codes and the loop. Values are either read as stored or
 * computed cell by cell in a few buffers that the layers share. The first failed read is kept and
 * returned after the file is closed.
 */
#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/flow_writer/package_writers.h"

namespace aq {

// Leakance between two cell centres, with a and b the thicknesses of the upper and lower cell and
// c and d their vertical conductivities. The quotient equals 2 / (a/c + b/d) but needs no division
// by a conductivity that may be zero. Thicknesses 10 and 20 with conductivities 1 and 2 give e =
// 1*20 + 2*10 = 40 and a result of 4/40 = 0.1. A sum that is not positive, as when both
// conductivities are zero, gives -1.
float Calculated_Vcont(float a, float b, float c, float d) {
  const float e = static_cast<float>(static_cast<double>(c) * b + static_cast<double>(d) * a);
  if (e > 0) return static_cast<float>(2.0 * c * d / e);
  return -1.0f;
}

namespace {

// Codes 4 to 7 stand for the basic types 0 to 3, so 5 becomes 1. Both the layer flags in the file
// and the plan use the reduced type.
int layer_type(std::int16_t laycon) { return laycon > 3 ? laycon - 4 : laycon; }

// The arrays of one layer in the file, each with how it is given. The same
// plan decides what the writer reads and what a run asks to be there.
struct BcfLayer {
  // Says where sf1 comes from. The second storage array, sf2, has a flag of its own because a
  // layer can need both.
  enum class Storage { None, SpecificYield, FromSpecificStorage, Coefficient } storage = Storage::None;
  enum class Tran { None, FromConductivity, Given } tran = Tran::None;
  bool conductivity = false;  // HY and the bottom (types 1 and 3)
  enum class Vcont { None, Calculated, Given } vcont = Vcont::None;
  bool sf2 = false, top = false, wetdry = false;

  // Conductivity counts twice because it brings two arrays, HY and the bottom elevation. A
  // transient type 3 layer with wetting that is not the last one gives 1 + 2 + 1 + 1 + 1 + 1 = 7.
  int count() const {
    return (storage != Storage::None) + (tran != Tran::None) + 2 * conductivity + (vcont != Vcont::None) + sf2 +
           top + wetdry;
  }
};

BcfLayer bcf_layer(const FlowInput& in, int k) {
  const auto kk = static_cast<std::size_t>(k);
  const bool transient = in.model.OPTIONS.SIMULATION_MODE == 2;
  // Wetting needs both BCF version 2 and the menu cell; the cell alone adds no array.
  const bool wetdry = in.model.Record.BCF_VERSION == 2 && Is_On(in.model.Record.MenuState, cells::Wetting);
  const int t = layer_type(in.layers.LAYCON[kk]);
  BcfLayer l;
  // Type 1 is tested first, so such a layer gets its specific yield whatever its StorageMode says.
  // In a steady-state run none of the three branches applies and storage stays None.
  if (transient && t == 1) l.storage = BcfLayer::Storage::SpecificYield;
  else if (transient && in.layers.StorageMode[kk] == -1) l.storage = BcfLayer::Storage::FromSpecificStorage;
  else if (transient) l.storage = BcfLayer::Storage::Coefficient;
  if (t == 0 || t == 2)
    l.tran = in.layers.TransmissivityMode[kk] == -1 ? BcfLayer::Tran::FromConductivity : BcfLayer::Tran::Given;
  l.conductivity = t == 1 || t == 3;
  // The last layer has no layer below it and so no leakance. This also keeps the writer's reads of
  // layer k + 1 within the model.
  if (k < in.NLAY())
    l.vcont = in.layers.LeakanceMode[kk] == -1 ? BcfLayer::Vcont::Calculated : BcfLayer::Vcont::Given;
  l.sf2 = transient && (t == 2 || t == 3);
  l.top = t == 2 || t == 3;
  l.wetdry = wetdry && (t == 1 || t == 3);
  return l;
}

// The codes that layer l is computed from (the layer below's too for a
// calculated leakance).
void add_codes(const BcfLayer& l, std::vector<int>& codes) {
  using S = BcfLayer::Storage;
  // Code 62 serves sf1 of a type 1 layer as well as sf2 of types 2 and 3.
  if (l.storage == S::SpecificYield || l.sf2) codes.push_back(62);
  if (l.storage == S::FromSpecificStorage) codes.insert(codes.end(), {3, 4, 7});
  if (l.storage == S::Coefficient) codes.push_back(61);
  if (l.tran == BcfLayer::Tran::FromConductivity) codes.insert(codes.end(), {3, 4, 8});
  if (l.tran == BcfLayer::Tran::Given) codes.push_back(60);
  if (l.conductivity) codes.insert(codes.end(), {8, 4});
  if (l.vcont == BcfLayer::Vcont::Calculated) codes.insert(codes.end(), {3, 4, 9});
  if (l.vcont == BcfLayer::Vcont::Given) codes.push_back(51);
  if (l.top) codes.push_back(3);
  if (l.wetdry) codes.push_back(52);
}

}  // namespace

// Codes are repeated when several layers or arrays need them: two type 1 layers enter 8 and 4
// twice.
std::vector<int> BCF_Data_Codes(const FlowInput& in) {
  std::vector<int> codes;
  for (int k = 1; k <= in.NLAY(); ++k) add_codes(bcf_layer(in, k), codes);
  return codes;
}

WriteResult Write_BCF_File(const FlowInput& in, int RunMode) {
  // The template of a parameter-estimation run marks the arrays that carry
  // parameter numbers (their companion codes below).
  const bool tpl = in.markers != nullptr;
  const std::string caption = "Generating the Block-Centered Flow Package File";
  WriterState state = Begin_Writer(tpl ? Template_Caption(caption) : caption, RunMode, in.model.OutputControl.IECHO);

  const int ncol = in.NCOL(), nrow = in.NROW(), nlay = in.NLAY();
  const bool transient = in.model.OPTIONS.SIMULATION_MODE == 2;
  const bool bcf2 = in.model.Record.BCF_VERSION == 2;
  // MODFLOW's steady-state flag runs opposite to transient: 1 means steady.
  const int ISS = transient ? 0 : 1;
  const int IBCFCB = 50;
  const int IWDFLG = Is_On(in.model.Record.MenuState, cells::Wetting) ? 1 : 0;
  // The same slot + 10 that Basic_Iunit_List enters for this package, so the arrays are read from
  // the unit on which the file is opened.
  const int LOCAT = in.iunit.IUNIT_OF_BCF + 10;

  state.ProgressTotal = 0;
  for (int k = 1; k <= nlay; ++k) state.ProgressTotal += static_cast<float>(bcf_layer(in, k).count());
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
    // The short form has two values only, so the record ends here.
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
  // The four buffers are reused for every array, so each one must be printed before the next read
  // overwrites it. The parameter numbers have a separate buffer because they are read while the
  // values are waiting to be printed.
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

  using S = BcfLayer::Storage;
  for (int k = 1; k <= nlay; ++k) {
    const BcfLayer l = bcf_layer(in, k);
    if (l.storage == S::SpecificYield) {
      read(62, k, a);
      array("6. DATA sf1 = Specific Yield of layer", k, a, 69);
    } else if (l.storage == S::FromSpecificStorage) {
      array("6. DATA sf1 = Confined storage coefficient=Specific storage * thickness of layer", k,
            thickness_times(k, 7), 65);
    } else if (l.storage == S::Coefficient) {
      read(61, k, a);
      array("6. DATA sf1 = User specified confined storage coefficient of layer", k, a, 68);
    }
    if (l.tran == BcfLayer::Tran::FromConductivity) {
      array("7. DATA Tran(): Transmissivity = Hydr. Conductivity * thickness of layer", k,
            thickness_times(k, 8), 63);
    } else if (l.tran == BcfLayer::Tran::Given) {
      read(60, k, a);
      array("7. DATA Tran() = user specified Transmissivity of layer", k, a, 66);
    }
    // The order of the blocks in this loop is the order in which MODFLOW reads a layer's arrays,
    // and HY is followed directly by the bottom elevation.
    if (l.conductivity) {
      read(8, k, a);
      array("8. DATA HY() = Hydr. Conductivity of layer", k, a, 63);
      read(4, k, a);
      array("Elevation of the bottom of the layer :", k, a);
    }
    if (l.vcont == BcfLayer::Vcont::Calculated) {
      // a: TOP(k), b: BOT(k), c: BOT(k+1) then Kv(k), d: Kv(k+1).
      read(3, k, a);
      read(4, k, b);
      read(4, k + 1, c);
      for (std::size_t i = 0; i < cells; ++i) {
        // Both thicknesses are taken before a or b is changed, since the bottom of layer k goes
        // into both. The loop also frees c, which is read anew for the conductivity below.
        const float thick_k = a[i] - b[i];
        const float thick_below = b[i] - c[i];
        a[i] = thick_k;
        b[i] = thick_below;
      }
      read(9, k, c);
      read(9, k + 1, d);
      for (std::size_t i = 0; i < cells; ++i) a[i] = Calculated_Vcont(a[i], b[i], c[i], d[i]);
      array("10. DATA Vcont: Calculated Vertical Leakance of layer", k, a, 64);
    } else if (l.vcont == BcfLayer::Vcont::Given) {
      read(51, k, a);
      array("10. DATA Vcont: User specified Vertical Leakance of layer", k, a, 67);
    }
    if (l.sf2) {
      read(62, k, a);
      array("11. DATA sf2 = Specific Yield of layer", k, a, 69);
    }
    if (l.top) {
      read(3, k, a);
      array("12. Data: Elevation of the top of the layer", k, a);
    }
    if (l.wetdry) {
      read(52, k, a);
      array("13. DATA Wetdry array of the layer", k, a);
    }
  }
  if (!file.close()) return {false, file.error()};
  if (!failure.empty()) return {false, failure};
  return {};
}

}  // namespace aq
