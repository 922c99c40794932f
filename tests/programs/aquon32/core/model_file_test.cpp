/*
 * Pins down the text format of a model file: which sections and keys it has, how values are
 * written, and how missing, odd or out-of-range values are read back. The key table drives many of
 * the tests, which loop over it to fill settings, drop single lines or compare defaults. Most
 * tests share a fixture that logs message boxes and owns one file path in a temporary folder. They
 * put bytes or settings into that file, then read it into settings already filled with unusual
 * values, so a setting the reader skips stands out. The last tests cover the global model and
 * grid, writes of one key or section, and saves that fail.
 */
#include "aquon32/core/model_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/scripted_ui.h"
#include "platform/text_case.h"
#include "programs/platform/temp_folder.h"

namespace {

using aq::ModelFileKey;
using aq::ModelSettings;

// The lines of a file split at CR LF.
std::vector<std::string> Lines(const std::string& bytes) {
  // A final CR LF adds no empty last string: the loop ends once pos reaches the size. Text after
  // the last break still counts as a line.
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) end = bytes.size();
    out.push_back(bytes.substr(pos, end - pos));
    // When no break was found, this puts pos two past the size, which also ends the loop.
    pos = end + 2;
  }
  return out;
}

// Drops one key's line from one section and keeps everything else, headers included. Section and
// key must be spelled exactly as in the file, which holds for files the writer created from the
// table.
std::string Without_Line(const std::string& bytes, const std::string& section,
                         const std::string& key) {
  std::string out, current;
  for (const std::string& line : Lines(bytes)) {
    // Header lines only set the current section: "[SIP1]" has 6 characters, and the 4 from index 1
    // give "SIP1". The "=" in the search text keeps a key from matching a longer one that starts
    // with the same letters.
    if (!line.empty() && line.front() == '[') current = line.substr(1, line.size() - 2);
    else if (current == section && line.rfind(key + "=", 0) == 0) continue;
    out += line + "\r\n";
  }
  return out;
}

// A value for every setting that differs from its default and from every
// value the reader's rules change (0, 2), so that a stale or defaulted
// setting shows.
ModelSettings Distinct_Settings() {
  // Starting from the defaults gives a sensible value to anything the key table does not reach.
  ModelSettings s = aq::Model_File_Defaults();
  int n = 0;
  for (const ModelFileKey& key : aq::Model_File_Keys()) {
    ++n;
    // Field_Of gives a variant holding a pointer into s, so the visitor writes straight into the
    // setting. An alternative that is none of the four types below matches no branch and changes
    // nothing.
    std::visit(
        [&](auto p) {
          using T = std::remove_pointer_t<decltype(p)>;
          if constexpr (std::is_same_v<T, std::string>) {
            *p = "text " + std::to_string(n);
            // The description lives in a fixed field of 132 characters. Without the same padding
            // here, the text read back would be longer than this one and the settings would
            // compare unequal.
            if (key.key == "DESCRIPTION") *p = aq::Fixed_Description(*p);
          } else if constexpr (std::is_same_v<T, float>) {
            *p = 3.25f + static_cast<float>(n);
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            *p = 70000 + n;
          } else if constexpr (std::is_same_v<T, std::int16_t>) {
            *p = static_cast<std::int16_t>(5000 + n);
          }
        },
        key.Field_Of(s));
  }
  s.GRIDPOSITION.MOVED = -1;  // the reader always sets it
  // The numbers from the loop lie far above the 2000 columns the reader accepts. It would put the
  // default grid size back, and the round trip would fail.
  s.Record.NCOL = 40;          // a grid a model can hold
  s.Record.NROW = 50;
  s.Record.NLAY = 7;
  // These three cells hold 2 in the defaults as well, so for them a stale value and a default look
  // the same.
  for (auto [i, j] : {std::pair{7, 10}, {8, 4}, {15, 15}}) s.Record.MenuState(i, j) = 2;
  return s;
}

// The lines of one section (header matched without regard to case).
std::vector<std::string> Section_Lines(const std::string& bytes, const std::string& section) {
  // Gives the lines below the matching header, without the header itself. Lines before the first
  // header are left out, and a section that occurred twice would have its lines joined.
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& line : Lines(bytes)) {
    if (!line.empty() && line.front() == '[') in = platform::equal_ignoring_case(line, "[" + section + "]");
    else if (in) out.push_back(line);
  }
  return out;
}

// Gives each test a scripted user interface, so message boxes are logged and can be checked, and a
// file path in a temporary folder. The file does not exist until the test creates it.
class ModelFileTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_ui(&ui); }
  // The platform holds a plain pointer to the ui member, which dies with the fixture, so the
  // pointer must be cleared first.
  void TearDown() override { platform::set_ui(nullptr); }

  platform::ScriptedUi ui;
  TempFolder folder;
  // Built from folder, so it has to be declared after it: members are initialised in the order of
  // their declaration.
  std::filesystem::path ini = folder / "model.aq5";

  // Starts from settings unlike the defaults, so the result tells apart a value read, a default
  // put in and a setting left alone. The caller passes result only when it needs the outcome or
  // the list of bad keys.
  ModelSettings Read(bool checkVersion = false, aq::ModelFileReadResult* result = nullptr) {
    ModelSettings s = Distinct_Settings();
    auto r = aq::Read_Model_File(s, ini, checkVersion);
    if (result) *result = r;
    return s;
  }
  // The whole-file write, then the keys only their dialogs write.
  void Write_Full(ModelSettings& s) {
    // A failed ASSERT leaves only this helper and the calling test runs on. The settings are
    // passed by non-const reference because a whole write may change them, as the Water Budget and
    // MOVED tests show.
    ASSERT_TRUE(aq::Write_Model_File(s, ini));
    for (const ModelFileKey& k : aq::Model_File_Keys())
      if (!k.written) {
        // Without these extra writes the keys would be missing from the file and read as defaults,
        // and a comparison of all settings would fail.
        ASSERT_TRUE(aq::Write_Model_Key(s, k.section, k.key, ini));
      }
  }
  std::string Value(const std::string& section, const std::string& key) {
    // The fallback text lets a test tell a key that is absent from one that is there with an empty
    // value.
    return platform::Profile_Get_String(section, key, "<missing>", 4096, ini);
  }
};

// ---------------------------------------------------------------- the table

TEST(ModelFileKeys, SectionsAndKeyCountsFollowTheWholeFileOrder) {
  // Written keys only, in file order. The counts add up to 524 keys in 33 sections, the numbers
  // the line counts further down rely on; MENUSTATE alone has 15 by 15 cells, 225 keys.
  const std::vector<std::pair<std::string, int>> expected = {
      {"VERSION", 1}, {"INFO", 1}, {"OPTIONS", 9}, {"DIMENSION", 7}, {"GRIDPOSITION", 5},
      {"COLOR", 22}, {"GRID_APPEARANCE", 21}, {"CONTOURS", 6}, {"DXF_MAPS", 48},
      {"GeoReference", 10}, {"WETDRY", 3}, {"DENSITY", 1}, {"MT3DADV1", 16}, {"MTRCT2", 2},
      {"MT3DMSADV1", 15}, {"MT3DMSGCG1", 7}, {"SIP1", 7}, {"SSOR1", 4}, {"PCG2", 11},
      {"DE45", 9}, {"RES1", 3}, {"MODFLOW_ASCII_FLAGS", 21}, {"MT3D_ASCII_FLAGS", 6},
      {"MOC3D_ASCII_FLAGS", 3}, {"MT3DMS_ASCII_FLAGS", 7}, {"Output Control", 16},
      {"MOC3D Particles", 5}, {"MOC3DCG1", 5}, {"Moc3d Output Control", 19}, {"Animation", 1},
      {"Water Budget", 2}, {"Curve", 6}, {"MENUSTATE", 225}};
  std::vector<std::pair<std::string, int>> actual;
  std::vector<std::string> notWritten;
  for (const ModelFileKey& k : aq::Model_File_Keys()) {
    if (!k.written) {
      notWritten.push_back(k.section + " " + k.key);
      continue;
    }
    // A new entry starts whenever the section name changes. A section whose keys were split in the
    // table would therefore appear twice and fail the comparison, not just be counted together.
    if (actual.empty() || actual.back().first != k.section) actual.push_back({k.section, 0});
    ++actual.back().second;
  }
  EXPECT_EQ(actual, expected);
  EXPECT_THAT(notWritten, ::testing::ElementsAre("OPTIONS THKMIN", "OPTIONS NPRMAS",
                                                 "MT3DMSADV1 NADVFD"));
}

TEST(ModelFileKeys, LookupIgnoresCaseAndEveryKeyIsUniqueInItsSection) {
  ASSERT_NE(aq::Find_Model_File_Key("color", "RESERVOIR"), nullptr);
  // The lookup returns the table's own entry, so the name comes back in the table's spelling and
  // not in the caller's.
  EXPECT_EQ(aq::Find_Model_File_Key("color", "RESERVOIR")->key, "Reservoir");
  // The menu cells run from 1 to 15 in both directions, so row 16 has no key even though a file
  // may hold one.
  EXPECT_EQ(aq::Find_Model_File_Key("MENUSTATE", "MENU_16_1"), nullptr);
  // Compares addresses, not names. If two keys in a section differed only in case, one lookup
  // could return only one of them, and the check would fail for the other.
  for (const ModelFileKey& k : aq::Model_File_Keys())
    EXPECT_EQ(aq::Find_Model_File_Key(k.section, k.key), &k) << k.section << " " << k.key;
}

// The defaults that the key tables give, spelled out independently of the
// table: what a model file without these sections reads as.
TEST(ModelFileKeys, DefaultsMatchTheKeyTables) {
  // Each list follows table order and includes keys that whole writes leave out. That is why
  // OPTIONS has 11 values here against 9 written keys, and MT3DMSADV1 has 16 against 15.
  std::map<std::string, std::vector<std::string>> expected = {
      {"SIP1", {"200", "5", "1", ".001", "1", "0", "1"}},
      {"SSOR1", {"200", "1", ".001", "1"}},
      {"PCG2", {"50", "30", "1", ".001", ".001", "1", "1", "1", "0", "0", "1"}},
      {"DE45", {"500", "1", "0", "3", "0", "0", "0", ".001", "1"}},
      {"RES1", {"2", "-1", "10"}},
      {"WETDRY", {".1", "1", "0"}},
      {"DENSITY", {"1"}},
      {"Output Control",
       {"-1", "-1", "-1", "-1", "-1", "-1", "0", "-1", "1", "1", "0", "0", "0", "0", "-1", "-1"}},
      {"MT3DADV1", {"3", ".75", "12500", "3", ".5", "1E-05", "1", "0", "16", "0", "30", "1",
                    "1", "0", "10", ".01"}},
      {"MT3DMSADV1", {"3", "0", ".75", "5000", "3", ".5", "1E-05", "2", "0", "15", "0", "15",
                      "1", "0", "15", ".0001"}},
      {"MT3DMSGCG1", {"1", "50", "1", "1", "1E-05", "0", "0"}},
      {"MOC3D Particles", {"1", "1", "10000", ".75", ".02"}},
      {"MOC3DCG1", {"1", "1", "2", "1E-05", "100"}},
      {"OPTIONS", {"-1", "1", "1", "1", "2", "-999.99", "-1E+30", "1E+30", "-1", ".05", "1"}},
      {"DIMENSION", {"30", "30", "1", "0", "0", "1000", "1000"}},
      {"GRIDPOSITION", {"0", "0", "0", "0", "-1"}},
      {"CONTOURS", {"1", "0", "2", "", "", "-1"}},
      {"Animation", {".3"}},
      {"Water Budget", {"1", "1"}},
      {"Curve", {"-1", "-1", "0", "0", "-1", "0"}},
      {"GRID_APPEARANCE", {"-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "-1", "0", "-1",
                           "0", "-1", "0", "0", "-1", "-1", "-1", "-1", "-1"}},
      {"COLOR", {"12632256", "8421504", "8388608", "4227327", "16448", "255", "16711680",
                 "8454143", "16776960", "0", "0", "255", "8404992", "0", "7404992", "9685503",
                 "16711680", "16711680", "65280", "8388608", "16711680", "8388608"}},
  };
  auto zeros = [](std::size_t n) { return std::vector<std::string>(n, "0"); };
  expected["MTRCT2"] = {"1", "0"};
  expected["Moc3d Output Control"] = {"1", "1", "0", "0", "0", "1", "0", "0", "0", "0",
                                      "0", "1", "0", "0", "0", "0", "0", "0", "0"};
  expected["MODFLOW_ASCII_FLAGS"] = zeros(21);
  expected["MT3D_ASCII_FLAGS"] = zeros(6);
  expected["MOC3D_ASCII_FLAGS"] = zeros(3);
  expected["MT3DMS_ASCII_FLAGS"] = zeros(7);
  expected["GeoReference"] = zeros(10);
  // The second key of this section is a text, so its default is empty and not 0.
  expected["GeoReference"][1] = "";
  // Eight map slots of six values each give the 48 keys counted for DXF_MAPS. They are appended
  // slot by slot because the table lists them that way.
  for (int slot = 1; slot <= 8; ++slot)
    for (const char* v : {"", "0", "0", "1", "0", "0"}) expected["DXF_MAPS"].push_back(v);
  expected["VERSION"] = {"5000"};
  expected["INFO"] = {std::string(132, ' ')};
  const ModelSettings d = aq::Model_File_Defaults();
  std::map<std::string, std::vector<std::string>> actual;
  // A section without an entry in expected is passed over. That is MENUSTATE alone, and the loop
  // over its cells below checks it instead.
  for (const ModelFileKey& k : aq::Model_File_Keys())
    if (expected.count(k.section)) actual[k.section].push_back(aq::Model_Key_Text(k, d));
  EXPECT_EQ(actual, expected);
  // The output-control cells are on, every other cell off.
  for (int i = 1; i <= 15; ++i)
    for (int j = 1; j <= 15; ++j) {
      // Indexes count from 1, as in the key names: cell (7, 10) is MENU_7_10.
      const bool oc = (i == 7 && j == 10) || (i == 8 && j == 4) || (i == 15 && j == 15);
      EXPECT_EQ(d.Record.MenuState(i, j), oc ? 2 : 0) << i << "," << j;
    }
}

// ---------------------------------------------------------------- writing

TEST_F(ModelFileTest, NewFileHasEverySectionInOrderAndEveryKeyOnce) {
  ModelSettings s = aq::Model_File_Defaults();
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  const std::string bytes = read_bytes(ini);
  const std::vector<std::string> lines = Lines(bytes);
  // One line for each written key and one for each header, so there is no room for blank lines
  // between sections.
  ASSERT_EQ(lines.size(), 524u + 33u);
  // Lines() gives the same result with or without a final break, so the break is checked on the
  // bytes.
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");

  std::vector<std::string> sections;
  std::vector<std::string> keyLines;
  for (const std::string& l : lines) {
    // A key line is filed under the last header seen, which makes the comparison below check both
    // the order of keys and the section each one stands in.
    if (l.front() == '[') sections.push_back(l.substr(1, l.size() - 2));
    else keyLines.push_back(sections.back() + " " + l.substr(0, l.find('=')));
  }
  EXPECT_EQ(sections, aq::Model_File_Sections());
  std::vector<std::string> expectedKeys;
  for (const ModelFileKey& k : aq::Model_File_Keys())
    if (k.written) expectedKeys.push_back(k.section + " " + k.key);
  EXPECT_EQ(keyLines, expectedKeys);
  EXPECT_EQ(lines[0], "[VERSION]");
  EXPECT_EQ(lines[1], "NUMBER=5000");
  EXPECT_EQ(lines.back(), "MENU_15_15=2");
}

TEST_F(ModelFileTest, ValuesAreWrittenInTheirForms) {
  ModelSettings s = aq::Model_File_Defaults();
  // The values cover the number forms: no zero before the decimal point, a plain decimal, an
  // exponent for large singles, and whole numbers for integers. 16711680 is set twice below
  // because a single and a colour write it differently.
  s.OPTIONS.HNOFLO = 0.05f;
  s.OPTIONS.HDRY = -999.99f;
  s.OPTIONS.CINACT = 1e30f;
  s.Record.SHEET_X2 = 16711680.0f;  // a single: exponent form
  s.COLOR.MESH = 16711680;          // a colour: whole number
  s.GRIDPOSITION.LEFT = -0.5f;
  s.GRIDPOSITION.TOP = 1234.5678f;
  s.Moc3dOutputControl.CN = 100000;
  s.Record.BCF_VERSION = -1;
  s.CONTOURS.LabelPrefix = "h = ";
  s.Record.DESCRIPTION = aq::Fixed_Description("Demo");
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  const std::string bytes = read_bytes(ini);
  // The breaks on both sides make each search match a whole line, so an extra digit or a lost
  // trailing blank, as after "h = ", would fail.
  for (const char* line :
       {"\r\nHNOFLO=.05\r\n", "\r\nHDRY=-999.99\r\n", "\r\nCINACT=1E+30\r\n",
        "\r\nSHEET_X2=1.671168E+07\r\n", "\r\nMESH=16711680\r\n", "\r\nLEFT=-.5\r\n",
        "\r\nTOP=1234.568\r\n", "\r\nCN=100000\r\n", "\r\nBCF_VERSION=-1\r\n",
        "\r\nLabelPrefix=h = \r\n"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line;
  // The description is written as its fixed field holds it.
  EXPECT_NE(bytes.find("\r\nDESCRIPTION=Demo" + std::string(128, ' ') + "\r\n"),
            std::string::npos);

  // A single keeps 7 significant digits through the file.
  ModelSettings back = Read();
  // The setting was 1234.5678, and the file holds 1234.568, so the rounded number is what comes
  // back.
  EXPECT_EQ(back.GRIDPOSITION.TOP, 1234.568f);
  // This one comes back exact although it has 8 digits: the last is a zero, so 1.671168E+07 loses
  // nothing.
  EXPECT_EQ(back.Record.SHEET_X2, 16711680.0f);
  EXPECT_EQ(back.OPTIONS.CINACT, 1e30f);
}

TEST_F(ModelFileTest, WholeWriteRewritesTheFileOnce) {
  ModelSettings s = Distinct_Settings();
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  // Counted after the first write, so the difference covers only the second one, which replaces
  // values in a file that already exists. Hundreds of keys must still cost a single rewrite.
  const auto before = platform::profile_file_rewrites();
  s.SIP1.MXITER = 7;
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  EXPECT_EQ(platform::profile_file_rewrites() - before, 1u);
}

TEST_F(ModelFileTest, WriteReadWriteGivesTheSameBytesAndSettings) {
  ModelSettings s = Distinct_Settings();
  // The three keys that whole writes leave out are needed too; without them they would read as
  // defaults and the equality check would fail.
  Write_Full(s);
  const std::string first = read_bytes(ini);
  ModelSettings back = Read();
  EXPECT_TRUE(back == s);
  // With the old file gone, the second write cannot borrow its key order or spelling from what was
  // there, so equal bytes show that the writer alone fixes both.
  std::filesystem::remove(ini);
  Write_Full(back);
  EXPECT_EQ(read_bytes(ini), first);
}

TEST_F(ModelFileTest, EveryMissingKeyReadsAsItsDefault) {
  ModelSettings s = Distinct_Settings();
  Write_Full(s);
  const std::string full = read_bytes(ini);
  const ModelSettings defaults = aq::Model_File_Defaults();
  for (const ModelFileKey& key : aq::Model_File_Keys()) {
    // A key with no field has no setting in which a default could show.
    if (!key.field) continue;
    write_bytes(ini, Without_Line(full, key.section, key.key));
    ModelSettings back = Read();
    ModelSettings expected = s;
    // The key alone changes, to exactly what a missing key gives.
    std::visit(
        [&](auto p) {
          using T = std::remove_pointer_t<decltype(p)>;
          // The visitor gets a pointer into the defaults and copies that one value into the same
          // field of expected. With the NX line gone, for example, expected changes from 40
          // columns to 30 and nothing else. The const_cast is needed because Field_Of takes
          // non-const settings; the defaults are only read.
          if constexpr (std::is_pointer_v<decltype(p)>)
            *std::get<T*>(key.Field_Of(expected)) = *p;
        },
        key.Field_Of(const_cast<ModelSettings&>(defaults)));
    EXPECT_TRUE(back == expected) << "[" << key.section << "] " << key.key;
  }
}

TEST_F(ModelFileTest, ForeignSectionsAndKeysSurviveAndCaseVariantsAreReplacedInPlace) {
  // The file mixes known keys with ones the table lacks: a key whose name merely ends in a known
  // one, menu cells outside 1 to 15, and the sections TIME and LABEL. The COLOR section and its
  // key are in lower case.
  write_bytes(ini,
              "[VERSION]\r\nNUMBER=5000\r\n"
              "[OPTIONS]\r\nAQTRAK SIMULATION_MODE=2\r\nSIMULATION_MODE=2\r\n"
              "[TIME]\r\nCurrent UNIT=4\r\nSTEP LENGHT=365.25\r\n"
              "[color]\r\nreservoir=255\r\n"
              "[MENUSTATE]\r\nMENU_16_1=2\r\nMENU_0_5=2\r\n"
              "[LABEL]\r\nTitle=Heads\r\n");
  ModelSettings s = Distinct_Settings();
  aq::Read_Model_File(s, ini, true);
  EXPECT_EQ(s.COLOR.Reservoir, 255);
  EXPECT_EQ(s.OPTIONS.SIMULATION_MODE, 2);
  s.COLOR.Reservoir = 4096;
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  const std::string bytes = read_bytes(ini);
  // The longer name must be neither overwritten nor taken for SIMULATION_MODE, and both lines keep
  // their order.
  EXPECT_NE(bytes.find("[OPTIONS]\r\nAQTRAK SIMULATION_MODE=2\r\nSIMULATION_MODE=2\r\n"),
            std::string::npos);
  // Only the value changes, from 255 to 4096. The header and key keep the file's spelling, and
  // nothing is slipped in between the two sections.
  EXPECT_NE(bytes.find("[TIME]\r\nCurrent UNIT=4\r\nSTEP LENGHT=365.25\r\n[color]\r\nreservoir=4096\r\n"),
            std::string::npos);
  // Keys missing from a section go in after the ones already there, so MENU_1_1 follows the two
  // foreign cells.
  EXPECT_NE(bytes.find("[MENUSTATE]\r\nMENU_16_1=2\r\nMENU_0_5=2\r\nMENU_1_1="), std::string::npos);
  EXPECT_NE(bytes.find("[LABEL]\r\nTitle=Heads\r\n"), std::string::npos);
  // One reservoir key in [COLOR], none added.
  int reservoirs = 0;
  for (const std::string& l : Section_Lines(bytes, "COLOR"))
    if (platform::equal_ignoring_case(l.substr(0, l.find('=')), "Reservoir")) ++reservoirs;
  EXPECT_EQ(reservoirs, 1);
  // Read and written again, the mixed file keeps its bytes.
  ModelSettings again = Read();
  // The first write has already added what was missing, so this one must neither add, move nor
  // respell a line.
  ASSERT_TRUE(aq::Write_Model_File(again, ini));
  EXPECT_EQ(read_bytes(ini), bytes);
}

TEST_F(ModelFileTest, LineBreaksInTextValuesNeverAddLinesKeysOrSections) {
  ModelSettings s = aq::Model_File_Defaults();
  // Each CR and each LF turns into a blank of its own, which is why the text read back has two
  // blanks where a CR LF pair stood.
  s.Record.DESCRIPTION = aq::Fixed_Description("Pasted\r\n[DIMENSION]\r\nNX=9");
  // The length of 16 takes in the zero byte before the x and also the one that ends the literal.
  // Zero bytes become blanks too, and the text read back has 15 characters, with no blank at the
  // end.
  s.DXF_MAPS[0].FILE = std::string("/maps/a\nb.dxf\0x", 16);
  s.CONTOURS.LabelSuffix = "m\r[EVIL]";
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  const std::string bytes = read_bytes(ini);
  // The same count as for plain defaults: the pasted text has added no line.
  EXPECT_EQ(Lines(bytes).size(), 524u + 33u);
  EXPECT_EQ(bytes.find('\0'), std::string::npos);
  ModelSettings back = Read();
  // Had the pasted NX=9 become a line of its own, the grid might read as 9 columns wide and not
  // 30.
  EXPECT_EQ(back.Record.NCOL, 30);
  EXPECT_EQ(back.Record.DESCRIPTION, aq::Fixed_Description("Pasted  [DIMENSION]  NX=9"));
  EXPECT_EQ(back.DXF_MAPS[0].FILE, "/maps/a b.dxf x");
  EXPECT_EQ(back.CONTOURS.LabelSuffix, "m [EVIL]");
}

TEST_F(ModelFileTest, WaterBudgetZeroIsStoredAsOne) {
  write_bytes(ini, "[Water Budget]\r\nPERIOD=0\r\nSTEP=0\r\n");
  ModelSettings s = Read();
  // Reading keeps the 0; only the write below turns it into 1.
  EXPECT_EQ(s.WaterBudget.PERIOD, 0);
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  // The write corrects the caller's settings as well as the file, so memory and disk agree
  // afterwards.
  EXPECT_EQ(s.WaterBudget.PERIOD, 1);
  EXPECT_EQ(s.WaterBudget.STEP, 1);
  EXPECT_EQ(Value("Water Budget", "PERIOD"), "1");
  EXPECT_EQ(Value("Water Budget", "STEP"), "1");
}

TEST_F(ModelFileTest, GridLeavingItsDefaultPositionIsMarkedMovedAfterTheWrite) {
  struct Case {
    float left, top, rad;
    std::int16_t movedAfter;
  };
  // With SHEET_Y2 at 1000, left 0, top 500 and angle 0 count as the default position. The other
  // three cases each change one of these, and any one of them is enough to set the mark.
  for (const Case& c : {Case{0, 500, 0, 0}, Case{0, 501, 0, -1}, Case{1, 500, 0, -1},
                        Case{0, 500, 0.1f, -1}}) {
    ModelSettings s = aq::Model_File_Defaults();
    s.Record.SHEET_Y2 = 1000;
    // MOVED starts at 0, so a -1 found afterwards can only come from the write.
    s.GRIDPOSITION = {c.left, c.top, c.rad, 0, 0};
    ASSERT_TRUE(aq::Write_Model_File(s, ini));
    EXPECT_EQ(s.GRIDPOSITION.MOVED, c.movedAfter) << c.left << " " << c.top << " " << c.rad;
    EXPECT_EQ(Value("GRIDPOSITION", "MOVED"), "0");  // the file gets it at the next write
  }
  ModelSettings s = aq::Model_File_Defaults();
  // A mark that is already set goes into the file with the same write, unlike one the write itself
  // sets.
  s.GRIDPOSITION.MOVED = -1;
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  EXPECT_EQ(Value("GRIDPOSITION", "MOVED"), "-1");
}

// ---------------------------------------------------------------- reading

TEST_F(ModelFileTest, MissingFileGivesEveryDefault) {
  aq::ModelFileReadResult r;
  // The version check is on, yet a file that does not exist passes it and reads as all defaults.
  ModelSettings s = Read(true, &r);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.bad_keys.empty());
  EXPECT_TRUE(s == aq::Model_File_Defaults());
  EXPECT_FALSE(std::filesystem::exists(ini));  // reading creates nothing
}

TEST_F(ModelFileTest, VersionCheckRefusesOldOrNonNumericVersionsOnlyWhenAsked) {
  struct Case {
    const char* file;
    bool okWithCheck;
  };
  // A file without a version passes, and so does a higher number; 4999 is the nearest one refused.
  // The last case also shows that the version is found when its section and key are in lower case.
  for (const Case& c : {Case{"[INFO]\r\nDESCRIPTION=x\r\n", true},
                        Case{"[VERSION]\r\nNUMBER=5000\r\n", true},
                        Case{"[VERSION]\r\nNUMBER=6000\r\n", true},
                        Case{"[VERSION]\r\nNUMBER=4999\r\n", false},
                        Case{"[VERSION]\r\nNUMBER=4000\r\n", false},
                        Case{"[version]\r\nnumber=abc\r\n", false}}) {
    // NX=12 shows whether the rest of the file was taken: 12 columns after an accepted read, the
    // 40 set beforehand after a refused one.
    write_bytes(ini, std::string(c.file) + "[DIMENSION]\r\nNX=12\r\n");
    for (bool check : {true, false}) {
      aq::ModelFileReadResult r;
      ModelSettings s = Read(check, &r);
      const bool ok = !check || c.okWithCheck;
      EXPECT_EQ(r.ok, ok) << c.file << " check " << check;
      // A refused file leaves every setting as it was.
      EXPECT_EQ(s.Record.NCOL, ok ? 12 : Distinct_Settings().Record.NCOL) << c.file;
    }
  }
  EXPECT_EQ(aq::Version_Refused_Message("/m/old.aq5"), "/m/old.aq5 is not a model file of AQ 5.");
  // One box per refusal, with the critical icon.
  const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
  // Three of the six files are refused, and only when the check is on; reading them without it
  // shows no box.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, aq::Version_Refused_Message(ini));
  EXPECT_EQ(boxes[0].icon, platform::Icon::Critical);
  EXPECT_EQ(boxes[0].buttons, platform::Buttons::Ok);
}

TEST_F(ModelFileTest, AFileThatCannotBeReadIsRefusedWithAMessage) {
  // A folder under the file's name makes the path exist but impossible to read as a file. This
  // must not be mistaken for a missing file, which gives the defaults.
  std::filesystem::create_directory(ini);  // there, but no file to read
  for (bool check : {true, false}) {
    aq::ModelFileReadResult r;
    ModelSettings s = Read(check, &r);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(s == Distinct_Settings());
  }
  const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
  // One box for each of the two reads: the refusal does not depend on the version check.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, ini.string() + " cannot be read.");
  EXPECT_EQ(boxes[0].icon, platform::Icon::Critical);
  // Nor does a write turn the folder into a model file.
  ModelSettings s = aq::Model_File_Defaults();
  EXPECT_FALSE(aq::Write_Model_File(s, ini));
  EXPECT_TRUE(std::filesystem::is_directory(ini));
}

TEST_F(ModelFileTest, ValuesReadInTheirReadModes) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;  // as stored in the file
    const char* read;   // the setting afterwards, in its number text
  };
  const std::string longNumber = "1234567890123456789012345";  // 25 characters
  // The last two cases store the same 25 digits. Cut to 19 characters they make 1.234568E+18,
  // while a limit of 119 keeps them all and gives 1.234568E+24.
  const Case cases[] = {
      {"DIMENSION", "NX", "0", "30"},              // no columns: the default
      {"OPTIONS", "BCF_VERSION", "0", "2"},        // 0 means the default
      {"OPTIONS", "RECHARGE", "0", "1"},
      {"OPTIONS", "RECHARGE", "7", "7"},
      {"OPTIONS", "EVAPOTRANSPIRATION", "abc", "1"},
      {"GRIDPOSITION", "MOVED", "0", "-1"},        // always -1 after a read
      {"DXF_MAPS", "DISPLAY3", "2", "-1"},
      {"DXF_MAPS", "DISPLAY3", "1", "1"},
      {"OPTIONS", "HNOFLO", "12abc", "12"},        // number read stops at the first non-number
      {"OPTIONS", "HNOFLO", "7.5E+2", "750"},
      {"OPTIONS", "HNOFLO", "  -2.5D1 ", "-25"},
      {"OPTIONS", "HNOFLO", "abc", "0"},           // no number gives 0, not the default
      {"PCG2", "NBPOL", "1.6", "2"},               // number read rounds
      {"PCG2", "NPCOND", "1.6", "1"},              // integer read takes the leading digits
      {"MT3DADV1", "MIXELM", "2.5", "2"},          // halves go to the even integer
      {"MT3DADV1", "MIXELM", "3.5", "4"},
      {"Moc3d Output Control", "CN", "100000", "100000"},
      {"MT3DMSGCG1", "IGCGPR", "5", "5"},
      {"MT3DMSADV1", "NADVFD", "2", "2"},
      {"COLOR", "MinFill", "16777215", "16777215"},
      {"Water Budget", "PERIOD", "0", "0"},
      {"OPTIONS", "THKMIN", "", "0"},
      {"DIMENSION", "SHEET_X2", "1234567890123456789012345", "1.234568E+18"},  // cut to 19
      {"GeoReference", "P1_RealX", "1234567890123456789012345", "1.234568E+24"},  // 119
  };
  for (const Case& c : cases) {
    write_bytes(ini, "[" + std::string(c.section) + "]\r\n" + c.key + "=" + c.value + "\r\n");
    ModelSettings s = Read();
    const ModelFileKey* key = aq::Find_Model_File_Key(c.section, c.key);
    ASSERT_NE(key, nullptr) << c.key;
    // Comparing the written form lets one table cover integers and singles alike, without a type
    // for each case.
    EXPECT_EQ(aq::Model_Key_Text(*key, s), c.read) << c.section << " " << c.key << "=" << c.value;
  }
}

TEST_F(ModelFileTest, TextValuesAreReadWholeAndTheDescriptionFillsItsField) {
  // The path comes to 173 characters, long enough to show that text is not cut at the lengths used
  // for numbers.
  const std::string path = "/home/hydro/projects/" + std::string(140, 'p') + "/basemap.dxf";
  const std::string prefix(40, 'x');
  // The blanks around the FILE#2 value must be gone after the read, while the path itself stays
  // whole.
  write_bytes(ini, "[INFO]\r\nDESCRIPTION=" + std::string(200, 'd') +
                       "\r\n[DXF_MAPS]\r\nFILE#2=  " + path + "  \r\n[GeoReference]\r\nBasemap=" +
                       path + "\r\n[CONTOURS]\r\nLabelPrefix=" + prefix + "\r\n");
  ModelSettings s = Read();
  EXPECT_EQ(s.Record.DESCRIPTION, std::string(132, 'd'));
  // The key names count the map slots from 1 and the array from 0, so FILE#2 is element 1.
  EXPECT_EQ(s.DXF_MAPS[1].FILE, path);
  EXPECT_EQ(s.GeoReference.Basemap, path);
  EXPECT_EQ(s.CONTOURS.LabelPrefix, prefix);

  write_bytes(ini, "[INFO]\r\nDESCRIPTION=short text\r\n");
  // Ten characters and 122 blanks fill the field of 132.
  EXPECT_EQ(Read().Record.DESCRIPTION, "short text" + std::string(122, ' '));
}

TEST_F(ModelFileTest, OutOfRangeValueGetsItsDefaultAndReadingGoesOn) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    const char* read;
  };
  // Several values lie just past a type's limit: -32769 is one below the 16-bit range, and 32767.5
  // passes it only once it is rounded.
  const Case cases[] = {
      {"DIMENSION", "NX", "40000", "30"},
      {"DIMENSION", "NZ", "-32769", "1"},
      {"SIP1", "NPARM", "99999999999999999999", "5"},
      {"MT3DADV1", "NPH", "32767.5", "16"},       // rounds to 32768
      {"COLOR", "MESH", "1E30", "12632256"},      // int32 colour
      {"OPTIONS", "HDRY", "1E39", "-1E+30"},      // beyond the single range
      {"Moc3d Output Control", "CN", "3000000000", "0"},
  };
  ModelSettings full = Distinct_Settings();
  Write_Full(full);
  const std::string fullBytes = read_bytes(ini);
  for (const Case& c : cases) {
    write_bytes(ini, fullBytes);
    ASSERT_TRUE(platform::Profile_Write_String(c.section, c.key, c.value, ini));
    aq::ModelFileReadResult r;
    // Starts from the defaults, not from Read()'s unusual values, so any setting that matches the
    // full file must have been read from it.
    ModelSettings s = aq::Model_File_Defaults();
    r = aq::Read_Model_File(s, ini, true);
    EXPECT_TRUE(r.ok);
    const ModelFileKey& key = *aq::Find_Model_File_Key(c.section, c.key);
    EXPECT_EQ(aq::Model_Key_Text(key, s), c.read) << c.key << "=" << c.value;
    // The report names the key in the table's spelling and quotes the value as the file has it,
    // not the default that replaced it.
    EXPECT_THAT(r.bad_keys, ::testing::ElementsAre("[" + key.section + "] " + key.key + "=" +
                                                   c.value));
    // Every other key, before and after the bad one, is read.
    write_bytes(ini, fullBytes);
    // The same file with the default stored in place of the bad value. If both reads give equal
    // settings, the bad value had no effect beyond its own key.
    ASSERT_TRUE(platform::Profile_Write_String(c.section, c.key, c.read, ini));
    ModelSettings other = aq::Model_File_Defaults();
    aq::Read_Model_File(other, ini, true);
    EXPECT_TRUE(s == other) << c.key;
    // Curve comes after the section of every case in the table, so this shows that reading went on
    // past the bad key.
    EXPECT_EQ(s.Curve.Plot_Calculated, full.Curve.Plot_Calculated);
  }
  // Each read with a bad key told the user once.
  const auto boxes = ui.logged(platform::UiRecord::Kind::Message);
  // One box per bad file; the comparison reads, whose values are all in range, add none.
  ASSERT_EQ(boxes.size(), std::size(cases));
  EXPECT_EQ(boxes[0].icon, platform::Icon::Exclamation);
  EXPECT_EQ(boxes[0].text, aq::Bad_Keys_Message(ini, {"[DIMENSION] NX=40000"}));
  EXPECT_EQ(aq::Bad_Keys_Message("/m/a.aq5", {"[DIMENSION] NX=40000"}),
            "These values in /m/a.aq5 are out of range; their defaults are used instead:\n"
            "[DIMENSION] NX=40000");
}

TEST_F(ModelFileTest, GridTooLargeOrEmptyGetsItsDefaultSize) {
  struct Case {
    const char* dimension;
    int ncol, nrow, nlay;
    std::vector<std::string> bad;
  };
  // 2000 columns and 80 layers are accepted, 2001 and 81 are not. The size of a layer counts as
  // well: 2000 by 125 gives 250,000 cells and passes, while 1000 by 1000 gives a million and sends
  // both counts back to 30, though 1000 columns alone is within the limit.
  const Case cases[] = {
      {"NX=2000\r\nNY=125\r\nNZ=80", 2000, 125, 80, {}},
      {"NX=1\r\nNY=1\r\nNZ=1", 1, 1, 1, {}},
      // No column, row or layer at all sizes no grid array: such counts are
      // a damaged file's, as are too large ones.
      {"NX=0\r\nNY=0\r\nNZ=0", 30, 30, 1, {"[DIMENSION] NX=0", "[DIMENSION] NY=0", "[DIMENSION] NZ=0"}},
      {"NX=12\r\nNY=-5\r\nNZ=3", 12, 30, 3, {"[DIMENSION] NY=-5"}},
      {"NX=-32768\r\nNY=4\r\nNZ=-1", 30, 4, 1, {"[DIMENSION] NX=-32768", "[DIMENSION] NZ=-1"}},
      {"NX=2001\r\nNY=10", 30, 10, 1, {"[DIMENSION] NX=2001"}},
      {"NX=10\r\nNY=32767", 10, 30, 1, {"[DIMENSION] NY=32767"}},
      {"NX=1000\r\nNY=1000", 30, 30, 1, {"[DIMENSION] NX=1000", "[DIMENSION] NY=1000"}},
      {"NZ=81", 30, 30, 1, {"[DIMENSION] NZ=81"}},
  };
  for (const Case& c : cases) {
    // A count the case leaves out reads as its default and is not reported, as with the rows and
    // columns of the NZ=81 case.
    write_bytes(ini, std::string("[DIMENSION]\r\n") + c.dimension + "\r\n");
    aq::ModelFileReadResult r;
    ModelSettings s = Read(false, &r);
    EXPECT_EQ(s.Record.NCOL, c.ncol) << c.dimension;
    EXPECT_EQ(s.Record.NROW, c.nrow) << c.dimension;
    EXPECT_EQ(s.Record.NLAY, c.nlay) << c.dimension;
    EXPECT_EQ(r.bad_keys, c.bad) << c.dimension;
  }
}

TEST_F(ModelFileTest, OpenModelReadDimensionsTheGridAndTakesTheRotation) {
  write_bytes(ini, "[DIMENSION]\r\nNX=4\r\nNY=3\r\n[GRIDPOSITION]\r\nRAD=.5\r\n");
  // Leaves a row of the wrong length and content behind, so the check on DELR shows that opening a
  // model sizes and clears the array again.
  aq::Grid.DELR.assign(100, 7.0f);
  aq::Editor.CurrentPeriod = 5;
  ASSERT_TRUE(aq::Read_Model_File(ini, true));
  EXPECT_EQ(aq::Editor.CurrentPeriod, 1);
  EXPECT_EQ(aq::Model.Record.NCOL, 4);
  EXPECT_EQ(aq::Grid.columns(), 4);
  EXPECT_EQ(aq::Grid.rows(), 3);
  // Four columns need five entries, one more than the count.
  EXPECT_EQ(aq::Grid.DELR, std::vector<float>(5, 0.0f));
  // One more than the count in both directions: 5 by 4 is 20 entries for a grid of 4 by 3.
  EXPECT_EQ(aq::Grid.x_world.size(), 5u * 4u);
  // RAD goes straight into the cosine and sine, so the file holds the angle in radians.
  EXPECT_FLOAT_EQ(aq::Grid.COS_ANGLE, std::cos(0.5f));
  EXPECT_FLOAT_EQ(aq::Grid.SIN_ANGLE, std::sin(0.5f));

  // A refused file changes neither the model nor the grid.
  write_bytes(ini, "[VERSION]\r\nNUMBER=4000\r\n[DIMENSION]\r\nNX=9\r\n");
  EXPECT_FALSE(aq::Read_Model_File(ini, true));
  EXPECT_EQ(aq::Model.Record.NCOL, 4);
  EXPECT_EQ(aq::Grid.columns(), 4);
  // The model is global and would otherwise carry this test's 4 by 3 grid into later tests.
  aq::Model = aq::Model_File_Defaults();
}

// ---------------------------------------------------------------- single keys

TEST_F(ModelFileTest, SingleKeyAndSectionWritesUseTheWholeWritersForms) {
  ModelSettings s = aq::Model_File_Defaults();
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  s.Record.NCOL = 120;
  s.MT3DMSADV1.NADVFD = 2;
  s.MT3DMSADV1.DCHMOC = 0.0005f;  // .0005
  // Section and key are given in lower case here, yet the line already in the file is the one
  // updated.
  ASSERT_TRUE(aq::Write_Model_Key(s, "dimension", "nx", ini));
  // A section write includes NADVFD, which a whole write leaves out, so this is what first puts it
  // in the file.
  ASSERT_TRUE(aq::Write_Model_Section(s, "MT3DMSADV1", ini));
  EXPECT_EQ(Value("DIMENSION", "NX"), "120");
  EXPECT_EQ(Value("MT3DMSADV1", "NADVFD"), "2");
  EXPECT_EQ(Value("MT3DMSADV1", "DCHMOC"), ".0005");
  // The key keeps its place; NADVFD, new to the section, comes last.
  const std::string bytes = read_bytes(ini);
  EXPECT_NE(bytes.find("[DIMENSION]\r\nNX=120\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("DCHMOC=.0005\r\nNADVFD=2\r\n"), std::string::npos);

  // NADVFD belongs to its dialog: whole writes leave it, the reader takes it.
  s.MT3DMSADV1.NADVFD = 0;
  // Memory now says 0 and the file 2. Two whole writes in a row must neither change the line nor
  // remove it.
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  EXPECT_EQ(Read().MT3DMSADV1.NADVFD, 2);

  // A name the table lacks is a caller's error and throws, while a failed write returns false.
  // TIME may well stand in a file, but the table does not know it.
  EXPECT_THROW(aq::Write_Model_Key(s, "DIMENSION", "NW", ini), std::invalid_argument);
  EXPECT_THROW(aq::Write_Model_Section(s, "TIME", ini), std::invalid_argument);
}

TEST_F(ModelFileTest, AWriteThatFailsIsReportedAndLeavesTheFileAlone) {
  ModelSettings s = aq::Model_File_Defaults();
  // The parent folder does not exist, and the writer must report that instead of creating it.
  EXPECT_FALSE(aq::Write_Model_File(s, folder / "missing" / "model.aq5"));
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

// A save that found the disk full once says so, and then the file on disk
// is the one from before: no later write puts the new one in place behind
// the report (a disk with room again takes the next save).
TEST_F(ModelFileTest, ASaveThatFailedOnceLeavesTheOldFileAsItReported) {
  ModelSettings s = aq::Model_File_Defaults();
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  const std::string before = read_bytes(ini);
  int writes = 0;
  // The hook fails the first file write with the disk-full error and lets later ones through. A
  // writer that quietly tried again would succeed, and the old file would be gone despite the
  // reported failure.
  platform::set_file_write_fault([&writes](const std::filesystem::path&) { return ++writes == 1 ? ENOSPC : 0; });
  s.WaterBudget.PERIOD = 17;
  // The result is kept and checked only after the hook is removed. The hook refers to a local
  // counter, so it must not stay in place when the test ends.
  const bool saved = aq::Write_Model_File(s, ini);
  platform::set_file_write_fault(nullptr);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(read_bytes(ini) == before) << "the file on disk is not the one from before the failed save";
  ASSERT_TRUE(aq::Write_Model_File(s, ini));
  // The change refused by the failed save is still in the settings, so the next save stores the
  // 17.
  EXPECT_EQ(Read().WaterBudget.PERIOD, 17);
}

}  // namespace
