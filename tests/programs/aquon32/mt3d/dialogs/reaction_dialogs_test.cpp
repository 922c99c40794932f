/*
 * Checks the reaction dialogs of MT3D96 and MT3DMS, from the rules that enable their value sets to
 * the storing of values in cells and zones, and the OK of the time-variant concentration box.
 * Reaction_Option_Setup decides from the sorption type and the two tick boxes which sets are
 * enabled; Reaction_Check then looks at those sets only. OK and Transfer both pass that check
 * before they write, so a refusal leaves cells and options as they were. The cell tests share the
 * program's global editor state with the code under test.
 */
#include "aquon32/mt3d/dialogs/reaction_dialogs.h"

#include <gtest/gtest.h>

#include "aquon32/mt3d/species_choice.h"

#include "programs/aquon32/flow_dialogs/cell_fixture.h"

namespace {

using aq::ReactionDialog;
using aq::ReactionOptions;

// Sets are numbered from 1, so element 0 is not looked at. The bound n keeps the list to the sets
// that the dialog has.
std::vector<int> enabled_sets(const aq::ReactionSetup& s, int n) {
  std::vector<int> v;
  for (int k = 1; k <= n; ++k)
    if (s.enabled[std::size_t(k)]) v.push_back(k);
  return v;
}

TEST(ReactionOptionSetup, EnabledSetsCaptionsAndIgetscBoxFollowTheSorptionType) {
  // The options are given as sorption type, reaction switch and IGETSC tick. An expected caption
  // of "" means that the setup supplies no text for that set.
  struct Case {
    ReactionDialog dialog;
    ReactionOptions options;
    std::vector<int> enabled;
    const char* set2;
    const char* set3;
    const char* set6;
    bool igetsc_box;
  };
  const char* kd = "Distribution Coefficient (Kd) [L^3/M]:";
  const char* sorbed = "Initial concentration for the sorbed phase [M/M]:";
  const char* immobile = "Initial concentration for the immobile liquid phase [M/L^3]:";
  const char* domains = "Mass transfer rate between mobile and immobile domains [1/T]:";
  // The sets add up from independent rules. In the MT3DMS row with type 5 and both boxes ticked,
  // the type gives 3 and 7, the reaction switch 4 and 5, and IGETSC 6. Type 6 has sorption as well
  // and adds 1 and 2.
  const Case cases[] = {
      {ReactionDialog::Mt3d96, {0, false, false}, {}, "", "", "", false},
      {ReactionDialog::Mt3d96, {1, true, false}, {1, 2, 4, 5}, kd, "", "", false},
      {ReactionDialog::Mt3d96, {2, false, false}, {1, 2, 3}, "Freundlich sorption const. (Kf):",
       "Freundlich exponent (a):", "", false},
      {ReactionDialog::Mt3d96, {3, false, false}, {1, 2, 3}, "Langmuir sorption const. (KL) [L^3/M]:",
       "Max. sorption capacity of the soil matrix [M/M]:", "", false},
      {ReactionDialog::Mt3dms, {0, false, true}, {}, "", "", sorbed, false},
      {ReactionDialog::Mt3dms, {2, false, false}, {1, 2, 3}, "Freundlich equilibrium constant (Kf):",
       "Freundlich exponent (a):", sorbed, false},
      // IGETSC ticked but the type below 4: set 6 stays off.
      {ReactionDialog::Mt3dms, {3, false, true}, {1, 2, 3}, "Langmuir equilibrium constant (KL) [L^3/M]:",
       "Max. sorption capacity of the soil matrix [M/M]:", sorbed, false},
      {ReactionDialog::Mt3dms, {4, false, false}, {1, 2, 3}, kd,
       "Mass transfer rate between dissolved and sorbed phases [1/T]:", sorbed, true},
      {ReactionDialog::Mt3dms, {4, false, true}, {1, 2, 3, 6}, kd,
       "Mass transfer rate between dissolved and sorbed phases [1/T]:", sorbed, true},
      // Without sorption the Kd caption changes but its set stays disabled.
      {ReactionDialog::Mt3dms, {5, true, true}, {3, 4, 5, 6, 7}, kd, domains, immobile, true},
      {ReactionDialog::Mt3dms, {6, false, false}, {1, 2, 3, 7}, kd, domains, immobile, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dialog) << " type " << c.options.sorption);
    const aq::ReactionSetup s = aq::Reaction_Option_Setup(c.dialog, c.options);
    EXPECT_EQ(enabled_sets(s, aq::Reaction_Value_Sets(c.dialog)), c.enabled);
    EXPECT_EQ(s.label[2], c.set2);
    EXPECT_EQ(s.label[3], c.set3);
    EXPECT_EQ(s.label[6], c.set6);
    EXPECT_EQ(s.label[1], "");
    // The box can be used only from type 4 on. Its tick may still be set below that, which is why
    // the tick and the enabling are separate values.
    EXPECT_EQ(s.igetsc_enabled, c.igetsc_box);
  }
}

TEST(ReactionCheck, ChecksTheEnabledSetsInOrderAndPassesNegativeDisabledOnes) {
  struct Case {
    ReactionDialog dialog;
    ReactionOptions options;
    std::vector<std::string> texts;
    // Boxes count from 0 and sets from 1, so a refused box 2 is set 3.
    int refused;  // the box refused, -1 none
  };
  const std::vector<std::string> all_negative(7, "-1");
  // The same texts fail at different boxes as the type changes. With the reaction switch on, type
  // 1 skips the disabled set 3 and stops at "-4", box 3; type 2 enables set 3 and stops at "-3",
  // box 2.
  const Case cases[] = {
      // Nothing enabled: negative values everywhere are stored as they are.
      {ReactionDialog::Mt3d96, {0, false, false}, {"-1", "-1", "-1", "-1", "-1"}, -1},
      {ReactionDialog::Mt3d96, {1, false, false}, {"1", "2", "-3", "-4", "-5"}, -1},
      {ReactionDialog::Mt3d96, {1, true, false}, {"1", "2", "-3", "-4", "-5"}, 3},
      {ReactionDialog::Mt3d96, {2, true, false}, {"1", "2", "-3", "-4", "-5"}, 2},
      // Dual domain without sorption: set 3 before set 7, set 1 unchecked.
      {ReactionDialog::Mt3dms, {5, false, false}, all_negative, 2},
      {ReactionDialog::Mt3dms, {5, false, false}, {"-1", "-1", "1", "-1", "-1", "-1", "-1"}, 6},
      {ReactionDialog::Mt3dms, {5, true, true}, {"-1", "-1", "1", "1", "1", "-1", "1"}, 5},
      {ReactionDialog::Mt3dms, {3, false, true}, {"1", "1", "1", "-1", "-1", "-1", "-1"}, -1},
      // "1,5" reads as 1.5 and "abc" as 0: both pass.
      {ReactionDialog::Mt3dms, {6, true, true}, {"1,5", "abc", "0", "0", "0", "0", "-1,5"}, 6},
      // A number beyond the single range cannot be read: refused as well.
      {ReactionDialog::Mt3d96, {1, false, false}, {"1E+39", "1", "1", "1", "1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.dialog) << " type " << c.options.sorption);
    const aq::Check r = aq::Reaction_Check(c.dialog, c.options, c.texts);
    if (c.refused < 0) {
      EXPECT_FALSE(r);
      continue;
    }
    // Has to be fatal, because the lines below dereference the result.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field, c.refused);
    EXPECT_TRUE(r->beep);
    ASSERT_TRUE(r->message);
    EXPECT_EQ(r->message->text, "Value must be >= 0");
    EXPECT_EQ(r->message->icon, platform::Icon::Critical);
  }
}

class ReactionCells : public aq_test::CellFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first so that the context values set here are the ones that remain.
    CellFixture::SetUp();
    ctx.LayerValues = &seven;
    // Seven entries, one for each value set of the MT3DMS dialog.
    ctx.EditList = {91, 401, 431, 461, 601, 1201, 96};
    aq::Reset_Species(species);
  }
  // Seven value sets on a grid of four columns and three rows, read as set, column, row.
  aq::DenseLayerCells seven{7, 4, 3};
  aq::ReactionSettings mt3d96;
  aq::SpeciesTable species;
  std::filesystem::path ini = base.string() + ".aq5";
  // Must stay below the members it uses: they are initialised in order of declaration, and this
  // one takes two addresses and the path. The tests read results from the same objects.
  aq::ReactionStores stores{&mt3d96, &species, ini};
};

TEST_F(ReactionCells, OkStoresEverySetOfTheCellAndTheOptionsWithIgetscOnlyFromType4) {
  ctx.CurrentColumn = 2;
  ctx.CurrentRow = 3;
  // Set 6 holds -6 but is disabled for type 1, so it passes and is stored as typed. The last text
  // has a decimal comma.
  const std::vector<std::string> texts{"1.5", "2", "3", "4", "5", "-6", "0,75"};
  // Linear isotherm with the IGETSC box still ticked: stored as 0.
  ASSERT_FALSE(aq::Reaction_OK(ReactionDialog::Mt3dms, ctx, {1, true, true}, texts, stores));
  const float expected[] = {1.5f, 2, 3, 4, 5, -6, 0.75f};
  for (int k = 1; k <= 7; ++k) {
    // Each accepted value lands in three places: the cell, the entered values and the copy buffer.
    // Sets count from 1 and the array from 0, hence k - 1.
    EXPECT_EQ(seven.get(k, 2, 3), expected[k - 1]) << k;
    EXPECT_EQ(aq::CellValues.EnteredValues[std::size_t(k)], expected[k - 1]) << k;
    EXPECT_EQ(aq::Editor.CellCopyValues[std::size_t(k)], expected[k - 1]) << k;
  }
  // A cell other than the current one stays untouched.
  EXPECT_EQ(seven.get(1, 1, 1), 0.0f);
  EXPECT_EQ(species.SorptionType, 1);
  EXPECT_EQ(species.ReactionSwitch, 1);
  EXPECT_EQ(aq::Read_Igetsc(ini), 0);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, 0);

  std::vector<std::string> positive = texts;
  positive[5] = "6";  // enabled now: checked
  // The texts are the same as before, but type 4 with IGETSC enables set 6, and its -6 is now
  // refused.
  EXPECT_TRUE(aq::Reaction_OK(ReactionDialog::Mt3dms, ctx, {4, false, true}, texts, stores));
  ASSERT_FALSE(aq::Reaction_OK(ReactionDialog::Mt3dms, ctx, {4, false, true}, positive, stores));
  // Kept in the model file, so that the choice survives a restart.
  EXPECT_EQ(aq::Read_Igetsc(ini), 1);
  EXPECT_EQ(aq::Stored_Reaction_Options(ReactionDialog::Mt3dms, stores).igetsc, true);
  EXPECT_EQ(species.ReactionSwitch, 0);
  // The MT3D96 dialog keeps its options in the model's [MTRCT2].
  ASSERT_FALSE(aq::Reaction_OK(ReactionDialog::Mt3d96, ctx, {3, true, false}, texts, stores));
  EXPECT_EQ(mt3d96.ISOTHERM, 3);
  EXPECT_EQ(mt3d96.REACTION, 1);
  // Still the 4 from the MT3DMS dialog: the two dialogs keep their sorption types apart.
  EXPECT_EQ(species.SorptionType, 4);
}

TEST_F(ReactionCells, RefusedOkStoresNothing) {
  // A successful OK sets this to 0, so -1 is a marker that shows whether the storing part was
  // reached.
  aq::Dialogs.DialogCancelled = -1;
  species.SorptionType = 0;
  const auto r = aq::Reaction_OK(ReactionDialog::Mt3dms, ctx, {2, false, false},
                                 {"1", "-2", "3", "4", "5", "6", "7"}, stores);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->field, 1);
  // The first value was valid and is still not stored. The whole list is checked before anything
  // is written.
  EXPECT_EQ(seven.get(1, 1, 1), 0.0f);
  EXPECT_EQ(species.SorptionType, 0);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
}

TEST_F(ReactionCells, ZoneOkStoresParamsAndTransferLeavesTheOverlapToTheFirstZone) {
  ctx.EditorMode = 2;
  add_zone(0, 0, 20, 30);   // columns 1-2 (centres 5 and 15)
  add_zone(10, 0, 40, 30);  // columns 2-4, overlapping column 2
  zones.SelectedZone = 2;
  std::vector<std::string> texts{"0", "0", "0", "0", "0", "0", "0"};
  // Index 2 is set 3, the set transferred below and one that type 5 enables.
  texts[2] = "9";
  std::vector<int> percents;
  // The 3 is the number of the set to transfer. The typed values are used directly and need no OK
  // beforehand.
  ASSERT_FALSE(aq::Reaction_Transfer(ReactionDialog::Mt3dms, ctx, {5, false, false}, texts, 3,
                                     [&](int p) { percents.push_back(p); }));
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(seven.get(3, 1, r), 0.0f);
    EXPECT_EQ(seven.get(3, 2, r), 0.0f);  // the overlap stays with zone 1
    EXPECT_EQ(seven.get(3, 3, r), 9.0f);
    EXPECT_EQ(seven.get(3, 4, r), 9.0f);
  }
  // One report for each of the four columns, a quarter of the work at a time.
  EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(zones.Zones[2].Params[3], 0.0f);  // only OK stores the zone's value

  // A transfer is checked like OK: a negative enabled value writes nothing.
  texts[6] = "-1";
  EXPECT_TRUE(aq::Reaction_Transfer(ReactionDialog::Mt3dms, ctx, {5, false, false}, texts, 3));
  texts[6] = "0";

  ASSERT_FALSE(aq::Reaction_OK(ReactionDialog::Mt3dms, ctx, {5, false, false}, texts, stores));
  // In zone mode OK puts the value into the selected zone, under the number of the set, and leaves
  // the cells to the transfer.
  EXPECT_EQ(zones.Zones[2].Params[3], 9.0f);
  EXPECT_EQ(seven.get(3, 2, 1), 0.0f);
}

TEST_F(ReactionCells, TimeVariantConcentrationTakesAnyReadableValueAndRefusesOverflowQuietly) {
  // Back to the fixture's own cells, with two edit entries for the two values of this box.
  ctx.LayerValues = &values;
  ctx.EditList = {54, 1042};
  ASSERT_FALSE(aq::TVSC_OK(ctx, {"-1", "2,5"}));
  EXPECT_EQ(values.get(1, 1, 1), -1.0f);
  EXPECT_EQ(values.get(2, 1, 1), 2.5f);
  aq::Dialogs.DialogCancelled = -1;
  // 1E+40 does not fit a single. The refusal names the box but has no message, and the valid 0 in
  // the first box is not stored either, so that cell keeps its -1.
  const auto r = aq::TVSC_OK(ctx, {"0", "1E+40"});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->field, 1);
  EXPECT_FALSE(r->message);
  EXPECT_EQ(values.get(1, 1, 1), -1.0f);
  EXPECT_EQ(aq::Dialogs.DialogCancelled, -1);
}

}  // namespace
