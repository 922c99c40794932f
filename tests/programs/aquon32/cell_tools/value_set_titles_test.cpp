/*
 * Pins down which titles ValueSetTitles lists for a dialog kind and which value set each entry
 * stands for. Each test builds its inputs through kind(), sets the options that matter for that
 * kind, and checks the returned list entry by entry or as the columns that titles_of and sets_of
 * take out of it. List positions count from 0 and value sets from 1. For the kinds in the fixed
 * table the two run in step, but kind 12 leaves sets out, so there position plus 1 is not the set
 * and Value_Set_Of_Entry has to look it up. The tests share no state.
 */
#include "aquon32/cell_tools/value_set_titles.h"

#include <gtest/gtest.h>

namespace aq {
namespace {

std::vector<std::string> titles_of(const std::vector<ValueSetTitle>& list) {
  std::vector<std::string> t;
  for (const auto& e : list) t.push_back(e.title);
  return t;
}
std::vector<int> sets_of(const std::vector<ValueSetTitle>& list) {
  std::vector<int> s;
  for (const auto& e : list) s.push_back(e.value_set);
  return s;
}

// Fills in only the kind and the short name; the option fields keep their defaults until a test
// sets them. The short name is the same text that the row for kind 1 expects as its one title.
ValueSetTitleInputs kind(int k) {
  ValueSetTitleInputs in;
  in.CellDialogKind = k;
  in.EditShortName = "Initial Hydraulic Head";
  return in;
}

// Per fixed kind: how many entries each form lists and what the last entry of
// the full form is. The parameter number comes only in the full form, except
// for kind 16, which lists it in both.
TEST(ValueSetTitles, FixedKindsListTheirSetsInOrderWithTheParameterNumberOnlyInTheFullForm) {
  struct Case {
    int kind;
    std::size_t short_count, full_count;
    const char* last_full;
  };
  // Kinds 12 and 15 are left out because their lists depend on the sorption and reaction options;
  // they have tests of their own below.
  const Case cases[] = {
      {1, 1, 1, "Initial Hydraulic Head"},
      {2, 2, 3, "Parameter Number"},
      {3, 2, 3, "Parameter Number"},
      {4, 2, 3, "Parameter Number"},
      {5, 3, 4, "Parameter Number"},
      {6, 4, 5, "Parameter Number"},
      {7, 2, 2, "Barrier Hydraulic Conductivity"},
      {8, 10, 11, "Parameter Number"},
      {9, 4, 5, "Parameter Number"},
      {10, 3, 3, "End Head"},
      {11, 5, 6, "Parameter Number"},
      {13, 2, 2, "Concentration"},
      {14, 1, 1, "Cell Density"},
      {16, 2, 2, "Parameter Number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto shorter = ValueSetTitles(kind(c.kind), TitleListForm::Short);
    const auto full = ValueSetTitles(kind(c.kind), TitleListForm::Full);
    // The sizes are asserted, not just expected: back() and the indexed loops below rely on them,
    // and a wrong count must end the test before they run.
    ASSERT_EQ(shorter.size(), c.short_count);
    ASSERT_EQ(full.size(), c.full_count);
    EXPECT_EQ(full.back().title, c.last_full);
    // Entry k names set k + 1 in both forms.
    for (std::size_t k = 0; k < full.size(); ++k) EXPECT_EQ(full[k].value_set, int(k + 1));
    // Bounded by the short list, which no row makes longer than the full one, so full[k] exists.
    // Together with the loop above this shows that the short form is the beginning of the full
    // form.
    for (std::size_t k = 0; k < shorter.size(); ++k) EXPECT_EQ(shorter[k].title, full[k].title);
  }
}

TEST(ValueSetTitles, DrainElevationIsSetTwoAndTheStreamListEndsWithManning) {
  const auto drain = ValueSetTitles(kind(2), TitleListForm::Short);
  EXPECT_EQ(titles_of(drain), (std::vector<std::string>{"Drain Hydraulic Conductance", "Drain Elevation"}));
  // The entry is counted from 0 and the set from 1, so the second line of the list, entry 1, is
  // set 2.
  EXPECT_EQ(Value_Set_Of_Entry(drain, 1), 2);
  EXPECT_EQ(ValueSetTitles(kind(8), TitleListForm::Short).back().title, "Manning's roughness coeff./C");
}

TEST(ValueSetTitles, OnlyTheModifyCellWordingSaysHeadAtTheBoundary) {
  // Index 1 is value set 2. The two calls below leave the wording out and so check the default as
  // well.
  EXPECT_EQ(ValueSetTitles(kind(3), TitleListForm::Full, TitleWording::HeadAtBoundary)[1].title,
            "Head at the Boundary");
  EXPECT_EQ(ValueSetTitles(kind(3), TitleListForm::Full)[1].title, "Head on the Boundary");
  EXPECT_EQ(ValueSetTitles(kind(3), TitleListForm::Short)[1].title, "Head on the Boundary");
}

TEST(ValueSetTitles, Mt3dReactionListsOnlyTheSetsItsOptionsUse) {
  struct Case {
    int isotherm, reaction;
    std::vector<int> sets;
    std::vector<std::string> titles;
  };
  // Each row gives the options, then the sets and their titles in the same order. Isotherm 1 with
  // reaction 1 skips set 3, as the exponent or capacity in that place belongs to isotherms 2 and
  // 3.
  const std::vector<Case> cases = {
      {1, 1, {1, 2, 4, 5},
       {"Bulk Density of the porous medium", "Distribution Coefficient (Kd)",
        "First-order Rate of the dissolved phase", "First-order Rate of the sorbed phase"}},
      {0, 0, {}, {}},
      {0, 1, {4, 5}, {"First-order Rate of the dissolved phase", "First-order Rate of the sorbed phase"}},
      {2, 0, {1, 2, 3}, {"Bulk Density of the porous medium", "Freundlich Sorption Const.", "Freundlich Exponent"}},
      {3, 0, {1, 2, 3}, {"Bulk Density of the porous medium", "Langmuir Sorption Const.", "Max. Sorption Capcacity"}},
  };
  for (const Case& c : cases) {
    // Packs both options into one number for the trace: isotherm 2 with reaction 0 shows as 20.
    SCOPED_TRACE(c.isotherm * 10 + c.reaction);
    ValueSetTitleInputs in = kind(12);
    in.ISOTHERM = c.isotherm;
    in.REACTION = c.reaction;
    for (TitleListForm form : {TitleListForm::Short, TitleListForm::Full}) {
      const auto list = ValueSetTitles(in, form);
      EXPECT_EQ(sets_of(list), c.sets);
      EXPECT_EQ(titles_of(list), c.titles);
    }
  }
  ValueSetTitleInputs in = kind(12);
  in.ISOTHERM = 1;
  in.REACTION = 1;
  // The gap at work: the list holds sets 1, 2, 4 and 5, so entry 2 is set 4, where counting on
  // from the position would give 3.
  EXPECT_EQ(Value_Set_Of_Entry(ValueSetTitles(in, TitleListForm::Short), 2), 4);
}

TEST(ValueSetTitles, Mt3dmsReactionTitlesEverySetAndBracketsTheUnusedOnes) {
  ValueSetTitleInputs in = kind(15);
  in.SorptionType = 0;
  in.ReactionSwitch = 0;
  const auto none = ValueSetTitles(in, TitleListForm::Short);
  EXPECT_EQ(sets_of(none), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  for (const auto& e : none) EXPECT_EQ(e.title.front(), '(') << e.title;
  // Sets 1 and 3 share one bracketed text when there is no sorption, so a title alone does not
  // identify its set.
  EXPECT_EQ(none[0].title, none[2].title);

  // With type 4 the title of set 6 hangs on IGETSC alone. All seven sets are listed here, so set 6
  // is at index 5.
  in.SorptionType = 4;
  in.IGETSC = 1;
  EXPECT_EQ(ValueSetTitles(in, TitleListForm::Full)[5].title, "Initial concentration for the sorbed phase");
  in.IGETSC = 0;
  EXPECT_EQ(ValueSetTitles(in, TitleListForm::Full)[5].title, "(Initial concentration is not used)");

  in.SorptionType = 6;
  in.IGETSC = 1;
  in.ReactionSwitch = 1;
  const auto dual = ValueSetTitles(in, TitleListForm::Full);
  EXPECT_EQ(titles_of(dual),
            (std::vector<std::string>{"Bulk Density of the porous medium", "Distribution Coefficient",
                                      "Mass transfer rate between mobile and immobile domains",
                                      "First-order Rate of the dissolved phase",
                                      "First-order Rate of the sorbed phase",
                                      "Initial concentration for the immobile liquid phase",
                                      "Porosity of the immobile domain"}));

  // A sorption type outside 0..6 gives no entries for sets 1 to 3.
  in.SorptionType = 9;
  // The later sets keep their numbers although they move up: set 4 is now entry 0.
  EXPECT_EQ(sets_of(ValueSetTitles(in, TitleListForm::Full)), (std::vector<int>{4, 5, 6, 7}));
}

TEST(ValueSetTitles, AKindOutsideTheDialogsGivesAnEmptyListAndNoValueSet) {
  // 0 and 17 lie directly outside the kinds 1 to 16 used above; -1 covers a negative kind.
  for (int k : {0, 17, -1}) {
    const auto list = ValueSetTitles(kind(k), TitleListForm::Full);
    EXPECT_TRUE(list.empty());
    // Sets start at 1, so 0 can stand for "no value set" without being mistaken for one.
    EXPECT_EQ(Value_Set_Of_Entry(list, 0), 0);
  }
}

}  // namespace
}  // namespace aq
