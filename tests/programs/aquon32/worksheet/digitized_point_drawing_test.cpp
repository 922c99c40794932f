// Digitized points on the worksheet: drawn per layer, found within 4 pixels,
// deleted by moving the last point into the freed slot.
#include <gtest/gtest.h>

#include "aquon32/worksheet/digitized_point_drawing.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "scene_rig.h"

namespace aq::test {
namespace {

// Slots run from 1 to count: the count goes up first, so slot 0 stays unused and a count of 0
// means an empty table. Nothing here checks the table's capacity.
void add(DigitizedPoints& p, float x, float y, float z, std::int16_t layer) {
  ++p.count;
  p.X[p.count] = x;
  p.Y[p.count] = y;
  p.Z[p.count] = z;
  p.Layer[p.count] = layer;
}

TEST(DigitizedPoints, DeletingMovesTheLastPointIntoTheFreedSlot) {
  RecordingCanvas canvas;
  SceneRig rig(canvas);
  // Z equals the slot number, so after a deletion the Z values tell which point sits in which
  // slot.
  for (int i = 1; i <= 5; ++i) add(rig.points, static_cast<float>(10 * i), -10, static_cast<float>(i), 1);
  rig.sheet.PointUnderCursor = 2;
  Delete_Digitized_Point(rig.scene, 2);
  ASSERT_EQ(rig.points.count, 4);
  // Slot 2 now holds point 5 and the others keep their places. The leading 0 only fills index 0,
  // which the loop skips.
  const float expected[] = {0, 1, 5, 3, 4};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(rig.points.Z[i], expected[i]) << i;
  // The remembered slot must be cleared, because after the move its number stands for a different
  // point.
  EXPECT_EQ(rig.sheet.PointUnderCursor, 0);

  Delete_Digitized_Point(rig.scene, 4);  // the last copies onto itself
  Delete_Digitized_Point(rig.scene, 9);  // none such: nothing
  EXPECT_EQ(rig.points.count, 3);
}

TEST(DigitizedPoints, DeletingTheOnlyPointErasesItsMarkerInTheBackgroundColour) {
  ImageCanvas image(100, 80);
  SceneRig rig(image);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  add(rig.points, 50, -40, 2, 1);  // local (50, 40)
  Draw_Digitized_Point(rig.scene, 50, -40, 2, 1, colour::Points, true, false);
  EXPECT_EQ(image.screen_pixel(50, 40), colour::Points);
  rig.base.plot.PlotFileOpen = -1;  // nothing of the erasing may reach a plot file
  rig.base.plot.PlotFormat = "NONE";
  Delete_Digitized_Point(rig.scene, 1);
  EXPECT_EQ(rig.points.count, 0);
  // The block of 20 by 20 pixels around (50, 40) is scanned, so a leftover of the marker or its
  // label there fails the test.
  for (int x = 40; x < 60; ++x)
    for (int y = 30; y < 50; ++y) ASSERT_EQ(image.screen_pixel(x, y), colour::White) << x << "," << y;
}

TEST(DigitizedPoints, TheFirstStoredPointOfTheLayerWithinFourPixelsIsFound) {
  DigitizedPoints p;
  add(p, 100, 100, 1, 2);    // another layer, right at the mouse
  add(p, 103, 100, 2, 1);    // 3 px away at 1 unit per pixel
  add(p, 100, 101, 3, 1);    // nearer, but stored later
  add(p, 100, 200, 4, 1);
  // The limit is 4 pixels times the units per pixel. At 1.0 slot 2 (3 units away) is inside and
  // wins by order over slot 3 (1 unit away); at 0.5 the limit is 2 units, so slot 2 drops out.
  EXPECT_EQ(Find_Digitized_Point(p, 1, 1.0f, 100, 100), 2);
  EXPECT_EQ(Find_Digitized_Point(p, 1, 0.5f, 100, 100), 3) << "2 px threshold";
  EXPECT_EQ(Find_Digitized_Point(p, 1, 1.0f, 100, 196), 0) << "exactly 4 px is not within";
  EXPECT_EQ(Find_Digitized_Point(p, 1, 1.0f, 100, 196.5f), 4);
  EXPECT_EQ(Find_Digitized_Point(p, 2, 1.0f, 100, 100), 1);
  EXPECT_EQ(Find_Digitized_Point(p, 3, 1.0f, 100, 100), 0);
}

TEST(DigitizedPoints, PointsOfOtherLayersAndOnTheLowEdgesAreNotDrawn) {
  RecordingCanvas canvas;
  SceneRig rig(canvas);
  rig.full_view();
  Set_View_Extent(rig.base.view);
  Draw_Digitized_Point(rig.scene, 50, -40, 1, 2, colour::Points, false, false);
  Draw_Digitized_Point(rig.scene, 0, -40, 1, 1, colour::Points, false, false);
  Draw_Digitized_Point(rig.scene, 50, 0, 1, 1, colour::Points, false, false);
  EXPECT_EQ(canvas.circles, 0);
  // The far corner (100, -80) is still drawn, unlike x = 0 or y = 0, so the range is open at the
  // low end and closed at the high end.
  Draw_Digitized_Point(rig.scene, 100, -80, 1, 1, colour::Points, false, true);
  EXPECT_EQ(canvas.circles, 1);
}

TEST(DigitizedPoints, LabelsAreTheNumberTextWithoutBlanks) {
  EXPECT_EQ(Digitized_Point_Label(-1.5f), "-1.5");
  // The zero before the decimal point is dropped, as is the blank a positive number could carry
  // for its sign.
  EXPECT_EQ(Digitized_Point_Label(0.25f), ".25");
  EXPECT_EQ(Digitized_Point_Label(0.0f), "0");
}

}  // namespace
}  // namespace aq::test
