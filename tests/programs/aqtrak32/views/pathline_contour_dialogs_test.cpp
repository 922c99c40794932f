// The pathline program's contour dialogs: the rules where they differ from
// the main program's, and what each header of the level grid does with the
// dialog's answer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "aqtrak32/tracking/forms/time_properties_dialog.h"
#include "aqtrak32/views/drawing/pathline_contours.h"
#include "aqtrak32/views/forms/pathline_contour_dialogs.h"
#include "aquon32/core/information.h"
#include "aquon32/display/contour_dialogs.h"
#include "platform/scripted_ui.h"
#include "programs/aqtrak32/tracking/track_fixture.h"
#include "programs/aqtrak32/views/views_app.h"

namespace aqtrak::test {
namespace {

// Red is the lowest byte and blue the third: rgb(128, 0, 64) is 128 + 65536 * 64 = 4194432. The
// largest colour, 16777215, is below 2^24, so the float settings that hold colours in these tests
// keep them exactly.
constexpr std::int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

TEST(PathlineContourRules, TheBoxChecksOfTheLevelAndLabelDialogs) {
  const aq::ContourDialogRules rules = Pathline_Contour_Dialog_Rules();
  struct Case {
    std::array<std::string, 3> texts;
    int field;  // -1 accepted
    const char* message;
  };
  const Case levels[] = {
      {{"3", "3", "1"}, -1, ""},  // minimum equal to maximum
      {{"5", "4", "1"}, 0, "Minimum Contour > Maximum Contour"},
      {{"1E+400", "4", "1"}, 0, "Minimum Contour > Maximum Contour"},  // unreadable: refused with the order
      {{"0", "10", "0"}, 2, "Value must be > 0"},
      {{"0", "10", "abc"}, 2, "Value must be > 0"},  // no number reads 0
      {{"0", "10", "1E+400"}, 2, "Value must be > 0"},
  };
  for (const Case& c : levels) {
    aq::LevelRange range;
    const aq::Check check = aq::Contour_Levels_Check(c.texts, range, rules);
    // An accepted input gives an empty Check, so there is no field or message to look at.
    if (c.field < 0) {
      EXPECT_FALSE(check) << c.texts[0];
      continue;
    }
    ASSERT_TRUE(check) << c.texts[0];
    EXPECT_EQ(check->field, c.field) << c.texts[0];
    ASSERT_TRUE(check->message) << c.texts[0];
    EXPECT_EQ(check->message->text, c.message);
    EXPECT_EQ(check->message->title, "AQTRAK");
    EXPECT_EQ(check->message->icon, platform::Icon::Critical);
  }

  struct LabelCase {
    std::string first, frequency;
    int field;
    const char* message;
    std::int16_t stored_first, stored_frequency;
  };
  const LabelCase labels[] = {
      {"0", "1", -1, "", 0, 1},  // no line labelled
      {"10", "3", -1, "", 10, 3},
      {"2", "0.3", -1, "", 2, 0},  // rounds to 0: only the first line
      {"11", "1", 0, "Valid range is 0 to 10", 0, 0},
      {"-1", "1", 0, "Valid range is 0 to 10", 0, 0},
      {"2", "0", 1, "Value must be > 0", 0, 0},
      {"2", "40000", 1, "Value must be > 0", 0, 0},  // beyond 16 bits
  };
  for (const LabelCase& c : labels) {
    // The start value -7 is in no accepted case, so a result that was not stored shows up.
    std::int16_t first = -7, frequency = -7;
    // The 10 is the number of levels and so the upper limit for the first line. The frequency is
    // tested before it is rounded: 0.3 is above 0 and passes, then is stored as 0, while a typed 0
    // is refused.
    const aq::Check check = aq::Contour_Labels_Check({c.first, c.frequency}, 10, first, frequency, rules);
    if (c.field < 0) {
      EXPECT_FALSE(check) << c.first;
      EXPECT_EQ(first, c.stored_first);
      EXPECT_EQ(frequency, c.stored_frequency) << c.frequency;
      continue;
    }
    ASSERT_TRUE(check && check->message) << c.first;
    EXPECT_EQ(check->field, c.field);
    EXPECT_EQ(check->message->text, c.message);
  }
}

class PathlineContourHeaders : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    // Widgets need a running QApplication, so it is set up before a test can open a dialog.
    views_app();
    // A grid of 30 by 40: diagonal 50.
    Track.Record.NCOL = 3;
    Track.Record.NROW = 4;
    Track.X_EDGE = {0, 10, 20, 30};
    Track.Y_EDGE = {0, 10, 20, 30, 40};
    Track.HeadMin = 10;
    Track.HeadMax = 20;
    // The default levels are built from the grid edges and the head range, so both must be set
    // first. The range 10 to 20 gives eleven levels at steps of 1.
    Track.ContourLevelTable = Default_Pathline_Contour_Levels(Track);
  }
  // Opens a dialog through `open`; `answer` fills the modal dialog and
  // closes it. What `open` returned.
  bool answered(const std::function<bool()>& open, const std::function<void(QWidget&)>& answer) {
    bool reached = false;
    // open() blocks in the dialog's own event loop, so the answer is queued beforehand and runs
    // from inside that loop. The answer has to close the dialog, or open() does not return.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      reached = true;
      answer(*dialog);
    });
    const bool result = open();
    // reached is set only once a modal dialog was found, so a header that returns without opening
    // one fails here.
    EXPECT_TRUE(reached);
    return result;
  }
  static void type(QWidget& w, const char* box, const char* text) {
    auto* e = w.findChild<QLineEdit*>(box);
    // A failed ASSERT leaves only this helper; the rest of the answer still runs and can close the
    // dialog.
    ASSERT_NE(e, nullptr) << box;
    e->setText(text);
  }
  static void click(QWidget& w, const char* name) {
    auto* b = w.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  static std::vector<float> levels() {
    std::vector<float> v;
    for (const aq::ContourLevel& r : Track.ContourLevelTable) v.push_back(r.Level);
    return v;
  }
};

TEST_F(PathlineContourHeaders, LevelHeaderRebuildsTheTableFromMinimumByInterval) {
  Track.Settings.COLOR.MinContour = float(rgb(0, 0, 128));
  Track.Settings.COLOR.MaxContour = float(rgb(255, 0, 0));
  std::array<std::string, 3> opened;
  EXPECT_TRUE(answered([] { return forms::Level_Header(nullptr, Track); },
                       [&](QWidget& d) {
                         // The boxes are read before they are typed over, to check what the dialog
                         // offers at the start.
                         for (int i = 0; i < 3; ++i)
                           opened[std::size_t(i)] = d.findChild<QLineEdit*>(QString("Text1_%1").arg(i))->text().toStdString();
                         type(d, "Text1_0", "0");
                         type(d, "Text1_1", "10");
                         type(d, "Text1_2", "3");
                         click(d, "Command1_0");
                       }));
  EXPECT_EQ(opened, (std::array<std::string, 3>{"10", "20", "1"}));  // the head range and a tenth of it
  // The next step, 12, would pass the maximum of 10, so the table ends at 9. The maximum itself
  // becomes a level only when the interval reaches it.
  EXPECT_EQ(levels(), (std::vector<float>{0, 3, 6, 9}));
  for (const aq::ContourLevel& r : Track.ContourLevelTable) {
    EXPECT_EQ(r.Labeled, 1);
    // Label height and spacing follow the grid's diagonal of 50: a hundredth of it is 0.5 and a
    // tenth is 5.
    EXPECT_FLOAT_EQ(r.LabelHeight, 0.5f);
    EXPECT_FLOAT_EQ(r.LabelSpacing, 5.0f);
  }
  EXPECT_EQ(Track.ContourLevelTable.front().LineColor, rgb(0, 0, 128));
  // The last level takes the maximum colour although its value, 9, is below the maximum typed.
  EXPECT_EQ(Track.ContourLevelTable.back().LineColor, rgb(255, 0, 0));

  // A refused OK keeps the dialog open; Cancel then leaves the table.
  const auto before = Track.ContourLevelTable;
  EXPECT_FALSE(answered([] { return forms::Level_Header(nullptr, Track); },
                        [&](QWidget& d) {
                          type(d, "Text1_0", "5");
                          type(d, "Text1_1", "4");
                          click(d, "Command1_0");
                          // OK was refused, so the dialog must still be open for the Cancel that
                          // follows.
                          EXPECT_TRUE(d.isVisible());
                          click(d, "Command1_1");
                        }));
  EXPECT_EQ(shown_.texts(), std::vector<std::string>{"Minimum Contour > Maximum Contour"});
  EXPECT_EQ(Track.ContourLevelTable, before);

  // A box without a readable number beeps, then the order check refuses it
  // with a beep of its own.
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  EXPECT_FALSE(answered([] { return forms::Level_Header(nullptr, Track); },
                        [&](QWidget& d) {
                          // Only the minimum is replaced; the other two boxes keep the values they
                          // opened with.
                          type(d, "Text1_0", "1E+400");
                          click(d, "Command1_0");
                          click(d, "Command1_1");
                        }));
  // ui is a local object, so it is taken out of use before the test ends. Its log can still be
  // read afterwards.
  platform::set_ui(nullptr);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Beep).size(), 2u);
  ASSERT_EQ(ui.logged(platform::UiRecord::Kind::Message).size(), 1u);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message)[0].text, "Minimum Contour > Maximum Contour");
}

TEST_F(PathlineContourHeaders, AssignColorSpreadsTheLineColoursHalvesToEven) {
  Track.Settings.COLOR.MinContour = float(rgb(0, 0, 128));
  Track.Settings.COLOR.MaxContour = float(rgb(255, 0, 0));
  Track.ContourLevelTable.resize(3);
  AssignColor(Track);
  std::vector<std::int32_t> colours;
  for (const aq::ContourLevel& r : Track.ContourLevelTable) colours.push_back(r.LineColor);
  // The middle level lies halfway: red is 127.5, which goes to the even 128, and blue is 64, half
  // of 128.
  EXPECT_EQ(colours, (std::vector<std::int32_t>{rgb(0, 0, 128), rgb(128, 0, 64), rgb(255, 0, 0)}));
  // One level: nothing to spread.
  Track.ContourLevelTable.resize(1);
  Track.ContourLevelTable[0].LineColor = 7;
  AssignColor(Track);
  EXPECT_EQ(Track.ContourLevelTable[0].LineColor, 7);
}

TEST_F(PathlineContourHeaders, ColorHeaderTakesTheChosenColoursAndSpreadsThem) {
  Track.Settings.COLOR.MinContour = float(rgb(0, 0, 128));
  Track.Settings.COLOR.MaxContour = 0;
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  // The answer of the colour chooser is queued before the button that opens it is clicked.
  ui.queue_colour(rgb(255, 0, 0));
  EXPECT_TRUE(answered([] { return forms::Color_Header(nullptr, Track); },
                       [&](QWidget& d) {
                         EXPECT_EQ(d.objectName(), "ContourColors");
                         // CmdBtn1_1 sets the maximum colour; the minimum is left alone and must
                         // still colour the first level.
                         click(d, "CmdBtn1_1");
                         click(d, "Command1_0");
                       }));
  platform::set_ui(nullptr);
  EXPECT_FLOAT_EQ(Track.Settings.COLOR.MaxContour, float(rgb(255, 0, 0)));
  EXPECT_EQ(Track.ContourLevelTable.front().LineColor, rgb(0, 0, 128));
  EXPECT_EQ(Track.ContourLevelTable.back().LineColor, rgb(255, 0, 0));
}

TEST_F(PathlineContourHeaders, LabelHeaderLabelsFromTheFirstLineByTheFrequency) {
  Track.ContourLevelTable.resize(8);
  EXPECT_TRUE(answered([] { return forms::Label_Header(nullptr, Track); },
                       [&](QWidget& d) {
                         type(d, "Text1_0", "2");
                         type(d, "Text1_1", "3");
                         click(d, "Command1_0");
                       }));
  std::vector<int> flags;
  for (const aq::ContourLevel& r : Track.ContourLevelTable) flags.push_back(r.Labeled);
  EXPECT_EQ(flags, (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 1}));
  EXPECT_TRUE(answered([] { return forms::Label_Header(nullptr, Track); },
                       [&](QWidget& d) {
                         // A first line of 0 removes the labels from the whole table, whatever the
                         // frequency box holds.
                         type(d, "Text1_0", "0");
                         click(d, "Command1_0");
                       }));
  for (const aq::ContourLevel& r : Track.ContourLevelTable) EXPECT_EQ(r.Labeled, 0);
}

TEST_F(PathlineContourHeaders, LabelSizeHeadersRefuseWhatIsNotAboveZero) {
  struct Case {
    const char* text;
    const char* message;  // empty: accepted
  };
  // Text without a number reads as 0 and fails the test for above zero. 1E+400 is a number too
  // large to be read and gets a message of its own.
  const Case cases[] = {{"abc", "Value must be > 0"}, {"1E+400", "Please enter a valid value"}, {"0", "Value must be > 0"},
                        {"2.5", ""}};
  for (bool height : {true, false}) {
    for (const Case& c : cases) {
      // Each case compares the whole list of messages, so those of the case before must be gone.
      shown_.clear();
      QString caption, prompt, opened;
      const bool ok = answered([&] { return forms::Label_Size_Header(nullptr, Track, height); },
                               [&](QWidget& d) {
                                 caption = d.windowTitle();
                                 prompt = d.findChild<QLabel*>("Label1")->text();
                                 opened = d.findChild<QLineEdit*>("Text1")->text();
                                 type(d, "Text1", c.text);
                                 click(d, "Command1_0");
                                 // An accepted OK has already closed the dialog. After a refusal
                                 // it is still open, and without Cancel answered() would not
                                 // return.
                                 if (d.isVisible()) click(d, "Command1_1");
                               });
      EXPECT_EQ(caption, height ? "Label Height" : "Label Spacing");
      EXPECT_EQ(prompt, height ? "Label Height=" : "Label Spacing=");
      EXPECT_EQ(ok, std::string(c.message).empty()) << c.text;
      if (ok) {
        for (const aq::ContourLevel& r : Track.ContourLevelTable)
          EXPECT_FLOAT_EQ(height ? r.LabelHeight : r.LabelSpacing, 2.5f);
      } else {
        EXPECT_EQ(shown_.texts(), std::vector<std::string>{c.message}) << c.text;
      }
    }
  }
  // A refused number is still the result; the table keeps its sizes.
  answered([&] { return forms::Label_Size_Header(nullptr, Track, true); },
           [&](QWidget& d) {
             type(d, "Text1", "-2");
             click(d, "Command1_0");
             click(d, "Command1_1");
           });
  EXPECT_FLOAT_EQ(aq::OneValueState.OneValueResult, -2);
  // The 2.5 is the height that the accepted case in the loop stored; the refused -2 reached only
  // OneValueResult.
  EXPECT_FLOAT_EQ(Track.ContourLevelTable.front().LabelHeight, 2.5f);
}

TEST_F(PathlineContourHeaders, LabelFormatStoresStyleDigitsPrefixAndSuffixAsTyped) {
  // A reference into Track, so the checks after the dialog see what it stored.
  aq::ContourLabelSettings& labels = Track.Settings.CONTOUR_LABELS;
  labels.LabelStyle = 1;
  labels.Decimal = 2;
  EXPECT_TRUE(answered([] { return forms::Label_Format(nullptr, Track); },
                       [&](QWidget& d) {
                         EXPECT_TRUE(d.findChild<QRadioButton*>("Option1_1")->isChecked());
                         d.findChild<QRadioButton*>("Option1_0")->setChecked(true);
                         type(d, "Text1_0", "a");  // no number: 0 decimals
                         type(d, "Text1_1", " h = ");
                         type(d, "Text1_2", " m");
                         click(d, "Command1_0");
                       }));
  EXPECT_EQ(labels.LabelStyle, 0);
  EXPECT_EQ(labels.Decimal, 0);
  // The spaces at both ends must survive, since they separate the label's number from its text.
  EXPECT_EQ(labels.LabelPrefix, " h = ");
  EXPECT_EQ(labels.LabelSuffix, " m");
}

TEST_F(PathlineContourHeaders, TheLayerTableHeaderSpreadsTheContourColoursOverTheLayers) {
  Track.Record.NLAY = 3;
  // Layers are counted from 1 and entry 0 is unused, so three layers need four entries.
  Track.LayerColors.assign(4, 0);
  Track.Settings.COLOR.MinContour = 0;
  Track.Settings.COLOR.MaxContour = float(rgb(0, 0, 128));
  // The dialog is handed the colour chooser as a function, which it calls when the header of the
  // colour column is clicked.
  forms::TimePropertiesDialog dialog(Track, nullptr,
                                     [](QWidget* d) { return forms::Choose_Contour_Colors(d, Track); });
  auto* table = dialog.findChild<QTableWidget*>();
  ASSERT_NE(table, nullptr);
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  ui.queue_colour(rgb(255, 0, 0));
  answered(
      [&] {
        // Emitting the signal stands in for a mouse click. The slot runs directly, so the emit
        // returns only after the colour dialog has closed. The click has no result of its own,
        // hence the fixed true.
        emit table->horizontalHeader()->sectionClicked(1);
        return true;
      },
      [&](QWidget& d) {
        click(d, "CmdBtn1_0");
        click(d, "Command1_0");
      });
  platform::set_ui(nullptr);
  EXPECT_FLOAT_EQ(Track.Settings.COLOR.MinContour, float(rgb(255, 0, 0)));
  // The chosen red goes to layer 1 and the unchanged maximum to layer 3. Layer 2 lies halfway,
  // with red 127.5 rounded to 128 and blue 64. Entry 0 keeps its 0.
  EXPECT_EQ(Track.LayerColors, (std::vector<std::int32_t>{0, rgb(255, 0, 0), rgb(128, 0, 64), rgb(0, 0, 128)}));

  // Cancel leaves the layers as they were.
  answered(
      [&] {
        emit table->horizontalHeader()->sectionClicked(1);
        return true;
      },
      [&](QWidget& d) { click(d, "Command1_1"); });
  EXPECT_EQ(Track.LayerColors[1], rgb(255, 0, 0));
}

}  // namespace
}  // namespace aqtrak::test
