// The toolbar boxes and the plan view's mouse tools, apart from the window.
#include <gtest/gtest.h>

#include "aqtrak32/tracking/model_open.h"
#include "aqtrak32/tracking/time_and_sinks.h"
#include "aqtrak32/views/tools.h"
#include "platform/profile.h"
#include "programs/aqtrak32/tracking/track_fixture.h"

namespace aqtrak {
namespace {

// Calls the functions behind the toolbar boxes and mouse tools directly, with literal texts and
// model coordinates in place of events. The box tests are plain tables in which an empty optional
// means that the entry is refused. The tests on particles, the read-out and the projection first
// call open(), which writes a small model and loads it into Track; the zoom test needs no model.
// Outcomes are read from return values, the particle record and the model file.
TEST(ToolBoxes, TheLayerBoxTakesLayersOfTheModelOnly) {
  struct Case {
    const char* text;
    LayerKey key;
    int layer;
    std::optional<int> result;
  };
  // With five layers, halves go to the even number: 2.5 gives 2 and 3.5 gives 4. Reading "2,5"
  // stops at the comma. Page Up on layer 1 and Page Down on layer 5 have nowhere to go and give no
  // result.
  const Case cases[] = {{"2.5", LayerKey::Enter, 1, 2},  {"3.5", LayerKey::Enter, 1, 4},
                        {"0", LayerKey::Enter, 2, {}},   {"6", LayerKey::Enter, 2, {}},
                        {"5", LayerKey::Enter, 2, 5},    {"2,5", LayerKey::Enter, 1, 2},
                        {"abc", LayerKey::Enter, 3, {}}, {"", LayerKey::PageUp, 1, {}},
                        {"", LayerKey::PageUp, 3, 2},    {"", LayerKey::PageDown, 5, {}},
                        {"", LayerKey::PageDown, 4, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(Layer_Box_Key(c.text, c.key, c.layer, 5), c.result) << c.text << " " << int(c.key) << " " << c.layer;
}

TEST(ToolBoxes, TheVerticalPositionLiesWithinTheCell) {
  struct Case {
    const char* text;
    std::optional<float> result;
  };
  // Text that is no number counts as 0, which is a valid position here, whereas the layer box
  // refuses it because layers start at 1.
  const Case cases[] = {{"1", 1.0f}, {"0", 0.0f}, {"0.25", 0.25f}, {"1.01", {}}, {"-0.1", {}}, {"x", 0.0f}};
  for (const Case& c : cases) EXPECT_EQ(Vertical_Position_Box(c.text), c.result) << c.text;
}

class MouseTools : public test::TrackFixture {
 protected:
  // The sink cells are held outside Track and the fixture, so they are emptied after each test to
  // keep one model's cells from the next.
  ~MouseTools() override { Set_Polyline_Sink_Cells({}); }
  // Five columns of 10 m, four rows of 20 m, one layer 0..10; column 1 inactive.
  void open() {
    make_model({10, 10, 10, 10, 10}, {20, 20, 20, 20}, 1);
    std::vector<float> ibound(20, 1);
    // The values run row by row, five to a row, so indices 0, 5, 10 and 15 are column 1 of the
    // four rows.
    for (int i = 0; i < 4; ++i) ibound[std::size_t(i) * 5] = 0;
    data_layer(5, 1, 1, ibound);
    data_layer(3, 1, 1, {10});
    data_layer(4, 1, 1, {0});
    data_all_layers(6, 0.25f);
    write_text(dir() / "Model1.l", "1\r\n0\r\n");
    ASSERT_TRUE(Open_Pathline_Model(Track, model_path()));
  }
};

TEST_F(MouseTools, ARightClickOnAColumnLineSetsTheParticleInTheNextColumn) {
  open();
  ParticleSet set;
  set.VerticalPosition = 0.25f;
  // x = 30 is the edge between columns 3 and 4, and the particle goes to the left side of column 4
  // (X = 0). y = 25 lies 5 m into row 2, so Y = 5 / 20 = 0.25. The start elevation is 0 + 0.25 x
  // 10 = 2.5.
  ASSERT_EQ(Set_Single_Particle(Track, set, 30, 25, 1, false), SetParticle::Set);
  const ParticleRecord& p = set.Particles[0];
  EXPECT_EQ(p.J, 4);
  EXPECT_EQ(p.I, 2);
  EXPECT_FLOAT_EQ(p.X, 0);
  EXPECT_FLOAT_EQ(p.Y, 0.25f);
  EXPECT_FLOAT_EQ(p.Z, 0.25f);
  EXPECT_FLOAT_EQ(p.START_ELEV, 2.5f);
  EXPECT_EQ(p.FWD_J, 4);
  // The read-out at the same point names column 3.
  EXPECT_EQ(Status_Readout(Track, 30, 25, 1, 0.5f)[1], "3, 2, 1");
  // Inactive cell or outside the grid: refused; zooming sets it anyway.
  EXPECT_EQ(Set_Single_Particle(Track, set, 5, 25, 1, false), SetParticle::Refused);
  EXPECT_EQ(Set_Single_Particle(Track, set, 51, 25, 1, false), SetParticle::Refused);
  EXPECT_EQ(Set_Single_Particle(Track, set, 5, 25, 1, true), SetParticle::Set);
  // A full list refuses another particle even in an active cell, and its length stays as it was.
  set.Particles.resize(MAX_PARTICLES);
  EXPECT_EQ(Set_Single_Particle(Track, set, 35, 25, 1, false), SetParticle::Limit);
  EXPECT_EQ(set.ParticleCount(), MAX_PARTICLES);
}

TEST_F(MouseTools, TheReadoutShowsDashesWhereACellHasNoValue) {
  open();
  const auto inactive = Status_Readout(Track, 5, 5, 1, 0.5f);
  EXPECT_EQ(inactive[1], "1, 1, 1");
  EXPECT_EQ(inactive[2], "---");
  EXPECT_EQ(inactive[3], "---");
  // The position is the grid's upper left corner in world coordinates, with y running down: 100 +
  // 25 = 125 and 1000 - 30 = 970. Half the height of the layer 0..10 gives the elevation 5.
  Track.Settings.GRIDPOSITION.LEFT = 100;
  Track.Settings.GRIDPOSITION.TOP = 1000;
  const auto active = Status_Readout(Track, 25, 30, 1, 0.5f);
  EXPECT_EQ(active[0], "1.250E+02, 9.700E+02, 5.000E+00");
  EXPECT_NE(active[3], "---");
}

TEST_F(MouseTools, ZoomWindowsOfMoreThanTenPixelsAndLessThanAHundredfold) {
  struct Case {
    SelectionBox box;
    float scale;  // units a pixel
    bool accepted;
  };
  // The grid is 1000 x 500.
  const Case cases[] = {{{0, 0, 20, 40}, 2, false},    // 10 pixels wide
                        {{0, 0, 22, 40}, 2, true},     // 11 pixels
                        {{22, 40, 0, 0}, 2, true},     // dragged the other way
                        {{0, 0, 40, 20}, 2, false},    // 10 pixels high
                        {{0, 0, 10.1f, 40}, 0.05f, true},  // just under a hundredfold
                        {{0, 0, 10, 40}, 0.05f, false}};   // a hundredfold
  for (const Case& c : cases) {
    // Accept_Zoom_Window puts the corners in order in its argument, so it works on a copy and the
    // message can show the box as dragged.
    SelectionBox b = c.box;
    // A side of 20 units at 2 units a pixel is 10 pixels and refused. The hundredfold limit
    // compares with the grid: 1000 / 10.1 is about 99, while 1000 / 10 is exactly 100 and refused.
    EXPECT_EQ(Accept_Zoom_Window(b, c.scale, 1000, 500), c.accepted)
        << c.box.x1 << "," << c.box.y1 << "," << c.box.x2 << "," << c.box.y2;
    // The corners come back in order for refused windows too.
    EXPECT_LE(b.x1, b.x2);
    EXPECT_LE(b.y1, b.y2);
  }
}

TEST_F(MouseTools, CtrlClickKeepsTheNewProjectionInTheModelFile) {
  open();
  Track.Settings.ProjectionColumn = 1;
  Track.Settings.ProjectionRow = 1;
  ASSERT_TRUE(Choose_Projection(Track, 12, 7));
  EXPECT_EQ(platform::Profile_Get_String("CROSS_SECTIONS", "COLUMN", "", 100, Track.ModelSettingsPath), "12");
  EXPECT_EQ(platform::Profile_Get_String("CROSS_SECTIONS", "ROW", "", 100, Track.ModelSettingsPath), "7");
  // Changes the file without telling Track. If the second call wrote anything, 12 would replace
  // this 3.
  key("CROSS_SECTIONS", "COLUMN", "3");
  EXPECT_FALSE(Choose_Projection(Track, 12, 7));  // the same cell: nothing written
  EXPECT_EQ(platform::Profile_Get_String("CROSS_SECTIONS", "COLUMN", "", 100, Track.ModelSettingsPath), "3");
}

}  // namespace
}  // namespace aqtrak
