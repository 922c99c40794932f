/*
 * Exercises zone polygons and the binary files that hold them: creating, saving, loading,
 * converting and backing up a file, closing a polygon and taking its area. A test fills `table`,
 * Save_Zones writes it for a period and layer, and Load_Zones reads it back into `loaded`. On disk
 * there are an 18-byte magic, 1000 two-byte entries mapping a period to a block number, and blocks
 * with one record per layer, so many tests check or patch raw bytes at computed offsets. Code 112
 * names the package's zone file and code 0 the working copy.
 */
#include "aquon32/core/zones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "aquon32/core/data_type_codes.h"
#include "programs/aquon32/core/model_folder.h"

namespace aq {
namespace {

using test::f32_at;
using test::i16_at;
using test::read_bytes;
using test::set_f32;
using test::set_i16;
using test::write_bytes;

using Nodes = std::initializer_list<std::pair<float, float>>;

// Nodes are stored from index 1, because closing a polygon uses index 0 for a copy of the last
// node. The zone is left open here, and the node list must fit the record, which takes 40.
ZoneRecord zone(Nodes nodes, float value = 0.0f) {
  ZoneRecord z;
  z.Value = value;
  for (const auto& [x, y] : nodes) {
    ++z.NodeCount;
    z.X[z.NodeCount] = x;
    z.Y[z.NodeCount] = y;
  }
  return z;
}

// Offset of a layer's record; blocks and layers count from 1. 2018 is the 18-byte magic plus 1000
// entries of 2 bytes, and a record is 20 bytes plus 20 zones of 390 bytes, 7820 in all. With 3
// layers, block 4 layer 3 starts at 2018 + 11 * 7820 = 88038.
std::size_t record_at(int nlay, int block, int layer) {
  return 2018 + std::size_t(((block - 1) * nlay + layer - 1) * 7820);
}

// A model of 3 layers; the drain package's zone file.
class Zones : public ::testing::Test {
 protected:
  Zones() : ctx(folder.context(4, 4, 3)) {}
  std::filesystem::path file() const { return Zone_File_Path(ctx.model_base, 112); }
  void add(ZoneRecord z) { table.Zones[++table.ZoneCount] = z; }
  ZoneLoadResult load(int period, int layer, bool clear = true) {
    return Load_Zones(ctx, loaded, period, layer, 112, clear);
  }

  test::ModelFolder folder;
  FileContext ctx;
  ZoneTable table;
  ZoneTable loaded;
  test::ShownMessages shown;
};

TEST(ZoneFilePath, NamesTheZoneFileOfACode) {
  const std::filesystem::path base = "/m/Model1";
  EXPECT_EQ(Zone_File_Path(base, 0), std::filesystem::path("/m/Model1.{Z}"));
  EXPECT_EQ(Zone_File_Path(base, 105), std::filesystem::path("/m/Model1.ibz"));
  EXPECT_EQ(Zone_File_Path(base, 5),
            std::filesystem::path("/m/Model1.ibz"));  // a data code: its zones
  EXPECT_EQ(Zone_File_Path(base, 331), std::filesystem::path("/m/Model1.331"));
  EXPECT_EQ(Zone_File_Path(base, 199), std::filesystem::path("/m/Model1.tmp"));
  EXPECT_TRUE(Zone_File_Path(base, 113).empty());
  EXPECT_TRUE(Zone_File_Path(base, 13).empty());  // drain elevations share code 112's zones
}

TEST_F(Zones, NewFileMapsPeriodOneToAnEmptyFirstBlock) {
  ASSERT_TRUE(Create_Zone_File(ctx, 112).ok);
  const auto b = read_bytes(file());
  // The last record ends after the 70-byte head of its twentieth zone, whose nodes are not
  // written: 20 + 19 * 390 + 70 = 7500. The whole file is 25158 bytes.
  ASSERT_EQ(b.size(), record_at(3, 1, 3) + 7500);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 18), "AQUON5000_ZONEFILE");
  EXPECT_EQ(i16_at(b, 18), 1);
  // The entry of period p lies at 18 + 2 * (p - 1) = 16 + 2 * p; 0 means that the period has no
  // block.
  for (int p = 2; p <= 1000; ++p) ASSERT_EQ(i16_at(b, 16 + 2 * p), 0);
  for (int l = 1; l <= 3; ++l) {
    const ZoneLoadResult r = load(1, l);
    EXPECT_TRUE(r.ok && r.found);
    EXPECT_EQ(loaded.ZoneCount, 0);
  }
}

TEST_F(Zones, SavedZonesLoadBackClosed) {
  ASSERT_TRUE(Create_Zone_File(ctx, 112).ok);
  add(zone({{10, 10}, {0, 0}, {10, 0}}, 4.0f));
  table.Zones[1].Params[1] = 0.25f;
  table.Zones[1].Params[3] = 12.5f;
  add(zone({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  ASSERT_TRUE(Save_Zones(ctx, table, 1, 2, 112).ok);

  const ZoneLoadResult r = load(1, 2);
  ASSERT_TRUE(r.ok && r.found) << r.message;
  ASSERT_EQ(loaded.ZoneCount, 2);
  const ZoneRecord& z = loaded.Zones[1];
  EXPECT_EQ(z.NodeCount, 3);
  EXPECT_EQ(z.Value, 4.0f);
  EXPECT_EQ(z.Params[1], 0.25f);
  EXPECT_EQ(z.Params[3], 12.5f);
  // The polygon now starts at (0, 0), the node with the smaller x of the two at y = 0. Node 0
  // repeats the last node and node 4 the first.
  const float nodes[][2] = {{10, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 0}};  // nodes 0..4
  for (int i = 0; i <= 4; ++i) {
    EXPECT_EQ(z.X[i], nodes[i][0]) << i;
    EXPECT_EQ(z.Y[i], nodes[i][1]) << i;
  }
  EXPECT_EQ(z.XMin(), 0.0f);
  EXPECT_EQ(z.YMin(), 0.0f);
  EXPECT_EQ(z.XMax(), 10.0f);
  EXPECT_EQ(z.YMax(), 10.0f);
  EXPECT_EQ(Zone_Area(loaded.Zones[2]), 1.0f);

  // The other layers of the period are untouched.
  EXPECT_EQ((load(1, 1), loaded.ZoneCount), 0);
}

TEST_F(Zones, ANewPeriodTakesTheBlockAfterTheLargest) {
  ASSERT_TRUE(Create_Zone_File(ctx, 112).ok);
  add(zone({{0, 0}, {1, 0}, {1, 1}}));
  ASSERT_TRUE(Save_Zones(ctx, table, 2, 1, 112).ok);
  ASSERT_TRUE(Save_Zones(ctx, table, 3, 1, 112).ok);
  auto b = read_bytes(file());
  ASSERT_EQ(i16_at(b, 18 + 2), 2);
  ASSERT_EQ(i16_at(b, 18 + 4), 3);
  set_i16(b, 18 + 2, 0);  // the index now holds 1 and 3
  write_bytes(file(), b);

  add(zone({{5, 5}, {6, 5}, {6, 6}}));
  ASSERT_TRUE(Save_Zones(ctx, table, 5, 3, 112).ok);
  b = read_bytes(file());
  // The largest entry is 3, so the new block is 4. Counting the used entries would give 3, which
  // belongs to period 3, and the freed block 2 is not reused.
  EXPECT_EQ(i16_at(b, 18 + 8), 4);
  EXPECT_EQ(f32_at(b, record_at(3, 4, 3)), 2.0f);
  // The file ends with the nodes of the second zone: 20 bytes of record head, 390 for the first
  // zone, 70 for the head of the second and 3 nodes of 8 bytes.
  EXPECT_EQ(b.size(), record_at(3, 4, 3) + 20 + 390 + 70 + 24);

  // Layers of the new block that were never saved hold no zones.
  EXPECT_TRUE(load(5, 1).found);
  EXPECT_EQ(loaded.ZoneCount, 0);
  EXPECT_TRUE(load(5, 3).found);
  EXPECT_EQ(loaded.ZoneCount, 2);
}

TEST_F(Zones, SavingFewerZonesLeavesOnlyThose) {
  ASSERT_TRUE(Create_Zone_File(ctx, 112).ok);
  for (int i = 0; i < 5; ++i) add(zone({{float(i), 0}, {float(i) + 1, 0}, {float(i), 1}}, float(i)));
  ASSERT_TRUE(Save_Zones(ctx, table, 1, 1, 112).ok);
  table.ZoneCount = 2;
  ASSERT_TRUE(Save_Zones(ctx, table, 1, 1, 112).ok);
  load(1, 1);
  EXPECT_EQ(loaded.ZoneCount, 2);
  EXPECT_EQ(loaded.Zones[2].Value, 1.0f);
}

TEST_F(Zones, LoadWithoutZonesLeavesOrEmptiesTheTable) {
  loaded.ZoneCount = 1;
  loaded.Zones[1] = zone({{0, 0}, {1, 0}, {1, 1}});
  // A missing file changes nothing, with or without clearing.
  ZoneLoadResult r = load(1, 1, true);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(loaded.ZoneCount, 1);

  ASSERT_TRUE(Create_Zone_File(ctx, 112).ok);
  // A period without a block: the table as it was, or empty when cleared.
  EXPECT_FALSE(load(4, 1, false).found);
  EXPECT_EQ(loaded.ZoneCount, 1);
  EXPECT_FALSE(load(4, 1, true).found);
  EXPECT_EQ(loaded.ZoneCount, 0);
  EXPECT_EQ(loaded.Zones[1].NodeCount, 0);
  EXPECT_EQ(loaded.Zones[1].X[2], 1.0f);  // coordinates are left

  // Zones not allowed: neither routine does anything.
  FileContext off = ctx;
  off.ZonesAllowed = false;
  table.ZoneCount = 1;
  table.Zones[1] = zone({{0, 0}, {1, 0}, {1, 1}});
  const auto before = read_bytes(file());
  // The result is ok although nothing is written, so ok alone does not prove that a file changed.
  EXPECT_TRUE(Save_Zones(off, table, 1, 1, 112).ok);
  EXPECT_EQ(read_bytes(file()), before);
  EXPECT_FALSE(Load_Zones(off, table, 1, 1, 112, true).found);
  EXPECT_EQ(table.ZoneCount, 1);
}

TEST_F(Zones, OlderMagicLoadsAndTakesTheCurrentOneOnSave) {
  ASSERT_TRUE(Create_Zone_File(ctx, 112).ok);
  add(zone({{0, 0}, {2, 0}, {2, 2}}, 9.0f));
  ASSERT_TRUE(Save_Zones(ctx, table, 1, 1, 112).ok);
  auto b = read_bytes(file());
  // Only the magic is swapped: both formats share the same index and records, so the load below
  // needs no conversion.
  std::memcpy(b.data(), "AQUON4000_ZONEFILE", 18);
  write_bytes(file(), b);

  ASSERT_TRUE(load(1, 1).found);
  EXPECT_EQ(loaded.ZoneCount, 1);
  EXPECT_EQ(loaded.Zones[1].Value, 9.0f);
  ASSERT_TRUE(Save_Zones(ctx, loaded, 1, 2, 112).ok);
  b = read_bytes(file());
  EXPECT_EQ(std::string(b.begin(), b.begin() + 18), "AQUON5000_ZONEFILE");
}

TEST(CloseZone, StartsAtTheLowestNodeAndBoxesTheNodes) {
  ZoneRecord z = zone({{3, 1}, {5, 4}, {1, 1}, {0, 3}});
  Close_Zone(z);
  // The lowest y is 1, shared by (3, 1) and (1, 1); the smaller x wins. The order of travel is
  // kept: the nodes turn round to (1, 1), (0, 3), (3, 1), (5, 4), with the last copied to index 0
  // and the first to index 5.
  const float nodes[][2] = {{5, 4}, {1, 1}, {0, 3}, {3, 1}, {5, 4}, {1, 1}};  // nodes 0..5
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(z.X[i], nodes[i][0]) << i;
    EXPECT_EQ(z.Y[i], nodes[i][1]) << i;
  }
  EXPECT_EQ(z.XMin(), 0.0f);
  EXPECT_EQ(z.YMin(), 1.0f);
  EXPECT_EQ(z.XMax(), 5.0f);
  EXPECT_EQ(z.YMax(), 4.0f);

  // Of repeated lowest nodes, the last one starts.
  ZoneRecord twice = zone({{0, 0}, {4, 4}, {0, 0}, {2, 5}});
  Close_Zone(twice);
  EXPECT_EQ(twice.X[2], 2.0f);
  EXPECT_EQ(twice.Y[2], 5.0f);

  ZoneRecord none;
  Close_Zone(none);
  // With no nodes the box stays inside out, minimum above maximum, so it holds no point.
  EXPECT_EQ(none.XMin(), 1e30f);
  EXPECT_EQ(none.YMin(), 1e30f);
  EXPECT_EQ(none.XMax(), -1e30f);
  EXPECT_EQ(none.YMax(), -1e30f);
}

TEST(ZoneArea, IsTheAbsoluteAreaOfThePolygon) {
  // None of these zones was closed, so Zone_Area has to join the last node to the first itself.
  // The two loops of the figure eight run in opposite directions and cancel out, as the absolute
  // value is taken of the sum and not of each loop.
  const struct {
    const char* name;
    ZoneRecord z;
    float area;
  } cases[] = {
      {"unit square anticlockwise", zone({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), 1.0f},
      {"unit square clockwise", zone({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), 1.0f},
      {"figure eight of equal loops", zone({{0, 0}, {1, 1}, {2, 0}, {2, 1}, {1, 0}, {0, 1}}), 0.0f},
      {"triangle", zone({{0, 0}, {4, 0}, {4, 3}}), 6.0f},
      {"no nodes", ZoneRecord{}, 0.0f},
      // At UTM coordinate sizes single-precision products lose the area.
      {"unit square at UTM size", zone({{500000, 5000000}, {500001, 5000000}, {500001, 5000001}, {500000, 5000001}}),
       1.0f},
      {"same square clockwise", zone({{500000, 5000000}, {500000, 5000001}, {500001, 5000001}, {500001, 5000000}}),
       1.0f},
  };
  // Exact comparison is possible because the coordinates are whole numbers below 2^24. Their
  // products are near 2.5e12, where neighbouring floats lie 262144 apart, so the sum needs more
  // precision than float.
  for (const auto& c : cases) EXPECT_EQ(Zone_Area(c.z), c.area) << c.name;
}

// Damaged zone files: a clear message, no crash, nothing read past the
// tables, and the table left as it was.
TEST_F(Zones, DamagedRecordsAreRefusedWithAMessage) {
  ASSERT_TRUE(Create_Zone_File(ctx, 112).ok);
  add(zone({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
  ASSERT_TRUE(Save_Zones(ctx, table, 1, 1, 112).ok);
  const auto good = read_bytes(file());
  const std::size_t rec = record_at(3, 1, 1);

  // `damage` gets the file and the offset of the record to spoil: its zone count is a float at the
  // start, and the first zone's node count a 16-bit number 20 bytes on. `says` is the part of the
  // message that names the reason.
  const struct {
    const char* name;
    void (*damage)(std::vector<std::uint8_t>&, std::size_t);
    const char* says;
  } cases[] = {
      {"25 zones", [](auto& b, std::size_t r) { set_f32(b, r, 25.0f); }, "zone count from 0 to 20"},
      {"negative count", [](auto& b, std::size_t r) { set_f32(b, r, -1.0f); }, "zone count from 0 to 20"},
      {"count not a number", [](auto& b, std::size_t r) { set_f32(b, r, std::nanf("")); }, "zone count"},
      {"57 nodes", [](auto& b, std::size_t r) { set_i16(b, r + 20, 57); }, "node count from 0 to 40"},
      {"negative nodes", [](auto& b, std::size_t r) { set_i16(b, r + 20, -3); }, "node count from 0 to 40"},
      {"cut inside the nodes", [](auto& b, std::size_t r) { b.resize(r + 20 + 70 + 12); }, "is cut short"},
      {"cut inside the count", [](auto& b, std::size_t r) { b.resize(r + 2); }, "zone count"},
      {"cut inside the period table", [](auto& b, std::size_t) { b.resize(600); }, "too short"},
  };
  for (const auto& c : cases) {
    auto b = good;
    c.damage(b, rec);
    write_bytes(file(), b);
    loaded = ZoneTable{};
    loaded.ZoneCount = 1;
    loaded.Zones[1] = zone({{7, 7}, {8, 7}, {8, 8}});
    const ZoneLoadResult r = load(1, 1, false);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_FALSE(r.found) << c.name;
    EXPECT_NE(r.message.find("The zone file " + file().string() + " is damaged"), std::string::npos)
        << r.message;
    EXPECT_NE(r.message.find(c.says), std::string::npos) << c.name << ": " << r.message;
    EXPECT_EQ(loaded.ZoneCount, 1) << c.name;
    EXPECT_EQ(loaded.Zones[1].X[1], 7.0f) << c.name;
    EXPECT_EQ(shown.texts(), std::vector<std::string>{r.message}) << c.name;
    shown.clear();
  }

  // A table that does not fit a record is not saved.
  table.ZoneCount = 21;
  // 21 is one above the 20 zones a record takes; 41 below is one above its 40 nodes.
  EXPECT_FALSE(Save_Zones(ctx, table, 1, 1, 112).ok);
  table.ZoneCount = 1;
  table.Zones[1].NodeCount = 41;
  EXPECT_FALSE(Save_Zones(ctx, table, 1, 1, 112).ok);
}

TEST_F(Zones, FailedSaveIsReportedAndLeavesTheFileAsItWas) {
  ASSERT_TRUE(Create_Zone_File(ctx, 112).ok);
  auto b = read_bytes(file());
  std::memcpy(b.data(), "AQUON4000_ZONEFILE", 18);  // the magic would change too
  write_bytes(file(), b);
  add(zone({{0, 0}, {1, 0}, {1, 1}}));
  // Period 2 gets block 2, which starts past the end of the file.
  FileResult r = test::with_file_size_limit(b.size() + 10, [&] { return Save_Zones(ctx, table, 2, 1, 112); });
  // The file has 25158 bytes, so the limit is 25168, while block 2 starts at 2018 + 3 * 7820 =
  // 25478. The write cannot succeed.
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("Could not write the zone file " + file().string()), std::string::npos)
      << r.message;
  EXPECT_NE(r.message.find("left as it was"), std::string::npos) << r.message;
  EXPECT_EQ(read_bytes(file()), b);
  EXPECT_EQ(shown.texts(), std::vector<std::string>{r.message});

  // A zone file that did not exist before is not left behind in part.
  const auto working_copy = Zone_File_Path(ctx.model_base, 0);
  // 100 bytes do not even hold the index, so the save fails while it is still creating the file.
  r = test::with_file_size_limit(100, [&] { return Save_Zones(ctx, table, 1, 1, 0); });
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(std::filesystem::exists(working_copy));
}

TEST_F(Zones, EntriesOutsideTheIndexMeanNoZones) {
  ASSERT_TRUE(Create_Zone_File(ctx, 112).ok);
  auto b = read_bytes(file());
  set_i16(b, 18 + 2, 30000);
  set_i16(b, 18 + 4, -2);
  write_bytes(file(), b);
  EXPECT_FALSE(load(2, 1).found);
  EXPECT_FALSE(load(3, 1).found);
  add(zone({{0, 0}, {1, 0}, {1, 1}}));
  ASSERT_TRUE(Save_Zones(ctx, table, 2, 1, 112).ok);
  // The entry 30000 is ignored when the largest block is sought: block 1 is the only one in use,
  // so period 2 gets 2.
  EXPECT_EQ(i16_at(read_bytes(file()), 18 + 2), 2);
}

// The oldest layout: a lead-in of 320 bytes, then per layer 20 float flags
// and 20 slots of 328 bytes (node count and value as floats, 40 x, y pairs).
std::vector<std::uint8_t> oldest_file(int layers) {
  // A layer takes 20 * 4 bytes of flags and 20 * 328 bytes of slots, 6640 in all. Slot 2 of layer
  // 1 therefore starts at 320 + 80 + 328 = 728.
  std::vector<std::uint8_t> b(320 + std::size_t(layers) * 6640, 0);
  const auto slot = [&](int layer, int j) {
    return 320 + std::size_t(layer - 1) * 6640 + 80 + std::size_t(j - 1) * 328;
  };
  const auto flag = [&](int layer, int j) {
    return 320 + std::size_t(layer - 1) * 6640 + 4 * std::size_t(j - 1);
  };
  // Layer 1: zones in old slots 2 and 5; slot 3 has data but no flag.
  set_f32(b, flag(1, 2), 1.0f);
  set_f32(b, slot(1, 2), 3.0f);
  set_f32(b, slot(1, 2) + 4, 17.0f);
  const float tri[] = {10, 10, 0, 0, 10, 0};
  for (int i = 0; i < 6; ++i) set_f32(b, slot(1, 2) + 8 + 4 * std::size_t(i), tri[i]);
  set_f32(b, slot(1, 3), 3.0f);
  // A negative flag marks a zone as well as a positive one does.
  set_f32(b, flag(1, 5), -1.0f);
  set_f32(b, slot(1, 5), 4.0f);
  const float sq[] = {0, 0, 1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 8; ++i) set_f32(b, slot(1, 5) + 8 + 4 * std::size_t(i), sq[i]);
  if (layers < 2) return b;
  // Layer 2: one zone.
  set_f32(b, flag(2, 1), 1.0f);
  set_f32(b, slot(2, 1), 3.0f);
  // Doubled coordinates make the triangle four times as large, 200 instead of 50, so the two
  // layers cannot be mistaken for each other.
  for (int i = 0; i < 6; ++i) set_f32(b, slot(2, 1) + 8 + 4 * std::size_t(i), tri[i] * 2);
  return b;
}

TEST_F(Zones, OldestLayoutIsConvertedOnBackup) {
  write_bytes(file(), oldest_file(2));
  ASSERT_TRUE(Backup_Zone_File(ctx, 112).ok);
  const auto work = read_bytes(Zone_File_Path(ctx.model_base, 0));
  EXPECT_EQ(std::string(work.begin(), work.begin() + 18), "AQUON5000_ZONEFILE");
  EXPECT_EQ(read_bytes(file()), work);  // the zone file is converted too

  ASSERT_TRUE(Load_Zones(ctx, loaded, 1, 1, 0, true).found);
  ASSERT_EQ(loaded.ZoneCount, 2);
  // Old slots 2 and 5 are packed into zones 1 and 2; the slots without a flag leave no gap.
  EXPECT_EQ(loaded.Zones[1].NodeCount, 3);
  EXPECT_EQ(loaded.Zones[1].Value, 17.0f);
  EXPECT_EQ(loaded.Zones[1].X[1], 0.0f);  // closed: the lowest node first
  EXPECT_EQ(loaded.Zones[1].X[3], 10.0f);
  EXPECT_EQ(loaded.Zones[1].Y[3], 10.0f);
  EXPECT_EQ(loaded.Zones[1].Params[1], 0.0f);
  EXPECT_EQ(Zone_Area(loaded.Zones[2]), 1.0f);
  ASSERT_TRUE(Load_Zones(ctx, loaded, 1, 2, 0, true).found);
  EXPECT_EQ(loaded.ZoneCount, 1);
  EXPECT_EQ(Zone_Area(loaded.Zones[1]), 200.0f);
  ASSERT_TRUE(Load_Zones(ctx, loaded, 1, 3, 0, true).found);  // not in the old file
  EXPECT_EQ(loaded.ZoneCount, 0);

  // A working copy in the current layout is left alone.
  const auto converted = read_bytes(file());
  EXPECT_TRUE(Convert_Old_Zone_File(file(), Zone_File_Path(ctx.model_base, 0)).ok);
  EXPECT_EQ(read_bytes(file()), converted);
}

TEST_F(Zones, DamagedOldestLayoutIsNotConverted) {
  auto old = oldest_file(1);
  // Offset 728 is the node count of slot 2, whose flag is set, so the conversion does look at it.
  set_f32(old, 320 + 80 + 328, 90.0f);  // old slot 2 claims 90 nodes
  write_bytes(file(), old);
  const FileResult r = Backup_Zone_File(ctx, 112);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("node count from 0 to 40"), std::string::npos) << r.message;
  EXPECT_EQ(read_bytes(file()), old);
}

TEST_F(Zones, BackupCreatesAMissingZoneFile) {
  ASSERT_TRUE(Backup_Zone_File(ctx, 112).ok);
  EXPECT_EQ(read_bytes(file()), read_bytes(Zone_File_Path(ctx.model_base, 0)));
  EXPECT_TRUE(Load_Zones(ctx, loaded, 1, 3, 0, true).found);
  EXPECT_FALSE(Backup_Zone_File(ctx, 113).ok);  // no zone file for that code
}

}  // namespace
}  // namespace aq
