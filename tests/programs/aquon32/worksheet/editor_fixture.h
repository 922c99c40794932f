/*
 * Gives the editor tests a small model on disk and a window that answers from preset fields and
 * logs requests as text. SetUp resets the global records, sets the model's size and writes the
 * model file; the tests then enter the editor through a data set command and compare the files
 * with the records in memory. Because Editor, Model and the other records are global, they carry
 * over from one test to the next unless they are reset here.
 */
#pragma once
// An open model of 3 x 2 cells in 2 layers and 3 stress periods in a
// temporary folder, the program's records reset, a scripted Ui, and a main
// window that records what the editor and the commands ask of it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/zones.h"
#include "aquon32/worksheet/data_set_commands.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/core/model_folder.h"

namespace aq::test {

struct RecordingEditorWindow : CommandWindow {
  std::vector<std::string> calls;
  std::map<int, std::string> status;
  int mode = 1;
  bool cursor = false;
  // Choice 1 makes period_chosen the current period. The session tests use 4 to go on leaving the
  // editor and 3 to stay in it.
  int period_choice = 4;  // what the period table answers
  int period_chosen = 0;  // the period picked with Edit Data
  std::map<std::string, bool> dialog_ok;
  bool model_open = true;

  // As the main window's Set_Window_Mode: mode 1 starts a new session, mode
  // 3 shows the data editor in cell-by-cell input.
  void set_window_mode(int m) override {
    mode = m;
    calls.push_back("mode " + std::to_string(m));
    if (m == 1) {
      Editor.EditorMode = -1;
      // With FirstEdit at -1 the next entry counts as the first of a session and makes its
      // backups.
      Editor.FirstEdit = -1;
    } else if (m == 3) {
      Editor.EditorMode = 1;
    }
  }
  void set_status_text(int field, const std::string& text) override { status[field] = text; }
  void redraw_all(bool reset) override { calls.push_back(reset ? "redraw full extent" : "redraw"); }
  void clear_worksheet() override { calls.push_back("clear worksheet"); }
  bool cursor_shown() const override { return cursor; }
  void hide_cursor() override { cursor = false; }
  void show_cursor() override { cursor = true; }
  int show_period_table() override {
    calls.push_back("period table");
    if (period_choice == 1) Editor.CurrentPeriod = static_cast<std::int16_t>(period_chosen);
    return period_choice;
  }
  void run_command(const std::string& name) override { calls.push_back("run " + name); }
  bool check_model_open() override { return model_open; }
  void hide_status_field(int) override {}
  void show_meter() override {}
  void set_meter(int) override {}
  void hide_meter() override {}
  void draw_all_zones() override {}
  void focus_worksheet() override {}
  void process_events() override {}
  void hide_value_display() override {}
  void commit_grid_design() override {}
  void restore_grid_design() override {}
  void redraw_grid_design() override {}
  bool show_dialog(const std::string& form) override {
    calls.push_back("dialog " + form);
    // A form without a preset answer gets false, as if it had been cancelled, because the map
    // creates the missing entry.
    return dialog_ok[form];
  }
  bool called(const std::string& call) const {
    // The whole text must match: "redraw" does not find "redraw full extent".
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
};

class EditorModelTest : public ::testing::Test {
 protected:
  static constexpr int kCols = 3, kRows = 2;
  ModelFolder folder;
  platform::ScriptedUi ui;
  RecordingEditorWindow window;

  void SetUp() override {
    platform::set_ui(&ui);
    Model = Model_File_Defaults();
    Editor = EditSession{};
    Editor.FirstEdit = -1;
    CurrentZones = ZoneTable{};
    Sheet = WorksheetState{};
    // The paths derived from the base name must exist before the model file is written and the
    // parameter list is loaded below.
    CurrentModel = Model_Identity(folder.base().string() + ".aq5");
    Model.Record.NCOL = kCols;
    Model.Record.NROW = kRows;
    Model.Record.NLAY = 2;
    Model.Record.NPER = 3;
    // All flags start at -1, so a test can see which ones a commit turns to 0.
    all_flags(-1);
    // The file has to be on disk because leaving the editor with No reads the settings back from
    // it.
    ASSERT_TRUE(Write_Model_File(Model, CurrentModel.ModelIniPath));
    Load_Model_Pest_List(PestList, path(".ppl"));
  }
  void TearDown() override {
    platform::set_ui(nullptr);
    CurrentModel = {};
    // SetUp does not reset the menus, so they are cleared here for the next test.
    Menus = {};
  }

  std::filesystem::path path(const std::string& suffix) const { return folder.base().string() + suffix; }
  bool exists(const std::string& suffix) const { return std::filesystem::exists(path(suffix)); }
  FileContext ctx() const { return File_Context(folder.base(), Model.Record); }

  void all_flags(std::int16_t v) {
    AsciiFileFlags& f = Model.Flags;
    for (std::int16_t* flag : {&f.OC, &f.BAS1, &f.BCF, &f.DRN1, &f.GHB1, &f.RIV1, &f.STR1, &f.WEL1, &f.HFB1,
                               &f.SIP1, &f.SSOR1, &f.PCG2, &f.DE45, &f.MTBTN1, &f.MTSSM1, &f.MTMSSSM1})
      *flag = v;
  }
  // Reads into a separate object, so the file's contents can be compared with the global Model
  // without changing it.
  ModelSettings stored() const {
    ModelSettings s;
    Read_Model_File(s, CurrentModel.ModelIniPath, false);
    return s;
  }
  // The column comes before the row here, while Editor.LayerValues takes the row first: value(12,
  // 1, 1, 3, 2) reads the cell set through LayerValues(1, 2, 3).
  float value(int code, int period, int layer, int column, int row) const {
    return Read_Cell_Value(ctx(), code, period, column, row, layer, -99.0f, Report::Quiet).value;
  }
  void fill(int code, int period, int layer, float v) {
    std::vector<float> values(std::size_t(kCols) * kRows, v);
    ASSERT_TRUE(Write_Layer_Data(ctx(), code, period, layer, values, Report::Quiet).ok);
  }
  // Runs a data set command; true when it entered the editor.
  bool enter(const std::string& name) { return Run_Data_Set_Command(*Find_Data_Set_Command(name), window); }
  // Lists the messages since the log was last cleared, so a test with several steps may have to
  // clear it in between.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : ui.logged(platform::UiRecord::Kind::Message)) out.push_back(r.text);
    return out;
  }
};

}  // namespace aq::test
