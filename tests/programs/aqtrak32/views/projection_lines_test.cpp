// The outline of the projection column and row on the plan view: where its
// bands lie, that a second drawing removes it, and which bands go into a DXF
// export.
#include "aqtrak32/views/drawing/projection_lines.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "aquon32/worksheet/image_canvas.h"
#include "programs/aquon32/worksheet/drawing_rig.h"

namespace aqtrak {
namespace {

using Band = std::tuple<float, float, float, float>;

class ProjectionLines : public ::testing::Test {
 protected:
  // Three columns and rows of 10 m, shown whole at half a unit a pixel.
  void SetUp() override {
    model_.Record.NCOL = model_.Record.NROW = 3;
    model_.Record.NLAY = 1;
    Allocate_Cell_Arrays(model_);
    model_.DELR.assign(4, 10.0f);
    model_.DELC.assign(4, 10.0f);
    Compute_Grid_Edges(model_);
    d_.box = {0, 0, 0, 30, 30, 10};
    Fill_Color_Index_Table();
  }
  std::vector<Band> bands() const {
    std::vector<Band> out;
    for (const auto& b : plan_.filled) out.emplace_back(b.x1, b.y1, b.x2, b.y2);
    return out;
  }

  TrackModel model_;
  PlotExport plot_;
  aq::test::RecordingCanvas plan_;
  PathlineDrawing d_{&plan_, nullptr, nullptr, model_, plot_, {}, 0.5f, 1};
};

TEST_F(ProjectionLines, BandsOnePixelWideEachSideOfTheStripsEdgesCutToTheShownWindow) {
  const struct {
    int column, row;
    std::vector<Band> bands;
  } cases[] = {
      // Column 2 strip (x 10..20), then row 2 strip (y 10..20); the bands
      // on the grid's edges are cut to the window.
      {2, 2, {{19.5f, 0, 20.5f, 30}, {9.5f, 0, 10.5f, 30}, {10, 0, 20, 0.5f}, {10, 29.5f, 20, 30},
              {0, 19.5f, 30, 20.5f}, {0, 9.5f, 30, 10.5f}, {0, 10, 0.5f, 20}, {29.5f, 10, 30, 20}}},
      // A projection outside the grid (an edited model file) is the nearest
      // column and row.
      {5, 0, {{29.5f, 0, 30, 30}, {19.5f, 0, 20.5f, 30}, {20, 0, 30, 0.5f}, {20, 29.5f, 30, 30},
              {0, 9.5f, 30, 10.5f}, {0, 0, 30, 0.5f}, {0, 0, 0.5f, 10}, {29.5f, 0, 30, 10}}},
  };
  for (const auto& c : cases) {
    plan_ = {};
    Draw_Projection_Lines(d_, c.column, c.row);
    EXPECT_EQ(bands(), c.bands) << c.column << "," << c.row;
  }
  // Hidden sections: no outline.
  plan_ = {};
  model_.Settings.CROSS_SECTIONS.VISIBLE = 0;
  Draw_Projection_Lines(d_, 2, 2);
  EXPECT_TRUE(plan_.filled.empty());
}

TEST_F(ProjectionLines, DrawingTheSameOutlineAgainLeavesThePlanViewAsItWas) {
  aq::ImageCanvas canvas(60, 60);
  canvas.set_scale(0, 0, 30, 30);
  canvas.set_persistent(true);
  canvas.box(5, 5, 25, 12, 0x0000FF);  // something of the model picture under it
  PathlineDrawing d{&canvas, nullptr, nullptr, model_, plot_, d_.box, 0.5f, 1};
  const QImage before = canvas.persistent_image().copy();
  Draw_Projection_Lines(d, 2, 3);
  EXPECT_NE(canvas.persistent_image(), before);
  EXPECT_EQ(canvas.draw_mode(), aq::DrawMode::CopyPen);
  Draw_Projection_Lines(d, 2, 3);
  EXPECT_EQ(canvas.persistent_image(), before);
  EXPECT_EQ(canvas.screen(), before);
}

TEST_F(ProjectionLines, AnExportHoldsTheBandsOfTheStripsWhoseSectionsItIncludes) {
  const struct {
    std::int16_t lower, right;
    std::size_t solids;
  } cases[] = {{1, 1, 8}, {1, 0, 4}, {0, 1, 4}, {0, 0, 0}};
  for (const auto& c : cases) {
    plot_.SaveFormat = "DXF";
    plot_.SaveFile = std::filesystem::temp_directory_path() / ("projection_" + std::to_string(::getpid()) + ".dxf");
    plot_.IncludeLowerXsection = c.lower;
    plot_.IncludeRightXsection = c.right;
    plot_.SavingPlot = true;
    ASSERT_TRUE(Begin_Plot_Output(d_));
    Draw_Projection_Lines(d_, 2, 2);
    EXPECT_TRUE(plot_.SavingPlot);
    ASSERT_TRUE(End_Plot_Output(d_));
    plot_.SavingPlot = false;
    const std::string text = aq::test::read_file(plot_.SaveFile);
    std::filesystem::remove(plot_.SaveFile);
    std::size_t n = 0;
    for (std::size_t at = text.find("SOLID"); at != std::string::npos; at = text.find("SOLID", at + 1)) ++n;
    EXPECT_EQ(n, c.solids) << c.lower << c.right;
  }
}

}  // namespace
}  // namespace aqtrak
