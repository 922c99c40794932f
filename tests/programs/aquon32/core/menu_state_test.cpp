/*
 * Checks the menu state, a table of 15 by 15 cells kept in the model file, and what is derived
 * from it. In the cases below a cell of 2 means defined or active, 1 deactivated and 0 not yet
 * used. Marking a data set sets its cell and clears the flags of input files that depend on it. A
 * view then turns the cells, the layer count and the simulation mode into check marks and enabled
 * entries. The later tests run these steps on the program's shared records and on files in a
 * temporary folder.
 */
#include "aquon32/core/menu_state.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/session_defaults.h"
#include "aquon32/core/transport_side_files.h"
#include "programs/aquon32/core/model_folder.h"

namespace {

using aq::AsciiFileFlags;
using aq::MenuEntry;
using aq::MenuState;
using aq::MenuView;
using aq::SpeciesData;
using Enable = MenuView::Enable;

// Every input-file flag by its model-file key.
const std::vector<std::pair<std::string, std::int16_t AsciiFileFlags::*>>& All_Flags() {
  using F = AsciiFileFlags;
  // The order matters: Cleared lists names in it, so the expected lists and the first and last
  // names below rely on it. The 37 entries fall into four runs of 21, 6, 3 and 7, one for each
  // engine group. Being static, the table can be returned by reference.
  static const std::vector<std::pair<std::string, std::int16_t F::*>> flags{
      {"OC", &F::OC}, {"BAS1", &F::BAS1}, {"BCF", &F::BCF}, {"DRN1", &F::DRN1}, {"GHB1", &F::GHB1},
      {"RIV1", &F::RIV1}, {"STR1", &F::STR1}, {"WEL1", &F::WEL1}, {"HFB1", &F::HFB1},
      {"IBS1", &F::IBS1}, {"CHD1", &F::CHD1}, {"EVT1", &F::EVT1}, {"RCH1", &F::RCH1},
      {"RES1", &F::RES1}, {"SIP1", &F::SIP1}, {"SSOR1", &F::SSOR1}, {"PCG2", &F::PCG2},
      {"DE45", &F::DE45}, {"MPATH1", &F::MPATH1}, {"MPATH3", &F::MPATH3}, {"DEN1", &F::DEN1},
      {"MTBTN1", &F::MTBTN1}, {"MTSSM1", &F::MTSSM1}, {"MTRCT1", &F::MTRCT1},
      {"MTADV1", &F::MTADV1}, {"MTDSP1", &F::MTDSP1}, {"MTRCT2", &F::MTRCT2},
      {"MOCMAIN", &F::MOCMAIN}, {"MOCCRCH", &F::MOCCRCH}, {"MOCOBS", &F::MOCOBS},
      {"MTMSADV1", &F::MTMSADV1}, {"MTMSBTN1", &F::MTMSBTN1}, {"MTMSDSP1", &F::MTMSDSP1},
      {"MTMSGCG1", &F::MTMSGCG1}, {"MTMSRCT1", &F::MTMSRCT1}, {"MTMSRCT2", &F::MTMSRCT2},
      {"MTMSSSM1", &F::MTMSSSM1}};
  return flags;
}

AsciiFileFlags All_Current() {
  AsciiFileFlags f;
  for (const auto& [name, member] : All_Flags()) f.*member = -1;
  return f;
}

std::vector<std::string> Cleared(const AsciiFileFlags& f) {
  std::vector<std::string> names;
  for (const auto& [name, member] : All_Flags())
    if (f.*member == 0) names.push_back(name);
  return names;
}

using Cells = std::map<std::pair<int, int>, int>;

// The cells whose value differs from before.
Cells Changed(const MenuState& before, const MenuState& after) {
  Cells changed;
  // Cells are numbered from 1 to 15 both ways. The result keeps the new value only, so a cell that
  // went from 2 to 1 is listed as 1.
  for (int i = 1; i <= 15; ++i)
    for (int j = 1; j <= 15; ++j)
      if (before(i, j) != after(i, j)) changed[{i, j}] = after(i, j);
  return changed;
}

// One call of Mark_Data_Cells with the state it starts from and the effects expected of it.
// changed and cleared are compared whole, so a cell or flag touched beyond them fails as well as
// one left out.
struct MarkCase {
  const char* what;
  // list2 decides where the code alone does not: code 54 sets cell (13, 11) with 0 but (15, 11)
  // with 1031, and code 91 sets (13, 15) with 92 but (15, 13) with 401.
  int mode, code, list2;
  Cells before;
  Cells changed;
  std::vector<std::string> cleared;  // in model-file order
  SpeciesData species = SpeciesData::None;
};

TEST(MarkDataCells, SetsTheCellsAndClearsTheFlagsOfEachDataSet) {
  // Marking a data set for the first time can clear more flags than marking it again. For wells in
  // cell (4, 3) that is seven flags the first time and three the next, and a deactivated well, 1,
  // counts as the first time. River and stream concentrations exclude each other: marking one
  // turns the other's cell from 2 to 1.
  const std::vector<MarkCase> cases{
      {"well marked the first time", 1, 11, 0, {}, {{{4, 3}, 2}},
       {"BAS1", "WEL1", "MPATH1", "MTBTN1", "MTSSM1", "MTMSBTN1", "MTMSSSM1"}},
      {"well marked again", 1, 11, 0, {{{4, 3}, 2}}, {}, {"WEL1", "MTSSM1", "MTMSSSM1"}},
      {"deactivated well marked again is new", 2, 11, 0, {{{4, 3}, 1}}, {{{4, 3}, 2}},
       {"BAS1", "WEL1", "MPATH1", "MTBTN1", "MTSSM1", "MTMSBTN1", "MTMSSSM1"}},
      {"stream first time clears no MODPATH file", 1, 30, 0, {}, {{{4, 9}, 2}},
       {"BAS1", "STR1", "MTBTN1", "MTSSM1", "MTMSBTN1", "MTMSSSM1"}},
      {"river, any of its codes", 1, 16, 0, {}, {{{4, 5}, 2}},
       {"BAS1", "RIV1", "MPATH1", "MTBTN1", "MTSSM1", "MTMSBTN1", "MTMSSSM1"}},
      {"MT3D river turns stream off", 1, 45, 0, {{{13, 9}, 2}}, {{{13, 5}, 2}, {{13, 9}, 1}},
       {"RIV1", "MTBTN1", "MTSSM1"}},
      {"MT3D stream turns river off", 1, 49, 0, {{{13, 5}, 2}}, {{{13, 9}, 2}, {{13, 5}, 1}},
       {"MTBTN1", "MTSSM1"}},
      {"MT3D stream again", 1, 49, 0, {{{13, 9}, 2}}, {{{13, 5}, 1}}, {"MTSSM1"}},
      {"MT3DMS river turns stream off", 1, 845, 0, {{{15, 6}, 2}}, {{{15, 5}, 2}, {{15, 6}, 1}},
       {"MTMSBTN1", "MTMSSSM1"}, SpeciesData::RiverConc},
      {"MT3DMS stream turns river off", 2, 890, 0, {{{15, 5}, 2}}, {{{15, 6}, 2}, {{15, 5}, 1}},
       {"MTMSBTN1", "MTMSSSM1"}, SpeciesData::StreamConc},
      {"top of layers", 1, 3, 0, {}, {{{7, 6}, 2}}, {"BCF", "MPATH1", "MPATH3", "MTBTN1", "MTMSBTN1"}},
      {"IBOUND", 1, 5, 0, {}, {{{2, 8}, 2}},
       {"BAS1", "BCF", "DRN1", "GHB1", "RIV1", "STR1", "WEL1", "HFB1", "IBS1", "CHD1", "EVT1",
        "RCH1", "RES1", "MPATH1", "MPATH3", "MTBTN1", "MTSSM1", "MTMSBTN1", "MTMSSSM1"}},
      {"specific storage", 1, 7, 0, {}, {{{3, 4}, 2}}, {"BCF"}},
      {"vertical conductivity", 1, 9, 0, {}, {{{3, 6}, 2}}, {"BCF"}},
      {"wetting", 1, 52, 0, {}, {{{2, 9}, 2}}, {"BCF"}},
      {"specific yield", 1, 62, 0, {}, {{{7, 4}, 2}}, {"BCF"}},
      {"initial heads", 1, 10, 0, {}, {{{3, 9}, 2}}, {"BAS1"}},
      {"density", 1, 37, 0, {}, {{{7, 9}, 2}}, {"BAS1", "DEN1"}},
      {"initial concentration", 1, 41, 0, {}, {{{12, 4}, 2}}, {"MTBTN1", "MOCMAIN"}},
      {"MT3D recharge concentration", 1, 48, 0, {}, {{{13, 8}, 2}}, {"MTBTN1", "MTSSM1", "MOCCRCH"}},
      {"dispersion", 1, 53, 0, {}, {{{13, 13}, 2}}, {"MTBTN1", "MTDSP1", "MTMSDSP1"}},
      {"MOC3D observation wells", 1, 57, 0, {}, {{{8, 3}, 2}}, {"MOCOBS"}},
      {"barriers first time", 1, 71, 0, {}, {{{7, 5}, 2}}, {"BAS1", "HFB1"}},
      {"reservoir again", 1, 86, 0, {{{7, 8}, 2}}, {}, {"RES1"}},
      {"MT3D time-variant concentration", 1, 54, 0, {}, {{{13, 11}, 2}}, {"MTSSM1", "MTMSSSM1"}},
      {"MT3DMS time-variant concentration", 1, 54, 1031, {}, {{{15, 11}, 2}},
       {"MTMSBTN1", "MTMSSSM1"}, SpeciesData::SpecifiedConc},
      {"MT3DMS initial concentration", 1, 201, 0, {}, {{{15, 1}, 2}},
       {"MTMSBTN1", "MTMSRCT1", "MTMSRCT2", "MTMSSSM1"}, SpeciesData::InitialConcentration},
      {"MT3DMS recharge again", 1, 240, 0, {{{15, 9}, 2}}, {}, {"MTMSSSM1"}, SpeciesData::RechargeConc},
      {"MT3DMS mass loading", 1, 1090, 0, {}, {{{15, 4}, 2}}, {"MTMSBTN1", "MTMSSSM1"},
       SpeciesData::MassLoading},
      {"MT3D96 cell-by-cell reaction", 1, 91, 92, {}, {{{13, 14}, 1}, {{13, 15}, 2}},
       {"MTBTN1", "MTRCT2"}},
      {"MT3DMS reaction first time", 1, 91, 401, {}, {{{15, 13}, 2}},
       {"MTBTN1", "MTMSBTN1", "MTMSRCT2"}, SpeciesData::ChemicalReaction},
      {"MT3DMS reaction again beside the layer reaction", 1, 91, 430, {{{15, 13}, 2}, {{13, 14}, 2}}, {},
       {"MTMSRCT2"}, SpeciesData::ChemicalReaction},
      {"grid designer marks the mesh", 0, 0, 0, {}, {{{2, 3}, 2}, {{2, 4}, 2}},
       {"BAS1", "BCF", "MPATH1", "MPATH3", "MTBTN1"}},
      {"model menus mark nothing", -1, 11, 0, {}, {}, {}},
      {"a code of no data set", 1, 99, 0, {}, {}, {}},
      {"a species range's neighbour", 1, 291, 0, {}, {}, {}},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuState state;
    for (const auto& [cell, v] : c.before) state(cell.first, cell.second) = std::int16_t(v);
    const MenuState before = state;
    AsciiFileFlags flags = All_Current();
    const SpeciesData species = aq::Mark_Data_Cells({c.mode, c.code, c.list2, 1}, state, flags);
    EXPECT_EQ(Changed(before, state), c.changed);
    EXPECT_EQ(Cleared(flags), c.cleared);
    EXPECT_EQ(species, c.species);
  }
}

TEST(InputFileFlags, EachEngineGroupClearsExactlyItsOwnFlags) {
  struct Case {
    aq::EngineGroups groups;
    std::size_t count;
    const char* first;
    const char* last;
  };
  // Cleared keeps the table's order, so count, first and last name together fix the whole run: 21
  // names starting at OC, the 1st entry, and ending at DEN1, the 21st, leave no room for a gap or
  // a stray.
  for (const Case& c : {Case{{true, false, false, false}, 21, "OC", "DEN1"},
                        Case{{false, true, false, false}, 6, "MTBTN1", "MTRCT2"},
                        Case{{false, false, true, false}, 3, "MOCMAIN", "MOCOBS"},
                        Case{{false, false, false, true}, 7, "MTMSADV1", "MTMSSSM1"}}) {
    AsciiFileFlags flags = All_Current();
    aq::Clear_Input_File_Flags(c.groups, flags);
    const auto cleared = Cleared(flags);
    ASSERT_EQ(cleared.size(), c.count);
    EXPECT_EQ(cleared.front(), c.first);
    EXPECT_EQ(cleared.back(), c.last);
  }
  AsciiFileFlags flags = All_Current();
  aq::Clear_Input_File_Flags({true, true, true, true}, flags);
  EXPECT_EQ(Cleared(flags).size(), All_Flags().size());
}

TEST(MenuView, ANewModelShowsTimeSolverAndOutputControlsButNoMesh) {
  MenuState state;
  aq::Set_New_Model_Menu_State(state);
  const MenuView view = aq::Menu_View(state, 1, 1);
  std::vector<MenuEntry> checked;
  // Collects the checked entries in enum order for a comparison of the whole list, so an
  // additional check mark fails too.
  for (int e = 0; e < aq::kMenuEntryCount; ++e)
    if (view.checked[e]) checked.push_back(MenuEntry(e));
  EXPECT_EQ(checked, (std::vector<MenuEntry>{MenuEntry::Time, MenuEntry::Pcg2, MenuEntry::FlowOutputControl,
                                             MenuEntry::Mt3dOutputControl, MenuEntry::Mt3dmsOutputControl}));
  EXPECT_FALSE(view.is_checked(MenuEntry::MeshSize));
}

TEST(MenuView, CombinedEntriesFollowTheirRules) {
  struct Case {
    Cells cells;
    bool time, mesh, top, bottom;
  };
  // Time needs cell (1, 4), and the mesh entry needs both (2, 3) and (2, 4). Cell (2, 6) checks
  // top and bottom together, while (7, 6) checks the top alone and (7, 7) the bottom alone. The
  // last row gives (2, 6) the value 1, which does not count, so the top stays unchecked.
  for (const Case& c : std::vector<Case>{
           {{}, false, false, false, false},
           {{{{1, 4}, 2}}, true, false, false, false},
           {{{{2, 3}, 2}}, false, false, false, false},
           {{{{2, 3}, 2}, {{2, 4}, 2}}, false, true, false, false},
           {{{{2, 6}, 2}}, false, false, true, true},
           {{{{7, 6}, 2}}, false, false, true, false},
           {{{{7, 7}, 2}, {{2, 6}, 1}}, false, false, false, true}}) {
    MenuState state;
    for (const auto& [cell, v] : c.cells) state(cell.first, cell.second) = std::int16_t(v);
    const MenuView view = aq::Menu_View(state, 2, 1);
    EXPECT_EQ(view.is_checked(MenuEntry::Time), c.time);
    EXPECT_EQ(view.is_checked(MenuEntry::MeshSize), c.mesh);
    EXPECT_EQ(view.is_checked(MenuEntry::TopOfLayers), c.top);
    EXPECT_EQ(view.is_checked(MenuEntry::BottomOfLayers), c.bottom);
  }
}

TEST(MenuView, OneLayerAndSteadyStateDisableTheirEntriesWhileCheckMarksFollowTheCells) {
  MenuState state;
  state(3, 6) = 2;  // vertical conductivity
  state(7, 4) = 2;  // specific yield
  state(4, 10) = 2; // interbed storage
  const MenuEntry storage[] = {MenuEntry::SpecificYield, MenuEntry::SpecificStorage,
                               MenuEntry::StorageCoefficient, MenuEntry::InterbedStorage,
                               MenuEntry::TimeVariantHead};
  struct Case {
    int nlay, mode;
    Enable vertical, storage;
  };
  // The layer count governs the vertical entries: 1 turns them off, 2 and 3 give On. The mode
  // governs the storage entries: 1 gives Off, 2 gives On and 0 gives Keep, which asks for no
  // change. The check marks tested below hold in all three rows, since they come from the cells
  // set above.
  for (const Case& c : {Case{1, 1, Enable::Off, Enable::Off}, Case{3, 2, Enable::On, Enable::On},
                        Case{2, 0, Enable::On, Enable::Keep}}) {
    const MenuView view = aq::Menu_View(state, c.nlay, c.mode);
    EXPECT_EQ(view.enable_of(MenuEntry::VerticalConductivity), c.vertical);
    EXPECT_EQ(view.enable_of(MenuEntry::VerticalLeakance), c.vertical);
    for (MenuEntry e : storage) EXPECT_EQ(view.enable_of(e), c.storage) << aq::Menu_Entry_Path(e);
    EXPECT_TRUE(view.is_checked(MenuEntry::VerticalConductivity));
    EXPECT_TRUE(view.is_checked(MenuEntry::SpecificYield));
    EXPECT_TRUE(view.is_checked(MenuEntry::InterbedStorage));
  }
}

TEST(MenuView, TransportSourcesAreEnabledExactlyWhileTheirFlowPackageIsActive) {
  struct Case {
    std::pair<int, int> flow;
    std::vector<MenuEntry> sources;
  };
  // Pairs the cell of a flow package with the transport entries that depend on it. The flow cells
  // lie in rows 2 and 4, so filling rows 13 and 15 in the loop does not touch them.
  const std::vector<Case> cases{
      {{2, 8}, {MenuEntry::Mt3dFixedHeadConc, MenuEntry::Mt3dmsFixedHeadConc}},
      {{4, 3}, {MenuEntry::Mt3dWellConc, MenuEntry::Moc3dWellConc, MenuEntry::Mt3dmsWellConc}},
      {{4, 5}, {MenuEntry::Mt3dRiverConc, MenuEntry::Moc3dRiverConc, MenuEntry::Mt3dmsRiverConc}},
      {{4, 6}, {MenuEntry::Mt3dEvapotranspirationConc, MenuEntry::Mt3dmsEvapotranspirationConc}},
      {{4, 7}, {MenuEntry::Mt3dGeneralHeadConc, MenuEntry::Moc3dGeneralHeadConc,
                MenuEntry::Mt3dmsGeneralHeadConc}},
      {{4, 8}, {MenuEntry::Mt3dRechargeConc, MenuEntry::Moc3dRechargeConc, MenuEntry::Mt3dmsRechargeConc}},
      {{4, 9}, {MenuEntry::Mt3dStreamConc, MenuEntry::Mt3dmsStreamConc}},
  };
  for (const Case& c : cases) {
    for (int flow : {0, 1, 2}) {
      MenuState state;
      // The sources' own cells are all defined; only the flow package decides.
      for (int j = 1; j <= 15; ++j) state(13, j) = state(15, j) = 2;
      state(c.flow.first, c.flow.second) = std::int16_t(flow);
      const MenuView view = aq::Menu_View(state, 2, 2);
      for (MenuEntry e : c.sources) {
        // A deactivated package, 1, disables its sources just like an absent one, 0. The check
        // marks stay, so defined concentrations still show while the package is off.
        EXPECT_EQ(view.enable_of(e), flow == 2 ? Enable::On : Enable::Off) << aq::Menu_Entry_Path(e);
        EXPECT_TRUE(view.is_checked(e)) << aq::Menu_Entry_Path(e);
      }
    }
  }
}

// The program's records around a model in a temporary folder.
class OpenModelTest : public ::testing::Test {
 protected:
  aq::test::ModelFolder folder;
  aq::test::ShownMessages shown;
  // The views handed to the applier, in order of arrival, so the tests can count refreshes as well
  // as read the last one.
  std::vector<MenuView> applied;

  // The records are globals that outlive a test, so each test starts them afresh. No model file is
  // written here, which lets a test tell from its presence whether the code wrote it.
  void SetUp() override {
    aq::Model = aq::Model_File_Defaults();
    aq::Editor = aq::EditSession{};
    aq::Reset_Species(aq::Species);
    aq::CurrentModel = aq::Model_Identity(folder.base().string() + ".aq5");
    aq::Set_Menu_Applier([this](const MenuView& v) { applied.push_back(v); });
  }
  void TearDown() override {
    // The applier captures this fixture, so it has to be taken away before the fixture is
    // destroyed. Menus is emptied because a Keep entry would carry over what an earlier test left
    // there.
    aq::Set_Menu_Applier({});
    aq::CurrentModel = {};
    aq::Menus = {};
  }
  aq::ModelSettings Stored() const {
    // Reads the file from disk into fresh settings, so checks on the result do not see what is
    // merely in memory.
    aq::ModelSettings s;
    aq::Read_Model_File(s, aq::CurrentModel.ModelIniPath, false);
    return s;
  }
};

TEST_F(OpenModelTest, UpdateMenuStateHandsTheViewToTheWindowAndRewritesTheModelFile) {
  aq::Model.Record.MenuState(4, 3) = 2;
  aq::Model.Record.NLAY = 1;
  aq::Model.OPTIONS.SIMULATION_MODE = 2;
  EXPECT_TRUE(aq::Update_Menu_State());
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_TRUE(applied[0].is_checked(MenuEntry::Well));
  EXPECT_EQ(Stored().Record.MenuState(4, 3), 2);

  // A mode that leaves the storage entries alone keeps what the menus show.
  aq::Model.OPTIONS.SIMULATION_MODE = 5;
  aq::Update_Menu_State();
  // Mode 5 makes the new view say Keep, so the On that mode 2 gave earlier in this test remains in
  // Menus. Menus thus accumulates, while the applied view holds the latest request.
  EXPECT_EQ(applied.back().enable_of(MenuEntry::SpecificYield), Enable::Keep);
  EXPECT_EQ(aq::Menus.enable_of(MenuEntry::SpecificYield), Enable::On);
  EXPECT_TRUE(shown.texts().empty());
}

TEST_F(OpenModelTest, AModelFileThatCannotBeWrittenIsReported) {
  aq::CurrentModel = aq::Model_Identity(folder.dir() / "missing" / "m.aq5");
  EXPECT_FALSE(aq::Update_Menu_State());
  ASSERT_EQ(shown.texts().size(), 1u);
  EXPECT_NE(shown.texts()[0].find("could not be written"), std::string::npos);
  EXPECT_EQ(applied.size(), 1u);  // the menus still follow the state
}

TEST_F(OpenModelTest, MarkingPerSpeciesDataSetsTheSpeciesAndWritesBothFiles) {
  // Type 233 is the recharge concentration of the species being edited, here number 3. Its cell
  // (15, 9) is not defined yet, so both MTMSBTN1 and MTMSSSM1 are cleared; in the table above,
  // marking that cell again with code 240 clears MTMSSSM1 alone.
  aq::Editor.EditorMode = 1;
  aq::Editor.CurrentDataType = 233;
  aq::Editor.CurrentSpecies = 3;
  aq::Model.Flags = All_Current();
  aq::Mark_Data_Defined(true);

  EXPECT_EQ(aq::Species.Species[3].RechargeConc, -1);
  EXPECT_EQ(aq::Species.Species[3].Active, -1);
  EXPECT_EQ(aq::Species.Species[2].RechargeConc, 0);
  aq::SpeciesTable stored;
  EXPECT_EQ(aq::Read_Species_File(stored, folder.base().string() + ".spe"), "");
  EXPECT_EQ(stored.Species[3].RechargeConc, -1);

  const aq::ModelSettings s = Stored();
  EXPECT_EQ(s.Record.MenuState(15, 9), 2);
  EXPECT_EQ(s.Flags.MTMSSSM1, 0);
  EXPECT_EQ(s.Flags.MTMSBTN1, 0);
  EXPECT_EQ(s.Flags.BAS1, -1);
  EXPECT_EQ(applied.size(), 1u);
}

TEST_F(OpenModelTest, MarkingWithoutRefreshLeavesMenusAndModelFileAlone) {
  aq::Editor.EditorMode = 2;
  aq::Editor.CurrentDataType = 12;
  // With false the cell changes in memory and nothing is passed on: no view is applied, and the
  // model file, which SetUp did not write, does not appear.
  aq::Mark_Data_Defined(false);
  EXPECT_EQ(aq::Model.Record.MenuState(4, 4), 2);
  EXPECT_TRUE(applied.empty());
  EXPECT_FALSE(std::filesystem::exists(aq::CurrentModel.ModelIniPath));
}

TEST_F(OpenModelTest, InvalidateInputFilesClearsTheGroupAndWritesTheModelFile) {
  aq::Model.Flags = All_Current();
  // The third member selects the MOC flags. BAS1 and MTMSBTN1 belong to the first and the fourth
  // group and still hold -1 on disk.
  EXPECT_TRUE(aq::Invalidate_Input_Files({false, false, true, false}));
  const aq::ModelSettings s = Stored();
  EXPECT_EQ(s.Flags.MOCMAIN, 0);
  EXPECT_EQ(s.Flags.MOCOBS, 0);
  EXPECT_EQ(s.Flags.BAS1, -1);
  EXPECT_EQ(s.Flags.MTMSBTN1, -1);
}

}  // namespace
