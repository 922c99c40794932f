// The road from an engine's run to the results tools. Stand-in engines
// write their result files under the names the real programs use:
// MODFLOW-96 the unit files that the run's name file names, MT3DMS 5.3
// "MT3D001.UCN" (with "MT3D001.OBS" and "MT3D001.MAS") in capitals. The
// Results Extractor, the concentration graph and the animation, opened from
// their menus, must find and read them.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/time_table.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/display/animation.h"
#include "aquon32/display/forms/animation_form.h"
#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/mt3d/dispersion_file.h"
#include "aquon32/mt3d/species_choice.h"
#include "aquon32/mt3d/writer/mt3dms_writers.h"
#include "aquon32/results/curve_results.h"
#include "aquon32/results/forms/curve_form.h"
#include "aquon32/results/forms/extractor_forms.h"
#include "demo_window.h"
#include "support/result_files/result_file_writer.h"

namespace fs = std::filesystem;

namespace {

// Concentration of species s at saved time t (1, 2) in layer k.
float concentration(int s, int t, int k) { return float(s * 100 + t * 10 + k); }

class ResultsRoad : public aq_test::DemoWindowTest {
 protected:
  fs::path folder() const { return aq::CurrentModel.ModelFolder; }
  aqtest::GridSize grid() const {
    return {aq::Model.Record.NCOL, aq::Model.Record.NROW, aq::Model.Record.NLAY};
  }

  // MT3DMS 5.3 saving one species: concentrations at times 5 and 10 in a
  // file without record markers, and its observation and mass files.
  void stand_in_mt3dms(int species, const std::string& ucn, float step = 5.0f) {
    const aqtest::GridSize g = grid();
    std::ofstream out(folder() / ucn, std::ios::binary);
    aqtest::ResultFileWriter w(out, 0);
    for (int t = 1; t <= 2; ++t)
      for (int k = 1; k <= g.nlay; ++k)
        w.concentration_record(t, 1, 1, step * float(t), "CONCENTRATION", g.ncol, g.nrow, k,
                               std::vector<float>(std::size_t(g.ncol * g.nrow), concentration(species, t, k)));
    const std::string stem = ucn.substr(0, ucn.size() - 4);
    std::ofstream(folder() / (stem + ".OBS")) << " STEP   TOTAL TIME\n";
    std::ofstream(folder() / (stem + ".MAS")) << " TIME(TOTIM)  TOTAL IN\n";
  }

  // The species (number, mobile) active, with the names given to species
  // 1, 2, ..., and the basic transport file the MT3DMS run of them reads, as
  // the run's writer makes it: it tells which species each of MT3DMS's
  // files holds.
  void activate(const std::vector<std::pair<int, bool>>& active, const std::vector<std::string>& names = {}) {
    aq::Reset_Species(aq::Species);
    for (std::size_t i = 0; i < names.size(); ++i) aq::Set_Species_Name(aq::Species.Species[i + 1], names[i]);
    for (const auto& [s, mobile] : active) {
      aq::Species.Species[std::size_t(s)].Active = -1;
      aq::Species.Species[std::size_t(s)].Mobile = mobile ? -1 : 0;
    }
    const aq::FlowInput in = aq::Open_Model_Flow_Input(aq::CurrentModel.ModelPath, false);
    aq::Write_MT3DMS_BTN({in, aq::Species, aq::Dispersion});
    ASSERT_TRUE(fs::exists(folder() / "mtmsbtn1.dat"));
  }

  // MODFLOW-96: each binary unit file of the name file the run writes, the
  // heads on the unit the output control saves them to, in the last step
  // of the first stress period.
  std::vector<std::string> stand_in_modflow() {
    const aq::FlowInput in = aq::Open_Model_Flow_Input(aq::CurrentModel.ModelPath, false);
    std::istringstream name_file(aq::Name_File_Text(in, aq::NameDialect::Keyword, false));
    std::vector<std::string> written;
    const aqtest::GridSize g = grid();
    const int last = static_cast<int>(aq::Times.NSTP[1]);
    for (std::string line; std::getline(name_file, line);) {
      std::istringstream fields(line);
      std::string type, file;
      int unit = 0;
      fields >> type >> unit >> file;
      if (type != "DATA(BINARY)") continue;
      written.push_back(file);
      std::ofstream out(folder() / file, std::ios::binary);
      if (unit != 51) continue;  // the heads' unit; the other files stay empty
      aqtest::ResultFileWriter w(out, 1);
      for (int k = 1; k <= g.nlay; ++k)
        w.layer_record(last, 1, 1, 1, "            HEAD", g.ncol, g.nrow, k,
                       std::vector<float>(std::size_t(g.ncol * g.nrow), 40.0f + float(k)));
    }
    return written;
  }

  // Runs a menu command whose dialog the check sees (and closes) once open.
  template <class Dialog>
  void with_dialog(const char* command, const std::function<void(Dialog&)>& check) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr) << command;
      seen = true;
      check(*d);
      if (d->isVisible()) d->reject();
    });
    window->command(command)->trigger();
    EXPECT_TRUE(seen) << command;
  }

  // Graphs > Concentration-Time > MT3DMS with the species of the row chosen
  // (check sees the species list first); true when the graph was shown.
  bool concentration_graph(int row, const std::function<void(QTableWidget&)>& check = {}) {
    bool graph_shown = false;
    QTimer::singleShot(0, [&] {
      auto* select = dynamic_cast<aq::forms::Select_Active_Species*>(QApplication::activeModalWidget());
      ASSERT_NE(select, nullptr);
      auto* table = select->findChild<QTableWidget*>("array1");
      if (check) check(*table);
      table->selectRow(row);
      // The graph opens once the species is chosen.
      QTimer::singleShot(0, [&] {
        auto* graph = dynamic_cast<aq::forms::Curve_Form*>(QApplication::activeModalWidget());
        ASSERT_NE(graph, nullptr);
        graph_shown = true;
        graph->reject();
      });
      select->findChild<QPushButton*>("Command1_0")->click();
    });
    window->command("Tools_concentration_time_MT3DMS")->trigger();
    return graph_shown;
  }

  static QString cell(aq::forms::results_extractor& x, int row, int column) {
    return x.table()->data(x.table()->index(row - 1, column - 1), Qt::DisplayRole).toString();
  }

  // The extractor's MT3DMS tab: layer 1 of the chosen species at the saved
  // time of the row (times 5 and 10 listed) read; the value of cell (1, 1).
  static QString read_mt3dms(aq::forms::results_extractor& x, int time_row) {
    x.findChild<QTabWidget*>("MODEL_TAB")->setCurrentIndex(3);
    x.findChild<QLineEdit*>("ValueEdit_2")->setText("1");
    auto* times = x.findChild<QComboBox*>("MT3DMS_Time_Results_Saved");
    EXPECT_EQ(times->count(), 2);
    if (times->count() != 2) return {};
    EXPECT_EQ(times->itemText(1), " 10");
    times->setCurrentIndex(time_row);
    x.findChild<QPushButton*>("Extractor_Button_1")->click();
    return cell(x, 1, 1);
  }
};

// The extractor lists the species MT3DMS wrote, whatever the letter case of
// their files, lists each one's times and reads its layers; the MODFLOW tab
// reads the heads from the file the name file named.
TEST_F(ResultsRoad, TheExtractorFindsAndReadsEachEnginesFiles) {
  std::vector<std::pair<int, bool>> all;
  for (int s = 1; s <= aq::SpeciesTable::kSpecies; ++s) all.push_back({s, true});
  activate(all);  // file n holds species n
  stand_in_mt3dms(1, "MT3D001.UCN");  // MT3DMS 5.3
  stand_in_mt3dms(3, "mt3d003.ucn");  // a version that writes lower case
  stand_in_mt3dms(30, "MT3D030.UCN");  // the last species there can be
  const std::vector<std::string> unit_files = stand_in_modflow();
  ASSERT_NE(std::find(unit_files.begin(), unit_files.end(), "heads.dat"), unit_files.end());

  with_dialog<aq::forms::results_extractor>("run_results_extractor", [&](aq::forms::results_extractor& x) {
    auto* species = x.findChild<QComboBox*>("MT3DMS_SpeciesNr");
    ASSERT_EQ(species->count(), 3);
    EXPECT_EQ(species->itemText(0), "1");
    EXPECT_EQ(species->itemText(1), "3");
    EXPECT_EQ(species->itemText(2), "30");
    x.findChild<QLineEdit*>("ValueEdit_2")->setText("1");
    auto* times = x.findChild<QComboBox*>("MT3DMS_Time_Results_Saved");
    x.findChild<QTabWidget*>("MODEL_TAB")->setCurrentIndex(3);
    struct Case {
      int species_row, time_row;
      const char* value;
    } cases[] = {{0, 0, "111"}, {0, 1, "121"}, {1, 1, "321"}, {2, 0, "3011"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.value);
      species->setCurrentIndex(c.species_row);
      emit species->activated(c.species_row);
      ASSERT_EQ(times->count(), 2);
      EXPECT_EQ(times->itemText(1), " 10");
      times->setCurrentIndex(c.time_row);
      x.findChild<QPushButton*>("Extractor_Button_1")->click();
      EXPECT_EQ(cell(x, 1, 1), c.value);
    }

    x.findChild<QTabWidget*>("MODEL_TAB")->setCurrentIndex(0);
    x.findChild<QComboBox*>("Modflow_result")->setCurrentIndex(0);
    x.findChild<QLineEdit*>("ValueEdit_0")->setText("1");
    x.findChild<QLineEdit*>("ValueEdit_1")->setText(QString::number(aq::Times.NSTP[1]));
    x.findChild<QPushButton*>("Extractor_Button_1")->click();
    EXPECT_EQ(cell(x, 1, 1), "41");
  });
}

// Graphs > Concentration-Time > MT3DMS ticks the species whose results
// MT3DMS wrote and reads the saved times of the one chosen; File > Animation
// offers them and makes a frame of each saved time.
TEST_F(ResultsRoad, TheConcentrationGraphAndTheAnimationFindTheSpeciesMt3dmsWrote) {
  activate({{1, true}, {2, true}});
  stand_in_mt3dms(1, "MT3D001.UCN");
  stand_in_mt3dms(2, "MT3D002.UCN");

  EXPECT_TRUE(concentration_graph(1, [](QTableWidget& table) {
    for (int row = 0; row < 3; ++row)
      EXPECT_EQ(table.item(row, 1)->checkState(), row < 2 ? Qt::Checked : Qt::Unchecked) << row;
  }));
  EXPECT_EQ(aq::Editor.CurrentSpecies, 2);
  ASSERT_EQ(aq::Curves.ResultTimeList.size(), 3u);
  EXPECT_EQ(aq::Curves.ResultTimeList[1], 5.0f);
  EXPECT_EQ(aq::Curves.ResultTimeList[2], 10.0f);

  window->command("Tools_presentation")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  const std::string base = (dir.path() / "plume").string();
  with_dialog<aq::forms::Animation>("file_animation", [&](aq::forms::Animation& d) {
    auto* species = d.findChild<QComboBox*>("MT3DMS_SpeciesNr");
    ASSERT_EQ(species->count(), 2);
    EXPECT_EQ(species->itemText(1), "2");
    auto* type = d.findChild<QComboBox*>("Result_type");
    type->setCurrentIndex(3);
    emit type->activated(3);
    d.Label5()->setText(QString::fromStdString(base));
    d.findChild<QPushButton*>("OK")->click();
  });
  EXPECT_EQ(aq::Count_Frames(base), 2);
  QTest::keyClick(window.get(), Qt::Key_Escape);  // ends the playing
}

// An old result file of another letter case (left by another machine or
// program) beside the one the last run wrote: the Results Extractor and the
// concentration graph read the one written last, whichever its spelling,
// and say which one they read.
TEST_F(ResultsRoad, TheResultFileWrittenLastIsReadAndNamed) {
  const struct {
    const char *old_name, *new_name;  // MT3DMS's species 1
    const char *old_mt3d, *new_mt3d;  // MT3D's
  } cases[] = {{"mt3d001.ucn", "MT3D001.UCN", "mt3d.ucn", "MT3D.UCN"},
               {"MT3D001.UCN", "mt3d001.ucn", "MT3D.UCN", "mt3d.ucn"}};
  activate({{1, true}});
  for (const auto& [old_name, new_name, old_mt3d, new_mt3d] : cases) {
    SCOPED_TRACE(new_name);
    for (const auto& [older, newer] : {std::pair{old_name, new_name}, {old_mt3d, new_mt3d}}) {
      stand_in_mt3dms(9, older, 50.0f);  // concentrations 9.. at times 50 and 100
      fs::last_write_time(folder() / older, fs::last_write_time(folder() / older) - std::chrono::hours(1));
      stand_in_mt3dms(1, newer);
    }
    const std::string note = "The results were read from " + (folder() / new_name).string() +
                             ", the file of this name written last. The folder also holds " + old_name;
    const auto noted = [&] {
      int n = 0;
      for (const auto& m : ui.logged(platform::UiRecord::Kind::Message)) n += m.text.find(note) == 0;
      return n;
    };
    ui.clear_log();

    with_dialog<aq::forms::results_extractor>("run_results_extractor", [&](aq::forms::results_extractor& x) {
      auto* species = x.findChild<QComboBox*>("MT3DMS_SpeciesNr");
      ASSERT_EQ(species->count(), 1);
      x.findChild<QTabWidget*>("MODEL_TAB")->setCurrentIndex(3);
      x.findChild<QLineEdit*>("ValueEdit_2")->setText("1");
      auto* times = x.findChild<QComboBox*>("MT3DMS_Time_Results_Saved");
      ASSERT_EQ(times->count(), 2);
      EXPECT_EQ(times->itemText(1), " 10");
      times->setCurrentIndex(1);
      for (int click = 0; click < 2; ++click) x.findChild<QPushButton*>("Extractor_Button_1")->click();
      EXPECT_EQ(cell(x, 1, 1), "121");

      x.findChild<QTabWidget*>("MODEL_TAB")->setCurrentIndex(2);
      auto* mt3d_times = x.findChild<QComboBox*>("MT3D_Time_Results_Saved");
      ASSERT_EQ(mt3d_times->count(), 2);
      EXPECT_EQ(mt3d_times->itemText(1), " 10");
      mt3d_times->setCurrentIndex(0);
      x.findChild<QPushButton*>("Extractor_Button_1")->click();
      EXPECT_EQ(cell(x, 1, 1), "111");
    });
    EXPECT_EQ(noted(), 1) << "once a window";

    aq::Species.Species[1].Active = -1;
    EXPECT_TRUE(concentration_graph(0));
    ASSERT_EQ(aq::Curves.ResultTimeList.size(), 3u);
    EXPECT_EQ(aq::Curves.ResultTimeList[2], 10.0f);
    EXPECT_EQ(noted(), 2);

    for (const std::string stem : {"mt3d001", "MT3D001", "mt3d", "MT3D"})
      for (const char* ext : {".ucn", ".UCN", ".OBS", ".MAS"}) fs::remove(folder() / (stem + ext));
  }
}

// MT3DMS numbers its files by the species of the run's basic transport
// file in their order there, the mobile ones first: "MT3D001.UCN" holds
// species 2 when species 2 is the only one or the only mobile one. The
// extractor, the concentration graph and the animation read each species
// from the file the run gave it, list it by its number and name, and offer
// no species the run did not simulate.
TEST_F(ResultsRoad, EachSpeciesIsReadFromTheFileTheRunGaveIt) {
  const struct {
    const char* what;
    std::vector<std::pair<int, bool>> active;  // species, mobile
    std::vector<int> files;                    // MT3DMS's files 1, 2, ...: the species each holds
  } cases[] = {{"only species 2 active", {{2, true}}, {2}},
               {"species 1 immobile, species 2 mobile", {{1, false}, {2, true}}, {2, 1}},
               {"both active and mobile", {{1, true}, {2, true}}, {1, 2}}};
  const int layer = aq::PlannedAnimation.Layer;
  std::vector<float> shown;  // the values of the cell (1, 1) each redraw shows
  const auto redraw = window->hooks.redraw_all;
  window->hooks.redraw_all = [&](std::int16_t reset) {
    const aq::LayerValueSets& v = aq::Editor.LayerValues;
    if (v.sets >= 1) shown.push_back(v(1, 1, 1));
    redraw(reset);
  };
  window->command("Tools_presentation")->trigger();
  ASSERT_EQ(aq::Editor.EditorMode, 1);
  // A borehole in layer 1 for the graph's curve.
  aq::BoreholeRecord& borehole = aq::Boreholes.Boreholes[1];
  borehole.name = "B1      ";
  borehole.Active = -1;
  borehole.Layer = 1;
  borehole.X = borehole.Y = 450;
  borehole.CurveFlag = -1;
  ASSERT_EQ(aq::Write_Borehole_File(aq::Boreholes, aq::CurrentModel.base().string() + ".pol"), "");
  int played = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(folder()))
      if (e.path().filename().string().rfind("MT3D0", 0) == 0) fs::remove(e.path());
    activate(c.active, {"TRACER1", "TRACER2"});
    for (std::size_t n = 1; n <= c.files.size(); ++n)
      stand_in_mt3dms(c.files[n - 1], "MT3D00" + std::to_string(n) + ".UCN");
    std::vector<int> simulated = c.files;
    std::sort(simulated.begin(), simulated.end());

    with_dialog<aq::forms::results_extractor>("run_results_extractor", [&](aq::forms::results_extractor& x) {
      auto* species = x.findChild<QComboBox*>("MT3DMS_SpeciesNr");
      ASSERT_EQ(species->count(), int(simulated.size()));
      for (int i = 0; i < species->count(); ++i) {
        const int s = simulated[std::size_t(i)];
        EXPECT_EQ(species->itemText(i), QString("%1 TRACER%1").arg(s));
        EXPECT_EQ(species->itemData(i).toInt(), s);
        species->setCurrentIndex(i);
        emit species->activated(i);
        EXPECT_EQ(read_mt3dms(x, 1), QString::number(concentration(s, 2, 1))) << "species " << s;
      }
    });

    for (int s : simulated) {
      aq::Curves = aq::CurveState{};
      EXPECT_TRUE(concentration_graph(s - 1, [&](QTableWidget& table) {
        for (int row = 0; row < 3; ++row)
          EXPECT_EQ(table.item(row, 1)->checkState(),
                    std::count(simulated.begin(), simulated.end(), row + 1) ? Qt::Checked : Qt::Unchecked)
              << row;
      }));
      EXPECT_EQ(aq::Editor.CurrentSpecies, s);
      ASSERT_GE(aq::Curves.CalculatedPointCount, 1);
      EXPECT_EQ(aq::Curves.CalculatedPoints[1].Value, concentration(s, 1, 1)) << "species " << s;

      const std::string base = (dir.path() / ("plume" + std::to_string(++played))).string();
      with_dialog<aq::forms::Animation>("file_animation", [&](aq::forms::Animation& d) {
        auto* species = d.findChild<QComboBox*>("MT3DMS_SpeciesNr");
        const int entry = species->findData(s);
        ASSERT_GE(entry, 0);
        EXPECT_EQ(species->itemText(entry), QString("%1 TRACER%1").arg(s));
        species->setCurrentIndex(entry);
        auto* type = d.findChild<QComboBox*>("Result_type");
        type->setCurrentIndex(3);
        d.Label5()->setText(QString::fromStdString(base));
        shown.clear();
        d.findChild<QPushButton*>("OK")->click();
      });
      EXPECT_EQ(aq::Count_Frames(base), 2);
      ASSERT_GE(shown.size(), 2u);
      EXPECT_EQ(shown[0], concentration(s, 1, layer)) << "species " << s;
      EXPECT_EQ(shown[1], concentration(s, 2, layer)) << "species " << s;
      QTest::keyClick(window.get(), Qt::Key_Escape);  // ends the playing
    }
  }
}

// Concentration files without the basic transport file of the run that
// wrote them cannot be matched to species: none is offered, and the
// extractor's MT3DMS tab says why.
TEST_F(ResultsRoad, ConcentrationFilesWithoutTheRunsBasicTransportFileAreNotGuessed) {
  stand_in_mt3dms(1, "MT3D001.UCN");
  ASSERT_FALSE(fs::exists(folder() / "mtmsbtn1.dat"));
  with_dialog<aq::forms::results_extractor>("run_results_extractor", [&](aq::forms::results_extractor& x) {
    EXPECT_EQ(x.findChild<QComboBox*>("MT3DMS_SpeciesNr")->count(), 0);
    ui.clear_log();
    x.findChild<QTabWidget*>("MODEL_TAB")->setCurrentIndex(3);
    const auto shown = ui.logged(platform::UiRecord::Kind::Message);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text.find("The concentration files of MT3DMS in "), 0u);
    EXPECT_NE(shown[0].text.find("mtmsbtn1.dat, which is missing from the folder"), std::string::npos);
  });
}

// A stale result file dated a day ahead (a clock that ran ahead) beside the
// one the run wrote: the run's file is read, and the note does not call the
// stale one written last.
TEST_F(ResultsRoad, AStaleFileDatedAheadIsNotReadForTheRunsOwn) {
  activate({{1, true}});
  stand_in_mt3dms(9, "mt3d001.ucn", 50.0f);
  fs::last_write_time(folder() / "mt3d001.ucn", fs::file_time_type::clock::now() + std::chrono::hours(24));
  stand_in_mt3dms(1, "MT3D001.UCN");
  ui.clear_log();
  with_dialog<aq::forms::results_extractor>(
      "run_results_extractor", [&](aq::forms::results_extractor& x) { EXPECT_EQ(read_mt3dms(x, 1), "121"); });
  const auto shown = ui.logged(platform::UiRecord::Kind::Message);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The results were read from " + (folder() / "MT3D001.UCN").string() +
                               ", the file of this name written last of those not dated later than now. The folder "
                               "also holds mt3d001.ucn, the same name in another letter case: that file was not "
                               "read. mt3d001.ucn is dated later than now, so its date does not tell when it was "
                               "written.");
}

}  // namespace
