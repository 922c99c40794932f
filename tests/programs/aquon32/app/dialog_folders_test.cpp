// The file dialogs of the main program serve the files of the open model:
// each one, opened through its menu and buttons as a user would, starts in
// the model's folder, whatever folder the program was started in, and no
// save replaces a file of the model.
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
#include "programs/aquon32/core/model_folder.h"
#include "programs/platform/modal_presses.h"

namespace {

namespace fs = std::filesystem;

// A road through the menus to file dialogs.
struct Road {
  const char* road;
  const char* editor;  // the data set whose editor the road starts in; null: the model menus
  std::function<void()> open;
  std::vector<std::string> press;   // in the windows it opens
  std::vector<std::string> titles;  // of the file dialogs, in their order
};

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

  // A menu command, enabled, chosen.
  std::function<void()> menu(const char* name) {
    return [this, name] {
      QAction* command = window->command(name);
      ASSERT_NE(command, nullptr) << name;
      ASSERT_TRUE(command->isEnabled()) << name;
      command->trigger();
    };
  }
  // A right press on a cell in the data editor opens its cell dialog.
  std::function<void()> right_press() {
    return [this] {
      const aq::ImageCanvas& canvas = window->worksheet()->canvas();
      QTest::mouseClick(window->worksheet(), Qt::RightButton, {},
                        canvas.to_pixel((aq::Grid.X_EDGE[4] + aq::Grid.X_EDGE[5]) / 2,
                                        (aq::Grid.Y_EDGE[4] + aq::Grid.Y_EDGE[5]) / 2));
    };
  }
  // The data editor of a data set (null: none), left without saving when
  // another is asked for.
  void edit(const char* editor) {
    if (editing_ == (editor ? editor : "")) return;
    if (!editing_.empty()) {
      ui.queue_answer(platform::Answer::No);
      window->command("File_Leave_Editor")->trigger();
    }
    if (editor) {
      window->command(editor)->trigger();
      QTest::keyClick(window->worksheet(), Qt::Key_Right);
    }
    editing_ = editor ? editor : "";
  }
  // Heads of one time step in the model's folder, for the extractor to read.
  static void write_heads() {
    std::ofstream out(aq::CurrentModel.ModelFolder / "heads.dat", std::ios::binary);
    aqtest::ResultFileWriter w(out, 1);
    const int ncol = aq::Model.Record.NCOL, nrow = aq::Model.Record.NROW;
    for (int k = 1; k <= aq::Model.Record.NLAY; ++k)
      w.layer_record(1, 1, 1, 1, "            HEAD", ncol, nrow, k, std::vector<float>(std::size_t(ncol * nrow), 18));
  }

  fs::path started_in;
  std::string editing_;
};

TEST_F(DialogFolders, EveryFileDialogOfTheModelStartsInTheModelFolder) {
  const char* heads = "Parameters_Starting_heads";
  const Road cases[] = {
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
      {"Reservoir cell dialog > Stage >>: the table's Save and Load", "packages_res1", right_press(),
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
  write_heads();
  ASSERT_NE(fs::current_path().string(), model_folder);
  for (const Road& c : cases) {
    edit(c.editor);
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

// Every save of the main program, reached through its menu and buttons as a
// user would, refuses a name that stands for a file of the open model (a
// link to a data file inside or outside the model's folder, a hard link, the
// model file in another letter case or through "..") before any question,
// and leaves every file of the model byte for byte as it was.
TEST_F(DialogFolders, EverySaveRefusesANameThatStandsForAFileOfTheModelBeforeAnyQuestion) {
  const char* heads = "Parameters_Starting_heads";
  const Road roads[] = {
      {"File > Save Plot As > ...", heads, menu("file_save_plot_as"), {"SavePlotAs"}, {"Save Plot As"}},
      {"Value > Matrix > Save...", heads, menu("value_matrix_browse"), {"Save"}, {"Save Matrix As"}},
      {"Value > Results Extractor > Read, then Save", heads, menu("Values_Results_Extractor"),
       {"Extractor_Button_1", "Extractor_Button_3"}, {"Save Matrix As"}},
      {"Search And Modify > Save...", heads, menu("value_trace"), {"Trace_save"}, {"Save Trace File As"}},
      {"Value > Points > Save As...", heads, menu("value_points_save_as"), {}, {"Save Points As"}},
      {"Value > Zones > Save As...", heads, menu("value_zones_save_as"), {}, {"Save Zones As"}},
      {"Value > Boreholes: Save of the boreholes", heads, menu("Value_Boreholes"), {"Save_Button_0"},
       {"Save Boreholes As"}},
      {"Value > Boreholes: Save of the observations", heads, menu("Value_Boreholes"), {"Save_Button_1"},
       {"Save Observations As"}},
      {"Options > Environment: the contour levels' Save", heads, menu("options_environment"), {"Command1_0"},
       {"Save File"}},
      {"Reservoir cell dialog > Stage >>: Save Stage-Time Table", "packages_res1", right_press(),
       {"Command1_3>", "Command1_3"}, {"Save Stage-Time Table As"}},
      {"Parameters > Time: Save...", nullptr, menu("parameters_time"), {"Save"}, {"Save Time Parameters"}},
      {"Tools > Graphs: Save Plot As", nullptr, menu("run_curves_head_time"), {"Command1_1"}, {"Save Plot As"}},
      {"Tools > Graphs: a value table's Save As", nullptr, menu("run_curves_head_time"),
       {"Command1_0>", "Curves_Button_2"}, {"Save Calculated Data As"}},
      {"Tools > Graphs > Scatter Diagram: Save Plot As", nullptr, menu("run_curves_head_time"),
       {"Command1_4>", "Command1_1"}, {"Save Plot As"}},
      {"Estimation > Parameter List: Save...", nullptr, menu("estimation_parameter_list"), {"Command1_3"},
       {"PEST Parameter list"}},
      {"UCODE > Parameter List: Save...", nullptr, menu("models_ucode_parameter_list"), {"Command1_3"},
       {"UCODE Parameter list"}},
  };
  const fs::path folder = aq::CurrentModel.ModelFolder;
  write_heads();
  // The names that stand for files of the model.
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(outside);
  fs::create_directories(folder / "sub");
  fs::create_symlink(folder / "DEMO.top", outside / "plot.bmp");
  fs::create_symlink("DEMO.top", folder / "inside.bmp");
  fs::create_hard_link(folder / "DEMO.ibd", outside / "hard.dat");
  const fs::path names[] = {outside / "plot.bmp", folder / "inside.bmp", outside / "hard.dat", folder / "demo.AQ5",
                            folder / "sub" / ".." / "DEMO.aq5"};
  const auto model_files = aq::test::folder_files(folder);
  ASSERT_TRUE(model_files.contains("DEMO.top"));

  for (const Road& r : roads) {
    edit(r.editor);
    for (const fs::path& name : names) {
      SCOPED_TRACE(std::string(r.road) + ", " + name.string());
      ui.clear_log();
      // The name is chosen; were it taken, the answer to an overwrite
      // question would replace the file.
      ui.queue_file(platform::FileChoice{name, 1});
      ui.queue_answer(platform::Answer::Yes);
      if (!r.press.empty()) aq_test::Press_In_Next_Window(r.press);
      r.open();
      QApplication::processEvents();
      std::vector<std::string> shown;
      for (const platform::UiRecord& m : ui.logged(platform::UiRecord::Kind::Message))
        shown.push_back(m.title + ": " + m.text);
      EXPECT_EQ(shown, std::vector<std::string>{r.titles[0] + ": The file " + name.string() +
                                                 " is a file of the open model and cannot be replaced by an "
                                                 "export. Choose another file name."});
      const auto saves = ui.logged(platform::UiRecord::Kind::SaveFile);
      ASSERT_EQ(saves.size(), 1u);
      EXPECT_EQ(saves[0].title, r.titles[0]);
      EXPECT_EQ(saves[0].result, "") << "the dialog returned the name";
      for (const auto& [file, bytes] : model_files)
        if (file != "heads.dat" && !fs::is_symlink(folder / file)) EXPECT_EQ(aq::test::read_bytes(folder / file), bytes) << file;
      EXPECT_TRUE(fs::is_symlink(outside / "plot.bmp"));
      EXPECT_TRUE(fs::is_symlink(folder / "inside.bmp"));
    }
  }
}

}  // namespace
