/*
 * Checks a store of settings kept for each application by section and key in an ini file. The
 * fixture points XDG_CONFIG_HOME at a fresh folder before a test creates its store, so the tests
 * do not touch the settings of the user who runs them, and it restores the variable afterwards.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "programs/platform/temp_folder.h"

using platform::SettingsStore;

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the text that getenv points to.
    if (old) saved_ = old;
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
  }
  TempFolder config;
  std::string saved_;
};

TEST_F(SettingsStoreTest, MissingKeysGiveTheDefaultAndEmptyTextIsKept) {
  SettingsStore store("AQ5.1");
  EXPECT_EQ(store.get("VERSION", "MODFLOW", "MODFLOW96"), "MODFLOW96");
  ASSERT_TRUE(store.save("PATH", "MT3D", ""));
  EXPECT_EQ(store.get("PATH", "MT3D", "dflt"), "");
  EXPECT_EQ(store.get("PATH", "MOC3D", "dflt"), "dflt");
  EXPECT_EQ(store.get("Nowhere", "MT3D", "dflt"), "dflt");
  EXPECT_EQ(store.file(), config.path() / "Aquiverse" / "AQ5.1.ini");
}

TEST_F(SettingsStoreTest, NamesAndValuesRoundTripExactlyAndStayApart) {
  // The names and values hold characters that an ini format or its escaping could take for its
  // own, such as slash, percent, brackets and a leading @.
  const std::string sections[] = {"MODFLOW96 + INTERFACE TO MT3D96 AND LATER",
                                  "User's own",
                                  "Recent Used Files",
                                  "a.b",
                                  "MODFLOW 2000/2005",
                                  "/lead",
                                  "100%2F",
                                  "General",
                                  "[x]",
                                  "\xC4nderung \x80"};
  const std::string keys[] = {"File#1", "IUNIT_OF_BCF", "a/b", "x=y", "semi;colon", "Top"};
  const std::string values[] = {"C:\\Program Files\\aq\\modflw96.exe", "a,b", "  lead ", "\"q\"",
                                "@Variant(x)", "#c;d", "", "\xE9\x80", "100%"};
  {
    SettingsStore store("AQ5.1");
    // Ten sections by six keys make 60 entries, and the nine values go round by n % 9. The second
    // loop has to run in the same order to expect the same values.
    int n = 0;
    for (const auto& s : sections)
      for (const auto& k : keys) ASSERT_TRUE(store.save(s, k, values[n++ % std::size(values)]));
  }
  SettingsStore reread("AQ5.1");
  int n = 0;
  for (const auto& s : sections)
    for (const auto& k : keys)
      EXPECT_EQ(reread.get(s, k, "<missing>"), values[n++ % std::size(values)]) << s << " / " << k;
  // A slash inside a name must not act as a separator: section "MODFLOW 2000/2005" with key
  // "File#1" is not section "MODFLOW 2000" with key "2005/File#1".
  EXPECT_EQ(reread.get("MODFLOW 2000", "2005/File#1", "<missing>"), "<missing>");
  EXPECT_EQ(reread.get("lead", "File#1", "<missing>"), "<missing>");
}

TEST_F(SettingsStoreTest, ApplicationsAreSeparate) {
  SettingsStore main("AQ5.1");
  SettingsStore trak("AQTRAK5.0");
  ASSERT_TRUE(main.save("Startup", "Top", "10"));
  EXPECT_EQ(trak.get("Startup", "Top", "0"), "0");
  ASSERT_TRUE(trak.save("Startup", "Top", "20"));
  EXPECT_EQ(main.get("Startup", "Top", "0"), "10");
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenReportsIt) {
  // A plain file under the folder's name keeps the folder from being made, so the save has to
  // fail.
  write_bytes(config / "Aquiverse", "a file where the folder should be");
  SettingsStore store("AQ5.1");
  EXPECT_FALSE(store.save("Startup", "Top", "10"));
}

}  // namespace
