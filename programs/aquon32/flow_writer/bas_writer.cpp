/*
 * Writes bas.dat, the input of MODFLOW's Basic package. The text is built up in the order MODFLOW
 * reads it: description, grid and time sizes, the unit list or the word FREE, the IBOUND arrays,
 * the no-flow head, the starting heads and one line for each active stress period.
 * Basic_Iunit_List derives the unit list from the menu state, giving a package the unit slot + 10,
 * the same sum the array package writers use in their control records. A failed read does not stop
 * the writing; the first one is reported after the file is closed.
 */
#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/package_writers.h"

namespace aq {

namespace {

constexpr int kIbound = 5, kStartingHeads = 10;

}  // namespace

std::vector<int> BAS_Data_Codes() { return {kIbound, kStartingHeads}; }

// Element 0 stays unused, so that elements 1 to 24 match the positions in the file. Slot 8 puts 18
// into element 8; a package that is switched off leaves its element 0.
std::array<std::int16_t, 25> Basic_Iunit_List(const FlowInput& in) {
  std::array<std::int16_t, 25> iunit{};
  auto enter = [&](std::int16_t slot) {
    // A slot outside the list would name no package unit; such a package is
    // left out of the list rather than written past it.
    if (slot >= 1 && slot <= 24) iunit[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(slot + 10);
  };
  const MenuState& m = in.model.Record.MenuState;
  const IunitSlots& s = in.iunit;
  // These two are entered whatever the menu state.
  enter(s.IUNIT_OF_BCF);
  enter(s.IUNIT_OF_OC);
  const struct {
    MenuCell cell;
    std::int16_t slot;
  } packages[] = {
      {cells::Well, s.IUNIT_OF_WEL},     {cells::Drain, s.IUNIT_OF_DRN},
      {cells::River, s.IUNIT_OF_RIV},    {cells::Evapotranspiration, s.IUNIT_OF_EVT},
      {cells::GeneralHead, s.IUNIT_OF_GHB}, {cells::Recharge, s.IUNIT_OF_RCH},
      {cells::Reservoir, s.IUNIT_OF_RES1}, {cells::Barriers, s.IUNIT_OF_HFB1},
      {cells::Density, s.IUNIT_OF_DEN1},
  };
  for (const auto& p : packages)
    if (Is_On(m, p.cell)) enter(p.slot);
  // Interbed storage and time-variant heads are listed only in a transient simulation, even if
  // their menu cells are on.
  if (in.model.OPTIONS.SIMULATION_MODE == 2) {
    if (Is_On(m, cells::InterbedStorage)) enter(s.IUNIT_OF_IBS1);
    if (Is_On(m, cells::TimeVariantHead)) enter(s.IUNIT_OF_CHD1);
  }
  if (Is_On(m, cells::Sip)) enter(s.IUNIT_OF_SIP);
  if (Is_On(m, cells::Ssor)) enter(s.IUNIT_OF_SSOR);
  if (Is_On(m, cells::Pcg2)) enter(s.IUNIT_OF_PCG2);
  if (Is_On(m, cells::De45)) enter(s.IUNIT_OF_DE45);
  if (Is_On(m, cells::Stream)) enter(s.IUNIT_OF_STR1);
  // Set last, so it replaces whatever a slot of 22 may have entered. The 32 follows the same slot
  // + 10 rule.
  iunit[22] = in.model.OutputControl.IMT3D ? 32 : 0;
  return iunit;
}

WriteResult Write_BAS_File(const FlowInput& in, int RunMode) {
  WriterState state = Begin_Writer("Generating the Basic Package File", RunMode, in.model.OutputControl.IECHO);
  const auto iunit = Basic_Iunit_List(in);

  EngineFile file(in.folder / "bas.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  const std::string description = Fixed_Description(in.model.Record.DESCRIPTION);
  out += description.substr(0, 80);
  out += kLineEnd;
  // Characters 80 to 131. The string must be at least 80 characters long, because substr throws
  // when it starts beyond the end.
  out += description.substr(80, 52);
  out += kLineEnd;
  const int ncol = in.NCOL(), nrow = in.NROW(), nlay = in.NLAY();
  Print_Field(out, 10, nlay, 0);
  Print_Field(out, 10, nrow, 0);
  Print_Field(out, 10, ncol, 0);
  Print_Field(out, 10, static_cast<int>(in.times.NPER), 0);
  Print_Field(out, 10, static_cast<int>(in.times.ITMUNI), 1);
  if (in.FreeFormat) {
    out += "FREE";
    out += kLineEnd;
  } else {
    for (int i = 1; i <= 24; ++i) Print_Field(out, 3, static_cast<int>(iunit[static_cast<std::size_t>(i)]), 0);
    out += kLineEnd;
  }
  Print_Field(out, 10, 0, 0);
  Print_Field(out, 10, 1, 1);

  state.ProgressTotal = 2.0f * static_cast<float>(nlay);
  state.ProgressDone = 0;
  std::vector<float> layer(static_cast<std::size_t>(ncol) * static_cast<std::size_t>(nrow));
  std::string failure;
  // Only the first message is kept, so a later failure cannot hide the one that came before it.
  auto read = [&](int code, int k) {
    FileResult r = Read_Layer_Data(in.data, code, 1, k, layer, 0.0f, Report::Quiet);
    if (!r.ok && failure.empty()) failure = r.message;
  };
  for (int k = 1; k <= nlay; ++k) {
    state.ArrayLabel = "6. DATA IBOUND Array for Layer " + std::to_string(k);
    Print_Array_Control_Record(file, state, 1, 3, ncol, "I3");
    read(kIbound, k);
    int fc = 0, fr = 0;
    Print_Layer_Fixed(file, state, 3, ncol, nrow, {layer, ncol}, fc, fr);
  }
  Print_Real_Field(out, 10, in.model.OPTIONS.HNOFLO, 1);
  for (int k = 1; k <= nlay; ++k) {
    state.ArrayLabel = "8. DATA Starting Heads in Layer " + std::to_string(k);
    Print_Array_Control_Record(file, state, 1, 0, ncol, "G14.0");
    read(kStartingHeads, k);
    int fc = 0, fr = 0;
    Print_Layer_Free(file, state, ncol, nrow, {layer, ncol}, false, fc, fr);
  }
  // Goes through the whole period table and skips inactive entries, so active periods need not be
  // adjacent. The number of lines has to equal the NPER written in the header.
  for (int p = 1; p <= TimeTable::kPeriods; ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (in.times.PERIOD_ACTIVE[i] == 0) continue;
    Print_Real_Field(out, 10, in.times.PERLEN[i], 0);
    Print_Field(out, 10, in.times.NSTP[i], 0);
    Print_Real_Field(out, 10, in.times.TSMULT[i], 1);
  }
  // Closing comes before the check of failure, so a write error is reported ahead of a read error.
  if (!file.close()) return {false, file.error()};
  if (!failure.empty()) return {false, failure};
  return {};
}

}  // namespace aq
