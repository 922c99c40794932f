// Every reader of the model's own files meets files cut at any length and
// files with bytes changed at random: it must give its message or its
// defaults, never read or write outside its tables, never crash.
#include <gtest/gtest.h>

#include <random>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/digitized_points.h"
#include "aquon32/core/grid_file.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/side_files.h"
#include "aquon32/demo/demo_model.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/core/zones.h"
#include "programs/aquon32/core/model_folder.h"
#include "programs/aquon32/core/temp_dir.h"
#include "support/damaged_input/damaged_versions.h"

namespace aq {
namespace {

using Bytes = std::vector<std::uint8_t>;

using aqtest::damaged_versions;

// The result objects live across all rounds, so each parser also starts from whatever an earlier
// damaged text left in them. A returned message is a valid outcome and is not checked; what counts
// is that the tables keep their limits.
TEST(DamagedFiles, TextSideFilesAreReadWithoutCrashing) {
  LayerOptions layers;
  TimeTable times;
  ReactionFile reaction;
  GridFileData grid;
  DigitizedPoints points;
  const std::string texts[] = {
      Layer_Options_Text(LayerOptions{}, 5),         Time_File_Text(TimeTable{}).substr(0, 4000),
      Reaction_File_Text(ReactionFile{}, 4),         "2 3 1\r\n 100\r\n 50\r\n 10\r\n 20\r\n 30\r\n",
      " 2 \r\n 1  10  20  30\r\n 2  40  50  60\r\n",
  };
  for (const std::string& text : texts) {
    // Every text goes to all five parsers, so each of them also meets damaged text in the formats
    // of the others.
    for (const std::string& bad : damaged_versions(text)) {
      Parse_Layer_Options(bad, "m.l", layers);
      EXPECT_LE(layers.ConfiningBedCount, 80);
      Parse_Time_File(bad, "m.TRN", times);
      EXPECT_LE(times.NPER, 1000);
      Parse_Reaction_File(bad, 4, "m.che", reaction);
      // An empty message means success, and only then must the width arrays match the counts, each
      // with one entry more than its columns or rows.
      if (Parse_Grid_File(bad, "m.xy", grid).empty()) {
        EXPECT_EQ(grid.DELR.size(), std::size_t(grid.NCOL) + 1);
        EXPECT_EQ(grid.DELC.size(), std::size_t(grid.NROW) + 1);
      }
      Parse_Digitized_Points(bad, "m.{d}", points);
      EXPECT_GE(points.count, 0);
      EXPECT_LE(points.count, 10000);
    }
  }
}

TEST(DamagedFiles, BinarySideFilesAreReadWithoutCrashing) {
  BoreholeTable boreholes;
  boreholes.Observations[2].name = Fixed_Text("1", 8);
  SpeciesTable species;
  PestParameters pest;
  UcodeParameters ucode;
  // The bytes are made once, before the first round, so all damaged versions come from the table
  // as filled above, although the loop keeps overwriting it.
  for (const std::string& bad : damaged_versions(Borehole_File_Bytes(boreholes), 30)) {
    bool complete = true;
    Parse_Borehole_File(bad, boreholes, complete);
    // The size of the table is fixed and must not follow a count read from the file.
    EXPECT_EQ(boreholes.MaxObservations(), 10000);
  }
  for (const std::string& bad : damaged_versions(Species_File_Bytes(species))) {
    Parse_Species_File(bad, "m.spe", species);
    EXPECT_EQ(species.Count, 30);
  }
  // Nothing is checked afterwards for these two lists: returning without a crash is the whole
  // test.
  for (const std::string& bad : damaged_versions(Pest_List_Bytes(pest))) Parse_Pest_List(bad, pest);
  for (const std::string& bad : damaged_versions(Ucode_List_Bytes(ucode))) Parse_Ucode_List(bad, ucode);

  aq_test::TempDir dir;
  const auto sth = dir / "m.STH";
  StreamTable table;
  table.Tributaries[25][20] = 3;
  ASSERT_EQ(Write_Stream_Table(table, 7, sth), "");
  for (const std::string& bad : damaged_versions(*Read_Whole_Text(sth), 20)) {
    // Puts fresh damaged bytes in place each round, since the write below may have changed the
    // file. Both calls may fail, so their results are ignored.
    ASSERT_EQ(Replace_File(sth, bad), "");
    Read_Stream_Table(table, 7, sth);
    Write_Stream_Table(table, 8, sth);
  }
}

// The whole example model folder: its model file, grid files and side
// files, each damaged in turn while the others stay good, read the way
// opening a model reads them.
TEST(DamagedFiles, EveryFileOfAModelFolderIsReadWithoutCrashing) {
  aq_test::TempDir dir;
  ASSERT_EQ(Write_Demo_Model(dir.path()), "");
  const std::filesystem::path model = dir / kDemoModelName;
  const std::filesystem::path base = dir / "DEMO";
  test::ShownMessages shown;
  int cases = 0;
  // Each file with the readers that take it: the model file is read by
  // itself and again by the grid file's reader.
  const struct {
    const char* ext;
    bool grid, side;
  } files[] = {{".aq5", true, false}, {".l", false, true}, {".TRN", false, true}, {".xy", true, false},
               {".grd", true, false}};
  for (const auto& [ext, grid, side] : files) {
    std::filesystem::path file = base;
    // Appends the extension to the name; the / operator would make it a file inside a folder DEMO.
    file += ext;
    const std::optional<std::string> good = Read_Whole_Text(file);
    // Without this stop, a file missing from the example model would leave nothing to damage.
    ASSERT_TRUE(good) << file;
    for (const std::string& bad : damaged_versions(*good, 80)) {
      ASSERT_EQ(Replace_File(file, bad), "");
      // Starts from the defaults each round, so a good value from an earlier round cannot hide a
      // bad one.
      ModelSettings settings = Model_File_Defaults();
      const ModelFileReadResult read = Read_Model_File(settings, model, true);
      // A refused file promises nothing about the settings. An accepted one must have counts
      // within the limits, since grids are sized from them.
      if (read.ok) {
        EXPECT_GE(settings.Record.NCOL, 1) << ext;
        EXPECT_LE(settings.Record.NCOL, 2000) << ext;
        EXPECT_GE(settings.Record.NROW, 1) << ext;
        EXPECT_LE(settings.Record.NROW, 2000) << ext;
        EXPECT_GE(settings.Record.NLAY, 1) << ext;
        EXPECT_LE(settings.Record.NLAY, 80) << ext;
      }
      GridGeometry geometry;
      // Runs even when the model file was refused, so the reader also has to cope with the
      // settings such a read leaves behind.
      if (grid) Read_Grid_File(base, settings, geometry, Report::Quiet);
      if (side) Read_Model_Side_Files(base, settings, Report::Quiet);
      ++cases;
    }
    // Puts the good file back before the next one is damaged, so that one file at a time is bad.
    ASSERT_EQ(Replace_File(file, *good), "");
  }
  // Guards against a loop that tests next to nothing: with five files this asks for more than 100
  // versions of each on average.
  EXPECT_GT(cases, 500);
}

// The damaged versions are made from strings, while the folder helpers read and write byte
// vectors. Copying by iterators keeps zero bytes, which a conversion through a C string would cut
// at.
std::string as_text(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes as_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(DamagedFiles, DataTypeAndZoneFilesAreReadWithoutCrashing) {
  test::ModelFolder folder;
  test::ShownMessages shown;
  FileContext ctx = folder.context(3, 2, 3);
  const auto data = Data_Type_File_Path(ctx.model_base, 11);
  // One layer is 3 columns by 2 rows, so 6 values.
  std::vector<float> layer(6, 1.0f);
  ASSERT_TRUE(Create_Data_File(ctx, 11, 2.0f).ok);
  // Gives period 3 a record of its own, so the good file holds two records and damage can strike
  // either.
  ASSERT_TRUE(Write_Layer_Data(ctx, 11, 3, 2, layer).ok);
  const std::string good_data = as_text(test::read_bytes(data));

  ZoneTable zones;
  zones.ZoneCount = 2;
  // Zones count from 1. The two node counts differ widely, so a cut can fall inside a short or a
  // long outline.
  zones.Zones[1].NodeCount = 3;
  zones.Zones[2].NodeCount = 40;
  ASSERT_TRUE(Create_Zone_File(ctx, 111).ok);
  const auto zone_file = Zone_File_Path(ctx.model_base, 111);
  ASSERT_TRUE(Save_Zones(ctx, zones, 3, 2, 111).ok);
  const std::string good_zones = as_text(test::read_bytes(zone_file));

  for (const std::string& bad : damaged_versions(good_data)) {
    // Written anew each round, because the layer write and the normalizing below may change the
    // file.
    test::write_bytes(data, as_bytes(bad));
    // Periods 1 and 3 have records of their own; period 4 has none and is led to another period's
    // data by the map.
    for (int period : {1, 3, 4}) {
      for (int k = 1; k <= 3; ++k) {
        const FileResult r = Read_Layer_Data(ctx, 11, period, k, layer, -1.0f, Report::Quiet);
        if (!r.ok) {
          // A failure must name the file, or the user could not tell which one is damaged.
          EXPECT_NE(r.message.find(data.string()), std::string::npos) << r.message;
        }
        Read_Cell_Value(ctx, 11, period, 3, 2, k, -1.0f, Report::Quiet);
      }
    }
    PeriodChoices choices;
    Load_Period_Map(ctx, 11, choices, Report::Quiet);
    Write_Layer_Data(ctx, 11, 5, 3, layer, Report::Quiet);
    Normalize_Period_Maps(ctx, Report::Quiet);
  }
  for (const std::string& bad : damaged_versions(good_zones)) {
    test::write_bytes(zone_file, as_bytes(bad));
    for (int period : {1, 3}) {
      for (int k = 1; k <= 3; ++k) {
        // A new table for each load, so the count checked below comes from this file and not from
        // an earlier one.
        ZoneTable loaded;
        const ZoneLoadResult r = Load_Zones(ctx, loaded, period, k, 111, true, Report::Quiet);
        EXPECT_GE(loaded.ZoneCount, 0);
        EXPECT_LE(loaded.ZoneCount, 20);
        if (!r.ok) {
          EXPECT_NE(r.message.find(zone_file.string()), std::string::npos) << r.message;
        }
      }
    }
    Save_Zones(ctx, zones, 4, 1, 111, Report::Quiet);
  }
  EXPECT_TRUE(shown.texts().empty());  // quiet: the caller shows them
}

}  // namespace
}  // namespace aq
