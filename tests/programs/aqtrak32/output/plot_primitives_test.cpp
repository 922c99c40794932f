/*
 * Checks what the drawing primitives put into HPGL and DXF files and onto the three view canvases.
 * Tests build a PathlineDrawing over the fixture's canvases, model and export settings, then call
 * begin(), the primitives and end(), and compare the finished text or the entities an independent
 * DXF reader finds in it. The drawing refers to plot_ and does not copy it, so a setting changed
 * between two calls affects the next primitive. Further tests cover failed writes, output to a
 * pipe, clipped stroke text and pen changes during a tracking run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/output/tracking_sink.h"
#include "aquon32/worksheet/image_canvas.h"
#include "platform/files.h"
#include "programs/aquon32/worksheet/dxf_read_back.h"

namespace aqtrak {
namespace {

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The search resumes one character after each hit, so a word inside a longer one counts too:
// "LINE" would also be found in "POLYLINE".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class PlotPrimitives : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("pathline_plot_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    model_ = TrackModel{};
    model_.Y_EDGE = {0, 250, 500};  // a grid 500 high
    model_.X_EDGE = {0, 500, 1000};
    plot_ = PlotExport{};
    Fill_Color_Index_Table();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The window is given in grid coordinates, with y downward, and the z range in elevations. The
  // scale is fixed at 2 model units a pixel and the exaggeration at 1; tests that need another
  // exaggeration set it before drawing.
  PathlineDrawing drawing(float x1, float y1, float x2, float y2, float z1 = 0, float z2 = 100) {
    PathlineDrawing d{&plan_, &row_, &column_, model_, plot_, {}, 2, 1};
    d.box.x_min = x1;
    d.box.y_min = y1;
    d.box.x_max = x2;
    d.box.y_max = y2;
    d.box.z_min = z1;
    d.box.z_max = z2;
    return d;
  }
  // The format and file must be set before Begin_Plot_Output. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void begin(PathlineDrawing& d, const std::string& format, const std::string& name) {
    plot_.SaveFormat = format;
    plot_.SaveFile = dir_ / name;
    plot_.SavingPlot = true;
    ASSERT_TRUE(Begin_Plot_Output(d));
  }
  // The file is read only after End_Plot_Output, since until then its path may still hold the
  // previous export. EXPECT is used because ASSERT cannot return from a function with a result.
  std::string end(PathlineDrawing& d) {
    EXPECT_TRUE(End_Plot_Output(d));
    plot_.SavingPlot = false;
    return read_file(plot_.SaveFile);
  }

  std::filesystem::path dir_;
  TrackModel model_;
  PlotExport plot_;
  aq::ImageCanvas plan_{100, 100}, row_{100, 20}, column_{20, 100};
};

TEST_F(PlotPrimitives, HpglPagesAreTurnedAndScaledToTheShownWindow) {
  struct Case {
    float width, height, scale;
    const char* header;
  };
  // The scale is the larger of width / 10000 and height / 7200, so the window fits both ways. For
  // 20000 by 7200 these are 2 and 1, giving scale 2 and a page of 10000 by 3600. An empty window
  // gets scale 1 instead of 0.
  const Case cases[] = {{5000, 3600, 0.5f, "IN;VS10.0;SP1;\r\nRO 90;FT 1;IP 0,0, 10000, 7200;\r\n"},
                        {20000, 7200, 2, "IN;VS10.0;SP1;\r\nRO 90;FT 1;IP 0,0, 10000, 3600;\r\n"},
                        {0, 0, 1, "IN;VS10.0;SP1;\r\nRO 90;FT 1;IP 0,0, 0, 0;\r\n"}};
  for (const Case& c : cases) {
    PathlineDrawing d = drawing(0, 0, c.width, c.height);
    begin(d, "HPGL", "page.plt");
    EXPECT_FLOAT_EQ(plot_.HpglScale, c.scale) << c.width;
    const std::string text = end(d);
    EXPECT_EQ(text, std::string(c.header) + "PU;SP0;") << c.width;
  }
}

TEST_F(PlotPrimitives, HpglHoldsThePlanViewOnOneLineFromTheGridsLowerEdge) {
  PathlineDrawing d = drawing(0, 0, 10000, 7200);  // scale 1
  begin(d, "HPGL", "plan.plt");
  // The colour argument selects no plotter pen: the expected text has no SP before this line, only
  // the SP5 from Set_Plot_Pen after it.
  Draw_Plan_Line(d, 0, 0, 100, 0, 255, true, false);  // written though not drawn on screen
  Set_Plot_Pen(d, 255);
  Draw_XZ_Line(d, 0, 10, 100, 20, 0, true);  // sections never go to HPGL
  Draw_YZ_Box(d, 0, 10, 100, 20, 0);
  // The scale divides after y is measured from the lower edge: (500 - 50) / 2 = 225, and x is 100
  // / 2 = 50.
  plot_.HpglScale = 2;
  Draw_Plan_Vertex(d, 100, 50, 0, true, false);
  const std::string text = end(d);
  EXPECT_EQ(count(text, "\r\n"), 2u);
  // Starting the search at 20 skips the first header line's end, so the text compared begins after
  // the second header line.
  EXPECT_EQ(text.substr(text.find(";\r\n", 20) + 3), "PU0,500;PD100,500;SP5;PD50,225;PU;SP0;");
}

TEST_F(PlotPrimitives, PensAndColourNumbersOfColours) {
  struct Case {
    std::int32_t colour;
    int pen, dxf;
  };
  // Red is the low byte. The expected pens follow 1 + 4 for red + 2 for green + 1 for blue, a
  // channel counting from 0x7F up: yellow is 1 + 4 + 2 = 7, while 0x7E7E7E falls to pen 1. A dxf
  // of -1 leaves the colour number unchecked.
  const Case cases[] = {{0x0000FF, 5, 10},   {0x000000, 1, 178}, {0x7F7F7F, 8, -1}, {0x7E7E7E, 1, -1},
                        {0x00FFFF, 7, 50},   {0xFF0000, 2, 170}, {0xFFFFFF, 8, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(aq::Hpgl_Pen_For(c.colour), c.pen) << c.colour;
    if (c.dxf < 0) continue;
    PathlineDrawing d = drawing(0, 0, 10, 10);
    plot_.SaveFormat = "DXF";
    plot_.SavingPlot = true;
    Set_Plot_Pen(d, c.colour);
    EXPECT_EQ(plot_.DxfColor, c.dxf) << c.colour;
  }
  // No export running: the colour number stays.
  PathlineDrawing d = drawing(0, 0, 10, 10);
  // The 255 expected below is what white, the last case above, left behind. A case added after it
  // would change that number.
  plot_.SavingPlot = false;
  Set_Plot_Pen(d, 0x0000FF);
  EXPECT_EQ(plot_.DxfColor, 255);
}

TEST_F(PlotPrimitives, ColourTableEntriesAsThePathlineProgramRoundsThem) {
  struct Case {
    int n, r, g, b;
  };
  const Case cases[] = {{12, 166, 0, 0},     {11, 255, 128, 128}, {16, 76, 0, 0},   {14, 128, 0, 0},
                        {21, 255, 159, 128}, {69, 33, 38, 19},    {250, 84, 84, 84}, {9, 255, 255, 255}};
  for (const Case& c : cases) {
    const auto rgb = Dxf_Color_Rgb(c.n);
    ASSERT_TRUE(rgb) << c.n;
    EXPECT_EQ(*rgb, c.r + 256 * c.g + 65536 * c.b) << c.n;
  }
  // Numbers outside 1 to 255 give an empty result, not a default colour.
  for (int n : {0, 256, -1}) EXPECT_FALSE(Dxf_Color_Rgb(n)) << n;
}

TEST_F(PlotPrimitives, DxfPlacesThePlanInTheWorldAndTheSectionsBesideTheShownWindow) {
  model_.Settings.GRIDPOSITION.LEFT = 1000;
  model_.Settings.GRIDPOSITION.TOP = 2000;
  PathlineDrawing d = drawing(0, 0, 400, 300, 0, 100);  // gap 5 pixels of 2 units
  d.VerticalExaggeration = 2;
  begin(d, "DXF", "plan.dxf");
  Draw_Plan_Line(d, 0, 0, 10, 20, 0, true, false);
  Set_Plot_Pen(d, 0);
  // The top elevation lies one gap below / right of the plan window.
  Draw_XZ_Box(d, 0, 100, 50, 90, 0);
  Draw_YZ_Line(d, 100, 0, 90, 50, 0, true);
  // The setting is read at each call, so the section box drawn earlier stays in the file and only
  // the next line is dropped.
  plot_.IncludeLowerXsection = 0;
  Draw_XZ_Line(d, 0, 100, 50, 90, 0, true);  // left out of the file
  const std::string text = end(d);
  EXPECT_EQ(text.substr(0, 35), "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nL");
  // Before the first pen: no colour group.
  EXPECT_NE(text.find("LINE\r\n  8\r\n0\r\n 10\r\n 1000\r\n 20\r\n 2000\r\n 11\r\n 1010\r\n 21\r\n 1980\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("SOLID\r\n  8\r\n0\r\n 62\r\n 178 \r\n 10\r\n 1000\r\n 20\r\n 1690\r\n"), std::string::npos)
      << text;
  // Column section: x = 400 + 10 + (100 - 90) * 2 = 430 for elevation 90.
  EXPECT_NE(text.find(" 11\r\n 1430\r\n 21\r\n 1950\r\n"), std::string::npos) << text;
  // The two are the plan line and the column section's line; the box is a SOLID and the last row
  // line was left out.
  EXPECT_EQ(count(text, "LINE"), 2u);
  EXPECT_EQ(text.substr(text.size() - 23), "  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
}

using aqtest::read_with_ezdxf;

TEST_F(PlotPrimitives, AnIndependentReaderFindsTheRotatedDrawingWhereTheGridLies) {
  model_.Settings.GRIDPOSITION.LEFT = 0;
  model_.Settings.GRIDPOSITION.TOP = 0;
  // The cosine of this single is about -4.4e-8 instead of 0. Over 310 units that shifts a point by
  // some 1.4e-5, within the tolerance of 1e-4 used below.
  model_.Settings.COS_ANGLE = std::cos(1.5707964f);
  model_.Settings.SIN_ANGLE = std::sin(1.5707964f);
  PathlineDrawing d = drawing(0, 0, 400, 300);
  begin(d, "DXF", "turned.dxf");
  Set_Plot_Pen(d, 0x0000FF);
  Draw_Plan_Line(d, 0, 0, 10, 0, 0x0000FF, true, true);
  Draw_Plan_Box(d, 0, 0, 10, 20, 0x0000FF);
  Draw_XZ_Line(d, 0, 100, 10, 100, 0x0000FF, true);
  end(d);
  const auto entities = read_with_ezdxf(plot_.SaveFile);
  ASSERT_EQ(entities.size(), 3u);
  // Turned by 90 degrees about the origin: grid x runs along world y, grid
  // y (downward) along world x.
  const std::vector<double> line = {0, 0, 0, 10};
  // A SOLID lists its corners in zigzag order, the third lying opposite the second, so these are
  // not in order round the outline.
  const std::vector<double> box = {0, 0, 0, 10, 20, 0, 20, 10};
  const std::vector<double> section = {310, 0, 310, 10};  // 300 + a gap of 5 pixels of 2 units
  const std::vector<double>* expected[3] = {&line, &box, &section};
  const char* types[3] = {"LINE", "SOLID", "LINE"};
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(entities[e].type, types[e]);
    EXPECT_EQ(entities[e].colour, 10);
    ASSERT_EQ(entities[e].numbers.size(), expected[e]->size()) << e;
    for (std::size_t i = 0; i < expected[e]->size(); ++i)
      EXPECT_NEAR(entities[e].numbers[i], (*expected[e])[i], 1e-4) << e << " " << i;
  }
}

// A plot file whose writing fails part way (a full disk, through the write
// fault) is reported, keeps the file of the export before and leaves no
// part of the new one.
TEST_F(PlotPrimitives, APlotFileThatCannotBeWrittenToTheEndIsReportedAndTheOldOneKept) {
  const std::filesystem::path file = dir_ / "old.dxf";
  std::ofstream(file, std::ios::binary) << "the export before";
  PathlineDrawing d = drawing(0, 0, 400, 300);
  plot_.SaveFormat = "DXF";
  plot_.SaveFile = file;
  plot_.SavingPlot = true;
  int writes = 0;
  // The first 500 writes to the file pass and later ones report a full disk. The hook sees the
  // final path even though the old file there stays intact. It holds a reference to writes, so it
  // has to be removed before this test ends.
  platform::set_file_write_fault([&](const std::filesystem::path& p) { return p == file && ++writes > 500 ? ENOSPC : 0; });
  ASSERT_TRUE(Begin_Plot_Output(d));
  for (int i = 0; i < 2000; ++i) Draw_Plan_Line(d, 0, 0, float(i), 1, 0, true, false);
  const bool whole = End_Plot_Output(d);
  platform::set_file_write_fault(nullptr);
  EXPECT_FALSE(whole);
  // More than 500 means that the fault really struck; otherwise the checks on the old file would
  // prove nothing.
  EXPECT_GT(writes, 500);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the export before");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "a partial file is left";
}

// A pipe of the test's own stands for a device: the plot goes through it,
// and it is still a pipe afterwards, not a file put in its place. The test
// holds the pipe open itself, so that nothing waits for a reader.
TEST_F(PlotPrimitives, APlotFileToAPipeIsWrittenThroughItNotReplaced) {
  const std::filesystem::path pipe = dir_ / "plotter";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opened for both reading and writing, the pipe has a reader before the plot starts. O_NONBLOCK
  // keeps the read below from hanging if nothing arrived.
  const int held = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  PathlineDrawing d = drawing(0, 0, 400, 300);
  plot_.SaveFormat = "DXF";
  plot_.SaveFile = pipe;
  plot_.SavingPlot = true;
  // The results are stored and checked later, so that a failure cannot skip closing the
  // descriptor.
  const bool begun = Begin_Plot_Output(d);
  Draw_Plan_Line(d, 0, 0, 10, 1, 0, true, false);
  const bool whole = End_Plot_Output(d);
  std::string received(65536, '\0');
  // One read is enough because the plot is short and already finished. On an empty pipe read
  // returns -1, which becomes an empty string.
  const ssize_t n = ::read(held, received.data(), received.size());
  ::close(held);
  received.resize(n > 0 ? std::size_t(n) : 0);
  EXPECT_TRUE(begun && whole);
  EXPECT_NE(received.find("ENTITIES"), std::string::npos);
  EXPECT_NE(received.find("EOF"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(PlotPrimitives, SectionsDrawOnTheirOwnViewsWhetherOrNotTheyAreExported) {
  row_.set_scale(0, 100, 100, 80);  // x 0..100, elevation 100 at the top
  column_.set_scale(100, 0, 80, 100);
  PathlineDrawing d = drawing(0, 0, 100, 100, 80, 100);
  plot_.IncludeLowerXsection = 0;
  Draw_XZ_Box(d, 10, 90, 20, 95, 0x0000FF);
  Draw_YZ_Box(d, 90, 10, 95, 20, 0xFF0000);
  // One pixel is one unit here. Elevations 90 to 95 lie 5 to 10 pixels from the edge for 100, the
  // top in the row view and the left in the column view, so 7 falls inside both boxes.
  EXPECT_EQ(row_.screen_pixel(15, 7), 0x0000FF);
  EXPECT_EQ(column_.screen_pixel(7, 15), 0xFF0000);
  EXPECT_EQ(plan_.screen_pixel(15, 7), 0xFFFFFF);
}

// A font of one glyph "A": a move to its origin, a stroke up one text
// height, a stroke to 10 glyph units right on the base line.
void write_font(const std::filesystem::path& path) {
  std::ofstream out(path);
  out << "65,1,3,12\n";
  // The remaining glyphs are empty, filling the table to 95 rows; the stroke list is likewise
  // padded with zeros to 1048 numbers.
  for (int g = 2; g <= 95; ++g) out << "1,1,0,0\n";
  out << "0, 16405, 17664";
  for (int s = 4; s <= 1048; ++s) out << ", 0";
  out << "\n";
}

TEST_F(PlotPrimitives, StrokeTextIsClippedAndGoesOnFromTheUnclippedEnd) {
  write_font(dir_ / "SCREEN.FON");
  Load_Stroke_Font(dir_);
  Set_Stroke_Text_Style(1, 0, 0, 1);
  EXPECT_FLOAT_EQ(Vector_Text_Width("", 10), 0);
  model_.Settings.GRIDPOSITION.LEFT = 100;
  model_.Settings.GRIDPOSITION.TOP = 200;
  // With the grid's top at world y 200, grid y 45 is world y 155, halfway up the letter.
  PathlineDrawing d = drawing(0, 45, 400, 300);  // cuts the text above grid y 45
  begin(d, "DXF", "text.dxf");
  // Unlike the plan lines, text is placed in world coordinates: (110, 150) is grid (10, 50). The
  // letter's opening move draws nothing, so two entities are expected.
  Draw_Stroke_Text(d, "A", 110, 150, 10, 0, true, false);
  end(d);
  const auto entities = read_with_ezdxf(plot_.SaveFile);
  ASSERT_EQ(entities.size(), 2u);
  // Up from (110, 150) to the window's edge at world y 155.
  const std::vector<double> up = {110, 150, 110, 155};
  // Down from the unclipped top (110, 160) to (110 + 100/21, 150): visible
  // from its middle on.
  const std::vector<double> down = {110 + 50.0 / 21, 155, 110 + 100.0 / 21, 150};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(entities[0].numbers[i], up[i], 1e-4) << i;
    EXPECT_NEAR(entities[1].numbers[i], down[i], 1e-4) << i;
  }
  // The font is shared by the whole program, so it is cleared for the tests that follow.
  StrokeFont = aq::StrokeFont{};
}

TEST_F(PlotPrimitives, ATrackingRunTellsThePlotFileOfEachNewColourOnce) {
  PathlineDrawing d = drawing(0, 0, 10000, 7200);
  begin(d, "HPGL", "run.plt");
  ViewsTrackingSink sink(d);
  sink.pen(0x0000FF, 1);
  sink.plan_line(0, 0, 10, 0, 0x0000FF);
  sink.pen(0x0000FF, 1);
  sink.plan_line(10, 0, 20, 0, 0x0000FF);
  sink.pen(0xFF0000, 2);
  sink.xz_line(0, 0, 10, 0, 0xFF0000);
  // Repeating a pen writes no second command. SP2 is there although the blue line is a section
  // line, which HPGL leaves out; hence only two PD.
  const std::string text = end(d);
  EXPECT_EQ(count(text, "SP5;"), 1u);
  EXPECT_EQ(count(text, "SP2;"), 1u);
  EXPECT_EQ(count(text, "PD"), 2u);
  EXPECT_EQ(plan_.line_width(), 2);
}

}  // namespace
}  // namespace aqtrak
