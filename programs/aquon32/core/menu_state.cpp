/*
 * Works out the check marks and availability of the model menus from the MenuState cells, and
 * updates those cells and the input-file flags when a data set is defined. An edit goes from
 * Mark_Data_Defined to Mark_Data_Cells, which picks a MarkRow for Apply, then to the species
 * record and, on request, to Update_Menu_State. That function rebuilds the view, merges it into
 * Menus, passes it to the applier and writes the model file. Missing_Data_Files reads the same
 * table the other way, from cells that are on to the data files they need.
 */
#include "aquon32/core/menu_state.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/transport_side_files.h"

namespace aq {

namespace fs = std::filesystem;

MenuView Menus;

namespace {

// The function-local static is constructed at first use, so an applier can be set even during
// another source file's static initialisation. Until one is set it is empty, and Update_Menu_State
// skips the call.
MenuApplier& Applier() {
  static MenuApplier applier;
  return applier;
}

// Menu_Entry_Path indexes this array with the entry's number, so the paths must stand in the order
// of the MenuEntry values.
constexpr const char* kEntryPaths[] = {
#define AQ_MENU_ENTRY_PATH(id, path) path,
    AQ_MENU_ENTRIES(AQ_MENU_ENTRY_PATH)
#undef AQ_MENU_ENTRY_PATH
};

using E = MenuEntry;

// Entries checked exactly when their cell is 2. Time, Mesh Size and the two
// layer-elevation entries have rules of their own (Menu_View).
struct CheckedBy {
  MenuEntry entry;
  MenuCell cell;
};
// One cell may check several entries: (12, 4) checks the initial concentration of both MT3D and
// MOC3D.
constexpr CheckedBy kCheckedBy[] = {
    {E::LayerType, {2, 7}}, {E::Ibound, {2, 8}}, {E::Wetting, {2, 9}},
    {E::EffectivePorosity, {3, 3}}, {E::SpecificStorage, {3, 4}},
    {E::HorizontalConductivity, {3, 5}}, {E::VerticalConductivity, {3, 6}},
    {E::VerticalLeakance, {3, 7}}, {E::InitialHeads, {3, 9}}, {E::Transmissivity, {3, 10}},
    {E::StorageCoefficient, {3, 11}}, {E::SpecificYield, {7, 4}},
    {E::Well, {4, 3}}, {E::Drain, {4, 4}}, {E::River, {4, 5}}, {E::Evapotranspiration, {4, 6}},
    {E::GeneralHead, {4, 7}}, {E::Recharge, {4, 8}}, {E::Stream, {4, 9}},
    {E::InterbedStorage, {4, 10}}, {E::TimeVariantHead, {4, 11}},
    {E::Sip, {5, 3}}, {E::Ssor, {5, 4}}, {E::Pcg2, {5, 5}}, {E::De45, {5, 6}},
    {E::Barriers, {7, 5}}, {E::Reservoir, {7, 8}}, {E::Density, {7, 9}},
    {E::FlowOutputControl, {7, 10}},
    {E::Moc3dSubgrid, {8, 1}}, {E::Moc3dDispersion, {8, 2}}, {E::Moc3dObservationWells, {8, 3}},
    {E::Moc3dOutputControl, {8, 4}}, {E::Moc3dAdvection, {9, 1}},
    {E::Moc3dStrongWeakFlag, {9, 2}}, {E::Moc3dFixedHeadConc, {9, 3}}, {E::Moc3dSolver, {9, 4}},
    {E::Icbund, {12, 3}}, {E::Mt3dInitialConc, {12, 4}}, {E::Moc3dInitialConc, {12, 4}},
    {E::Mt3dWellConc, {13, 3}}, {E::Moc3dWellConc, {13, 3}},
    {E::Mt3dRiverConc, {13, 5}}, {E::Moc3dRiverConc, {13, 5}},
    {E::Mt3dEvapotranspirationConc, {13, 6}},
    {E::Mt3dGeneralHeadConc, {13, 7}}, {E::Moc3dGeneralHeadConc, {13, 7}},
    {E::Mt3dRechargeConc, {13, 8}}, {E::Moc3dRechargeConc, {13, 8}},
    {E::Mt3dStreamConc, {13, 9}}, {E::Mt3dFixedHeadConc, {13, 10}},
    {E::Mt3dTimeVariantConc, {13, 11}}, {E::Mt3dAdvection, {13, 12}},
    {E::Mt3dDispersion, {13, 13}}, {E::Mt3dmsDispersion, {13, 13}},
    {E::Mt3dReactionLayerByLayer, {13, 14}}, {E::Mt3dReactionCellByCell, {13, 15}},
    {E::Mt3dmsInitialConc, {15, 1}}, {E::Mt3dmsAdvection, {15, 2}}, {E::Mt3dmsWellConc, {15, 3}},
    {E::Mt3dmsMassLoading, {15, 4}}, {E::Mt3dmsRiverConc, {15, 5}},
    {E::Mt3dmsStreamConc, {15, 6}}, {E::Mt3dmsEvapotranspirationConc, {15, 7}},
    {E::Mt3dmsGeneralHeadConc, {15, 8}}, {E::Mt3dmsRechargeConc, {15, 9}},
    {E::Mt3dmsFixedHeadConc, {15, 10}}, {E::Mt3dmsTimeVariantConc, {15, 11}},
    {E::Mt3dmsReaction, {15, 13}}, {E::Mt3dmsSolver, {15, 14}},
    {E::Mt3dOutputControl, {15, 15}}, {E::Mt3dmsOutputControl, {15, 15}},
};

// Transport source entries, enabled exactly while the flow package (or
// IBOUND) they draw on is active.
struct EnabledBy {
  MenuCell cell;
  MenuEntry entries[3];
  // How many of the three slots are in use. Unused slots are zero-filled and would be taken for
  // the entry numbered 0, so loops must stop at count.
  int count;
};
const EnabledBy kEnabledBy[] = {
    {cells::Ibound, {E::Mt3dFixedHeadConc, E::Mt3dmsFixedHeadConc}, 2},
    {cells::Well, {E::Mt3dWellConc, E::Moc3dWellConc, E::Mt3dmsWellConc}, 3},
    {cells::River, {E::Mt3dRiverConc, E::Moc3dRiverConc, E::Mt3dmsRiverConc}, 3},
    {cells::Evapotranspiration, {E::Mt3dEvapotranspirationConc, E::Mt3dmsEvapotranspirationConc}, 2},
    {cells::GeneralHead, {E::Mt3dGeneralHeadConc, E::Moc3dGeneralHeadConc, E::Mt3dmsGeneralHeadConc}, 3},
    {cells::Recharge, {E::Mt3dRechargeConc, E::Moc3dRechargeConc, E::Mt3dmsRechargeConc}, 3},
    {cells::Stream, {E::Mt3dStreamConc, E::Mt3dmsStreamConc}, 2},
};

constexpr MenuEntry kStorageEntries[] = {E::SpecificYield, E::SpecificStorage, E::StorageCoefficient,
                                         E::InterbedStorage, E::TimeVariantHead};

MenuView::Enable enable(bool on) { return on ? MenuView::Enable::On : MenuView::Enable::Off; }

bool Write_Open_Model_File() {
  // With no model open there is nothing to write, which counts as success. A failed write is
  // reported here, so callers need not report it again.
  if (!CurrentModel.open()) return true;
  if (Write_Model_File(Model, CurrentModel.ModelIniPath)) return true;
  Report_File_Problem({false, Write_Failed_Message(CurrentModel.ModelIniPath)});
  return false;
}

}  // namespace

const char* Menu_Entry_Path(MenuEntry entry) { return kEntryPaths[static_cast<int>(entry)]; }

// Works from its arguments alone and leaves Menus untouched. Entries that no rule below names keep
// the initial state of a new MenuView.
MenuView Menu_View(const MenuState& state, int NLAY, int SIMULATION_MODE) {
  MenuView view;
  auto on = [&](MenuCell c) { return Is_On(state, c); };
  auto set_enabled = [&](MenuEntry e, MenuView::Enable v) { view.enabled[static_cast<int>(e)] = v; };

  // A single layer has no layer beneath it to exchange water with, so the two vertical entries are
  // disabled.
  set_enabled(E::VerticalConductivity, enable(NLAY != 1));
  set_enabled(E::VerticalLeakance, enable(NLAY != 1));
  // A simulation mode other than 1 or 2 makes no statement about the storage entries; mode 2
  // enables them and mode 1 disables them.
  if (SIMULATION_MODE == 1 || SIMULATION_MODE == 2)
    for (MenuEntry e : kStorageEntries) set_enabled(e, enable(SIMULATION_MODE == 2));

  auto check = [&](MenuEntry e, bool v) { view.checked[static_cast<int>(e)] = v; };
  check(E::Time, on(cells::SteadyState) || on(cells::Transient));
  // Both directions must be defined before Mesh Size is checked, whereas for Time and the layer
  // elevations either cell is enough.
  check(E::MeshSize, on(cells::MeshColumns) && on(cells::MeshRows));
  check(E::TopOfLayers, on(cells::LayerElevations) || on(cells::Top));
  check(E::BottomOfLayers, on(cells::LayerElevations) || on(cells::Bottom));
  for (const CheckedBy& c : kCheckedBy) check(c.entry, on(c.cell));

  for (const EnabledBy& d : kEnabledBy)
    for (int k = 0; k < d.count; ++k) set_enabled(d.entries[k], enable(on(d.cell)));
  return view;
}

void Set_Menu_Applier(MenuApplier applier) { Applier() = std::move(applier); }

bool Update_Menu_State() {
  const MenuView view = Menu_View(Model.Record.MenuState, Model.Record.NLAY, Model.OPTIONS.SIMULATION_MODE);
  Menus.checked = view.checked;
  // Keep means that this update has no opinion, so the entry retains the state an earlier update
  // gave it. The applier receives the unmerged view and has to honour Keep itself.
  for (int e = 0; e < kMenuEntryCount; ++e)
    if (view.enabled[e] != MenuView::Enable::Keep) Menus.enabled[e] = view.enabled[e];
  if (Applier()) Applier()(view);
  // The result tells whether the model file was written; the menus have been updated either way.
  return Write_Open_Model_File();
}

// ------------------------------------------------------------ data-set status

namespace {

using Flag = std::int16_t AsciiFileFlags::*;
using F = AsciiFileFlags;

// One row of the code table: the codes lo..hi set cell to 2 (and the other
// of an exclusive pair to 1), clear flags, and, when the cell was not 2
// before (the data set is newly defined), also clear newlyFlags.
struct MarkRow {
  int lo, hi;
  MenuCell cell;
  std::optional<MenuCell> other;
  std::vector<Flag> flags;
  std::vector<Flag> newlyFlags;
  // Anything but None tells the caller to mark the current species' record too. Such rows have one
  // code per species, so in 201 to 230 code 205 belongs to species 5.
  SpeciesData species = SpeciesData::None;
};

const std::vector<Flag> kElevationFlags{&F::BCF, &F::MPATH1, &F::MPATH3, &F::MTBTN1, &F::MTMSBTN1};
const std::vector<Flag> kNewFlowPackage{&F::BAS1, &F::MTBTN1, &F::MTMSBTN1, &F::MPATH1};
const std::vector<Flag> kNewMt3dSource{&F::MTBTN1};
const std::vector<Flag> kNewBasic{&F::BAS1};
const std::vector<Flag> kMt3dmsSource{&F::MTMSSSM1};
const std::vector<Flag> kNewMt3dmsSource{&F::MTMSBTN1};

// Built on the first call. The code ranges do not overlap, so at most one row fits a code, and a
// new row must keep it that way because Mark_Data_Cells stops at the first match.
const std::vector<MarkRow>& Mark_Table() {
  static const std::vector<MarkRow> table{
      {3, 3, cells::Top, {}, kElevationFlags, {}},
      {4, 4, cells::Bottom, {}, kElevationFlags, {}},
      {5, 5, cells::Ibound, {},
       {&F::BAS1, &F::BCF, &F::DRN1, &F::GHB1, &F::RIV1, &F::STR1, &F::WEL1, &F::HFB1, &F::IBS1,
        &F::CHD1, &F::EVT1, &F::RCH1, &F::RES1, &F::MPATH1, &F::MPATH3, &F::MTBTN1, &F::MTSSM1,
        &F::MTMSBTN1, &F::MTMSSSM1},
       {}},
      {6, 6, cells::Porosity, {}, {&F::MPATH1, &F::MPATH3, &F::MTBTN1, &F::MTMSBTN1}, {}},
      {7, 7, cells::SpecificStorage, {}, {&F::BCF}, {}},
      {8, 8, cells::HorizontalK, {}, {&F::BCF}, {}},
      {9, 9, cells::VerticalK, {}, {&F::BCF}, {}},
      {10, 10, cells::InitialHeads, {}, {&F::BAS1}, {}},
      {11, 11, cells::Well, {}, {&F::WEL1, &F::MTSSM1, &F::MTMSSSM1}, kNewFlowPackage},
      {12, 13, cells::Drain, {}, {&F::DRN1, &F::MTSSM1, &F::MTMSSSM1}, kNewFlowPackage},
      {14, 16, cells::River, {}, {&F::RIV1, &F::MTSSM1, &F::MTMSSSM1}, kNewFlowPackage},
      {17, 20, cells::Evapotranspiration, {}, {&F::EVT1, &F::MTSSM1, &F::MTMSSSM1}, kNewFlowPackage},
      {21, 22, cells::GeneralHead, {}, {&F::GHB1, &F::MTSSM1, &F::MTMSSSM1}, kNewFlowPackage},
      {23, 24, cells::Recharge, {}, {&F::RCH1, &F::MTSSM1, &F::MTMSSSM1}, kNewFlowPackage},
      {25, 34, cells::Stream, {}, {&F::STR1, &F::MTSSM1, &F::MTMSSSM1},
       {&F::BAS1, &F::MTBTN1, &F::MTMSBTN1}},
      {37, 37, cells::Density, {}, {&F::BAS1, &F::DEN1}, {}},
      {40, 40, {12, 3}, {}, {&F::MTBTN1, &F::MTSSM1, &F::MTMSBTN1, &F::MTMSSSM1}, {}},
      {41, 41, {12, 4}, {}, {&F::MTBTN1, &F::MOCMAIN}, {}},
      {43, 43, {13, 3}, {}, {&F::MTSSM1, &F::WEL1}, kNewMt3dSource},
      {45, 45, {13, 5}, MenuCell{13, 9}, {&F::MTSSM1, &F::RIV1}, kNewMt3dSource},
      {46, 46, {13, 6}, {}, {&F::MTSSM1}, kNewMt3dSource},
      {47, 47, {13, 7}, {}, {&F::MTSSM1, &F::GHB1}, kNewMt3dSource},
      {48, 48, {13, 8}, {}, {&F::MTSSM1, &F::MOCCRCH}, kNewMt3dSource},
      {49, 49, {13, 9}, MenuCell{13, 5}, {&F::MTSSM1}, kNewMt3dSource},
      {50, 50, {13, 10}, {}, {&F::MTSSM1}, kNewMt3dSource},
      {51, 51, cells::VerticalLeakance, {}, {&F::BCF}, {}},
      {52, 52, cells::Wetting, {}, {&F::BCF}, {}},
      {53, 53, {13, 13}, {}, {&F::MTDSP1, &F::MTMSDSP1}, kNewMt3dSource},
      {56, 56, {9, 1}, {}, {&F::MOCMAIN}, {}},
      {57, 57, {8, 3}, {}, {&F::MOCOBS}, {}},
      {58, 58, {9, 2}, {}, {&F::MOCMAIN}, {}},
      {59, 59, {4, 12}, {}, {&F::BCF}, {}},
      {60, 60, cells::Transmissivity, {}, {&F::BCF}, {}},
      {61, 61, cells::StorageCoefficient, {}, {&F::BCF}, {}},
      {62, 62, cells::SpecificYield, {}, {&F::BCF}, {}},
      {70, 71, cells::Barriers, {}, {&F::HFB1}, kNewBasic},
      {72, 75, cells::InterbedStorage, {}, {&F::IBS1}, kNewBasic},
      {76, 78, cells::TimeVariantHead, {}, {&F::CHD1}, kNewBasic},
      {85, 88, cells::Reservoir, {}, {&F::RES1}, kNewBasic},
      {201, 230, {15, 1}, {}, {&F::MTMSBTN1, &F::MTMSSSM1, &F::MTMSRCT1, &F::MTMSRCT2}, {},
       SpeciesData::InitialConcentration},
      {231, 260, {15, 9}, {}, kMt3dmsSource, kNewMt3dmsSource, SpeciesData::RechargeConc},
      {261, 290, {15, 7}, {}, kMt3dmsSource, kNewMt3dmsSource, SpeciesData::EvapotranspirationConc},
      {631, 660, {15, 10}, {}, kMt3dmsSource, kNewMt3dmsSource, SpeciesData::FixedHeadConc},
      {661, 690, {15, 8}, {}, kMt3dmsSource, kNewMt3dmsSource, SpeciesData::GeneralHeadConc},
      {801, 830, {15, 3}, {}, kMt3dmsSource, kNewMt3dmsSource, SpeciesData::WellConc},
      {831, 860, {15, 5}, MenuCell{15, 6}, kMt3dmsSource, kNewMt3dmsSource, SpeciesData::RiverConc},
      {861, 890, {15, 6}, MenuCell{15, 5}, kMt3dmsSource, kNewMt3dmsSource, SpeciesData::StreamConc},
      {1061, 1090, {15, 4}, {}, kMt3dmsSource, kNewMt3dmsSource, SpeciesData::MassLoading},
  };
  return table;
}

// Time-variant concentrations (code 54): MT3D's, or MT3DMS's when the edit
// list holds a species entry 1031-1060.
const MarkRow kMt3dTimeVariant{54, 54, {13, 11}, {}, {&F::MTSSM1, &F::MTMSSSM1}, {}};
// Copies two of the flag lists above during static initialisation, which runs in order of
// definition, so it must stay below them.
const MarkRow kMt3dmsTimeVariant{54, 54, {15, 11}, {}, kMt3dmsSource, kNewMt3dmsSource,
                                 SpeciesData::SpecifiedConc};

void clear(AsciiFileFlags& flags, const std::vector<Flag>& which) {
  for (Flag f : which) flags.*f = 0;
}

SpeciesData Apply(const MarkRow& row, MenuState& state, AsciiFileFlags& flags) {
  // Must be read before the cell is set to 2, or no data set would count as new. The first edit of
  // wells (code 11) clears WEL1, MTSSM1 and MTMSSSM1 and also the kNewFlowPackage flags; later
  // edits clear just the first three.
  const bool newly = !Is_On(state, row.cell);
  state(row.cell.i, row.cell.j) = 2;
  // The partner of an exclusive pair is turned off with 1, since Is_On accepts nothing but 2. Code
  // 45 turns (13, 5) on and (13, 9) off, and code 49 does the reverse.
  if (row.other) state(row.other->i, row.other->j) = 1;
  clear(flags, row.flags);
  if (newly) clear(flags, row.newlyFlags);
  return row.species;
}

// Code 91, the cell-by-cell reaction of MT3D96 (92 in the list) or the
// reaction of an MT3DMS species (401-430 in the list).
SpeciesData Mark_Reaction(int editList2, MenuState& state, AsciiFileFlags& flags) {
  // Has to come before the cells change below: the flag is cleared when neither form of the MT3D
  // reaction was on yet.
  if (state(13, 14) != 2 && state(13, 15) != 2) flags.MTBTN1 = 0;
  if (editList2 == 92) {
    // The two reaction forms exclude each other, so choosing cell by cell turns layer by layer
    // off.
    state(13, 14) = 1;
    state(13, 15) = 2;
    flags.MTRCT2 = 0;
  }
  if (editList2 >= 401 && editList2 <= 430) {
    flags.MTMSRCT2 = 0;
    // Tested before the next line turns the cell on, for the same reason as in Apply.
    if (state(15, 13) != 2) flags.MTMSBTN1 = 0;
    state(15, 13) = 2;
    return SpeciesData::ChemicalReaction;
  }
  return SpeciesData::None;
}

// Returns a pointer into r, so one lookup serves both for setting a flag and for testing it. It is
// null for None, which both callers rule out before they dereference the result.
std::int16_t* Species_Flag(SpeciesRecord& r, SpeciesData data) {
  switch (data) {
    case SpeciesData::InitialConcentration: return &r.InitialConcentration;
    case SpeciesData::ChemicalReaction: return &r.ChemicalReaction;
    case SpeciesData::EvapotranspirationConc: return &r.EvapotranspirationConc;
    case SpeciesData::RechargeConc: return &r.RechargeConc;
    case SpeciesData::FixedHeadConc: return &r.FixedHeadConc;
    case SpeciesData::GeneralHeadConc: return &r.GeneralHeadConc;
    case SpeciesData::WellConc: return &r.WellConc;
    case SpeciesData::RiverConc: return &r.RiverConc;
    case SpeciesData::StreamConc: return &r.StreamConc;
    case SpeciesData::SpecifiedConc: return &r.SpecifiedConc;
    case SpeciesData::MassLoading: return &r.MassLoading;
    case SpeciesData::None: break;
  }
  return nullptr;
}

}  // namespace

SpeciesData Mark_Data_Cells(const DataSetEdit& edit, MenuState& state, AsciiFileFlags& flags) {
  // Mode 0 defines the mesh itself, so the data type code plays no part and no species is
  // involved.
  if (edit.EditorMode == 0) {
    state(cells::MeshColumns.i, cells::MeshColumns.j) = 2;
    state(cells::MeshRows.i, cells::MeshRows.j) = 2;
    clear(flags, {&F::BAS1, &F::BCF, &F::MPATH1, &F::MPATH3, &F::MTBTN1});
    return SpeciesData::None;
  }
  if (edit.EditorMode != 1 && edit.EditorMode != 2) return SpeciesData::None;
  const int code = edit.CurrentDataType;
  // Code 54 has no row in the table because the code alone does not tell the two models apart. A
  // second list entry of 1031 to 1060 selects MT3DMS, and any other value selects MT3D.
  if (code == 54) {
    const bool mt3dms = edit.EditList2 >= 1031 && edit.EditList2 <= 1060;
    return Apply(mt3dms ? kMt3dmsTimeVariant : kMt3dTimeVariant, state, flags);
  }
  if (code == 91) return Mark_Reaction(edit.EditList2, state, flags);
  // A code that no row covers, such as 42, changes nothing.
  for (const MarkRow& row : Mark_Table())
    if (code >= row.lo && code <= row.hi) return Apply(row, state, flags);
  return SpeciesData::None;
}

void Mark_Data_Defined(bool refresh) {
  // Takes a snapshot of the edit session, so that Mark_Data_Cells depends on its arguments rather
  // than on Editor.
  const DataSetEdit edit{Editor.EditorMode, Editor.CurrentDataType, Editor.EditList[2],
                         Editor.CurrentSpecies};
  const SpeciesData data = Mark_Data_Cells(edit, Model.Record.MenuState, Model.Flags);
  // A species number outside the table names no record to mark.
  if (data != SpeciesData::None && edit.CurrentSpecies >= 1 && edit.CurrentSpecies <= SpeciesTable::kSpecies) {
    SpeciesRecord& record = Species.Species[edit.CurrentSpecies];
    *Species_Flag(record, data) = -1;
    // The species becomes active as soon as it has data of any kind. Here -1 stands for yes, the
    // value Missing_Data_Files tests for.
    record.Active = -1;
    if (CurrentModel.open()) {
      // The species file is written at once, whatever refresh says. A failure is reported, and the
      // menu update below still takes place.
      const std::string problem = Write_Species_File(Species, With_Suffix(CurrentModel.base(), ".spe"));
      if (!problem.empty()) Report_File_Problem({false, problem});
    }
  }
  // The model file is written through this call. With refresh false the changed cells and flags
  // stay in memory until something else saves the model.
  if (refresh) Update_Menu_State();
}

namespace {

// The input-file flags of each chosen group.
std::vector<Flag> group_flags(EngineGroups groups) {
  // The lists of the chosen groups are joined; with no group chosen the result is empty and
  // clearing it changes nothing.
  std::vector<Flag> out;
  auto add = [&](bool chosen, std::initializer_list<Flag> flags) {
    if (chosen) out.insert(out.end(), flags);
  };
  // The MPATH and DEN1 flags belong to this group, so choosing modflow clears them as well.
  add(groups.modflow, {&F::OC, &F::BAS1, &F::BCF, &F::DRN1, &F::GHB1, &F::RIV1, &F::STR1, &F::WEL1, &F::HFB1,
                       &F::IBS1, &F::CHD1, &F::EVT1, &F::RCH1, &F::RES1, &F::SIP1, &F::SSOR1, &F::PCG2, &F::DE45,
                       &F::MPATH1, &F::MPATH3, &F::DEN1});
  add(groups.mt3d, {&F::MTBTN1, &F::MTSSM1, &F::MTRCT1, &F::MTADV1, &F::MTDSP1, &F::MTRCT2});
  add(groups.moc3d, {&F::MOCMAIN, &F::MOCCRCH, &F::MOCOBS});
  add(groups.mt3dms, {&F::MTMSADV1, &F::MTMSBTN1, &F::MTMSDSP1, &F::MTMSGCG1, &F::MTMSRCT1, &F::MTMSRCT2,
                      &F::MTMSSSM1});
  return out;
}

}  // namespace

void Clear_Input_File_Flags(EngineGroups groups, AsciiFileFlags& flags) { clear(flags, group_flags(groups)); }

std::vector<fs::path> Missing_Data_Files(const FileContext& ctx, const MenuState& state, const SpeciesTable& species,
                                         std::span<const int> read) {
  // read lists the data type codes the caller is going to use; a data set outside it is not looked
  // for, even when its cell is on.
  auto is_read = [&](int code) { return std::find(read.begin(), read.end(), code) != read.end(); };
  // The dispersion dialog and MOC3D's advection dialog turn on the cells of
  // codes 53 and 56 too, with no data file.
  auto set_by_dialog = [](const MarkRow& row) { return row.lo == 53 || row.lo == 56; };
  std::vector<int> codes;
  for (const MarkRow& row : Mark_Table()) {
    if (!Is_On(state, row.cell) || set_by_dialog(row)) continue;
    if (row.species == SpeciesData::None) {
      // A package with several codes needs a file for each: rivers, codes 14 to 16, ask for up to
      // three files.
      for (int code = row.lo; code <= row.hi; ++code)
        if (is_read(code)) codes.push_back(code);
      continue;
    }
    // Per-species data: code lo + s - 1 for each species s that has it.
    for (int s = 1; s <= SpeciesTable::kSpecies && row.lo + s - 1 <= row.hi; ++s) {
      // A copy, because Species_Flag needs a record it may modify and the table is const here.
      SpeciesRecord flags = species.Species[static_cast<std::size_t>(s)];
      if (*Species_Flag(flags, row.species) == -1 && is_read(row.lo + s - 1)) codes.push_back(row.lo + s - 1);
    }
  }
  // Gives the result in ascending code order, whatever the order of the table's rows.
  std::sort(codes.begin(), codes.end());
  std::vector<fs::path> missing;
  for (int code : codes) {
    const fs::path path = Data_Type_File_Path(ctx.model_base, code);
    std::error_code ec;
    // A path counts as missing when the file system clearly says it does not exist. If the query
    // itself fails, ec is set and the path is left out.
    if (!fs::exists(path, ec) && !ec) missing.push_back(path);
  }
  return missing;
}

bool Invalidate_Input_Files(EngineGroups groups) {
  // The flags are cleared first, so that the model file written next already holds the cleared
  // values.
  Clear_Input_File_Flags(groups, Model.Flags);
  return Write_Open_Model_File();
}

}  // namespace aq
