#include "aquon32/core/data_type_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <functional>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <numeric>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/zones.h"
#include "programs/aquon32/core/model_folder.h"

namespace aq {
namespace {

using test::f32_at;
using test::i16_at;
using test::read_bytes;
using test::set_i16;
using test::write_bytes;

// A model of 2 columns, 3 rows and 4 layers.
class DataTypeFile : public ::testing::Test {
 protected:
  DataTypeFile() : ctx(folder.context(2, 3, 4)) {}
  std::filesystem::path path(int code) const { return Data_Type_File_Path(ctx.model_base, code); }
  std::vector<float> layer(float first, float step = 1.0f) const {
    std::vector<float> v(6);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = first + step * float(i);
    return v;
  }
  std::vector<float> read(int code, int period, int layer_no, float def = -1.0f) const {
    std::vector<float> v(6);
    FileResult r = Read_Layer_Data(ctx, code, period, layer_no, v, def);
    EXPECT_TRUE(r.ok) << r.message;
    return v;
  }
  std::vector<float> uniform(float v) const { return std::vector<float>(6, v); }

  test::ModelFolder folder;
  FileContext ctx;
  test::ShownMessages shown;
};

TEST_F(DataTypeFile, NewFileHoldsPeriodOneAsRecordOne) {
  CreateResult r = Create_Data_File(ctx, 8, 7.0f);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.created);
  const auto b = read_bytes(path(8));
  ASSERT_EQ(b.size(), 4096u);
  for (int p = 1; p <= 1000; ++p) ASSERT_EQ(i16_at(b, 2 * (p - 1)), 1) << p;
  EXPECT_EQ(i16_at(b, 2000), 1);
  for (int p = 2; p <= 1000; ++p) ASSERT_EQ(i16_at(b, 2000 + 2 * (p - 1)), 0) << p;
  for (int i = 0; i < 24; ++i) EXPECT_EQ(f32_at(b, 4000 + 4 * i), 7.0f);

  // A second call leaves the file alone.
  write_bytes(path(8), b);
  EXPECT_FALSE(Create_Data_File(ctx, 8, 9.0f).created);
  EXPECT_EQ(read_bytes(path(8)), b);
}

TEST_F(DataTypeFile, WritingAPeriodGivesItARecordOfItsOwn) {
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  FileResult w = Write_Layer_Data(ctx, 8, 5, 2, layer(1.0f));
  ASSERT_TRUE(w.ok) << w.message;

  const auto b = read_bytes(path(8));
  EXPECT_EQ(i16_at(b, 2 * 4), 5);
  EXPECT_EQ(i16_at(b, 2000 + 2 * 4), 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f32_at(b, 4096 + 24 + 4 * i), 1.0f + float(i));

  EXPECT_EQ(read(8, 5, 2), layer(1.0f));
  for (int p : {1, 2, 4, 6, 1000}) EXPECT_EQ(read(8, p, 2), uniform(7.0f)) << p;
  // The layers not written keep the values the period used before.
  for (int k : {1, 3, 4}) EXPECT_EQ(read(8, 5, k), uniform(7.0f)) << k;

  // A second write goes into the same record.
  ASSERT_TRUE(Write_Layer_Data(ctx, 8, 5, 4, layer(20.0f)).ok);
  EXPECT_EQ(read_bytes(path(8)).size(), 4000u + 2 * 96);
  EXPECT_EQ(read(8, 5, 4), layer(20.0f));
  EXPECT_EQ(read(8, 5, 2), layer(1.0f));
}

TEST_F(DataTypeFile, NewRecordCopiesTheRecordThePeriodUsed) {
  ASSERT_TRUE(Create_Data_File(ctx, 11, 0.0f).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 11, 3, 1, layer(-500.0f, 0.0f)).ok);  // wells in layer 1
  ASSERT_TRUE(Write_Layer_Data(ctx, 11, 3, 4, layer(-80.0f, 0.0f)).ok);   // and layer 4
  std::vector<std::int16_t> map = {0, 1, 1, 3, 3, 3};                     // periods 4, 5 use period 3
  std::vector<std::uint8_t> b = read_bytes(path(11));
  for (int p = 4; p <= 5; ++p) set_i16(b, 2 * (p - 1), map[p]);
  write_bytes(path(11), b);

  // Editing layer 2 of period 5 keeps its inherited wells in layers 1 and 4.
  ASSERT_TRUE(Write_Layer_Data(ctx, 11, 5, 2, layer(-1.0f, 0.0f)).ok);
  EXPECT_EQ(read(11, 5, 1), uniform(-500.0f));
  EXPECT_EQ(read(11, 5, 2), uniform(-1.0f));
  EXPECT_EQ(read(11, 5, 4), uniform(-80.0f));
  EXPECT_EQ(read(11, 4, 2), uniform(0.0f));
}

// A period with data of its own that the user set to use an earlier
// period's data shows that data; editing one layer keeps the others as shown,
// not as its old record held them.
TEST_F(DataTypeFile, PeriodUsingAnEarlierPeriodsDataKeepsWhatItShowed) {
  for (int k = 1; k <= 4; ++k) {
    ASSERT_TRUE(Write_Layer_Data(ctx, 11, 4, k, uniform(4.0f)).ok);
    ASSERT_TRUE(Write_Layer_Data(ctx, 11, 5, k, uniform(5.0f)).ok);
  }
  PeriodChoices choices;
  choices.PeriodUse[1] = -1;
  choices.PeriodUse[4] = -1;
  choices.PeriodUse[5] = -2;
  const int wells[] = {11};
  ASSERT_TRUE(Save_Period_Maps(ctx, wells, choices).ok);
  for (int k = 1; k <= 4; ++k) ASSERT_EQ(read(11, 5, k), uniform(4.0f)) << k;

  const auto size = read_bytes(path(11)).size();
  ASSERT_TRUE(Write_Layer_Data(ctx, 11, 5, 2, uniform(-1.0f)).ok);
  for (int k : {1, 3, 4}) EXPECT_EQ(read(11, 5, k), uniform(4.0f)) << k;
  EXPECT_EQ(read(11, 5, 2), uniform(-1.0f));
  EXPECT_EQ(read(11, 4, 2), uniform(4.0f));
  EXPECT_EQ(read_bytes(path(11)).size(), size + 96);  // a new record
  PeriodChoices loaded;
  ASSERT_TRUE(Load_Period_Map(ctx, 11, loaded).ok);
  EXPECT_EQ(loaded.PeriodUse[5], -1);
  EXPECT_EQ(read(11, 6, 1), uniform(4.0f));  // periods after 5 still follow the map
}

TEST_F(DataTypeFile, MissingFileReadsTheDefaultAndIsNotCreated) {
  EXPECT_EQ(read(8, 1, 1, 3.5f), uniform(3.5f));
  EXPECT_FALSE(std::filesystem::exists(path(8)));
  CellResult c = Read_Cell_Value(ctx, 8, 1, 1, 1, 1, 2.5f);
  EXPECT_TRUE(c.ok);
  EXPECT_FALSE(c.found);
  EXPECT_EQ(c.value, 2.5f);
}

TEST_F(DataTypeFile, WriteCreatesAMissingFileWithZeros) {
  ASSERT_TRUE(Write_Layer_Data(ctx, 10, 1, 3, layer(1.0f)).ok);
  EXPECT_EQ(read(10, 1, 3), layer(1.0f));
  EXPECT_EQ(read(10, 1, 1), uniform(0.0f));
  EXPECT_EQ(read_bytes(path(10)).size(), 4096u);
}

TEST_F(DataTypeFile, CellValueIsTheCellOfTheLayerThePeriodUses) {
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 8, 2, 3, layer(10.0f)).ok);
  // Cell (column 2, row 3) is the last of the layer.
  const struct {
    int period, column, row, layer;
    float value;
  } cases[] = {{2, 1, 1, 3, 10.0f}, {2, 2, 1, 3, 11.0f}, {2, 1, 2, 3, 12.0f}, {2, 2, 3, 3, 15.0f},
               {2, 2, 3, 1, 7.0f},  {1, 2, 3, 3, 7.0f},  {9, 2, 3, 3, 7.0f}};
  for (const auto& c : cases) {
    CellResult r = Read_Cell_Value(ctx, 8, c.period, c.column, c.row, c.layer, -1.0f);
    EXPECT_TRUE(r.ok && r.found);
    EXPECT_EQ(r.value, c.value) << c.period << " " << c.column << " " << c.row << " " << c.layer;
  }
}

TEST_F(DataTypeFile, ReservoirNumbersAreAlwaysReadForPeriodOne) {
  ASSERT_TRUE(Write_Layer_Data(ctx, 85, 1, 1, layer(1.0f)).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 85, 3, 1, layer(50.0f)).ok);
  EXPECT_EQ(read(85, 3, 1), layer(1.0f));
  EXPECT_EQ(Read_Cell_Value(ctx, 85, 3, 1, 1, 1, 0.0f).value, 1.0f);
  EXPECT_EQ(read(86, 3, 1, 4.0f), uniform(4.0f));
}

TEST_F(DataTypeFile, SingleLayerCodesHoldOneLayerPerRecord) {
  ASSERT_TRUE(Create_Data_File(ctx, 23, 0.001f).ok);
  EXPECT_EQ(read_bytes(path(23)).size(), 4024u);
  ASSERT_TRUE(Write_Layer_Data(ctx, 23, 2, 1, layer(1.0f)).ok);
  EXPECT_EQ(read_bytes(path(23)).size(), 4048u);
  EXPECT_FALSE(Write_Layer_Data(ctx, 23, 2, 2, layer(1.0f)).ok);

  // While refining, every code is read and written as one layer per record.
  FileContext refining = ctx;
  refining.RefineSingleLayer = true;
  ASSERT_TRUE(Write_Layer_Data(refining, 9, 1, 1, layer(3.0f)).ok);
  EXPECT_EQ(read_bytes(path(9)).size(),
            4000u + 4 * 24);  // created with NLAY layers
  ASSERT_TRUE(Write_Layer_Data(refining, 9, 2, 1, layer(4.0f)).ok);
  std::vector<float> v(6);
  ASSERT_TRUE(Read_Layer_Data(refining, 9, 2, 1, v, 0.0f).ok);
  EXPECT_EQ(v, layer(4.0f));
}

TEST_F(DataTypeFile, NormalizeLetsPeriodsFollowTheLatestPeriodWithItsOwnMap) {
  ASSERT_TRUE(Create_Data_File(ctx, 11, 7.0f).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 11, 5, 2, layer(1.0f)).ok);
  EXPECT_TRUE(Normalize_Period_Maps(ctx).empty());
  const auto b = read_bytes(path(11));
  for (int p = 1; p <= 1000; ++p) ASSERT_EQ(i16_at(b, 2 * (p - 1)), p < 5 ? 1 : 5) << p;
  EXPECT_EQ(read(11, 700, 2), layer(1.0f));
  EXPECT_EQ(read(11, 4, 2), uniform(7.0f));
}

TEST_F(DataTypeFile, TheLastPeriodKeepsItsOwnDataThroughNormalizing) {
  ASSERT_TRUE(Create_Data_File(ctx, 11, 7.0f).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 11, 999, 1, layer(2.0f)).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 11, 1000, 1, layer(3.0f)).ok);
  EXPECT_TRUE(Normalize_Period_Maps(ctx).empty());
  const auto b = read_bytes(path(11));
  EXPECT_EQ(i16_at(b, 2 * 998), 999);
  EXPECT_EQ(i16_at(b, 2 * 999), 1000);
  EXPECT_EQ(read(11, 999, 1), layer(2.0f));
  EXPECT_EQ(read(11, 1000, 1), layer(3.0f));
  EXPECT_EQ(read(11, 998, 1), uniform(7.0f));
}

TEST_F(DataTypeFile, NormalizeDropsLaterPeriodsOfTimeIndependentCodes) {
  ASSERT_TRUE(Create_Data_File(ctx, 3, 100.0f).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 3, 2, 1, layer(1.0f)).ok);
  EXPECT_TRUE(Normalize_Period_Maps(ctx).empty());
  const auto b = read_bytes(path(3));
  EXPECT_EQ(i16_at(b, 2000), 1);
  EXPECT_EQ(i16_at(b, 2002), 0);
  EXPECT_EQ(read(3, 2, 1, -9.0f), uniform(-9.0f));
  EXPECT_EQ(read(3, 1, 1), uniform(100.0f));
}

TEST_F(DataTypeFile, PeriodMapRoundTripsThroughTheEditorsChoices) {
  ASSERT_TRUE(Create_Data_File(ctx, 12, 0.0f).ok);
  ASSERT_TRUE(Create_Data_File(ctx, 13, 0.0f).ok);
  PeriodChoices choices;
  // Marks -1, -2, 0, -1 give the map 1, 1, 1, 4, 4, ...
  choices.PeriodUse[1] = -1;
  choices.PeriodUse[2] = -2;
  choices.PeriodUse[4] = -1;
  const int codes[] = {12, 13};
  ASSERT_TRUE(Save_Period_Maps(ctx, codes, choices).ok);
  for (int code : codes) {
    const auto b = read_bytes(path(code));
    for (int p = 1; p <= 1000; ++p) ASSERT_EQ(i16_at(b, 2 * (p - 1)), p < 4 ? 1 : 4) << p;
    EXPECT_EQ(i16_at(b, 2000), 1);  // record table untouched
  }

  ASSERT_TRUE(Write_Layer_Data(ctx, 12, 4, 1, layer(1.0f)).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 12, 6, 1, layer(1.0f)).ok);
  choices.PeriodUse.fill(0);
  choices.PeriodUse[1] = -1;
  choices.PeriodUse[4] = -1;  // period 6 keeps its record but uses period 4's data
  ASSERT_TRUE(Save_Period_Maps(ctx, codes, choices).ok);
  PeriodChoices loaded;
  ASSERT_TRUE(Load_Period_Map(ctx, 12, loaded).ok);
  const struct {
    int period;
    std::int16_t has, use;
  } expected[] = {{1, -1, -1}, {2, 0, 0}, {4, -1, -1}, {5, 0, 0}, {6, -1, -2}, {1000, 0, 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(loaded.PeriodHasData[e.period], e.has) << e.period;
    EXPECT_EQ(loaded.PeriodUse[e.period], e.use) << e.period;
  }
}

TEST_F(DataTypeFile, CopyPeriodDataCopiesOneLayerOfEveryCodeOfASingleLayerList) {
  const int et[] = {17, 18, 19, 20, 292};
  float v = 1.0f;
  for (int code : et) ASSERT_TRUE(Write_Layer_Data(ctx, code, 1, 1, uniform(v++)).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 292, 1, 2, uniform(9.0f)).ok);
  ASSERT_TRUE(Copy_Period_Data(ctx, et, 1, 3).ok);
  v = 1.0f;
  for (int code : et) {
    const auto b = read_bytes(path(code));
    EXPECT_EQ(i16_at(b, 2000 + 4), 2) << code;  // period 3 has a record of its own
    EXPECT_EQ(read(code, 3, 1), uniform(v++)) << code;
  }
}

TEST_F(DataTypeFile, CopyPeriodDataCopiesEveryLayerAndTheZones) {
  const int wells[] = {11, 299};
  ASSERT_TRUE(Backup_Data_File(ctx, 111, 0.0f).ok);  // the zone working copy
  for (int k = 1; k <= 4; ++k) ASSERT_TRUE(Write_Layer_Data(ctx, 11, 2, k, uniform(float(k))).ok);
  ZoneTable zones;
  zones.ZoneCount = 1;
  zones.Zones[1].NodeCount = 3;
  zones.Zones[1].X = {0, 0, 4, 4};
  zones.Zones[1].Y = {0, 0, 0, 4};
  ASSERT_TRUE(Save_Zones(ctx, zones, 2, 3, 0).ok);

  ASSERT_TRUE(Copy_Period_Data(ctx, wells, 2, 7).ok);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(read(11, 7, k), uniform(float(k)));
  EXPECT_EQ(read(299, 7, 4), uniform(0.0f));
  ZoneTable loaded;
  ZoneLoadResult z = Load_Zones(ctx, loaded, 7, 3, 0, true);
  EXPECT_TRUE(z.ok && z.found);
  EXPECT_EQ(loaded.ZoneCount, 1);
  EXPECT_EQ(Zone_Area(loaded.Zones[1]), 8.0f);
}

TEST_F(DataTypeFile, CopyPeriodDataStopsAtADamagedFileWithOneMessage) {
  const int drains[] = {12, 13};
  ASSERT_TRUE(Create_Data_File(ctx, 12, 1.0f).ok);
  const auto conductances = read_bytes(path(12));
  write_bytes(path(13), std::vector<std::uint8_t>(100, 0));
  const FileResult r = Copy_Period_Data(ctx, drains, 1, 2);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find(path(13).string()), std::string::npos) << r.message;
  EXPECT_EQ(shown.texts(), std::vector<std::string>{r.message});
  EXPECT_EQ(read_bytes(path(13)).size(), 100u);
  // The drain package is not left copied in part.
  EXPECT_EQ(read_bytes(path(12)), conductances);
}

// A new record starts as a copy of the record the period used; when that
// record cannot be read, nothing of the new one stays in the file.
TEST_F(DataTypeFile, NewRecordThatCannotCopyTheOldOneLeavesTheFileAsItWas) {
  ASSERT_TRUE(Create_Data_File(ctx, 11, 7.0f).ok);
  auto cut = read_bytes(path(11));
  cut.resize(4000 + 2 * 24 + 10);  // layer 3 of record 1 is cut short
  write_bytes(path(11), cut);
  const FileResult r = Write_Layer_Data(ctx, 11, 5, 1, layer(1.0f));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("layer 3 of stress period 1 is cut short"), std::string::npos) << r.message;
  EXPECT_EQ(read_bytes(path(11)), cut);
  EXPECT_EQ(shown.texts(), std::vector<std::string>{r.message});
}

// A record of 80 layers of 250000 cells takes 80 MB, so the records of later
// periods lie beyond 2 and 4 GB. The file is sparse: only the written layer
// takes room on the disk.
TEST_F(DataTypeFile, RecordsBeyondFourGigabytesAreReachable) {
  const FileContext big = folder.context(500, 500, 80);
  std::vector<std::uint8_t> header(4000, 0);
  for (int p = 1; p <= 1000; ++p) set_i16(header, 2 * (p - 1), 1);
  set_i16(header, 2000, 1);
  set_i16(header, 2 * 1, 2);          // period 2 uses itself ...
  set_i16(header, 2000 + 2 * 1, 60);  // ... and its data are record 60
  write_bytes(path(8), header);
  // The records before it, never written: the file is sparse.
  const std::uint64_t last_byte = 4000 + 4ull * ((59ull * 80 + 80) * 250000);
  std::filesystem::resize_file(path(8), last_byte);

  std::vector<float> values(250000);
  std::iota(values.begin(), values.end(), 0.0f);
  ASSERT_TRUE(Write_Layer_Data(big, 8, 2, 80, values).ok);
  EXPECT_GT(last_byte, 1ull << 32);
  EXPECT_EQ(std::filesystem::file_size(path(8)), last_byte);

  std::vector<float> back(250000, -1.0f);
  ASSERT_TRUE(Read_Layer_Data(big, 8, 2, 80, back, -1.0f).ok);
  EXPECT_EQ(back, values);
  EXPECT_EQ(Read_Cell_Value(big, 8, 2, 500, 500, 80, -1.0f).value, 249999.0f);
  EXPECT_EQ(Read_Cell_Value(big, 8, 2, 1, 1, 79, -1.0f).value,
            0.0f);  // not written: a hole
}

TEST_F(DataTypeFile, BackupAndRestoreBringTheFileBack) {
  ASSERT_TRUE(Backup_Data_File(ctx, 5, 1.0f).ok);  // creates the file first
  const auto before = read_bytes(path(5));
  EXPECT_EQ(read_bytes(ctx.model_base.string() + ".T5"), before);
  ASSERT_TRUE(Write_Layer_Data(ctx, 5, 1, 2, uniform(0.0f)).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 5, 4, 2, uniform(0.0f)).ok);
  ASSERT_TRUE(Restore_Data_File(ctx, 5).ok);
  EXPECT_EQ(read_bytes(path(5)), before);
  EXPECT_FALSE(std::filesystem::exists(ctx.model_base.string() + ".T5"));
  EXPECT_TRUE(Restore_Data_File(ctx, 5).ok);  // no backup: nothing to do
}

TEST_F(DataTypeFile, BoundaryLayersHaveAnInactiveBorder) {
  std::vector<float> ib = {1, -1, 0, 1, 1, 2};
  ASSERT_TRUE(Write_Layer_Data(ctx, 5, 1, 2, ib).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 5, 3, 2, uniform(9.0f)).ok);

  BoundaryLayers shown = Load_Boundary_Layers(ctx, 2, 8, true, true);
  ASSERT_EQ(shown.LayerIbound.size(), 5u * 4u);
  for (int r = 0; r <= 4; ++r) {
    for (int c = 0; c <= 3; ++c) {
      const bool inside = r >= 1 && r <= 3 && c >= 1 && c <= 2;
      EXPECT_EQ(shown.ibound(r, c), inside ? ib[std::size_t((r - 1) * 2 + c - 1)] : 0.0f) << r << "," << c;
      // No ICBUND file: active everywhere inside.
      EXPECT_EQ(shown.icbund(r, c), inside ? 1.0f : 0.0f);
    }
  }
  // Not shown: all active, unless it is the data being edited.
  BoundaryLayers hidden = Load_Boundary_Layers(ctx, 2, 8, false, false);
  EXPECT_EQ(hidden.ibound(1, 2), 1.0f);
  EXPECT_EQ(hidden.ibound(0, 2), 0.0f);
  EXPECT_EQ(Load_Boundary_Layers(ctx, 2, 5, false, false).ibound(1, 2), -1.0f);
}

// Damaged files: a clear message, the default values, no crash, and a write
// that changes nothing.
TEST_F(DataTypeFile, DamagedFilesAreReportedAndNeverWrittenInto) {
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  const auto good = read_bytes(path(8));

  auto cut = good;
  cut.resize(1500);
  write_bytes(path(8), cut);
  std::vector<float> v(6);
  FileResult r = Read_Layer_Data(ctx, 8, 1, 1, v, 2.0f);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("is damaged"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find(path(8).string()), std::string::npos) << r.message;
  EXPECT_EQ(v, uniform(2.0f));
  EXPECT_FALSE(Read_Cell_Value(ctx, 8, 1, 1, 1, 1, 0.0f).ok);
  EXPECT_FALSE(Write_Layer_Data(ctx, 8, 1, 1, layer(1.0f)).ok);
  EXPECT_EQ(read_bytes(path(8)), cut);
  const auto problems = Normalize_Period_Maps(ctx);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(read_bytes(path(8)), cut);
  // The temporal-data editor shows no choices of a damaged file and writes
  // none into it.
  PeriodChoices choices;
  choices.PeriodUse[3] = -1;
  EXPECT_FALSE(Load_Period_Map(ctx, 8, choices).ok);
  EXPECT_EQ(choices.PeriodUse[3], 0);
  const int codes[] = {8};
  choices.PeriodUse[2] = -1;
  EXPECT_FALSE(Save_Period_Maps(ctx, codes, choices).ok);
  EXPECT_EQ(read_bytes(path(8)), cut);
  // Each failure was shown once, in the words returned.
  const auto texts = shown.texts();
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], r.message);
  EXPECT_EQ(texts[3], problems[0]);
  shown.clear();

  // A layer that ends inside the file was cut short.
  cut = good;
  cut.resize(4000 + 24 + 10);
  write_bytes(path(8), cut);
  r = Read_Layer_Data(ctx, 8, 1, 2, v, 2.0f);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("layer 2 of stress period 1 is cut short"), std::string::npos) << r.message;
  // So is the whole file: the size shows bytes lost, wherever they were.
  r = Read_Layer_Data(ctx, 8, 1, 4, v, 2.0f);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("is not its period tables and whole layers"), std::string::npos) << r.message;
  // The program writes every record whole: a file that ends before the
  // last layer of its records lost layers, wherever they were.
  cut.resize(4000 + 24);
  write_bytes(path(8), cut);
  r = Read_Layer_Data(ctx, 8, 1, 4, v, 2.0f);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "The data file " + path(8).string() +
                           " is damaged: it holds 4024 bytes, where its period tables and its 1 record of 4 layers "
                           "of 2 x 3 values take 4096 bytes.");
  EXPECT_EQ(v, uniform(2.0f));
}

// A file one or more layers longer or shorter than its record table calls
// for is named when the model opens (where the period maps are put in
// order) and at every read, and left as it is. A file longer by whole
// records is sound: a record that no period uses any more stays in it.
TEST_F(DataTypeFile, AFileLayersLongerOrShorterThanItsRecordsIsNamed) {
  ASSERT_TRUE(Create_Data_File(ctx, 11, 7.0f).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 11, 3, 2, layer(3.0f)).ok);  // record 2
  ASSERT_TRUE(Normalize_Period_Maps(ctx, Report::Quiet).empty());
  const auto good = read_bytes(path(11));
  ASSERT_EQ(good.size(), 4000u + 2 * 4 * 24);
  const std::string name = "The data file " + path(11).string() + " is damaged: ";
  const struct {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    std::string said;  // empty: sound
  } cases[] = {
      {"a layer cut off", [](auto& b) { b.resize(b.size() - 24); },
       "it holds 4168 bytes, where its period tables and its 2 records of 4 layers of 2 x 3 values take 4192 "
       "bytes."},
      {"a layer taken out of the middle", [](auto& b) { b.erase(b.begin() + 4000 + 24, b.begin() + 4000 + 48); },
       "it holds 4168 bytes, where its period tables and its 2 records of 4 layers of 2 x 3 values take 4192 "
       "bytes."},
      {"a layer put in", [](auto& b) { b.insert(b.begin() + 4000, 24, std::uint8_t{0}); },
       "its size of 4216 bytes is not its period tables and whole records of 4 layers of 2 x 3 values."},
      {"three layers put in", [](auto& b) { b.insert(b.end(), 72, std::uint8_t{0}); },
       "its size of 4264 bytes is not its period tables and whole records of 4 layers of 2 x 3 values."},
      {"a whole record more", [](auto& b) { b.insert(b.end(), 96, std::uint8_t{0}); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = good;
    c.damage(bytes);
    write_bytes(path(11), bytes);
    shown.clear();
    const std::vector<std::string> problems = Normalize_Period_Maps(ctx, Report::Quiet);
    std::vector<float> v(6);
    const FileResult r = Read_Layer_Data(ctx, 11, 3, 2, v, 2.0f, Report::Quiet);
    if (c.said.empty()) {
      EXPECT_TRUE(problems.empty());
      EXPECT_TRUE(r.ok) << r.message;
      EXPECT_EQ(v, layer(3.0f));
    } else {
      EXPECT_EQ(problems, std::vector<std::string>{name + c.said});
      EXPECT_EQ(r.message, name + c.said);
      EXPECT_EQ(v, uniform(2.0f));
    }
    EXPECT_EQ(read_bytes(path(11)), bytes);
  }
}

// Bytes put in among the values shift every later layer: a file whose size
// is not its tables and whole layers, or a layer that holds a value that is
// no finite number, is named as damaged when it is read.
TEST_F(DataTypeFile, AFileWithBytesPutInOrValuesThatAreNotFiniteIsNamedAsDamaged) {
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  for (int k = 1; k <= 4; ++k) ASSERT_TRUE(Write_Layer_Data(ctx, 8, 1, k, layer(float(k))).ok);
  const auto good = read_bytes(path(8));
  auto inserted = good;
  inserted.insert(inserted.begin() + 4000 + 24 + 8, 12, std::uint8_t{0xFF});
  write_bytes(path(8), inserted);
  const std::string misfit = "The data file " + path(8).string() + " is damaged: its size of " +
                             std::to_string(inserted.size()) +
                             " bytes is not its period tables and whole layers of 2 x 3 values.";
  std::vector<float> v(6);
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    const FileResult r = Read_Layer_Data(ctx, 8, 1, k, v, 2.0f, Report::Quiet);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, misfit);
    EXPECT_EQ(v, uniform(2.0f));  // never the values read shifted
  }
  const CellResult cell = Read_Cell_Value(ctx, 8, 1, 1, 1, 4, 0.0f, Report::Quiet);
  EXPECT_FALSE(cell.ok);
  EXPECT_EQ(cell.message, misfit);
  DataTypeReader reader(ctx, 8);
  EXPECT_EQ(reader.read_layer(1, 3, v, 2.0f).message, misfit);
  EXPECT_EQ(v, uniform(2.0f));

  const float not_finite[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
  for (float bad : not_finite) {
    SCOPED_TRACE(bad);
    auto damaged = good;
    test::set_f32(damaged, 4000 + 24 + 4 * 3, bad);  // layer 2, row 2, column 2
    write_bytes(path(8), damaged);
    const FileResult r = Read_Layer_Data(ctx, 8, 1, 2, v, 2.0f, Report::Quiet);
    EXPECT_EQ(r.message, "The data file " + path(8).string() +
                             " is damaged: layer 2 of stress period 1 holds a value that is not a finite number at "
                             "row 2, column 2.");
    EXPECT_EQ(v, uniform(2.0f));  // neither the value that is no number nor the layer around it
    v.assign(6, 0.0f);
    EXPECT_EQ(DataTypeReader(ctx, 8).read_layer(1, 2, v, 2.0f).ok, false);
    EXPECT_EQ(v, uniform(2.0f));
    EXPECT_FALSE(Read_Cell_Value(ctx, 8, 1, 2, 2, 2, 0.0f, Report::Quiet).ok);
    EXPECT_TRUE(Read_Cell_Value(ctx, 8, 1, 1, 2, 2, 0.0f, Report::Quiet).ok);
    EXPECT_EQ(read(8, 1, 3), layer(3.0f));
  }
}

// No writer puts a period outside 1..1000 into the period map, a record
// outside 0..1000 into the record table, or a record number before the
// record: such an entry is damage, named like every other, and the period
// reads the default values, as does a period without data of a file with
// bytes put in. A record entry of 0 is a period without data of its own.
TEST_F(DataTypeFile, EntriesOutsideTheTablesOrPastTheEndNameTheFileAsDamaged) {
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 8, 7, 1, layer(1.0f)).ok);  // period 7: record 2
  const auto good = read_bytes(path(8));
  const std::string named = "The data file " + path(8).string() + " is damaged: ";
  struct Case {
    const char* what;
    std::size_t at;
    std::int16_t entry;
    int period;
    std::string detail;
  };
  const Case cases[] = {
      {"map entry 0", 2 * 1, 0, 2, "its period map gives stress period 2 the data of stress period 0."},
      {"map entry beyond", 2 * 1, 3000, 2, "its period map gives stress period 2 the data of stress period 3000."},
      {"map entry negative", 2 * 2, -4, 3, "its period map gives stress period 3 the data of stress period -4."},
      {"record beyond", 2000, 32000, 1, "its record table gives stress period 1 the record 32000."},
      {"record negative", 2000 + 2 * 6, -7, 7, "its record table gives stress period 7 the record -7."},
      {"record past the end", 2000 + 2 * 6, 3, 7, "the record 3 of stress period 7 lies past its end."},
  };
  std::vector<float> v(6);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = good;
    set_i16(b, c.at, c.entry);
    write_bytes(path(8), b);
    FileResult r = Read_Layer_Data(ctx, 8, c.period, 1, v, -1.0f, Report::Quiet);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, named + c.detail);
    EXPECT_EQ(v, uniform(-1.0f));
    const CellResult cell = Read_Cell_Value(ctx, 8, c.period, 1, 1, 1, -1.0f, Report::Quiet);
    EXPECT_FALSE(cell.ok);
    EXPECT_EQ(cell.message, named + c.detail);
    EXPECT_EQ(cell.value, -1.0f);
    DataTypeReader reader(ctx, 8);
    EXPECT_EQ(reader.read_layer(c.period, 1, v, -1.0f).message, named + c.detail);
    // The other periods read as before; but a record table that names a
    // record past the end of the file calls for more than the file holds.
    if (c.entry != 3) {
      EXPECT_EQ(read(8, c.period == 1 ? 7 : 1, 1), c.period == 1 ? layer(1.0f) : uniform(7.0f));
    } else {
      EXPECT_EQ(Read_Layer_Data(ctx, 8, 1, 1, v, -1.0f, Report::Quiet).message,
                named + "it holds 4192 bytes, where its period tables and its 3 records of 4 layers of 2 x 3 values "
                        "take 4288 bytes.");
    }
  }

  // A period without data of its own reads the default; with bytes put in
  // among the values the file is named as damaged there too.
  auto b = good;
  set_i16(b, 2000 + 2 * 6, 0);
  write_bytes(path(8), b);
  EXPECT_EQ(read(8, 7, 1, -1.0f), uniform(-1.0f));
  b.insert(b.begin() + 4000 + 8, 4, std::uint8_t{0});
  write_bytes(path(8), b);
  FileResult r = Read_Layer_Data(ctx, 8, 7, 1, v, -1.0f, Report::Quiet);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find(named + "its size of " + std::to_string(b.size()) + " bytes"), std::string::npos)
      << r.message;
  EXPECT_EQ(v, uniform(-1.0f));

  // Writing such a period gives it a new record right after the last one.
  b = good;
  set_i16(b, 2000 + 2 * 5, -7);  // period 6 has record -7
  write_bytes(path(8), b);
  ASSERT_TRUE(Write_Layer_Data(ctx, 8, 6, 1, layer(2.0f)).ok);
  b = read_bytes(path(8));
  EXPECT_EQ(i16_at(b, 2000 + 2 * 5), 3);
  EXPECT_EQ(read(8, 6, 1), layer(2.0f));
}

TEST_F(DataTypeFile, FailedWriteIsReportedAndLeavesTheFileAsItWas) {
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  const auto before = read_bytes(path(8));
  // The file may not grow: the first layer of the new record of period 3 is
  // written in part, then the write fails.
  const FileResult r = test::with_file_size_limit(
      before.size() + 4, [&] { return Write_Layer_Data(ctx, 8, 3, 2, layer(1.0f)); });
  const CreateResult c = test::with_file_size_limit(4010, [&] { return Create_Data_File(ctx, 9, 1.0f); });

  EXPECT_FALSE(r.ok);
  EXPECT_EQ(shown.texts().size(), 2u);
  EXPECT_NE(r.message.find("Could not write the data file"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("left as it was"), std::string::npos) << r.message;
  EXPECT_EQ(read_bytes(path(8)), before);
  EXPECT_FALSE(c.ok);
  EXPECT_FALSE(std::filesystem::exists(path(9)));
  EXPECT_FALSE(std::filesystem::exists(path(9).string() + ".new~"));
}

TEST_F(DataTypeFile, AFailedUndoSaysTheFileMayBeDamagedAndKeepsItsEarlierContent) {
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  const auto before = read_bytes(path(8));
  // Period 3 gets a record of its own: its layers past the end, then its
  // two entries. Counted once, then the device fails from the last write
  // (the second entry) on, the undo's writes too.
  int writes = 0;
  BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return ++writes, 0; });
  ASSERT_TRUE(Write_Layer_Data(ctx, 8, 3, 2, layer(1.0f)).ok);
  const int all = writes;
  ASSERT_GE(all, 3);
  write_bytes(path(8), before);
  writes = 0;
  BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return ++writes >= all ? EIO : 0; });
  const FileResult r = Write_Layer_Data(ctx, 8, 3, 2, layer(1.0f));
  BinaryFile::set_write_fault({});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message.find("left as it was"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find("the file may be damaged"), std::string::npos) << r.message;
  EXPECT_NE(r.message.find(Undo_Copy_Path(path(8)).string()), std::string::npos) << r.message;
  EXPECT_NE(read_bytes(path(8)), before) << "the file is part old, part new";
  EXPECT_EQ(read_bytes(Undo_Copy_Path(path(8))), before) << "nothing is lost";

  // An undo that works leaves no copy behind and says so.
  std::filesystem::remove(Undo_Copy_Path(path(8)));
  write_bytes(path(8), before);
  writes = 0;
  BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return ++writes == all ? EIO : 0; });
  const FileResult undone = Write_Layer_Data(ctx, 8, 3, 2, layer(1.0f));
  BinaryFile::set_write_fault({});
  EXPECT_NE(undone.message.find("left as it was"), std::string::npos) << undone.message;
  EXPECT_EQ(read_bytes(path(8)), before);
  EXPECT_FALSE(std::filesystem::exists(Undo_Copy_Path(path(8))));
}

// A program ended in the middle of writing a layer in place leaves it part
// new, part old; the old bytes kept beside the file put it back at the next
// use, with a message. While the writing program runs (it holds the file
// locked) nothing is put back.
TEST_F(DataTypeFile, ALayerWriteCutShortByTheEndOfTheProgramIsPutBack) {
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 8, 1, 2, layer(1.0f)).ok);
  const auto before = read_bytes(path(8));
  const std::int64_t layer_two = kDataHeaderBytes + 24;
  const std::vector<float> fresh = layer(50.0f);
  const pid_t child = ::fork();
  if (child == 0) {
    // The program ends half way through the layer's bytes (the file is
    // little-endian, as this machine).
    BinaryFile::set_write_fault([&](std::int64_t offset, std::size_t n) {
      if (offset == layer_two) {
        const int raw = ::open(path(8).c_str(), O_WRONLY);
        const bool cut = ::pwrite(raw, fresh.data(), n / 2, offset) == ssize_t(n / 2);
        ::_exit(cut ? 0 : 2);
      }
      return 0;
    });
    Write_Layer_Data(ctx, 8, 1, 2, fresh, Report::Quiet);
    ::_exit(1);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write was cut short";
  ASSERT_NE(read_bytes(path(8)), before);
  const std::filesystem::path journal = Journal_Path(path(8));
  ASSERT_TRUE(std::filesystem::exists(journal));
  {
    const int held = ::open(path(8).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::vector<float> v(6);
    Read_Layer_Data(ctx, 8, 1, 2, v, -1.0f);
    ::close(held);
    EXPECT_NE(read_bytes(path(8)), before) << "a write still going on is left alone";
    EXPECT_TRUE(shown.texts().empty());
  }
  EXPECT_EQ(read(8, 1, 2), layer(1.0f));
  EXPECT_EQ(read_bytes(path(8)), before);
  EXPECT_FALSE(std::filesystem::exists(journal));
  ASSERT_EQ(shown.texts().size(), 1u);
  EXPECT_EQ(shown.texts()[0], "The file " + path(8).string() +
                                  " was being written when the program ended; its content from before that "
                                  "write has been put back.");
  // A write that completes leaves no journal.
  ASSERT_TRUE(Write_Layer_Data(ctx, 8, 1, 2, layer(60.0f)).ok);
  EXPECT_EQ(read(8, 1, 2), layer(60.0f));
  EXPECT_FALSE(std::filesystem::exists(journal));
}

// A write over many blocks that changes some of them and runs past the
// file's end: the file ends as written; a failure at any of its writes, or
// the end of the program there, leaves or puts back the old file whole.
TEST_F(DataTypeFile, AWriteChangingSomeBlocksOfAManyBlockRegionIsUndoneAtEveryWrite) {
  const std::filesystem::path file = folder.dir() / "blocks.bin";
  std::vector<std::uint8_t> old_bytes(600000);
  for (std::size_t i = 0; i < old_bytes.size(); ++i) old_bytes[i] = std::uint8_t(i * 7 + 3);
  write_bytes(file, old_bytes);
  // From offset 1000: a byte changed in the first block, a run across
  // block borders (and the 256 KB one of the reads), the last old byte, and
  // 3000 bytes past the end.
  const std::int64_t offset = 1000;
  std::vector<std::uint8_t> written(old_bytes.begin() + offset, old_bytes.end());
  written.resize(written.size() + 3000, 0xAB);
  written[5] ^= 1;
  for (std::size_t i = 260000; i < 265000; ++i) written[i] ^= 0x5A;
  written[old_bytes.size() - offset - 1] ^= 0xFF;
  std::vector<std::uint8_t> expected = old_bytes;
  expected.resize(std::size_t(offset) + written.size());
  std::copy(written.begin(), written.end(), expected.begin() + offset);

  const auto write_all = [&] {
    BinaryFile f;
    if (!f.open_update(file, false)) return false;
    UndoableWrites writes(f, Journal_Path(file));
    if (!writes.write(offset, written.data(), written.size())) return writes.rollback(), false;
    return writes.commit();
  };
  int count = 0;
  BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return ++count, 0; });
  ASSERT_TRUE(write_all());
  BinaryFile::set_write_fault({});
  EXPECT_EQ(read_bytes(file), expected);
  EXPECT_FALSE(std::filesystem::exists(Journal_Path(file)));
  ASSERT_GE(count, 3);
  ASSERT_LT(count, 10) << "the blocks that stay as they were are not written again";

  for (int k = 1; k <= count; ++k) {
    SCOPED_TRACE("write " + std::to_string(k));
    write_bytes(file, old_bytes);
    int n = 0;
    BinaryFile::set_write_fault([&](std::int64_t, std::size_t) { return ++n == k ? EIO : 0; });
    EXPECT_FALSE(write_all());
    BinaryFile::set_write_fault({});
    EXPECT_EQ(read_bytes(file), old_bytes);

    ASSERT_TRUE(test::ended_at_binary_write(k, write_all));
    Restore_Interrupted_Write(file);
    EXPECT_EQ(read_bytes(file), old_bytes);
    EXPECT_FALSE(std::filesystem::exists(Journal_Path(file)));
  }
}

TEST_F(DataTypeFile, LeftoverTemporaryFilesOfOurOwnGoAtTheNextWrite) {
  const std::filesystem::path dir = ctx.model_base.parent_path();
  const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(5);
  struct Case {
    const char* name;
    bool old;
    bool kept;
  } cases[] = {
      {"model.aq5.tmp~", true, false},   // a model file write killed half way
      {"model.hk.new~", true, false},    // a data file made half way
      {"model.l.tmp~", false, true},     // a write going on right now
      {"notes.tmp", true, true},         // not ours
      {"model.tmp~keep", true, true},
  };
  for (const Case& c : cases) {
    write_bytes(dir / c.name, {1, 2, 3});
    if (c.old) std::filesystem::last_write_time(dir / c.name, old_time);
  }
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir / c.name), c.kept) << c.name;
  // Any write that goes through a temporary file sweeps, the side files' too.
  write_bytes(dir / "model.aq5.tmp~", {1});
  std::filesystem::last_write_time(dir / "model.aq5.tmp~", old_time);
  EXPECT_EQ(Replace_File(dir / "model.TRN", "1"), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "model.aq5.tmp~"));
}

// Grid refinement reads the file being carried over from its scratch copy
// (code 199) and the old tops from theirs (code 200).
TEST_F(DataTypeFile, RefinementScratchCopiesReadLikeTheirDataFiles) {
  ASSERT_TRUE(Create_Data_File(ctx, 8, 7.0f).ok);
  ASSERT_TRUE(Write_Layer_Data(ctx, 8, 4, 3, layer(1.0f)).ok);
  for (int scratch : {199, 200}) {
    std::filesystem::copy_file(path(8), path(scratch));
    EXPECT_EQ(read(scratch, 4, 3), layer(1.0f)) << scratch;
    EXPECT_EQ(read(scratch, 2, 3), uniform(7.0f)) << scratch;
  }
  // They are no model data: opening a model leaves them alone.
  const auto before = read_bytes(path(199));
  EXPECT_TRUE(Normalize_Period_Maps(ctx).empty());
  EXPECT_EQ(read_bytes(path(199)), before);
}

TEST_F(DataTypeFile, CallerFaultsAreRefusedBeforeTheFile) {
  std::vector<float> v(6);
  std::vector<float> wrong(5);
  EXPECT_FALSE(Read_Layer_Data(ctx, 8, 0, 1, v, 0.0f).ok);
  EXPECT_FALSE(Read_Layer_Data(ctx, 8, 1001, 1, v, 0.0f).ok);
  EXPECT_FALSE(Read_Layer_Data(ctx, 8, 1, 5, v, 0.0f).ok);
  EXPECT_FALSE(Write_Layer_Data(ctx, 8, 1, 1, wrong).ok);
  EXPECT_FALSE(Write_Layer_Data(ctx, 35, 1, 1, v).ok);   // no extension
  EXPECT_FALSE(Write_Layer_Data(ctx, 105, 1, 1, v).ok);  // a zone file
  EXPECT_FALSE(Read_Cell_Value(ctx, 8, 1, 3, 1, 1, 0.0f).ok);
  EXPECT_TRUE(std::filesystem::is_empty(folder.dir()));
}

}  // namespace
}  // namespace aq
