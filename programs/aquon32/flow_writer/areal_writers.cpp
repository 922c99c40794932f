// The array package files: recharge, evapotranspiration and density.
#include "aquon32/flow_writer/array_writer.h"
#include "aquon32/flow_writer/package_writers.h"

namespace aq {

namespace {

constexpr int kBudgetUnit = 50;

// The use-or-reuse flag of a code for stress period p: p when the period has
// data of its own, -1 when MODFLOW is to reuse the previous array.
int period_flag(const DataTypeReader& file, int p) {
  // A state of zero or less becomes -1, so the callers can test the flag with >= 0 to learn
  // whether an array follows. Period 3 with data of its own gives 3, without it -1.
  return Get_Period_Data_State(file, p) > 0 ? p : -1;
}

// Line 1 of the recharge and ET files: the option, the budget unit and 1
// when the model has more than one layer.
void option_line(std::string& out, int option, int nlay) {
  // A model of 3 layers with option 2 gives the fields 2, 50 and 1.
  Print_Field(out, 10, option, 0);
  Print_Field(out, 10, kBudgetUnit, 0);
  Print_Field(out, 10, nlay > 1 ? 1 : 0, 1);
}

// The caption of the package file, or of its template.
std::string caption(const FlowInput& in, const char* text) { return in.markers ? Template_Caption(text) : text; }

// The layer indicator arrays are read and written with option 2 only, as
// MODFLOW reads them: a model of option 1 or 3 may have no such file.
bool recharge_layered(const FlowInput& in) { return in.model.Record.RECHARGE == 2; }
bool evapotranspiration_layered(const FlowInput& in) { return in.model.Record.EVAPOTRANSPIRATION == 2; }

// A density layer: the flag on and a layer type of 0 or 2.
bool density_layer(const FlowInput& in, int k) {
  // The layer arrays are indexed by the layer number itself, so k starts at 1.
  const auto kk = static_cast<std::size_t>(k);
  const int t = in.layers.LAYCON[kk];
  return in.layers.DensityLayer[kk] != 0 && (t == 0 || t == 2);
}

}  // namespace

// The data codes the recharge file is built from: 23 is the flux and 24 the layer indicator. The
// parameter numbers (295) are read only for a template and are not listed.
std::vector<int> RCH_Data_Codes(const FlowInput& in) {
  if (recharge_layered(in)) return {23, 24};
  return {23};
}

// 17 is the maximum ET rate, 18 the surface, 19 the extinction depth and 20 the layer indicator.
// The list is in code order; the file has the surface before the rate.
std::vector<int> EVT_Data_Codes(const FlowInput& in) {
  if (evapotranspiration_layered(in)) return {17, 18, 19, 20};
  return {17, 18, 19};
}

// One density layer is enough to need all three codes. With none the list is empty, since the
// writer then skips every layer and reads no array.
std::vector<int> DEN_Data_Codes(const FlowInput& in) {
  for (int k = 1; k <= in.NLAY(); ++k)
    if (density_layer(in, k)) return {3, 4, 37};
  return {};
}

// Goes over the periods twice: first to count the arrays for the progress total, then to write
// them. Both passes decide with period_flag, so a change to the condition in one has to be made in
// the other or the meter no longer ends at its total.
WriteResult Write_RCH_File(const FlowInput& in, int RunMode) {
  WriterState state = Begin_Writer(caption(in, "Generating the Recharge Package File"), RunMode, in.model.OutputControl.IECHO);
  const int nper = in.times.NPER;
  const bool layered = recharge_layered(in);
  DataTypeReader flux(in.data, 23), indicator(in.data, 24);
  // Checked before the output file is opened, so a problem found here returns without touching
  // rch.dat or the template.
  if (std::string problem = First_File_Problem({&flux, &indicator}); !problem.empty()) return {false, problem};
  state.ProgressDone = 0;
  state.ProgressTotal = 0;
  for (int p = 1; p <= nper; ++p) {
    if (period_flag(flux, p) >= 0) state.ProgressTotal += 1;
    if (layered && period_flag(indicator, p) >= 0) state.ProgressTotal += 1;
  }

  EngineFile file(in.folder / (in.markers ? "rchtpl.dat" : "rch.dat"));
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  if (in.markers) Begin_Template(out, RunMode);
  // Slot + 10 is the unit that Basic_Iunit_List enters for this package in bas.dat. The array
  // control records must name the same unit, so the two sums have to stay alike.
  PackageArrays arrays(in, file, state, in.iunit.IUNIT_OF_RCH + 10);
  option_line(out, in.model.Record.RECHARGE, in.NLAY());
  for (int p = 1; p <= nper; ++p) {
    const int INRECH = period_flag(flux, p);
    // The field is written even when the layer indicator is not in use, then as 0. Since 0 also
    // passes the >= 0 test, the array below needs the test of layered as well.
    const int INIRCH = layered ? period_flag(indicator, p) : 0;
    Print_Field(out, 10, INRECH, 0);
    Print_Field(out, 10, INIRCH, 1);
    // 295 is the companion code with the parameter numbers; it is read only when a template is
    // written.
    if (INRECH >= 0) arrays.marked("Recharge", flux, p, 1, 295);
    if (layered && INIRCH >= 0) arrays.integer("Recharge layer indicator", indicator, p, 1);
  }
  // A failed read does not stop the loop. It is kept in arrays and turned into the result here,
  // after the file has been closed.
  return arrays.finish();
}

WriteResult Write_EVT_File(const FlowInput& in, int RunMode) {
  WriterState state =
      Begin_Writer(caption(in, "Generating the Evapotranspiration Package File"), RunMode, in.model.OutputControl.IECHO);
  const int nper = in.times.NPER;
  const bool layered = evapotranspiration_layered(in);
  DataTypeReader surface(in.data, 18), rate(in.data, 17), depth(in.data, 19), indicator(in.data, 20);
  if (std::string problem = First_File_Problem({&surface, &rate, &depth, &indicator}); !problem.empty())
    return {false, problem};
  state.ProgressDone = 0;
  state.ProgressTotal = 0;
  for (int p = 1; p <= nper; ++p) {
    // Each of the three arrays has its own flag, so a period can add anything from none to three
    // here.
    for (const DataTypeReader* code : {&surface, &rate, &depth})
      if (period_flag(*code, p) >= 0) state.ProgressTotal += 1;
    if (layered && period_flag(indicator, p) >= 0) state.ProgressTotal += 1;
  }

  EngineFile file(in.folder / (in.markers ? "evttpl.dat" : "evt.dat"));
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  if (in.markers) Begin_Template(out, RunMode);
  PackageArrays arrays(in, file, state, in.iunit.IUNIT_OF_EVT + 10);
  option_line(out, in.model.Record.EVAPOTRANSPIRATION, in.NLAY());
  for (int p = 1; p <= nper; ++p) {
    // The four flags form one record, and the arrays that follow must come in the same order:
    // surface, rate, depth, layer indicator. MODFLOW knows the arrays by their position, not by
    // their labels.
    const int INSURF = period_flag(surface, p);
    const int INEVTR = period_flag(rate, p);
    const int INEXDP = period_flag(depth, p);
    const int INIEVT = layered ? period_flag(indicator, p) : 0;
    Print_Field(out, 10, INSURF, 0);
    Print_Field(out, 10, INEVTR, 0);
    Print_Field(out, 10, INEXDP, 0);
    Print_Field(out, 10, INIEVT, 1);
    if (INSURF >= 0) arrays.real("ET SURFACE", surface, p, 1);
    // Of the ET arrays only the rate has a companion code for parameter numbers (292), so it is
    // the only one that can carry markers.
    if (INEVTR >= 0) arrays.marked("MAXIMUM ET RATE", rate, p, 1, 292);
    if (INEXDP >= 0) arrays.real("ET EXTINCTION DEPTH", depth, p, 1);
    if (layered && INIEVT >= 0) arrays.integer("ET LAYER INDICATOR", indicator, p, 1);
  }
  return arrays.finish();
}

// Density does not vary with time here: the arrays are read for period 1 only and there are no
// use-or-reuse flags. No template is written either, whatever in.markers holds.
WriteResult Write_DEN_File(const FlowInput& in, int RunMode) {
  WriterState state = Begin_Writer("Generating the Density Package File", RunMode, in.model.OutputControl.IECHO);
  const int nlay = in.NLAY();
  state.ProgressDone = 0;
  state.ProgressTotal = 0;
  for (int k = 1; k <= nlay; ++k)
    if (density_layer(in, k)) state.ProgressTotal += 3;

  EngineFile file(in.folder / "den1.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  PackageArrays arrays(in, file, state, in.iunit.IUNIT_OF_DEN1 + 10);
  // These flags announce which layers have arrays below. The loop must skip by the same
  // density_layer test, or the arrays would be read for the wrong layers.
  Print_Layer_Flags(out, nlay, [&](int k) { return density_layer(in, k) ? 1 : 0; });
  Print_Real_Field(out, 10, in.model.DENSITY.REFERENCE_DENSITY, 1);
  DataTypeReader density(in.data, 37), top(in.data, 3), bottom(in.data, 4);
  for (int k = 1; k <= nlay; ++k) {
    if (!density_layer(in, k)) continue;
    const std::string layer = " " + std::to_string(k);
    arrays.real("Cell density in layer" + layer, density, 1, k);
    arrays.real("Top elevation of layer" + layer, top, 1, k);
    arrays.real("Bottom elevation of layer" + layer, bottom, 1, k);
  }
  return arrays.finish();
}

}  // namespace aq
