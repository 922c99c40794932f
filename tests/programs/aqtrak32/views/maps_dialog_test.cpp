// The pathline program's Maps Options dialog: what its OK refuses, what it
// stores in the slots and the model file, and the file chooser per row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>

#include "aqtrak32/tracking/pathline_settings.h"
#include "aqtrak32/views/forms/maps_dialog.h"
#include "platform/scripted_ui.h"
#include "programs/aqtrak32/tracking/track_fixture.h"
#include "programs/aqtrak32/views/views_app.h"

namespace aqtrak::test {
namespace {

// Gives each test a model file and one map file that exists, so a test can set a good path against
// a missing one. Dialog rows count from 0 but slots and stored keys from 1: row 3 is MapSlot[4].
class MapsDialogTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    views_app();
    // Both paths name the same file, the one that stored() reads back, so what the dialog saves
    // can be checked there.
    Track.ModelSettingsPath = model_path();
    Track.OpenModelPath = model_path();
    write_text(model_path(), "[DIMENSION]\r\nNCOL=1\r\n");
    existing_ = (dir() / "roads.dxf").string();
    write_text(existing_, "0\nEOF\n");
  }
  QLineEdit* edit(QWidget& w, const QString& name) {
    auto* e = w.findChild<QLineEdit*>(name);
    EXPECT_NE(e, nullptr) << name.toStdString();
    return e;
  }
  QCheckBox* check(QWidget& w, int i) { return w.findChild<QCheckBox*>(QString("DXF_check_%1").arg(i)); }
  std::string stored(const std::string& k) {
    // The fallback text tells a key that was never written from one stored with an empty value.
    return platform::Profile_Get_String("DXF_MAPS", k, "<missing>", 300, model_path());
  }
  std::string existing_;
};

// Row 0 is valid and comes before the bad row 3, yet its slot and its key must stay untouched: all
// rows are checked before the first is stored.
TEST_F(MapsDialogTest, AShownRowWithoutItsFileIsRefusedBeforeAnythingIsStored) {
  forms::MapsOptionsDialog dialog(Track);
  const std::string missing = (dir() / "gone.dxf").string();
  edit(dialog, "DXF_Files_0")->setText(QString::fromStdString(existing_));
  check(dialog, 0)->setChecked(true);
  edit(dialog, "DXF_Files_3")->setText(QString::fromStdString(missing));
  check(dialog, 3)->setChecked(true);
  EXPECT_FALSE(dialog.accept_values());
  EXPECT_EQ(shown_.texts(), std::vector<std::string>{"The file " + missing + " dose not exist!"});
  EXPECT_TRUE(Track.Settings.MapSlot[1].FILE.empty());
  EXPECT_EQ(stored("FILE#1"), "<missing>");
  // Unticked, the same row is accepted and stored as it stands.
  check(dialog, 3)->setChecked(false);
  // The same dialog is accepted a second time, so a refusal must leave its boxes as the user
  // filled them.
  ASSERT_TRUE(dialog.accept_values());
  EXPECT_EQ(Track.Settings.MapSlot[4].FILE, missing);
  EXPECT_EQ(Track.Settings.MapSlot[4].DISPLAY, 0);
  // A ticked row is stored as -1 and an unticked one as 0.
  EXPECT_EQ(Track.Settings.MapSlot[1].DISPLAY, -1);
  EXPECT_EQ(stored("FILE#1"), existing_);
}

TEST_F(MapsDialogTest, BoxesReadTheirLeadingNumberAndAFlagOfOneIsShownTickedAndStoredAsMinusOne) {
  // The slot is filled before the dialog is built, because the dialog takes its boxes from the
  // slots on construction.
  Track.Settings.MapSlot[6].FILE = existing_;
  Track.Settings.MapSlot[6].DISPLAY = 1;
  Track.Settings.MapSlot[6].FACTOR = 1000;
  forms::MapsOptionsDialog dialog(Track);
  // Slot 6 is the line-map row with index 5.
  EXPECT_TRUE(check(dialog, 5)->isChecked());
  EXPECT_EQ(edit(dialog, "DXF_factor_5")->text().trimmed(), "1000");
  struct Case {
    const char* text;
    float value;
  };
  // Reading skips blanks, even inside the number, so "-1 000" gives -1000. It stops at the first
  // letter, so "12abc" gives 12, and text with no leading number gives 0.
  const Case cases[] = {{" 2.5", 2.5f}, {"-1 000", -1000}, {"12abc", 12}, {"abc", 0}};
  for (const Case& c : cases) {
    edit(dialog, "DXF_shift_X_5")->setText(c.text);
    ASSERT_TRUE(dialog.accept_values());
    EXPECT_FLOAT_EQ(Track.Settings.MapSlot[6].SHIFT_X, c.value) << c.text;
  }
  EXPECT_EQ(Track.Settings.MapSlot[6].DISPLAY, -1);
}

TEST_F(MapsDialogTest, TheRightButtonOffersDxfFilesOnlyOnTheDxfRows) {
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  forms::MapsOptionsDialog dialog(Track);
  // The answers are used up in order: the first right click gets the path, the second gets the
  // empty choice that stands for Cancel.
  ui.queue_file(platform::FileChoice{"/maps/Roads.DXF"});
  ui.queue_file(std::nullopt);
  QLineEdit* dxf = edit(dialog, "DXF_Files_2");
  QLineEdit* line_map = edit(dialog, "DXF_Files_6");
  line_map->setText("kept");
  const QPointF at(2, 2);
  QMouseEvent right(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QMouseEvent left(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(dxf, &left);  // places the caret only
  QApplication::sendEvent(dxf, &right);
  QApplication::sendEvent(line_map, &right);
  const auto asked = ui.logged(platform::UiRecord::Kind::OpenFile);
  // Three clicks but two choosers: the left click must not have opened one. The size is asserted
  // first because the entries are indexed below.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].text, "AutoCAD DXF (*.dxf)|*.dxf|ALL FILES (*.*)|*.*");
  EXPECT_EQ(asked[1].text, "ALL FILES (*.*)|*.*");
  EXPECT_EQ(dxf->text(), "/maps/Roads.DXF");  // the case kept
  EXPECT_EQ(line_map->text(), "kept");        // a cancelled choice changes nothing
  // The scripted UI is a local object, so it is unhooked before it goes out of scope.
  platform::set_ui(nullptr);
}

}  // namespace
}  // namespace aqtrak::test
