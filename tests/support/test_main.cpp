// Every test program runs with a configuration folder of its own, made empty
// at its start and removed at its end: a test that saves a setting without
// choosing a folder of its own must never write the user's settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "aq-test-config-XXXXXX").string();
  const char* folder = mkdtemp(pattern.data());
  if (!folder) {
    std::perror("no configuration folder for the tests");
    return 1;
  }
  setenv("XDG_CONFIG_HOME", folder, 1);
  const int result = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return result;
}
