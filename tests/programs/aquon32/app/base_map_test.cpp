// The road to a raster base map: the demo model, Options > Maps with a
// georeferenced picture that covers the worksheet, OK, and the redrawn
// worksheet with the picture under the grid.
#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "aquon32/core/model_settings.h"
#include "aquon32/display/forms/maps_form.h"
#include "aquon32/display/maps_options.h"
#include "demo_window.h"
#include "platform/profile.h"

namespace {

using BaseMap = aq_test::DemoWindowTest;

TEST_F(BaseMap, OptionsMapsShowsAGeoreferencedPictureUnderTheGrid) {
  QImage picture(100, 100, QImage::Format_RGB32);
  picture.fill(QColor(0, 128, 255));
  const std::string bmp = (dir.path() / "map.bmp").string();
  ASSERT_TRUE(picture.save(QString::fromStdString(bmp)));
  // The colour as pixels_of compares it, with red in the lowest byte: 128 * 256 + 255 * 65536 =
  // 16744448. The match is exact, so the picture is filled with one flat colour.
  constexpr std::int32_t kPicture = 0 + 128 * 256 + 255 * 65536;
  window->hooks.redraw_all(-1);
  aq::ImageCanvas& canvas = window->worksheet()->canvas();
  // Zero before the dialog opens, so pixels counted at the end can only come from the map.
  ASSERT_EQ(pixels_of(kPicture), 0);

  // Pixels (10, 90) and (90, 10) a little beyond the worksheet's corners.
  const aq::ModelRecord& r = aq::Model.Record;
  ui.queue_file(platform::FileChoice{bmp, 1});
  ASSERT_TRUE(window->command("options_maps")->isEnabled());
  bool seen = false;
  // Queued before the trigger below, which blocks in the modal dialog. A failed ASSERT in here
  // leaves only the lambda, hence the check of seen afterwards.
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<aq::forms::maps*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    seen = true;
    d->MapsOpenFile()->click();
    aq::Model.GeoReference.P1.PixelX = 10;
    aq::Model.GeoReference.P1.PixelY = 90;
    aq::Model.GeoReference.P2.PixelX = 90;
    aq::Model.GeoReference.P2.PixelY = 10;
    // With a sheet 1000 wide the margin is 100: the two points lie 1200 apart over 80 pixels, 15 a
    // pixel, and the picture's outer 10 pixels reach 150 further.
    const float margin = (r.SHEET_X2 - r.SHEET_X1) / 10;
    d->ValueEdit(0)->setText(QString::number(r.SHEET_X1 - margin));
    d->ValueEdit(1)->setText(QString::number(r.SHEET_Y1 - margin));
    d->ValueEdit(2)->setText(QString::number(r.SHEET_X2 + margin));
    d->ValueEdit(3)->setText(QString::number(r.SHEET_Y2 + margin));
    d->Basemap_visible_check()->setChecked(true);
    d->findChild<QPushButton*>("OK")->click();
  });
  window->command("options_maps")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(aq::MapsDialog.MapsCancelled, 0);
  // A missing entry gives the empty default, which differs from the path.
  EXPECT_EQ(platform::Profile_Get_String("GeoReference", "Basemap", "", 200, aq::CurrentModel.ModelIniPath), bmp);
  EXPECT_GT(pixels_of(kPicture), canvas.width() * canvas.height() / 4);
}

}  // namespace
