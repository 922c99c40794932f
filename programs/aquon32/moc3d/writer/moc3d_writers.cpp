/*
 * Writes the input of the MOC3D program: the main package, recharge concentrations, observation
 * wells, the name file and the batch file. The three package writers first reload the shared
 * settings record from the model's settings file and check its subgrid against the grid, then open
 * their output and print the subgrid's part of each layer. Problems come back as a message in the
 * result, and the first data failure is remembered while writing goes on. The name file must agree
 * with the packages, so both test the same menu cells and count the observation wells with the
 * same function.
 */
#include "aquon32/moc3d/writer/moc3d_writers.h"

#include <algorithm>
#include <cmath>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/engine_fields.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "aquon32/moc3d/dialogs/moc3d_dialogs.h"
#include "platform/batch_names.h"
#include "platform/shell.h"

namespace aq {

namespace fs = std::filesystem;

namespace {

constexpr MenuCell kDispersionCell{8, 2}, kObservationCell{8, 3}, kFlagCell{9, 2}, kSolverCell{9, 4};

std::string number(std::int64_t n) { return signed_integer_text(n); }

// The subgrid must lie in the grid: a settings file of another grid (an
// older one, or one copied by hand) would otherwise make the writers read
// beyond the layers.
std::string subgrid_problem(const Moc3dSubgrid& g, const FlowInput& f) {
  // A subgrid of one layer, row or column passes, since first may equal last. A reversed pair is
  // refused.
  auto inside = [](int first, int last, int n) { return first >= 1 && first <= last && last <= n; };
  if (inside(g.FirstColumn, g.LastColumn, f.NCOL()) && inside(g.FirstRow, g.LastRow, f.NROW()) &&
      inside(g.FirstLayer, g.LastLayer, f.NLAY()))
    return {};
  return "The transport subgrid (layers " + std::to_string(g.FirstLayer) + " to " + std::to_string(g.LastLayer) +
         ", rows " + std::to_string(g.FirstRow) + " to " + std::to_string(g.LastRow) + ", columns " +
         std::to_string(g.FirstColumn) + " to " + std::to_string(g.LastColumn) +
         ") does not lie within the grid. Set it again with Models > MOC3D > Subgrid.";
}

// The settings loaded and the subgrid checked: empty, or why the file
// cannot be written.
std::string prepare(const FlowInput& f) {
  // The record is read again from disk on each call, so what a writer prints is what the settings
  // file holds. The subgrid may be used as an index only after the check below.
  if (std::string problem = Load_Run_Moc3d_Settings(f); !problem.empty()) return problem;
  return subgrid_problem(Moc3dSettings.Subgrid, f);
}

// The file is closed in either case, and a failed close outranks a data failure. After a data
// failure the file does exist, but the result is not ok, so its flag is not set.
WriteResult finish(EngineFile& file, const std::string& failure) {
  if (!file.close()) return {false, file.error()};
  if (!failure.empty()) return {false, failure};
  return {};
}

// Arrays of the subgrid's part of a layer, preceded by their control record.
class SubgridArrays {
 public:
  // The subgrid is copied here, so the object must be made after prepare has loaded the settings.
  // The input, file and state are held by reference and must outlive it. The buffer takes a whole
  // layer of the grid, not just the subgrid.
  SubgridArrays(const FlowInput& f, EngineFile& file, WriterState& state, int LOCAT)
      : f_(f), file_(file), state_(state), LOCAT_(LOCAT), g_(Moc3dSettings.Subgrid),
        values_(std::size_t(f.NCOL()) * std::size_t(f.NROW())) {}

  // The returned reference is the one shared buffer, and the next read overwrites it. A caller
  // that needs two layers at once must copy the first. A failed read does not stop the writer; its
  // message waits for finish.
  std::vector<float>& read(int code, int period, int layer) {
    FileResult r = Read_Layer_Data(f_.data, code, period, layer, values_, 0.0f, Report::Quiet);
    if (!r.ok && failure_.empty()) failure_ = r.message;
    return values_;
  }
  std::vector<float>& values() { return values_; }

  void control(const std::string& label, const char* format) {
    state_.ArrayLabel = label;
    // The record carries the number of subgrid columns: columns 3 to 12 give 10.
    Print_Array_Control_Record(file_, state_, LOCAT_, 0, g_.LastColumn - g_.FirstColumn + 1, format);
  }
  void free(const std::string& label, const std::vector<float>& values) {
    control(label, "G14.0");
    int fc = g_.FirstColumn, fr = g_.FirstRow;
    Print_Layer_Free(file_, state_, g_.LastColumn, g_.LastRow, {values, f_.NCOL()}, false, fc, fr);
    file_.spill();
  }
  void fixed(const std::string& label, const std::vector<float>& values, int width, const char* format) {
    control(label, format);
    int fc = g_.FirstColumn, fr = g_.FirstRow;
    Print_Layer_Fixed(file_, state_, width, g_.LastColumn, g_.LastRow, {values, f_.NCOL()}, fc, fr);
    file_.spill();
  }
  const std::string& failure() const { return failure_; }
  // Lets a caller that fills the buffer by another reader report its problem. The first problem
  // wins, as in read.
  void fail(const std::string& problem) {
    if (failure_.empty()) failure_ = problem;
  }

 private:
  const FlowInput& f_;
  EngineFile& file_;
  WriterState& state_;
  int LOCAT_;
  Moc3dSubgrid g_;
  std::vector<float> values_;
  std::string failure_;
};

// A per-layer list of the subgrid layers (element 0 unused).
std::vector<float> subgrid_layers(const std::array<float, Moc3dSettingsRecord::kLayers + 1>& values,
                                  const Moc3dSubgrid& g) {
  // The placeholder at element 0 makes the list count from 1. For subgrid layers 2 to 4 the list
  // has four elements, and element 1 is the value of layer 2.
  std::vector<float> v{0.0f};
  for (int k = g.FirstLayer; k <= g.LastLayer; ++k) v.push_back(values[std::size_t(k)]);
  return v;
}

// The part of the output record for one group.
std::string output_part(bool on, std::int32_t n, bool every, int listed_code) {
  // A group that is off gives 0. One that is on gives its interval n, or the code of the listed
  // choice.
  if (!on) return "0  ";
  return signed_integer_text(every ? n : listed_code);
}

}  // namespace

// The listed choice becomes a code by subtracting 2, but only 1 for the velocity group: index 1
// gives -1 for concentration and 0 for velocity. With all outputs off the record is four "0  "
// parts joined by the separator. A group is on as soon as one of its output forms is chosen.
std::string Moc3d_Output_Record(const Moc3dOutputControlSettings& oc) {
  const std::string separator = " 2 ";
  return output_part(oc.CSASCII || oc.CSBINARY, oc.CN, oc.COPTION != 0, oc.CLISTINDEX - 2) +
         (oc.CSASCII || oc.CSBINARY ? " " : "") + separator +
         output_part(oc.VSASCII || oc.VSBINARY, oc.VN, oc.VOPTION != 0, oc.VLISTINDEX - 1) +
         (oc.VSASCII || oc.VSBINARY ? " " : "") + separator +
         output_part(oc.DPASCII != 0, oc.DN, oc.DOPTION != 0, oc.DLISTINDEX - 2) + (oc.DPASCII ? " " : "") +
         separator + output_part(oc.PSASCII || oc.PSBINARY, oc.PN, oc.POPTION != 0, oc.PLISTINDEX - 2);
}

// Fills the program's shared record, not a local one. A model without a settings file gets the
// defaults and no message.
std::string Load_Run_Moc3d_Settings(const FlowInput& in) {
  return Load_Moc3d_Settings(Moc3dSettings, Moc3d_Settings_Path(in.data.model_base), in.NCOL(), in.NROW(),
                             in.NLAY());
}

// The records go out in the order MOC3D reads them, and several are present only under a condition
// that an earlier record or the name file has announced. Moving or dropping one makes the program
// read the rest of the file wrongly.
WriteResult Write_Moc3d_Main_Package(const Moc3dInput& in) {
  const FlowInput& f = in.flow;
  const ModelSettings& model = f.model;
  const MenuState& menu = model.Record.MenuState;
  const bool dispersivity = Is_On(menu, kDispersionCell), flags = Is_On(menu, kFlagCell);
  const int ncol = f.NCOL(), nrow = f.NROW(), nlay = f.NLAY();
  WriterState state = Begin_Writer("Generating the Main MOC3D Package File", in.RunMode, model.OutputControl.IECHO);
  state.ProgressDone = 0;
  // Three arrays a layer (initial concentration, thickness, porosity) and a fourth with the flags:
  // 5 layers give 15 or 20. The count uses the grid's layers, not the subgrid's.
  state.ProgressTotal = float((flags ? 4 : 3) * nlay);
  // Done before the file is opened, so a refused subgrid does not touch an existing main package.
  if (std::string problem = prepare(f); !problem.empty()) return {false, problem};
  const Moc3dSettingsRecord& s = Moc3dSettings;
  const Moc3dSubgrid& g = s.Subgrid;
  const int unit = in.units.IUNIT_OF_MOCMAIN;

  EngineFile file(f.folder / "mocmain.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  const std::string description = Fixed_Description(model.Record.DESCRIPTION);
  // Two title lines, characters 1 to 80 and 81 to 132. The second substr throws if the description
  // is shorter than 80, so Fixed_Description has to return at least that many.
  out += description.substr(0, 80) + kLineEnd + description.substr(80, 52) + kLineEnd;
  // Here rows come before columns, while the settings file has columns before rows.
  for (int v : {g.FirstLayer, g.LastLayer, g.FirstRow, g.LastRow, g.FirstColumn})
    Print_Field(out, 10, v, 0);
  Print_Field(out, 10, int(g.LastColumn), 1);
  // The switch is inverted: 0 when dispersion is simulated, 1 when it is not. Both the menu item
  // and the setting must be on to give 0.
  Print_Field(out, 5, dispersivity && s.SimulateDispersion ? 0 : 1, 0);
  // Without the dispersion item the decay rate and the diffusion coefficient go out as 0, even if
  // the settings file holds other values.
  Print_Real_Field(out, 12, dispersivity ? s.DecayRate : 0.0f, 0);
  Print_Real_Field(out, 12, dispersivity ? s.DiffusionCoefficient : 0.0f, 1);

  // Never more custom positions than the table holds: the count written is
  // the count of the lines that follow.
  const Moc3dParticleSettings& p = model.MOC3DParticles;
  const int custom = Custom_Particle_Count(p.nptpnd);
  // A negative count announces custom positions: 12 of them are written as -12, followed by their
  // text. With no custom positions the plain nptpnd goes out and nothing follows.
  out += number(p.npmax) + " " + number(custom ? -custom : p.nptpnd) + kLineEnd;
  if (custom) {
    Read_Particle_File(Particle_File_Path(f.data.model_base), custom, ParticlePositions);
    out += Particle_File_Text(ParticlePositions, custom);
  }
  out += signed_text(p.celdis) + " " + signed_text(p.fzero) + " " + number(p.intrpl) + kLineEnd;
  // The solver record is present just when the name file calls the package MOCIMP, as both test
  // the same cell.
  if (Is_On(menu, kSolverCell)) {
    const Moc3dSolverSettings& cg = model.MOC3DCG1;
    out += signed_text(cg.FDTMTH) + " " + number(cg.NCXIT) + " " + number(cg.IDIREC) + " " +
           signed_text(cg.EPSSLV) + " " + number(cg.MAXIT) + kLineEnd;
  }
  out += Moc3d_Output_Record(model.Moc3dOutputControl) + kLineEnd;
  out += signed_text(model.OPTIONS.CINACT) + kLineEnd;

  SubgridArrays arrays(f, file, state, unit);
  for (int k = g.FirstLayer; k <= g.LastLayer; ++k)
    arrays.free("10. DATA Initial concentration in Layer" + number(k), arrays.read(41, 1, k));

  // The inflow record exists only when the subgrid is smaller than the grid on some side. It has
  // one value per subgrid layer, then one for the layer above and one for the layer below, where
  // they exist. Subgrid layers 2 to 4 of 5 give five values, from layers 2, 3, 4, 1 and 5.
  if (g.FirstLayer > 1 || g.LastLayer < nlay || g.FirstRow > 1 || g.LastRow < nrow || g.FirstColumn > 1 ||
      g.LastColumn < ncol) {
    std::vector<float> inflow = subgrid_layers(s.OutsideConcentration, g);
    if (g.FirstLayer > 1) inflow.push_back(s.OutsideConcentration[std::size_t(g.FirstLayer - 1)]);
    if (g.LastLayer < nlay) inflow.push_back(s.OutsideConcentration[std::size_t(g.LastLayer + 1)]);
    Print_Labelled_Vector(file, state, "11. Data: CINFL C' associate with boundary inflow", unit,
                          int(inflow.size()) - 1, inflow);
  }

  // The fixed-head zones that IBOUND holds anywhere in the grid.
  std::array<bool, Moc3dSettingsRecord::kZones + 1> zone{};
  for (int k = 1; k <= nlay; ++k)
    for (float v : arrays.read(5, 1, k)) {
      const float a = std::fabs(v);
      if (a > 0 && a < 200) zone[std::size_t(a)] = true;
    }
  // The count must equal the number of lines that follow, so both come from the same marks.
  // Counting starts after element 0, which is no zone. Zone 3 is written as -3.
  out += printed_integer(std::count(zone.begin() + 1, zone.end(), true)) + kLineEnd;
  for (int n = 1; n <= Moc3dSettingsRecord::kZones; ++n)
    if (zone[std::size_t(n)]) out += number(-n) + " " + signed_text(s.FixedHeadZoneConc[std::size_t(n)]) + kLineEnd;

  // Each subgrid layer gets one record, an array or a constant, so the number of records is the
  // same with and without flags.
  for (int k = g.FirstLayer; k <= g.LastLayer; ++k) {
    if (flags)
      arrays.fixed("13. DATA Flag to treat fluid sources and sinks" + number(k), arrays.read(58, 1, k), 4, "I4");
    else
      out += std::string("CONSTANT  0") + kLineEnd;
  }
  const int layers = g.LastLayer - g.FirstLayer + 1;
  // The same condition as the 0 in the switch near the top of the file. The three dispersivity
  // vectors must be there exactly when that switch says so.
  if (dispersivity && s.SimulateDispersion) {
    Print_Labelled_Vector(file, state, "14. Data: Longitudinal dispersivity", unit, layers,
                          subgrid_layers(s.LongDispersivity, g));
    Print_Labelled_Vector(file, state, "15. Data: Horizontal transverse dispersivity", unit, layers,
                          subgrid_layers(s.HorizTransDispersivity, g));
    Print_Labelled_Vector(file, state, "15. Data: Vertical transverse dispersivity", unit, layers,
                          subgrid_layers(s.VertTransDispersivity, g));
  }
  // Retardation hangs on the menu item alone, not on whether dispersion is simulated. A constant 1
  // means no retardation.
  if (dispersivity)
    Print_Labelled_Vector(file, state, "17. Data: Retardation factor", unit, layers,
                          subgrid_layers(s.LayerRetardation, g));
  else
    out += std::string("CONSTANT  1") + kLineEnd;

  std::vector<float> top(std::size_t(ncol) * std::size_t(nrow));
  for (int k = g.FirstLayer; k <= g.LastLayer; ++k) {
    // The assignment copies the layer, which is necessary because reading the bottom reuses the
    // same buffer. The thickness is top minus bottom: 12 and 7.5 give 4.5. The subtraction must be
    // finished before the porosity is read, as bottom still refers to that buffer.
    top = arrays.read(3, 1, k);
    const std::vector<float>& bottom = arrays.read(4, 1, k);
    for (std::size_t i = 0; i < top.size(); ++i) top[i] -= bottom[i];
    arrays.free("18a. Data: Cell thickness in Layer" + number(k), top);
    arrays.free("18b. Data: Cell porosity of layer" + number(k), arrays.read(6, 1, k));
  }
  return finish(file, arrays.failure());
}

// These are the codes that the main package writer passes to read. A new read there needs its code
// here, or the data check before a run will not cover it.
std::vector<int> Moc3d_Main_Data_Codes(const FlowInput& f) {
  std::vector<int> codes{3, 4, 5, 6, 41};
  if (Is_On(f.model.Record.MenuState, kFlagCell)) codes.push_back(58);
  return codes;
}

// The single code each of these two writers reads, whatever the model.
std::vector<int> Moc3d_Recharge_Conc_Data_Codes(const FlowInput&) { return {48}; }
std::vector<int> Moc3d_Observation_Data_Codes(const FlowInput&) { return {57}; }

WriteResult Write_Moc3d_Recharge_Conc(const Moc3dInput& in) {
  const FlowInput& f = in.flow;
  WriterState state = Begin_Writer("Generating the Source Concentration in Recharge File", in.RunMode,
                                   f.model.OutputControl.IECHO);
  const int nper = f.times.NPER;
  state.ProgressTotal = float(nper);
  state.ProgressDone = 0;
  if (std::string problem = prepare(f); !problem.empty()) return {false, problem};
  // The reader is tested before the file is opened, so a problem with the data leaves an existing
  // file alone.
  DataTypeReader conc(f.data, 48);
  if (!conc.problem().empty()) return {false, conc.problem()};
  const PeriodCellCounts counts = New_Period_Cell_Counts();

  EngineFile file(f.folder / "moccrch.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  SubgridArrays arrays(f, file, state, in.units.IUNIT_OF_MOCCRCH);
  const std::string label = "Concentration of recharge water";
  for (int p = 1; p <= nper; ++p) {
    std::int32_t flag = 0;
    std::int16_t supplier = 0;
    Get_Period_Entry_Count(conc, p, counts, flag, supplier);
    // A negative flag means that no array follows for the period. That cannot stand in the first
    // period, which has no earlier array to fall back on, so the flag is replaced by 1 and zeros
    // are written.
    if (p == 1 && flag < 0) {
      // MOC3D needs an array in the first period: one of zeros.
      Print_Field(out, 10, 1, 1);
      std::fill(arrays.values().begin(), arrays.values().end(), 0.0f);
      arrays.free(label, arrays.values());
      continue;
    }
    Print_Field(out, 10, int(flag), 1);
    // In later periods the negative flag stands alone and no array is printed.
    if (flag < 0) continue;
    FileResult r = conc.read_layer(p, 1, arrays.values(), 0.0f);
    // This read goes past SubgridArrays::read, so its failure has to be handed over for finish to
    // report it.
    if (!r.ok) arrays.fail(r.message);
    arrays.free(label, arrays.values());
  }
  return finish(file, arrays.failure());
}

// Bounds beyond the grid are cut back to it, and a range that lies wholly outside counts 0. The
// name file and the observation writer both depend on this count and must pass the same subgrid.
std::int32_t Count_Moc3d_Observation_Cells(const FlowInput& in, int first_column, int last_column, int first_row,
                                           int last_row, int first_layer, int last_layer) {
  first_column = std::max(first_column, 1);
  first_row = std::max(first_row, 1);
  last_column = std::min(last_column, in.NCOL());
  last_row = std::min(last_row, in.NROW());
  std::vector<float> marks(std::size_t(in.NCOL()) * std::size_t(in.NROW()));
  std::int32_t count = 0;
  for (int k = std::max(first_layer, 1); k <= std::min(last_layer, in.NLAY()); ++k) {
    Read_Layer_Data(in.data, 57, 1, k, marks, 0.0f, Report::Quiet);
    const LayerView layer{marks, in.NCOL()};
    // Only a mark of exactly 1 counts as an observation cell.
    for (int c = first_column; c <= last_column; ++c)
      for (int r = first_row; r <= last_row; ++r) count += layer.at(r, c) == 1.0f;
  }
  return count;
}

WriteResult Write_Moc3d_Observations(const Moc3dInput& in) {
  const FlowInput& f = in.flow;
  WriterState state = Begin_Writer("Generating the Observation Well File", in.RunMode);
  state.ProgressTotal = float(f.NLAY());
  state.ProgressDone = 0;
  if (std::string problem = prepare(f); !problem.empty()) return {false, problem};
  const Moc3dSubgrid& g = Moc3dSettings.Subgrid;
  const std::int32_t n = Count_Moc3d_Observation_Cells(f, g.FirstColumn, g.LastColumn, g.FirstRow, g.LastRow,
                                                       g.FirstLayer, g.LastLayer);
  // No marked cell in the subgrid is a success without a file. An existing mocobs.dat stays as it
  // is, and the name file leaves out its lines.
  if (n == 0) return {};
  EngineFile file(f.folder / "mocobs.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  Print_Field(out, 10, int(n), 0);
  Print_Field(out, 10, 1, 1);
  // Serves only to read layers here. No control record is printed, so the unit 0 is not used.
  SubgridArrays arrays(f, file, state, 0);
  for (int k = 1; k <= f.NLAY(); ++k) {
    if (k >= g.FirstLayer && k <= g.LastLayer) {
      const LayerView layer{arrays.read(57, 1, k), f.NCOL()};
      for (int c = g.FirstColumn; c <= g.LastColumn; ++c)
        for (int r = g.FirstRow; r <= g.LastRow; ++r) {
          // The same test and the same range as in the count, so the lines written match the
          // number in the first record.
          if (layer.at(r, c) != 1.0f) continue;
          for (int v : {k, r, c}) Print_Field(out, 10, v, 0);
          Print_Field(out, 10, int(in.units.IUNIT_OF_MOCOBSOUT), 1);
        }
    }
    // Steps for layers outside the subgrid too, since the total was set to all layers of the grid.
    state.step();
  }
  return finish(file, arrays.failure());
}

// The lines depend on the menu state and the output choices, each chosen output form adding its
// own file. observation_cells must come from the subgrid count, so that the OBS line does not name
// a file that was not written.
std::string Moc3d_Name_File_Text(const ModelSettings& model, const Moc3dUnits& u, bool observation_cells) {
  const MenuState& menu = model.Record.MenuState;
  const Moc3dOutputControlSettings& oc = model.Moc3dOutputControl;
  std::string t;
  auto line = [&t](const char* key, int unit, const char* file, const char* separator = "  ") {
    t += std::string(key) + signed_integer_text(unit) + " " + separator + file + kLineEnd;
  };
  line("CLST  ", u.IUNIT_OF_MOCLST, "Moc3d.lst", " ");
  line(Is_On(menu, kSolverCell) ? "MOCIMP " : "MOC   ", u.IUNIT_OF_MOCMAIN, "mocmain.dat");
  if (Is_On(menu, cells::Recharge)) line("CRCH  ", u.IUNIT_OF_MOCCRCH, "moccrch.dat");
  if (Is_On(menu, kObservationCell) && observation_cells) {
    line("OBS   ", u.IUNIT_OF_MOCOBSIN, "mocobs.dat");
    line("DATA  ", u.IUNIT_OF_MOCOBSOUT, "mocobs.out");
  }
  if (oc.CSASCII) line("CNCA  ", u.IUNIT_OF_MOCCNCA, "mocconc.asc");
  if (oc.CSBINARY) line("CNCB  ", u.IUNIT_OF_MOCCNCB, "mocconc.bin");
  if (oc.VSASCII) line("VELA  ", u.IUNIT_OF_MOCVELA, "mocvel.asc");
  if (oc.VSBINARY) line("VELB  ", u.IUNIT_OF_MOCVELB, "mocvel.bin");
  if (oc.PSASCII) line("PRTA  ", u.IUNIT_OF_MOCPRTA, "mocprt.asc");
  if (oc.PSBINARY) line("PRTB  ", u.IUNIT_OF_MOCPRTB, "mocprt.bin");
  return t;
}

WriteResult Write_Moc3d_Name_File(const Moc3dInput& in) {
  const FlowInput& f = in.flow;
  fs::path name_file = f.data.model_base;
  // Appended, not exchanged for an extension, so a base such as "a.b" gives "a.b.nam".
  name_file += ".nam";
  std::string short_name;
  try {
    short_name = fs::path(Get_Short_Path(name_file, true)).filename().string();
  } catch (const fs::filesystem_error&) {
    return {false, name_file.string() + " cannot be written."};
  }
  // startit holds the answer to the program's prompt for a name file. The batch file feeds it in
  // as standard input.
  if (WriteResult r = Write_Text_File(f.folder / "startit", short_name + kLineEnd); !r.ok) return r;
  // The settings are loaded only when the observation item is on. Otherwise the name file does not
  // need the subgrid.
  bool observation_cells = false;
  if (Is_On(f.model.Record.MenuState, kObservationCell)) {
    if (std::string problem = prepare(f); !problem.empty()) return {false, problem};
    const Moc3dSubgrid& g = Moc3dSettings.Subgrid;
    observation_cells = Count_Moc3d_Observation_Cells(f, g.FirstColumn, g.LastColumn, g.FirstRow, g.LastRow,
                                                      g.FirstLayer, g.LastLayer) > 0;
  }
  return Write_Text_File(f.folder / "moc3d.nam", Moc3d_Name_File_Text(f.model, in.units, observation_cells));
}

// flagfile is made before the program starts and deleted after it ends, so it exists while the run
// is going on. The closing pause keeps the window open until a key is pressed.
std::string Moc3d_Batch_Text(const std::string& model_file, const std::string& program) {
  const std::string lines[] = {"@CLS",
                               "@COPY " + platform::batch_name(model_file) + " flagfile>NUL",
                               "@ECHO.",
                               "@ECHO YOU DON'T NEED TO ENTER THE NAME FILE AT THE FOLLOWING PROMPT",
                               "@ECHO AQUON WILL DO IT FOR YOU!",
                               "@ECHO.",
                               (program.empty() ? std::string() : platform::batch_name(program)) + "<startit",
                               "@DEL flagfile>NUL",
                               "@PAUSE"};
  std::string t;
  for (const std::string& l : lines) t += l + kLineEnd;
  return t;
}

WriteResult Write_Moc3d_Batch(const Moc3dInput& in, const fs::path& program) {
  const FlowInput& f = in.flow;
  fs::path model_file = f.data.model_base;
  model_file += ".aq5";
  std::error_code ec;
  // A missing program is left out: the run dialog allows that only when the
  // files are written without starting MOC3D.
  const std::string engine = platform::short_path_name(program, false, ec).string();
  const fs::path batch = f.folder / "moc3d.bat";
  // Names a batch line cannot carry are refused before anything is written
  // or copied into the model folder.
  for (const std::string& name : {model_file.filename().string(), engine})
    if (std::string problem = platform::batch_name_problem(name, platform::BatchPlace::Command, batch.string());
        !problem.empty())
      return {false, problem};
  Copy_EER_Files(program, f.folder);
  // The model file goes in by its bare name, which works because run_moc3d opens the batch file
  // with the model folder as its working folder.
  return Write_Text_File(batch, Moc3d_Batch_Text(model_file.filename().string(), engine));
}

}  // namespace aq
