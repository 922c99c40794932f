// The reservoir and interbed-storage package files.
#include <algorithm>
#include <array>
#include <cmath>

#include "aquon32/core/number_forms.h"
#include "aquon32/core/reservoir_file.h"
#include "aquon32/flow_writer/array_writer.h"
#include "aquon32/flow_writer/package_writers.h"

namespace aq {

// Writes the input files of MODFLOW's reservoir and interbed-storage packages, res1.dat and
// ibs1.dat, or their template versions when in.markers is set. Each writer opens its file, prints
// the header fields, passes the cell arrays to PackageArrays in the order the package reads them,
// and ends with records for the active stress periods. The reservoir stages in those records come
// from Reservoir_Stage, which interpolates linearly in a table whose entry 0 is never read. The
// two code lists name the data types the writers read, so a change to one side needs the same
// change on the other.
float Reservoir_Stage(std::span<const float> times, std::span<const float> stages, float t) {
  const std::size_t n = std::min(times.size(), stages.size());
  // Entry 0 does not count, so a table needs two entries to hold a single pair; anything shorter
  // gives stage 0.
  if (n < 2) return 0;
  // Every stored entry counts for the latest time.
  float TMAX = 0;
  // Unused pairs hold time 0, so they never become the latest time of a table that has a positive
  // one. Times 10, 20, 0, 0 give TMAX 20 and L 2; a table of zeros gives TMAX 0 and L 1.
  for (std::size_t i = 1; i < n; ++i) TMAX = std::max(TMAX, times[i]);
  std::size_t L = 1;
  for (std::size_t i = 1; i < n; ++i) {
    if (times[i] == TMAX) {
      L = i;
      break;
    }
  }
  if (t >= TMAX) return stages[L];
  // Before the first time the first stage holds.
  if (t < times[1]) return stages[1];
  // The first interval that holds t decides. With stage 5 at time 10 and stage 7 at time 20, t =
  // 15 gives 5 + 5 * 2 / 10 = 6.
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (times[i] <= t && t <= times[i + 1]) {
      const float DT = times[i + 1] - times[i];
      // DT is 0 where two neighbouring entries share a time, and the mean of their stages avoids
      // the division. It applies just where no earlier interval matches: with times 0, 5, 5, 10
      // and t = 5, the interval from 0 to 5 is found first and gives the stage at its end.
      if (DT > 0) return stages[i] + (t - times[i]) * (stages[i + 1] - stages[i]) / DT;
      return (stages[i] + stages[i + 1]) / 2;
    }
  }
  // Times out of order leave t in no interval: the stage of the latest time.
  return stages[L];
}

namespace {

// The reservoirs' layer indicator array is read and written with option 2
// of the file (OPTION 1 of the model) only, as MODFLOW reads it.
bool reservoir_layers(const FlowInput& in) { return in.model.RES1.OPTION == 1; }

bool interbed_layer(const FlowInput& in, int k) { return in.layers.InterbedLayer[static_cast<std::size_t>(k)] != 0; }

}  // namespace

// Code 89, the layer indicator array, depends on the same test that makes Write_RES_File read it.
std::vector<int> RES_Data_Codes(const FlowInput& in) {
  if (reservoir_layers(in)) return {85, 86, 87, 88, 89};
  return {85, 86, 87, 88};
}

// One interbed layer is enough to need all four data types. Without one the list is empty, as
// Write_IBS_File reads arrays for interbed layers only.
std::vector<int> IBS_Data_Codes(const FlowInput& in) {
  for (int k = 1; k <= in.NLAY(); ++k)
    if (interbed_layer(in, k)) return {72, 73, 74, 75};
  return {};
}

WriteResult Write_RES_File(const FlowInput& in, int RunMode) {
  const std::string caption = "Generating the Reservoir Package File";
  WriterState state =
      Begin_Writer(in.markers ? Template_Caption(caption) : caption, RunMode, in.model.OutputControl.IECHO);
  std::filesystem::path table_path = in.ini_path;
  table_path.replace_extension(".RES");
  // A missing or unrecognised file leaves every table at 0.
  ReservoirTables tables;
  Read_Reservoir_File(table_path, tables);

  // The reservoir numbers are read before the output file is opened: the header needs the largest
  // of them, and a failed read or a number that is too high can still return without having opened
  // the file.
  DataTypeReader numbers(in.data, 85);
  std::vector<float> layer(static_cast<std::size_t>(in.NCOL()) * static_cast<std::size_t>(in.NROW()));
  FileResult read = numbers.read_layer(1, 1, layer, 0.0f);
  if (!read.ok) return {false, read.message};
  float largest = -1E30f;
  for (float v : layer) largest = std::max(largest, v);
  // The cells hold the numbers as floats, so the largest is rounded, halves to the even side: 2.5
  // gives 2. The floor of -1 comes before the cast and keeps the start value -1E30 out of the
  // conversion to int. With 0 or -1 the period loop prints no stages.
  const int NRES = static_cast<int>(std::max(-1.0, round_half_even(largest)));
  if (NRES > kReservoirs) {
    return {false, "The reservoir numbers go up to " + std::to_string(NRES) +
                       "; the reservoir package takes reservoirs 1 to 20. res1.dat was not written."};
  }
  state.ProgressTotal = 0;
  state.ProgressDone = 0;

  EngineFile file(in.folder / (in.markers ? "res1tpl.dat" : "res1.dat"));
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  if (in.markers) Begin_Template(out, RunMode);
  const ReservoirSettings& res = in.model.RES1;
  Print_Field(out, 10, NRES, 0);
  Print_Field(out, 10, 50, 0);
  // The model counts its options from 0 and the package from 1, so OPTION 1 is written as 2.
  Print_Field(out, 10, res.OPTION + 1, 0);
  Print_Field(out, 10, 1, 0);
  Print_Field(out, 10, static_cast<int>(res.NPTS), 1);

  PackageArrays arrays(in, file, state, in.iunit.IUNIT_OF_RES1 + 10);
  arrays.real("Locations of Reservoirs", numbers, 1, 1);
  if (reservoir_layers(in)) {
    DataTypeReader indicator(in.data, 89);
    arrays.integer("Layer indicator array", indicator, 1, 1);
  }
  DataTypeReader bottom(in.data, 86), conductivity(in.data, 87), thickness(in.data, 88);
  arrays.real("Bottom Elevation of Reserviors", bottom, 1, 1);
  arrays.marked("Bed Conductivity of Reserviors", conductivity, 1, 1, 296);
  arrays.real("Bed Thickness of Reserviors", thickness, 1, 1);

  // Only active periods advance the time, and each starts where the one before ended. Lengths of
  // 10 and 5 give stages at 0 and 10, then at 10 and 15.
  float start = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const auto pp = static_cast<std::size_t>(p);
    if (in.times.PERIOD_ACTIVE[pp] == 0) continue;
    const float end = start + in.times.PERLEN[pp];
    for (int j = 1; j <= NRES; ++j) {
      std::array<float, kReservoirPairs + 1> T{}, S{};
      for (std::size_t k = 1; k <= kReservoirPairs; ++k) {
        T[k] = tables.Time[k][static_cast<std::size_t>(j)];
        S[k] = tables.Stage[k][static_cast<std::size_t>(j)];
      }
      Print_Real_Field(out, 10, Reservoir_Stage(T, S, start), 0);
      Print_Real_Field(out, 10, Reservoir_Stage(T, S, end), 1);
    }
    start = end;
  }
  return arrays.finish();
}

WriteResult Write_IBS_File(const FlowInput& in, int RunMode) {
  const std::string caption = "Generating the Interbed-Storage Package File";
  WriterState state =
      Begin_Writer(in.markers ? Template_Caption(caption) : caption, RunMode, in.model.OutputControl.IECHO);
  const int nlay = in.NLAY();
  auto interbed = [&](int k) { return interbed_layer(in, k); };
  state.ProgressDone = 0;
  state.ProgressTotal = 0;
  // Each interbed layer has four arrays in the loop below; the factor must follow if an array is
  // added there.
  for (int k = 1; k <= nlay; ++k)
    if (interbed(k)) state.ProgressTotal += 4;

  EngineFile file(in.folder / (in.markers ? "ibstpl.dat" : "ibs1.dat"));
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  if (in.markers) Begin_Template(out, RunMode);
  Print_Field(out, 10, 50, 0);
  Print_Field(out, 10, 1, 1);
  Print_Layer_Flags(out, nlay, [&](int k) { return interbed(k) ? 1 : 0; });

  PackageArrays arrays(in, file, state, in.iunit.IUNIT_OF_IBS1 + 10);
  DataTypeReader hc(in.data, 72), sfe(in.data, 73), sfv(in.data, 74), com(in.data, 75);
  for (int k = 1; k <= nlay; ++k) {
    if (!interbed(k)) continue;
    const std::string layer = " " + std::to_string(k);
    arrays.real("3. DATA HC() = Preconsolidation head of the layer" + layer, hc, 1, k);
    arrays.real("4. DATA Sfe() = elastic storage factor of the layer" + layer, sfe, 1, k);
    arrays.marked("5. DATA Sfv() = inelastic storage factor of the layer" + layer, sfv, 1, k, 294);
    arrays.real("'6. DATA COM() = starting compaction of the layer" + layer, com, 1, k);
  }
  for (int v : {0, 0, 0, 53, 53, 53}) Print_Field(out, 10, v, 0);
  out += kLineEnd;

  const OutputControlSettings& oc = in.model.OutputControl;
  const int nper = in.times.NPER;
  // Counts the active periods for Is_Output_Time, while the text of the record prints p, the place
  // in the time table. With period 2 of 3 inactive, period 3 is tested as 2 and labelled 3.
  int a = 0;
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const auto pp = static_cast<std::size_t>(p);
    if (in.times.PERIOD_ACTIVE[pp] == 0) continue;
    ++a;
    const int nstp = static_cast<int>(round_half_even(in.times.NSTP[pp]));
    for (int s = 1; s <= nstp; ++s) {
      // The times the output control file saves.
      const bool saved = Is_Output_Time(oc, a, nper, s, s == nstp);
      for (int i = 0; i < 3; ++i) Print_Field(out, 10, 0, 0);
      // A flag needs both a step that is saved and the switch of its own result. Steps that are
      // not saved still get their record, with six zeros.
      Print_Field(out, 10, saved && oc.ISUBSV ? 1 : 0, 0);
      Print_Field(out, 10, saved && oc.ICOMSV ? 1 : 0, 0);
      Print_Field(out, 10, saved && oc.IHCSV ? 1 : 0, 0);
      out += "   STRESS PERIOD";
      out += printed_integer(p);
      out += " TIME STEP";
      out += printed_integer(s);
      out += kLineEnd;
    }
    file.spill();
  }
  return arrays.finish();
}

}  // namespace aq
