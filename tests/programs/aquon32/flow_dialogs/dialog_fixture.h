/*
 * Each test starts from default global records, because SetUp resets them and routes the Ui to
 * this fixture's own log. A derived fixture that overrides SetUp must call this one first and then
 * add its own state.
 */
#pragma once
// The program records reset to a new model in a temporary folder, with a
// scripted Ui that logs every box and beep.
#include <gtest/gtest.h>

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/time_table.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/temp_dir.h"

namespace aq_test {

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_ui(&ui);
    aq::Model = aq::Model_File_Defaults();
    aq::CurrentModel = aq::Model_Identity(base.string() + ".aq5");
    aq::Grid = aq::GridGeometry{};
    aq::Reset_Layer_Options(aq::Layers);
    aq::Reset_Time_Table(aq::Times);
    aq::Dialogs = aq::DialogFlags{};
    aq::Services = aq::DialogServices{};
  }
  void TearDown() override {
    aq::Services = aq::DialogServices{};
    aq::CurrentModel = aq::ModelIdentity{};
    // The global Ui pointer refers to a member of this fixture, so it is cleared before that
    // member is destroyed.
    platform::set_ui(nullptr);
  }

  std::vector<platform::UiRecord> messages() const { return ui.logged(platform::UiRecord::Kind::Message); }
  std::string last_message() const {
    const auto m = messages();
    return m.empty() ? std::string() : m.back().text;
  }

  platform::ScriptedUi ui;
  TempDir dir;
  // Must stay below dir: members are initialized in the order of declaration, and this path is
  // built from dir.
  std::filesystem::path base = dir / "model";
};

}  // namespace aq_test
