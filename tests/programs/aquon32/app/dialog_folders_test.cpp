// The file dialogs of the main program serve the files of the open model:
// each one, opened through its menu and buttons as a user would, starts in
// the model's folder, whatever folder the program was started in.
#include <QAction>
#include <QApplication>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "demo_window.h"
#include "support/result_files/result_file_writer.h"
#include "programs/platform/modal_presses.h"

namespace {

namespace fs = std::filesystem;

class DialogFolders : public aq_test::DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    started_in = fs::current_path();
    fs::create_directories(dir.path() / "elsewhere");
    fs::current_path(dir.path() / "elsewhere");
  }
  void TearDown() override {
    fs::current_path(started_in);
    DemoWindowTest::TearDown();
  }

  fs::path started_in;
};

TEST_F(DialogFolders, EveryFileDialogOfTheModelStartsInTheModelFolder) {
  const auto menu = [this](const char* name) {
    return [this, name] {
      QAction* command = window->command(name);
      ASSERT_NE(command, nullptr) << name;
      ASSERT_TRUE(command->isEnabled()) << name;
      command->trigger();
    };
  };
  // A right press on a cell in the data editor opens its cell dialog.
  const auto right_press = [this] {
    const aq::ImageCanvas& canvas = window->worksheet()->canvas();
    QTest::mouseClick(window->worksheet(), Qt::RightButton, {},
                      canvas.to_pixel((aq::Grid.X_EDGE[4] + aq::Grid.X_EDGE[5]) / 2,
                                      (aq::Grid.Y_EDGE[4] + aq::Grid.Y_EDGE[5]) / 2));
  };
  struct Case {
    const char* road;
    const char* editor;  // the data set whose editor the road starts in; null: the model menus
    std::function<void()> open;
    std::vector<std::string> press;   // in the windows it opens
    std::vector<std::string> titles;  // of the file dialogs, in their order
  };
  const char* heads = "Parameters_Starting_heads";
  const Case cases[] = {
      {"File > Save Plot As > ...", heads, menu("file_save_plot_as"), {"SavePlotAs"}, {"Save Plot As"}},
      {"Value > Matrix > Save... and Load... > ...", heads, menu("value_matrix_browse"),
       {"Save", "Load>", "LoadMatrixOpenFile"}, {"Save Matrix As", "Load Matrix"}},
      {"Value > Results Extractor > Read, then Save", heads, menu("Values_Results_Extractor"),
       {"Extractor_Button_1", "Extractor_Button_3"}, {"Save Matrix As"}},
      {"Search And Modify > Save... and Load...", heads, menu("value_trace"), {"Trace_save", "Trace_load"},
       {"Save Trace File As", "Load Trace File"}},
      {"Value > Points > Load...", heads, menu("value_points_load"), {}, {"Load Points"}},
      {"Value > Points > Save As...", heads, menu("value_points_save_as"), {}, {"Save Points As"}},
      {"Value > Zones > Load...", heads, menu("value_zones_load"), {}, {"Load Zones"}},
      {"Value > Zones > Save As...", heads, menu("value_zones_save_as"), {}, {"Save Zones As"}},
      {"Value > Boreholes: the tables' Save and Load", heads, menu("Value_Boreholes"),
       {"Save_Button_0", "Load_Button_0", "Save_Button_1", "Load_Button_1"},
       {"Save Boreholes As", "Load Bore File", "Save Observations As", "Load Observation File"}},
      {"Options > Environment: the contour levels' Save and Load", heads, menu("options_environment"),
       {"Command1_0", "Command1_1"}, {"Save File", "Open File"}},
      {"Reservoir cell dialog > Stage >>: the table's Save and Load", "packages_res1", right_press,
       {"Command1_3>", "Command1_3", "Command1_2"}, {"Save Stage-Time Table As", "Load Stage-Time Table"}},
      {"Options > Maps: a map file and the raster map", nullptr, menu("options_maps"),
       {"right:Dxf_Files_0", "MapsOpenFile"}, {"Map Files", "Raster Graphics"}},
      {"Parameters > Time: the table's Save and Load", nullptr, menu("parameters_time"), {"Save", "Load"},
       {"Save Time Parameters", "Load Time Parameters"}},
      {"Tools > Graphs: Save Plot As and the value tables' Save As", nullptr, menu("run_curves_head_time"),
       {"Command1_1", "Command1_0>", "Curves_Button_2"}, {"Save Plot As", "Save Calculated Data As"}},
      {"Tools > Graphs > Scatter Diagram: Save Plot As", nullptr, menu("run_curves_head_time"),
       {"Command1_4>", "Command1_1"}, {"Save Plot As"}},
  };
  const std::string model_folder = aq::CurrentModel.ModelFolder.string();
  {
    // Heads of one time step, for the extractor to read.
    std::ofstream out(aq::CurrentModel.ModelFolder / "heads.dat", std::ios::binary);
    aqtest::ResultFileWriter w(out, 1);
    const int ncol = aq::Model.Record.NCOL, nrow = aq::Model.Record.NROW;
    for (int k = 1; k <= aq::Model.Record.NLAY; ++k)
      w.layer_record(1, 1, 1, 1, "            HEAD", ncol, nrow, k, std::vector<float>(std::size_t(ncol * nrow), 18));
  }
  ASSERT_NE(fs::current_path().string(), model_folder);
  std::string editing;
  for (const Case& c : cases) {
    if (editing != (c.editor ? c.editor : "")) {
      if (!editing.empty()) {
        ui.queue_answer(platform::Answer::No);
        window->command("File_Leave_Editor")->trigger();
      }
      if (c.editor) {
        window->command(c.editor)->trigger();
        QTest::keyClick(window->worksheet(), Qt::Key_Right);
      }
      editing = c.editor ? c.editor : "";
    }
    ASSERT_EQ(aq::Editor.EditorMode == 1, c.editor != nullptr) << c.road;
    ui.clear_log();
    if (!c.press.empty()) aq_test::Press_In_Next_Window(c.press);
    c.open();
    QApplication::processEvents();
    std::vector<std::string> titles;
    for (const platform::UiRecord& r : ui.log()) {
      if (r.kind != platform::UiRecord::Kind::OpenFile && r.kind != platform::UiRecord::Kind::SaveFile) continue;
      titles.push_back(r.title);
      EXPECT_EQ(r.folder, model_folder) << c.road << ": " << r.title;
    }
    EXPECT_EQ(titles, c.titles) << c.road;
  }
}

}  // namespace
