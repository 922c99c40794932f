/*
 * Pins down the text of pathline records and of the files that hold them. The fixture's record()
 * formats one line from a small model without touching a file, while the last test runs a whole
 * export: Begin_Plot_Output writes the header, Write_Pathline_Record appends, and End_Plot_Output
 * finishes the file before it is compared. The form of a record depends on plot_.SaveFormat, so
 * the tests set it before they format or begin.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "aqtrak32/output/pathline_file.h"

namespace aqtrak {
namespace {

class PathlineFile : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.Y_EDGE = {0, 500, 1000};  // a grid 1000 high
    model_.Settings.GRIDPOSITION.LEFT = 1000;
    model_.Settings.GRIDPOSITION.TOP = 5000;
  }
  // The written line puts local z before z, the reverse of the argument order here. The 4, 3, 1
  // are fixed so that expected lines differ only in what a test passes.
  std::string record(int number, float x, float y, float z, float local_z, double time, std::int32_t colour = 0) {
    return Pathline_Record_Text(model_, plot_, number, x, y, z, local_z, time, 4, 3, 1, colour);
  }
  TrackModel model_;
  PlotExport plot_;
};

TEST_F(PathlineFile, ModpathRecordsMeasureYUpFromTheGridsLowerEdge) {
  plot_.SaveFormat = "MODPATH";
  // Y is counted from the bottom edge: 1000 - 250 = 750.
  EXPECT_EQ(record(3, 150, 250, 12.25f, 0.5f, 0),
            "3    1.50000000000E+02    7.50000000000E+02    5.00000000000E-01    1.22500000000E+01    "
            "0.00000000000E+00 4 3 1 1");
  // Backward numbers are negative; a negative elevation has three blanks
  // before it, local z and time always four.
  EXPECT_EQ(record(-7, 0, 1000, -2.5f, 0, 1e20),
            "-7    0.00000000000E+00    0.00000000000E+00    0.00000000000E+00   -2.50000000000E+00    "
            "1.00000000000E+20 4 3 1 1");
  // The digits past the seventh are those of the stored single.
  EXPECT_EQ(Pathline_Number_Field(0.1f), "    1.00000001490E-01");
  // A three-digit exponent makes the field one character longer than usual; no digit is dropped to
  // fit it.
  EXPECT_EQ(Pathline_Number_Field(-1e-120), "   -1.00000000000E-120");
}

TEST_F(PathlineFile, AqtrakRecordsGiveTheWorldPointAndThePathColour) {
  plot_.SaveFormat = "AQTRAK";
  plot_.ColorColumn = true;
  const std::string black = record(1, 150, 250, 12.25f, 0.5f, 3);
  // The world point is 1000 + 150 = 1150 and 5000 - 250 = 4750.
  EXPECT_EQ(black, "1    1.15000000000E+03    4.75000000000E+03    5.00000000000E-01    1.22500000000E+01    "
                   "3.00000000000E+00 4 3 1 1");
  // The colour takes the last column, where colour 0 appears as 1. Cutting two characters before
  // the end of the black record isolates that column.
  EXPECT_EQ(record(1, 150, 250, 12.25f, 0.5f, 3, 16777215).substr(black.size() - 2), " 16777215");
}

TEST_F(PathlineFile, ADecimalCommaLocaleStillWritesPoints) {
  // The name is copied because a later setlocale call may overwrite the storage that the returned
  // pointer refers to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  plot_.SaveFormat = "MODPATH";
  const std::string text = record(2, 1.5f, 0.25f, 1.5f, 0.5f, 0.75);
  // The old locale returns before the checks, so that later tests do not run with decimal commas.
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(text.find(','), std::string::npos) << text;
  EXPECT_NE(text.find("1.50000000000E+00"), std::string::npos) << text;
}

TEST_F(PathlineFile, AFormatProposesItsFileBesideTheModel) {
  const std::filesystem::path model = "/m/Runs/Run.aq5";
  struct Case {
    const char* format;
    const char* box;
    const char* result;
  };
  // A box name whose extension already fits, in capitals too, is kept even in another folder. The
  // record formats give a name without an extension.
  const Case cases[] = {{"HPGL", "/m/Runs/Run.dxf", "/m/Runs/Run.pgl"},
                        {"DXF", "/m/Runs/Run.pgl", "/m/Runs/Run.dxf"},
                        {"DXF", "/elsewhere/plan.DXF", "/elsewhere/plan.DXF"},
                        {"Windows bitmap (BMP)", "", "/m/Runs/Run.bmp"},
                        {"MODPATH", "/m/Runs/Run.dxf", "/m/Runs/pathline"},
                        {"AQTRAK", "/x/y.bmp", "/m/Runs/pathline"}};
  for (const Case& c : cases) EXPECT_EQ(Plot_File_For_Format(c.format, c.box, model), c.result) << c.format << c.box;
}

TEST_F(PathlineFile, PathlineFilesStartWithTheirHeaderAndTakeRecordsOnlyInTheirFormats) {
  const auto dir = std::filesystem::temp_directory_path() / ("pathline_file_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  PathlineDrawing d{nullptr, nullptr, nullptr, model_, plot_, {}, 1, 1};
  struct Case {
    const char* format;
    const char* text;
  };
  const Case cases[] = {{"MODPATH",
                         "@ [ MODPATH Version 3.00 (V3, Release 1, 9-94) (TREF= 0.000000E+00 ) ]\r\n"
                         "@ Note that in this file the cumulative MODFLOW time step number\r\n"
                         "@ (the last parameter) is a dummy value\r\n"
                         "1    0.00000000000E+00    1.00000000000E+03    0.00000000000E+00    0.00000000000E+00    "
                         "0.00000000000E+00 1 1 1 1\r\n"},
                        {"AQTRAK", "@ [ AQTRAK Version 6.00 ]\r\n"}};
  for (const Case& c : cases) {
    plot_.SaveFormat = c.format;
    plot_.SaveFile = dir / "pathline";
    plot_.SavingPlot = true;
    ASSERT_TRUE(Begin_Plot_Output(d));
    if (plot_.SaveFormat == "MODPATH") Write_Pathline_Record(d, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0);
    // The format changes while the file is open and must be back before End_Plot_Output. The exact
    // comparison below shows that this call added nothing.
    plot_.SaveFormat = "DXF";  // a plot format takes no record
    Write_Pathline_Record(d, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0);
    plot_.SaveFormat = c.format;
    ASSERT_TRUE(End_Plot_Output(d));
    std::ifstream in(plot_.SaveFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text) << c.format;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace aqtrak
