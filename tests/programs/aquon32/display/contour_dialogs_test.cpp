/*
 * Checks the rules behind the contour and environment dialogs without opening a window: the tests
 * pass box texts or values straight to the functions and look at what comes back. Text checks
 * return an empty result when the input is accepted, otherwise the number of the offending box,
 * sometimes with a message. Accepted values then go through store or apply functions into the
 * model settings, the grid and the contour state. The last tests cover the warning about a sheet
 * that misses the base map, and the choice between stored and generated contour levels.
 */
#include "aquon32/display/contour_dialogs.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QTemporaryDir>

#include "aquon32/display/environment_options.h"
#include "aquon32/display/maps_options.h"

namespace aq {
namespace {

// Keeps the table order, so one vector comparison checks the values and the number of records
// together.
std::vector<float> levels_of(const ContourLevels& t) {
  std::vector<float> v;
  for (const auto& r : t) v.push_back(r.Level);
  return v;
}

// The quotient of range and interval gives the number of steps, and the table has one record more.
// For 10 / 4 = 2.5, rounding half up would give 3 steps and a level at 12; half to even gives 2
// and ends at 8, short of the maximum. 10 / 3 rounds to 3 and ends at 9.
TEST(LevelHeader, TheIntervalQuotientIsRoundedHalfToEven) {
  struct Case {
    float interval;
    std::vector<float> levels;
  };
  const Case cases[] = {
      {2.5f, {0, 2.5f, 5, 7.5f, 10}},
      {4, {0, 4, 8}},  // 2.5 rounds to 2
      {3, {0, 3, 6, 9}},
  };
  ColorSettings colours;
  colours.MinContour = 0;
  colours.MaxContour = 255;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    std::string problem;
    const auto t = Level_Action_Table({0, 10, c.interval}, 100, colours, problem);
    ASSERT_TRUE(t);
    // Exact float comparison works here because all the expected levels are exactly representable.
    EXPECT_EQ(levels_of(*t), c.levels);
    for (const auto& r : *t) {
      EXPECT_EQ(r.Labeled, 1);
      EXPECT_FLOAT_EQ(r.LabelHeight, 1);
      EXPECT_FLOAT_EQ(r.LabelSpacing, 10);
    }
    EXPECT_EQ(t->back().LineColor, 255);  // the ramps are spread over the new levels
  }
}

// The limit applies to the quotient, not to the record count: 32767 / 1 is the largest signed
// 16-bit number and still passes, though the table needs one record more than that.
TEST(LevelHeader, AQuotientBeyondSixteenBitsIsRefusedWithAMessage) {
  std::string problem;
  EXPECT_FALSE(Level_Action_Table({0, 1E+6f, 1}, 1, {}, problem));
  EXPECT_NE(problem.find("interval"), std::string::npos);
  EXPECT_TRUE(Level_Action_Table({0, 32767, 1}, 1, {}, problem));
}

// The first line counts from 1, the vector from 0: first 2 and frequency 3 choose records 2, 5 and
// 8, which are indices 1, 4 and 7.
TEST(LabelHeader, FirstLineAndFrequencyChooseTheLabelledRecords) {
  ContourLevels t(8);
  Apply_Labeled_Lines(t, 2, 3);
  std::vector<int> labelled;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].Labeled == 1) labelled.push_back(static_cast<int>(i));
  EXPECT_EQ(labelled, (std::vector<int>{1, 4, 7}));
}

// Text without a number gets the same message as a typed 0, while 1E400, too large for the number
// type, has a message of its own. Every refusal leaves the value empty.
TEST(LabelSizeCells, ADecimalCommaIsAPointAndOnlyPositiveSizesAreTaken) {
  struct Case {
    const char* text;
    std::optional<float> value;
    const char* message;
  };
  const Case cases[] = {
      {"0,5", 0.5f, ""},       {"2.5", 2.5f, ""},
      {"0", {}, "Value must be > 0"}, {"-1", {}, "Value must be > 0"},
      {"abc", {}, "Value must be > 0"}, {"1E400", {}, "Please enter a valid value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SizeEntry e = Label_Size_Entry(c.text);
    EXPECT_EQ(e.value, c.value);
    EXPECT_EQ(e.message, c.message);
  }
}

TEST(LabelFormatDialog, DecimalsFromZeroToNineAreTakenAndALetterReadsAsZero) {
  // A letter passes because it counts as 0, which lies in the range; the label size cells refuse
  // the same kind of text because 0 is not allowed there.
  for (const char* ok : {"9", "0", "a", ""}) EXPECT_FALSE(Label_Format_Check({0, ok, "", ""})) << ok;
  for (const char* bad : {"-1", "10", "1E400"}) {
    const Check c = Label_Format_Check({0, bad, "", ""});
    ASSERT_TRUE(c) << bad;
    EXPECT_EQ(c->field, 0);
    // 1E400 gets the ordinary range message here, unlike in the label size cells.
    EXPECT_EQ(c->message->text, "Valid range is 0 to 9");
  }
  ContourLabelSettings labels;
  Store_Label_Format({1, "3", "h=", " m"}, labels);
  EXPECT_EQ(labels.LabelStyle, 1);
  EXPECT_EQ(labels.Decimal, 3);
  EXPECT_EQ(labels.LabelPrefix, "h=");
  EXPECT_EQ(labels.LabelSuffix, " m");
}

TEST(ContourLevelsDialog, OpensOnTheRangeAndChecksOrderAndInterval) {
  // The proposed interval is a tenth of the range: (8 - 3) / 10 = .5. Positive numbers carry a
  // leading blank in the sign's place, and a fraction has no zero before its point.
  const auto texts = Contour_Levels_Texts(3, 8);
  EXPECT_EQ(texts, (std::array<std::string, 3>{" 3", " 8", " .5"}));
  struct Case {
    std::array<std::string, 3> texts;
    int field;  // -1 accepted
    const char* message;
  };
  // Equal minimum and maximum are accepted; only a minimum above the maximum is refused, and that
  // is reported at box 0. A null message means that the box is named but no text goes with it.
  const Case cases[] = {
      {{"5", "5", "1"}, -1, ""},
      {{"5", "4", "1"}, 0, "Minimum > Maximum"},
      {{"1", "5", "0"}, 2, "Value must be > 0"},
      {{"1", "5", "-2"}, 2, "Value must be > 0"},
      // The first box that holds no number stops the checks there.
      {{"1", "1E400", "0"}, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[0] + " " + c.texts[1] + " " + c.texts[2]);
    LevelRange range;
    const Check check = Contour_Levels_Check(c.texts, range);
    if (c.field < 0) {
      EXPECT_FALSE(check);
      // Fits the single accepted case, whose minimum is 5; another accepted case with a different
      // minimum needs its own expected value.
      EXPECT_FLOAT_EQ(range.minimum, 5);
      continue;
    }
    ASSERT_TRUE(check);
    EXPECT_EQ(check->field, c.field);
    if (c.message) EXPECT_EQ(check->message->text, c.message);
    else EXPECT_FALSE(check->message);
  }
}

// Both ends of the range belong to it: with 10 lines, 0 and 11 are refused and 10 is taken. The
// upper end in the message comes from the count passed in.
TEST(ContourLabelsDialog, TheFirstLineLiesWithinTheCountAndTheFrequencyAboveZero) {
  std::int16_t first = 0, frequency = 0;
  for (const char* bad : {"0", "11"}) {
    const Check c = Contour_Labels_Check({bad, "1"}, 10, first, frequency);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->message->text, "Valid range is 1 to 10");
  }
  // The first line is valid here, so the check gets as far as the frequency in box 1.
  const Check f = Contour_Labels_Check({"1", "0"}, 10, first, frequency);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->field, 1);
  EXPECT_EQ(f->message->text, "Value must be > 0");
  EXPECT_FALSE(Contour_Labels_Check({"10", "1"}, 10, first, frequency));
  EXPECT_EQ(first, 10);
  EXPECT_EQ(frequency, 1);
}

// Targets 0, 1 and 2 stand for the contour, fill and trace pairs. The six colours all differ, so
// reading or storing a neighbour's pair shows up at once; the minimum of target t is 2 t + 1,
// giving 1, 3 and 5.
TEST(ColorSpectrumDialog, EachTargetReadsAndStoresItsOwnPair) {
  ColorSettings c;
  c.MinContour = 1, c.MaxContour = 2, c.MinFill = 3, c.MaxFill = 4, c.MinTrace = 5, c.MaxTrace = 6;
  for (int target : {0, 1, 2}) {
    ColorSettings copy = c;
    const auto pair = Spectrum_Colours(target, copy);
    EXPECT_EQ(pair[0], 2 * target + 1);
    Store_Spectrum_Colours(target, pair[0], pair[1], copy);
    EXPECT_EQ(copy, c);  // OK without a change stores the same colours back
    Store_Spectrum_Colours(target, 100, 200, copy);
    EXPECT_EQ(Spectrum_Colours(target, copy), (std::array<std::int32_t, 2>{100, 200}));
  }
}

// Box 2 is the angle and box 3 is X1. The limits of 90 and -90 are themselves allowed, and a
// decimal comma counts as a point, so "-90,5" is refused as -90.5. Text that is no number reads as
// 0 and is accepted.
TEST(EnvironmentBoxes, AnglesWithinNinetyDegreesAndNumbersAsTyped) {
  struct Case {
    const char* angle;
    const char* x1;
    int field;  // -1 accepted
    float x1_value;
  };
  const Case cases[] = {
      {"90", "12,5", -1, 12.5f}, {"-90", "abc", -1, 0},    {"45", "", -1, 0},
      {"90.5", "0", 2, 0},       {"-90,5", "0", 2, 0},     {"0", "1E400", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.angle) + " / " + c.x1);
    EnvironmentBoxes boxes{"0", "0", c.angle, c.x1, "0", "100", "100"};
    EnvironmentValues values{};
    const Check check = Environment_Values_Check(boxes, values);
    if (c.field < 0) {
      EXPECT_FALSE(check);
      EXPECT_FLOAT_EQ(values[3], c.x1_value);
      continue;
    }
    ASSERT_TRUE(check);
    EXPECT_EQ(check->field, c.field);
    EXPECT_TRUE(check->beep);
    if (c.field == 2) EXPECT_EQ(check->message->text, "Please enter an angle between -90 and 90 degrees");
    else EXPECT_FALSE(check->message);  // a number too large only beeps
  }
}

TEST(EnvironmentOk, OnlyAChangedPositionOrExtentCountsAsChanged) {
  ModelSettings model;
  model.GRIDPOSITION.LEFT = 10;
  model.Record.SHEET_X2 = 500;
  model.Record.SHEET_Y2 = 400;
  GridGeometry grid;
  Dimension_Grid(grid, 2, 2);
  ContourState contours;
  EnvironmentEntry entry;
  // The items are loaded from the same model, so applying them brings no difference of their own.
  entry.items = Load_Display_Items(model);
  // The order is that of the boxes: the grid's left position first, the angle third, then X1, Y1,
  // X2, Y2 of the sheet.
  EnvironmentValues same{10, 0, 0, 0, 0, 500, 400};
  EXPECT_FALSE(Apply_Environment(entry, same, model, grid, contours));
  EnvironmentValues y2 = same;
  y2[6] = 401;
  EXPECT_TRUE(Apply_Environment(entry, y2, model, grid, contours));
  EXPECT_FLOAT_EQ(model.Record.SHEET_Y2, 401);
  // X1 beyond X2 is stored as typed.
  EnvironmentValues turned{10, 0, 30, 500, 0, 100, 401};
  // The call before has already stored Y2 as 401, so the comparison is against the updated model
  // and the change lies in the angle, X1 and X2.
  EXPECT_TRUE(Apply_Environment(entry, turned, model, grid, contours));
  EXPECT_FLOAT_EQ(model.Record.SHEET_X1, 500);
  // The angle also reaches the grid as its sine: 30 degrees gives 0.5.
  EXPECT_NEAR(grid.SIN_ANGLE, 0.5, 1E-6);
}

// Two ways of writing "on" live side by side: contour lines and fill use 1, the other flags -1.
// Code that compares with one fixed value depends on the right form.
TEST(EnvironmentOk, ContourFlagsAreStoredInTheirOwnForms) {
  ModelSettings model;
  GridGeometry grid;
  Dimension_Grid(grid, 1, 1);
  ContourState contours;
  EnvironmentEntry entry;
  entry.items = Load_Display_Items(model);
  // Item 4 is the GHB_CELL entry; its flag and colour must land in the fields of that name, while
  // MESH stays 0.
  entry.items[4].Visible = -1;
  entry.items[4].Color = 123;
  entry.contour_visible = entry.contour_lines = entry.contour_fill = entry.ignore_inactive = true;
  entry.labels_uphill = entry.display_zones = true;
  entry.contour_value_set = 2;
  Apply_Environment(entry, {}, model, grid, contours);
  // A reference, so the checks after the second call see the newly stored flags.
  const GridAppearanceSettings& g = model.GRID_APPEARANCE;
  EXPECT_EQ(g.Contour_lines, 1);
  EXPECT_EQ(g.Fill_CONTOURS, 1);
  EXPECT_EQ(g.CONTOURS, -1);
  EXPECT_EQ(contours.ContourVisible, -1);
  EXPECT_EQ(g.IGNORE_INACTIVE, -1);
  EXPECT_EQ(g.ZONES, -1);
  EXPECT_EQ(model.CONTOURS.LabelUphill, -1);
  EXPECT_EQ(contours.ContourValueSet, 2);
  EXPECT_EQ(g.GHB_CELL, -1);
  EXPECT_EQ(g.MESH, 0);
  EXPECT_EQ(model.COLOR.GHB_CELL, 123);
  entry.contour_lines = entry.contour_visible = false;
  Apply_Environment(entry, {}, model, grid, contours);
  EXPECT_EQ(g.Contour_lines, 0);
  EXPECT_EQ(contours.ContourVisible, 0);
}

// Items are found by their position in the table, so reordering them would send flags and colours
// to the wrong fields. Loading turns any non-zero flag into -1, and storing writes that back:
// BORES goes from 1 to -1 though nobody changed it.
TEST(EnvironmentOk, DisplayItemsKeepTheirNamesAndFlagsInOrder) {
  ModelSettings model;
  model.GRID_APPEARANCE.BORES = 1;  // any non-zero flag shows as ticked
  model.COLOR.TVSC = 77;
  const DisplayItemTable items = Load_Display_Items(model);
  EXPECT_EQ(items[0].Name, "Grid");
  EXPECT_EQ(items[10].Name, "Borehole");
  EXPECT_EQ(items[10].Visible, -1);
  EXPECT_EQ(items[14].Name, "Time-variant specified-concentration");
  EXPECT_EQ(items[14].Color, 77);
  Store_Display_Items(items, model);
  EXPECT_EQ(model.GRID_APPEARANCE.BORES, -1);
}

TEST(EnvironmentOk, TheBaseMapQuestionComesOnlyWhenTheSheetMissesTheMapWhole) {
  // The extent lists both x values before both y values, whereas the sheet values and the message
  // texts go corner by corner, x1, y1, x2, y2.
  const MapExtent map{0, 1000, 0, 500};
  struct Case {
    EnvironmentValues values;
    bool asked;
    const char* why;
  };
  // The question is asked only if no area is shared. A sheet from x 1000 to 2000 merely touches
  // the map's east edge at 1000; one from y 600 to 900 misses the map's top at 500, even though
  // its x range spans the whole map.
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 1000, 500}, false, "the sheet is the map"},
      {{0, 0, 0, -1, 0, 1000, 500.5f}, false, "a sheet reaching beyond the map still shows it"},
      {{0, 0, 0, -300, -200, 1300, 700}, false, "a wide default sheet around the map"},
      {{0, 0, 0, 1000, 0, 2000, 500}, true, "only an edge shared"},
      {{0, 0, 0, -500, 600, 1500, 900}, true, "wholly north of the map"},
  };
  for (const Case& c : cases) {
    const auto q = Base_Map_Question(c.values, map);
    EXPECT_EQ(q.has_value(), c.asked) << c.why;
    ModelRecord r;
    // The maps dialog takes the sheet from the model record, so the same four numbers are copied
    // there to hold both functions to one rule.
    r.SHEET_X1 = c.values[3], r.SHEET_Y1 = c.values[4], r.SHEET_X2 = c.values[5], r.SHEET_Y2 = c.values[6];
    EXPECT_EQ(Sheet_Beyond_Map_Question(r, map).has_value(), c.asked) << c.why << " (maps dialog)";
  }
  const auto q = Base_Map_Question({0, 0, 0, 1000.5f, 0, 2000, 500}, map);
  ASSERT_TRUE(q);
  EXPECT_EQ(q->text,
            "Warning: The extent of the worksheet (1000.5,0)-(2000,500) lies outside the geo-referenced base map "
            "(0,0)-(1000,500). The base map cannot be displayed. Continue anyway?");
  EXPECT_EQ(q->buttons, platform::Buttons::YesNo);
  ModelRecord r;
  r.SHEET_X1 = 0, r.SHEET_Y1 = 600, r.SHEET_X2 = 1000, r.SHEET_Y2 = 900;
  // This wording names the sheet's corners but not the map's, unlike the question from the
  // environment dialog.
  const auto m = Sheet_Beyond_Map_Question(r, map);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text,
            "Warning: The extent of the worksheet (0,600)-(1000,900) lies outside the geo-referenced base map. "
            "The base map cannot be displayed. Continue anyway?");
}

TEST(EnvironmentLoad, TheLevelsComeFromTheModelsFileOrAreMadeFromTheValueRange) {
  QTemporaryDir dir;
  // Only the path matters: the test never creates this file, and the level file's path is derived
  // from it.
  const std::filesystem::path model = dir.path().toStdString() + "/M.aq5";
  LayerValueSets values;
  values.dimension(1, 2, 2);
  values(1, 1, 1) = 0;
  values(1, 1, 2) = 100;
  values(1, 2, 1) = 50;
  // Has to be left out of the range, or the maximum would be 1E+30. The rest spans 0 to 100, and
  // ten steps of 10 make 11 levels.
  values(1, 2, 2) = 1E+30f;  // no value
  std::string problem;
  ContourLevels t = Load_Contour_Data(model, values, 1, false, nullptr, {}, 10, problem);
  EXPECT_EQ(problem, "");
  ASSERT_EQ(t.size(), 11u);
  EXPECT_FLOAT_EQ(t.back().Level, 100);

  // Three records, so that levels read from the file cannot be mistaken for the 11 generated ones.
  ContourLevels stored(3);
  stored[2].Level = 7;
  ASSERT_EQ(Write_Contour_Level_File(Contour_Level_File_Path(model), stored), "");
  t = Load_Contour_Data(model, values, 1, false, nullptr, {}, 10, problem);
  EXPECT_EQ(t, stored);

  // A damaged file is reported and the defaults are used.
  std::ofstream(Contour_Level_File_Path(model), std::ios::binary | std::ios::trunc) << std::string("\x09\x00", 2);
  // The valid file has been overwritten with two bytes, so neither the three stored levels nor a
  // partial table may come back: the result is the 11 generated levels together with a problem
  // text.
  t = Load_Contour_Data(model, values, 1, false, nullptr, {}, 10, problem);
  EXPECT_NE(problem, "");
  EXPECT_EQ(t.size(), 11u);
}

}  // namespace
}  // namespace aq
