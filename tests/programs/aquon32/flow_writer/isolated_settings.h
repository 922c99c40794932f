#pragma once
// Every test of a program that includes this sees its own empty settings
// store, never the user's.
#include <gtest/gtest.h>

#include <cstdlib>

#include "programs/aquon32/core/temp_dir.h"

namespace aq_test {

class IsolatedSettingsStore : public ::testing::Environment {
 public:
  void SetUp() override { setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1); }

 private:
  TempDir folder_;
};

inline const auto* const kIsolatedSettings = ::testing::AddGlobalTestEnvironment(new IsolatedSettingsStore);

}  // namespace aq_test
