/*
 * Puts the shared worksheet globals and a small canvas into a non-default state, calls
 * Set_Default_Environment and checks what it leaves behind. The plot file path comes from the open
 * model's path, with folder and case kept and only the extension changed. A second call covers the
 * case of no open model.
 */
#include "aquon32/worksheet/environment_defaults.h"

#include <gtest/gtest.h>

#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/worksheet/image_canvas.h"
#include "aquon32/worksheet/worksheet_graphics.h"
#include "aquon32/worksheet/worksheet_state.h"

namespace {

TEST(DefaultEnvironment, ResetsTheWorksheetAndKeepsTheCaseOfThePlotFilePath) {
  aq::CurrentModel = aq::Model_Identity("/data/Pumping Tests/Model1.aq5");
  // These values differ from the ones expected after the call, so a reset that skips one of them
  // fails.
  aq::Plot.PlotFormat = "HPGL";
  aq::Plot.PlotFileOpen = -1;
  aq::View.X1 = 50;
  aq::Sheet.CursorShown = -1;
  aq::Sheet.AskEditOrDeactivate = 0;
  aq::Model.COLOR.RIVER = 1;
  aq::ImageCanvas canvas(20, 20);
  canvas.set_fill_style(aq::FillStyle::Transparent);
  canvas.set_draw_mode(aq::DrawMode::Invert);

  aq::Set_Default_Environment(&canvas);

  EXPECT_EQ(aq::Plot.PlotFilePath, std::filesystem::path("/data/Pumping Tests/Model1.dxf"));
  EXPECT_EQ(aq::Plot.PlotFormat, "DXF");
  EXPECT_EQ(aq::Plot.PlotFileOpen, 0);
  EXPECT_EQ(aq::View.X1, 0);
  EXPECT_EQ(aq::Sheet.CursorShown, 0);
  EXPECT_EQ(aq::Sheet.AskEditOrDeactivate, -1);
  EXPECT_EQ(aq::Model.COLOR.RIVER, 16776960);
  EXPECT_EQ(canvas.fill_style(), aq::FillStyle::Solid);
  EXPECT_EQ(canvas.fill_color(), 16711680);
  EXPECT_EQ(canvas.draw_mode(), aq::DrawMode::CopyPen);

  // With no model open the plot file path stays as it was.
  aq::CurrentModel = {};
  aq::Plot.PlotFilePath = "/elsewhere/plot.dxf";
  aq::Set_Default_Environment();
  EXPECT_EQ(aq::Plot.PlotFilePath, std::filesystem::path("/elsewhere/plot.dxf"));
}

}  // namespace
