/*
 * Checks how program and window settings are read from and written to a settings store, and what
 * stands in for a missing or bad value. A test puts raw strings into `store`, calls Read() to fill
 * `p` and `w`, and compares the fields; the saving tests go the other way through Save() and
 * store.get(). The store lives under a temporary folder set once for the whole run, and a fresh
 * application name per test keeps the tests apart. `p` and `w` are not reset between reads, and
 * several tests depend on values that survive from before.
 */
#include "aquon32/core/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/settings_store.h"
#include "programs/platform/temp_folder.h"

namespace {

using aq::SettingsGroups;

// The flags pick what is read or saved. Tests below turn the first off to keep a version they set
// by hand in `p`, and the last off to leave the recent files out.
constexpr SettingsGroups kAll{true, true, true, true};

// Every test of this program sees its own empty settings store, never the
// user's.
class IsolatedSettingsStore : public ::testing::Environment {
 public:
  // GoogleTest calls this before the first fixture is built, so a store opened by a fixture
  // already finds the temporary folder. The final 1 replaces a value set by the user.
  void SetUp() override { setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1); }

 private:
  TempFolder folder_;
};
// GoogleTest takes ownership of the environment, so the bare new has no delete here. Registering
// it in a namespace-scope initializer puts it in place before main can start the tests.
const auto* const kIsolated = ::testing::AddGlobalTestEnvironment(new IsolatedSettingsStore);

class UserSettingsTest : public ::testing::Test {
 protected:
  // A store of its own for each test.
  static inline int serial = 0;
  // Must stay declared before `store`, which is built from it: members are initialized in
  // declaration order. The first fixture gets AQTEST1, the next AQTEST2.
  std::string app = "AQTEST" + std::to_string(++serial);
  aq::SettingsContext context{"/opt/Aq/Bin", 9000, 12000};
  platform::SettingsStore store{app};
  TempFolder folder;

  aq::ProgramSettings p;
  aq::WindowSettings w;

  void Read(SettingsGroups groups = kAll) { aq::Read_Settings(p, w, groups, context, app); }
  void Save(SettingsGroups groups) { aq::Save_Settings(p, w, groups, app); }
};

TEST_F(UserSettingsTest, EmptyStoreGivesTheDefaults) {
  p.IUNIT.IUNIT_OF_STR1 = 3;  // not the default of the version
  Read();
  const aq::ProgramSettings& u = p;
  EXPECT_EQ(u.ModflowVersion, "MODFLOW96 + INTERFACE TO MT3D96 AND LATER");
  // Programs found neither beside this program nor on PATH: their bare
  // names, without ".exe".
  EXPECT_EQ(u.ModflowProgram, "modflow2");
  EXPECT_EQ(u.PestProgram, "wspest");
  EXPECT_EQ(u.AqtrakProgram, "aqtrak");
  EXPECT_EQ(u.Mt3dProgram, "mt3d");
  EXPECT_EQ(u.Mt3dmsProgram, "mt3dms");
  EXPECT_EQ(u.Moc3dProgram, "moc3d");
  EXPECT_EQ(u.InverseCodeProgram, "mrdrive");
  const aq::IunitSlots& i = u.IUNIT;
  const std::vector<int> modflowUnits = {i.IUNIT_OF_BCF,  i.IUNIT_OF_WEL,  i.IUNIT_OF_DRN,
                                         i.IUNIT_OF_RIV,  i.IUNIT_OF_EVT,  i.IUNIT_OF_GHB,
                                         i.IUNIT_OF_RCH,  i.IUNIT_OF_SIP,  i.IUNIT_OF_DE45,
                                         i.IUNIT_OF_SSOR, i.IUNIT_OF_OC,   i.IUNIT_OF_PCG2,
                                         i.IUNIT_OF_STR1, i.IUNIT_OF_HFB1, i.IUNIT_OF_RES1,
                                         i.IUNIT_OF_IBS1, i.IUNIT_OF_CHD1, i.IUNIT_OF_DEN1};
  // The units do not simply count up: 6 is passed over. The 3 put into the stream unit before
  // Read() must have become 18, which shows that a missing key sets the default.
  EXPECT_EQ(modflowUnits,
            (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 18, 16, 17, 19, 20, 21}));
  const aq::Moc3dUnits& m = u.MOC3D;
  const std::vector<int> moc3dUnits = {
      m.IUNIT_OF_MOCLST,  m.IUNIT_OF_MOCMAIN, m.IUNIT_OF_MOCCRCH,  m.IUNIT_OF_MOCCNCA,
      m.IUNIT_OF_MOCCNCB, m.IUNIT_OF_MOCPRTA, m.IUNIT_OF_MOCPRTB,  m.IUNIT_OF_MOCVELA,
      m.IUNIT_OF_MOCVELB, m.IUNIT_OF_MOCOBSIN, m.IUNIT_OF_MOCOBSOUT};
  EXPECT_EQ(moc3dUnits, (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111}));
  for (const aq::RecentEntry& e : w.RecentUsed) EXPECT_FALSE(e.Visible);
  EXPECT_EQ(w.Placement, (aq::WindowPlacement{0, 0, 0, 9000, 12000, true}));
}

TEST_F(UserSettingsTest, VersionChoosesTheModflowProgramAndTheStreamUnit) {
  // `key` is the entry of the PATH section that holds the program for the version, and `path` the
  // bare name used when that entry is empty.
  struct Case {
    const char* version;
    const char* key;
    const char* path;
    int str1;
  };
  const Case cases[] = {
      {"MODFLOW96 + INTERFACE TO MT3D 1.XX", "AQUON_MODFLOW1", "modflow1", 18},
      {"MODFLOW96 + INTERFACE TO MT3D96 AND LATER", "AQUON_MODFLOW2", "modflow2", 18},
      {"MODFLOW + INTERFACE TO MT3DMS", "MODF_MT3DMS", "modf", 14},
      {"MODFLOW + DENSITY PACKAGE FROM KIWA", "KIWA", "modden", 14},
      {"MODFLOW96", "MODFLOW96", "modflw96", 18},
      {"AQUON 4.X", "AQUON4X", "mflowaq4", 14},
      {"User's own", "USER_MODFLOW", "modflow", 14},
      {"modflow96", "USER_MODFLOW", "modflow", 14},  // exact comparison
  };
  for (const Case& c : cases) {
    store.save("VERSION", "MODFLOW", c.version);
    store.save("PATH", c.key, "/stored/" + std::string(c.key));
    Read({true, true, true, false});
    EXPECT_EQ(p.ModflowProgram, "/stored/" + std::string(c.key)) << c.version;
    EXPECT_EQ(p.IUNIT.IUNIT_OF_STR1, c.str1) << c.version;
    // The field still holds the /stored/ path from the read above, so the second read must replace
    // it: an empty entry counts as not set.
    store.save("PATH", c.key, "");
    Read({true, true, true, false});
    EXPECT_EQ(p.ModflowProgram, c.path) << c.version;
  }
}

TEST_F(UserSettingsTest, DefaultProgramsAreLookedUpBesideThisProgramThenOnPath) {
  const std::filesystem::path own = folder.path() / "Own Bin", path1 = folder.path() / "p1",
                              path2 = folder.path() / "p2";
  for (const auto& d : {own, path1, path2}) std::filesystem::create_directories(d);
  auto program = [](const std::filesystem::path& p, bool runnable) {
    std::ofstream(p) << "#!/bin/sh\n";
    std::filesystem::permissions(p, runnable ? std::filesystem::perms::owner_all : std::filesystem::perms::owner_read);
  };
  program(own / "aqtrak", true);
  program(path2 / "aqtrak", true);
  program(path1 / "modflow2", false);  // not runnable: passed over
  program(path2 / "modflow2", true);
  program(path1 / "mt3dms", true);
  program(own / "MT3D", true);  // another name here
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  // The empty entry between the two colons must not stop the search, since modflow2 is only
  // accepted in p2, after it.
  setenv("PATH", (path1.string() + "::" + path2.string()).c_str(), 1);
  context.programFolder = own;
  Read();
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(p.AqtrakProgram, (own / "aqtrak").string()) << "our own program beside this one first";
  EXPECT_EQ(p.ModflowProgram, (path2 / "modflow2").string());
  EXPECT_EQ(p.Mt3dmsProgram, (path1 / "mt3dms").string());
  EXPECT_EQ(p.Mt3dProgram, "mt3d");
  EXPECT_EQ(aq::Default_Modflow_Program("MODFLOW96", own), "modflw96");
}

TEST_F(UserSettingsTest, StoredValuesAreUsedAndBadOnesKeepThePreviousValue) {
  store.save("PATH", "MT3D", "");                  // empty: the default
  store.save("PATH", "MOC3D", "/nowhere/Moc.exe"); // kept even though missing
  store.save("PATH", "AQUON_MODFLOW2", "/x/mf2.exe");
  store.save("MOC3D", "IUNIT_OF_MOCMAIN", " 42");
  store.save("MOC3D", "IUNIT_OF_MOCLST", "abc");
  store.save("MOC3D", "IUNIT_OF_MOCCRCH", "70000");
  // Both differ from the defaults 101 and 103, so the checks can tell a kept value from a default
  // one. "abc" is no number and "70000" is out of range; " 42" with its leading blank is accepted.
  p.MOC3D.IUNIT_OF_MOCLST = 7;
  p.MOC3D.IUNIT_OF_MOCCRCH = 8;
  Read({true, true, true, false});
  EXPECT_EQ(p.Mt3dProgram, "mt3d");
  EXPECT_EQ(p.Moc3dProgram, "/nowhere/Moc.exe");
  EXPECT_EQ(p.ModflowProgram, "/x/mf2.exe");
  EXPECT_EQ(p.MOC3D.IUNIT_OF_MOCMAIN, 42);
  EXPECT_EQ(p.MOC3D.IUNIT_OF_MOCLST, 7);
  EXPECT_EQ(p.MOC3D.IUNIT_OF_MOCCRCH, 8);
}

TEST_F(UserSettingsTest, Mt3dmsVersionKeepsTheUnitsItHasNoneOf) {
  store.save("MODFLOW96", "IUNIT_OF_DE45", "30");
  store.save("MODFLOW96", "IUNIT_OF_RES1", "31");
  store.save("MODFLOW96", "IUNIT_OF_IBS1", "32");
  store.save("MODFLOW96", "IUNIT_OF_WEL", "33");
  // With the first flag off, Read() takes this version as it stands and looks for the units in the
  // section of that name.
  p.ModflowVersion = "MODFLOW96";
  Read({false, true, true, false});
  ASSERT_EQ(p.IUNIT.IUNIT_OF_DE45, 30);
  p.ModflowVersion = "MODFLOW + INTERFACE TO MT3DMS";
  Read({false, true, true, false});
  // Nothing is stored under the new version, so WEL falls back from 33 to 2, yet these three keep
  // 30, 31 and 32 from the earlier read.
  EXPECT_EQ(p.IUNIT.IUNIT_OF_DE45, 30);
  EXPECT_EQ(p.IUNIT.IUNIT_OF_RES1, 31);
  EXPECT_EQ(p.IUNIT.IUNIT_OF_IBS1, 32);
  EXPECT_EQ(p.IUNIT.IUNIT_OF_WEL, 2);
  EXPECT_EQ(p.IUNIT.IUNIT_OF_STR1, 14);
  // The next save writes all eighteen keys into the new version's section.
  Save({true, true, true, false});
  // Unit numbers are stored with a leading blank. The 30 read from the MODFLOW96 section has moved
  // into this one, and 21 is a default that was never stored before.
  EXPECT_EQ(store.get("MODFLOW + INTERFACE TO MT3DMS", "IUNIT_OF_DE45", "?"), " 30");
  EXPECT_EQ(store.get("MODFLOW + INTERFACE TO MT3DMS", "IUNIT_OF_DEN1", "?"), " 21");
  EXPECT_EQ(store.get("MOC3D", "IUNIT_OF_MOCOBSOUT", "?"), " 111");
  EXPECT_EQ(store.get("PATH", "MODF_MT3DMS", "?"), p.ModflowProgram);
}

TEST_F(UserSettingsTest, RecentFilesKeepTheirSlotsAndMissingOnesAreSavedEmpty) {
  const std::string one = (folder / "one.aq5").string();
  const std::string three = (folder / "three.aq5").string();
  write_bytes(one, "");
  write_bytes(three, "");
  store.save("Recent Used Files", "File#1", "  " + one + " ");
  store.save("Recent Used Files", "File#2", (folder / "gone.aq5").string());
  store.save("Recent Used Files", "File#3", three);
  Read();
  EXPECT_TRUE(w.RecentUsed[0].Visible);
  EXPECT_EQ(w.RecentUsed[0].Tag, one);
  EXPECT_FALSE(w.RecentUsed[1].Visible);
  EXPECT_TRUE(w.RecentUsed[2].Visible);
  EXPECT_EQ(w.RecentUsed[2].Caption, aq::Recent_File_Caption(2, three));
  EXPECT_FALSE(w.RecentUsed[3].Visible);
  const auto recent = w.RecentUsed;

  Save({false, false, false, true});
  EXPECT_EQ(store.get("Recent Used Files", "File#1", "?"), one);
  EXPECT_EQ(store.get("Recent Used Files", "File#2", "?"), "");
  EXPECT_EQ(store.get("Recent Used Files", "File#3", "?"), three);
  w = {};
  Read();
  EXPECT_EQ(w.RecentUsed, recent);
}

TEST(RecentFileCaption, PathsOf40CharactersOrMoreAreShortenedInTheMiddle) {
  const std::string p40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  ASSERT_EQ(p40.size(), 40u);
  // Keeps the first 18 and the last 19 characters around three dots, 18 + 3 + 19 = 40, so "stu" is
  // lost here. The number in front is the slot index plus one.
  EXPECT_EQ(aq::Recent_File_Caption(0, p40), "&1 abcdefghijklmnopqr...vwxyz0123456789ABCD");
  EXPECT_EQ(aq::Recent_File_Caption(3, p40.substr(0, 39)), "&4 " + p40.substr(0, 39));
}

TEST_F(UserSettingsTest, WindowPlacementRoundTripsAndMinimizedStartsNormal) {
  const aq::WindowPlacement maximized{2, 150, 300, 7000, 9000, true};
  w.Placement = maximized;
  Save({});  // the placement is saved by every call
  EXPECT_EQ(store.get("Startup", "Top", "?"), "150");
  w = {};
  Read();
  EXPECT_EQ(w.Placement, maximized);

  w.Placement = {1, 150, 300, 7000, 9000, true};
  Save({});
  // Values unlike the stored ones show what Read() touches: for a stored state of 1 it leaves the
  // five numbers alone and only turns the flag to false.
  w.Placement = {0, 1, 2, 3, 4, true};
  Read();
  EXPECT_EQ(w.Placement, (aq::WindowPlacement{0, 1, 2, 3, 4, false}));
}

}  // namespace
