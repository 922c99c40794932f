/*
 * Runs the maps dialog with real mouse clicks and queued file choices and answers, then checks
 * Model, the dialog state and the model file. The vector slots are kept in the dialog's fields
 * until OK, while the raster page changes Model.GeoReference at once, so Cancel has to restore it
 * from the model file. For that reason the fixture writes the model file before a dialog is built.
 * On the picture, a plain click picks a point and clicks with a modifier key change the zoom.
 */
#include <QCheckBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <fstream>

#include "aquon32/core/model_file.h"
#include "aquon32/display/forms/maps_form.h"
#include "aquon32/display/maps_options.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/profile.h"
#include "programs/aquon32/flow_dialogs/forms/form_fixture.h"

using namespace aq;
using namespace aq::forms;

namespace {

class MapsFormTest : public aq_test::FormFixture {
 protected:
  // The worksheet is 100 by 80. The model file is written last, with these sizes in it, as the
  // tests read keys from it and Cancel reloads from it.
  void SetUp() override {
    FormFixture::SetUp();
    MapsDialog = MapsDialogState{};
    Sheet = WorksheetState{};
    Model.Record.SHEET_X2 = 100;
    Model.Record.SHEET_Y2 = 80;
    ASSERT_TRUE(Write_Model_File(Model, CurrentModel.ModelIniPath));
  }
  // The file name's extension selects the picture format. A failed save is reported with EXPECT,
  // because ASSERT cannot be used in a function that returns a value.
  std::string picture(const char* name) {
    QImage image(200, 160, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const std::filesystem::path p = dir / name;
    EXPECT_TRUE(image.save(QString::fromStdString(p.string())));
    return p.string();
  }
  // A georeferenced picture stored in the model file.
  void stored_map() {
    // Both points give half a unit per pixel: 160 pixels span 80 units across and 120 span 60
    // upwards. Pixel rows count downwards, so the 200 by 160 picture covers (0,0)-(100,80),
    // exactly the worksheet.
    GeoReferenceSettings& geo = Model.GeoReference;
    geo.Basemap = picture("map.bmp");
    geo.basemap_visible = 1;
    geo.P1 = {20, 140, 10, 10};
    geo.P2 = {180, 20, 90, 70};
    ASSERT_TRUE(Write_Map_Sections(Model, CurrentModel.ModelIniPath));
  }
  std::string key(const char* section, const char* name) {
    return platform::Profile_Get_String(section, name, "<none>", 200, CurrentModel.ModelIniPath);
  }
  void click_picture(maps& d, Qt::KeyboardModifiers modifiers, QPoint at) {
    QTest::mouseClick(d.CSPicture1(), Qt::LeftButton, modifiers, at);
  }
};

// Slots count from 0 in the dialog and from 1 in the file, so slot 2 is stored under FILE#3. The
// refused OK must leave that key empty. Without the tick, the missing file is not checked and its
// path is stored as it stands. The blank before .5 is dropped on storing.
TEST_F(MapsFormTest, ATickedSlotWithAMissingFileIsRefusedAndAnUntickedOneIsStored) {
  const std::string missing = (dir / "gone.dxf").string();
  maps d;
  d.Dxf_Files(2)->setText(QString::fromStdString(missing));
  d.DXF_shift_X(2)->setText(" .5");
  d.DXF_check(2)->setChecked(true);
  aq_test::click(d, "OK");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "The file " + missing + " does not exist!");
  EXPECT_EQ(messages()[0].title, "Error");
  EXPECT_EQ(messages()[0].icon, platform::Icon::Exclamation);
  EXPECT_EQ(MapsDialog.MapsCancelled, -1);
  EXPECT_EQ(key("DXF_MAPS", "FILE#3"), "");

  d.DXF_check(2)->setChecked(false);
  aq_test::click(d, "OK");
  EXPECT_EQ(MapsDialog.MapsCancelled, 0);
  EXPECT_EQ(key("DXF_MAPS", "FILE#3"), missing);
  EXPECT_EQ(key("DXF_MAPS", "SHIFT_X3"), ".5");
  EXPECT_EQ(key("DXF_MAPS", "DISPLAY3"), "0");
}

TEST_F(MapsFormTest, TheVectorFieldsShowTheSlotsWithASignBlankAndStoredDisplayTwoShowsTicked) {
  // The file has to exist, since the slot is shown ticked and OK refuses a ticked slot whose file
  // is missing.
  const std::filesystem::path lines = dir / "lines.bln";
  std::ofstream(lines) << "2\n0,0\n1,1\n";
  Model.DXF_MAPS[5].FILE = lines.string();
  Model.DXF_MAPS[5].SHIFT_Y = 0.5f;
  Model.DXF_MAPS[5].DISPLAY = 2;
  maps d;
  EXPECT_EQ(d.DXF_shift_Y(5)->text(), " .5");
  EXPECT_TRUE(d.DXF_check(5)->isChecked());
  aq_test::click(d, "OK");
  // Any ticked slot is written as -1, so the 2 that was read does not come back.
  EXPECT_EQ(key("DXF_MAPS", "DISPLAY6"), "-1");
}

TEST_F(MapsFormTest, CancelAfterPicksAndAnotherPictureRestoresTheRasterSettingsFromTheModelFile) {
  stored_map();
  const GeoReferenceSettings stored = Model.GeoReference;
  maps d;
  d.show();
  d.SSTab1()->setCurrentIndex(1);
  ui.queue_file(platform::FileChoice{picture("other.bmp"), 1});
  d.MapsOpenFile()->click();
  // Choosing another picture changes Model immediately and clears the picked points, which
  // belonged to the old picture.
  EXPECT_EQ(Model.GeoReference.Basemap, (dir / "other.bmp").string());
  EXPECT_EQ(Model.GeoReference.P1.PixelX, 0);
  EXPECT_EQ(d.ValueEdit(2)->text(), "100");  // the worksheet's upper-right corner proposed
  d.Command1(0)->click();
  // PickingPoint names the point waiting for a click, 1 or 2, and goes back to 0 once the click
  // has set it.
  EXPECT_EQ(MapsDialog.PickingPoint, 1);
  EXPECT_FALSE(Sheet.RasterRotationPrepared);
  click_picture(d, Qt::NoModifier, QPoint(30, 40));
  EXPECT_NE(Model.GeoReference.P1.PixelX, 0);
  EXPECT_EQ(MapsDialog.PickingPoint, 0);
  aq_test::click(d, "Cancel");
  EXPECT_EQ(MapsDialog.MapsCancelled, -1);
  // The whole structure is compared, so the picture name and both points must be back, not just
  // the values changed here.
  EXPECT_EQ(Model.GeoReference, stored);
}

// The picture's file dialog offers every type the base map reads (a PNG
// among them), and OK before any point was picked says to pick them first.
TEST_F(MapsFormTest, AnyReadablePictureIsOfferedAndUnpickedPointsAreAskedForWithSet) {
  maps d;
  d.show();
  d.SSTab1()->setCurrentIndex(1);
  ui.queue_file(platform::FileChoice{picture("site.png"), 1});
  d.MapsOpenFile()->click();
  const auto dialogs = ui.logged(platform::UiRecord::Kind::OpenFile);
  ASSERT_FALSE(dialogs.empty());
  // The logged text of a file dialog is its filter string. The first filter is tested, and it must
  // accept all the types together.
  const std::vector<platform::FileFilter> filters = platform::parse_file_filter(dialogs.back().text);
  ASSERT_FALSE(filters.empty());
  for (const char* name : {"site.png", "scan.jpeg", "old.bmp", "map.jpg"})
    EXPECT_TRUE(platform::matches_file_filter(filters[0], name)) << name << " in " << dialogs.back().text;
  // The list comes from the Qt installation running the test, so the filter has to follow the
  // image plugins present.
  for (const QByteArray& format : QImageReader::supportedImageFormats())
    EXPECT_TRUE(platform::matches_file_filter(filters[0], "map." + format.toLower().toStdString()))
        << format.toStdString() << " in " << dialogs.back().text;
  EXPECT_EQ(Model.GeoReference.Basemap, (dir / "site.png").string());

  aq_test::click(d, "OK");
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back().text,
            "The geo-referencing points are not picked on the picture yet. Press Set beside P1 and click its "
            "location on the picture, then do the same for P2.");
  EXPECT_EQ(MapsDialog.MapsCancelled, -1);
}

TEST_F(MapsFormTest, ShiftClicksZoomInByHalfTheFittedZoomAndCtrlAltStepBack) {
  stored_map();
  maps d;
  d.show();
  d.SSTab1()->setCurrentIndex(1);
  const double z0 = d.SaveZoomFactor();
  // With a fitted zoom of 0, each multiple below would be 0 as well and the comparisons would
  // prove nothing.
  ASSERT_GT(z0, 0);
  EXPECT_DOUBLE_EQ(d.CSPicture1()->ZoomFactor(), z0);
  const QPoint centre(d.CSPicture1()->width() / 2, d.CSPicture1()->height() / 2);
  // Each step adds half of the fitted zoom rather than multiplying the current one: 1.5, 2.0, 2.5.
  // Ctrl takes one such step off, while Alt returns from 2.0 to the fitted zoom in a single click.
  for (double factor : {1.5, 2.0, 2.5}) {
    click_picture(d, Qt::ShiftModifier, centre);
    EXPECT_DOUBLE_EQ(d.CSPicture1()->ZoomFactor(), factor * z0);
  }
  click_picture(d, Qt::ControlModifier, centre);
  EXPECT_DOUBLE_EQ(d.CSPicture1()->ZoomFactor(), 2.0 * z0);
  click_picture(d, Qt::AltModifier, centre);
  EXPECT_DOUBLE_EQ(d.CSPicture1()->ZoomFactor(), z0);
  EXPECT_EQ(d.CSPicture1()->ImageLeft(), 0);

  // Zooming out stops short of nothing: the step to 0 beeps.
  click_picture(d, Qt::ControlModifier, centre);
  EXPECT_DOUBLE_EQ(d.CSPicture1()->ZoomFactor(), 0.5 * z0);
  // From 0.5 a further step would reach 0, so the zoom stays and one more beep is counted.
  const auto beeps = ui.logged(platform::UiRecord::Kind::Beep).size();
  click_picture(d, Qt::ControlModifier, centre);
  EXPECT_DOUBLE_EQ(d.CSPicture1()->ZoomFactor(), 0.5 * z0);
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Beep).size(), beeps + 1);
}

TEST_F(MapsFormTest, APickWaitsThroughZoomClicksAndTheExtentFollowsTheTypedCoordinates) {
  stored_map();
  maps d;
  d.show();
  d.SSTab1()->setCurrentIndex(1);
  EXPECT_TRUE(d.Extent()->isVisible());
  EXPECT_EQ(d.Extent()->text().toStdString(), "(0,0)-(100,80)");
  EXPECT_FALSE(d.CSPicture1()->strokes().empty());  // both markers

  d.Command1(1)->click();
  click_picture(d, Qt::ShiftModifier, QPoint(10, 10));
  EXPECT_EQ(MapsDialog.PickingPoint, 2) << "a zoom keeps the pick pending";
  // Zoom and offsets are read after the zoom click, since that click changes them. A widget
  // position becomes a picture pixel by adding the offset and dividing by the zoom: x 50 with
  // offset 30 and zoom 2 gives 40.
  const double z = d.CSPicture1()->ZoomFactor();
  const QPoint at(50, 60);
  const double px = (at.x() + d.CSPicture1()->ImageLeft()) / z, py = (at.y() + d.CSPicture1()->ImageTop()) / z;
  click_picture(d, Qt::NoModifier, at);
  EXPECT_EQ(MapsDialog.PickingPoint, 0);
  EXPECT_EQ(Model.GeoReference.P2.PixelX, std::lround(px));
  EXPECT_EQ(Model.GeoReference.P2.PixelY, std::lround(py));

  // Points on one pixel row: no markers and no extent.
  Model.GeoReference.P2 = {180, 140, 90, 70};
  // P1 still lies on row 140, so the vertical pixel distance is 0 and no vertical scale exists.
  // Model was changed directly, so the picture is redrawn by hand, and typing a coordinate updates
  // the extent.
  d.CSPicture1()->refresh();
  d.ValueEdit(0)->setText("0");
  EXPECT_TRUE(d.CSPicture1()->strokes().empty());
  EXPECT_FALSE(d.Extent()->isVisible());
  // OK refuses them.
  aq_test::click(d, "OK");
  EXPECT_EQ(last_message().rfind("The locations of the geo-referencing points", 0), 0u);
  EXPECT_EQ(MapsDialog.MapsCancelled, -1);
}

TEST_F(MapsFormTest, OkStoresTheRasterSectionAndAsksWhenTheMapLiesOutsideTheWorksheet) {
  stored_map();
  Model.Record.SHEET_X1 = 150;
  Model.Record.SHEET_X2 = 250;
  maps d;
  // With P1 at 12 the map reaches from 2.25 to 99.75 across, while the worksheet now starts at
  // 150, so the two do not overlap. No keeps the dialog open, and Yes stores the map all the same.
  d.ValueEdit(0)->setText("12");
  ui.queue_answer(platform::Answer::No);
  aq_test::click(d, "OK");
  EXPECT_EQ(last_message().rfind("Warning: The extent of the worksheet (150,0)-(250,80) lies outside", 0), 0u);
  EXPECT_EQ(MapsDialog.MapsCancelled, -1);
  ui.queue_answer(platform::Answer::Yes);
  aq_test::click(d, "OK");
  EXPECT_EQ(MapsDialog.MapsCancelled, 0);
  EXPECT_EQ(key("GeoReference", "P1_RealX"), "12");
  EXPECT_EQ(key("GeoReference", "basemap_visible"), "1");
  EXPECT_FALSE(Sheet.RasterRotationPrepared);
}

}  // namespace
