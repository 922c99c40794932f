// The data type codes a run's flow files are written from, as the check
// before a run asks for them, against what the writers really read: a data
// file outside the list changes no input file (so the check never stops a
// run for a file no writer reads), and one inside it changes some (so no
// file a writer reads goes unchecked).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_writer/generation.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

namespace fs = std::filesystem;
using aq::test::FlowModel;

// Every flow package on in a two-layer model of two stress periods, each
// data set of the packages filled with a value of its own (1 for the
// integer arrays and keys); the stream's six reaches lie in layer 1.
void Every_Package(FlowModel& f) {
  f.periods(2);
  aq::MenuState& m = f.model.Record.MenuState;
  for (aq::MenuCell c : {aq::cells::MeshColumns, aq::cells::MeshRows, aq::cells::LayerType, aq::cells::Ibound,
                         aq::cells::InitialHeads, aq::cells::Top, aq::cells::Bottom, aq::cells::Porosity,
                         aq::cells::Well, aq::cells::Drain, aq::cells::River, aq::cells::Evapotranspiration,
                         aq::cells::GeneralHead, aq::cells::Recharge, aq::cells::Stream, aq::cells::Barriers,
                         aq::cells::Reservoir, aq::cells::Density, aq::cells::Sip, aq::cells::FlowOutputControl})
    m(c.i, c.j) = 2;
  f.model.OPTIONS.SIMULATION_MODE = 1;
  f.model.OPTIONS.NO_MODPATH_ANYWAY = 0;
  for (int code = 3; code <= 89; ++code) {
    if (aq::DataTypeExt(code).empty() || (code >= 63 && code <= 69)) continue;  // parameter numbers
    const bool key = code == 5 || code == 20 || code == 24 || code == 25 || code == 26 || code == 85 ||
                     code == 89;
    // The value differs from code to code, for example 1 + 32 / 128 = 1.25 for code 32, so that a
    // file going missing shows in the output. Dividing by 128 keeps the numbers exact in a float.
    // The integer arrays and keys need a whole number and get 1.
    const float v = key ? 1.0f : code == 70 ? 2.0f : 1.0f + float(code) / 128.0f;
    for (int k = 1; k <= (aq::Is_Single_Layer_Type(code) ? 1 : 2); ++k) f.fill(code, k, v);
  }
  f.layer(25, 2, {0});
  f.layer(26, 1, {1, 2, 3, 4, 5, 6});
  // The loop gave both layers the same bottom, 1 + 4 / 128 = 1.03125, which would leave layer 2
  // without any thickness.
  f.layer(4, 2, {-20});  // a layer below that has thickness
}

struct Case {
  const char* name;
  aq::FlowRun kind;
  std::function<void(FlowModel&)> options;
};

void Generate(FlowModel& f, aq::FlowRun kind) {
  aq::FlowRunState run;
  // Every row is marked for generation, so each call writes the files anew. With a fresh run state
  // and fresh flags as well, nothing is carried over from the call before, and two calls differ
  // only by the data files they found.
  for (auto& row : run.InputFileTable) row.Generate = -1;
  aq::AsciiFileFlags flags;
  const aq::FlowInput in = f.input(true);
  // An estimation run goes straight to the package writers, while the other kinds take the full
  // MODFLOW path. Moc3dMode has to be set before that call, since the run state passed in carries
  // it.
  if (kind == aq::FlowRun::Estimation) {
    aq::Write_Flagged_Package_Files(in, run, flags);
    return;
  }
  run.Moc3dMode = kind == aq::FlowRun::Moc3d ? -1 : 0;
  aq::Generate_Modflow_Files(in, run, flags, "MODFLOW96", f.dir.path() / "none");
}

TEST(FlowRunDataCodes, TheListIsWhatTheWritersReadInEveryOption) {
  platform::ScriptedUi ui;
  // The scripted interface is a local object, so it is unregistered again at the end of the test,
  // before it is destroyed.
  platform::set_ui(&ui);
  const Case cases[] = {
      {"recharge 1, ET 1, reservoir without layers, no channel data, MODPATH", aq::FlowRun::Modflow,
       [](FlowModel& f) {
         f.model.Record.RECHARGE = 1;
         f.model.Record.EVAPOTRANSPIRATION = 1;
         f.layers.LAYCON[1] = 1;
         f.layers.LAYCON[2] = 0;
       }},
      {"recharge 2, ET 2, reservoir layers, channel data, BCF2 wetting, values given", aq::FlowRun::Estimation,
       [](FlowModel& f) {
         f.model.Record.RECHARGE = 2;
         f.model.Record.EVAPOTRANSPIRATION = 2;
         f.model.RES1.OPTION = 1;
         aq::StreamTable t;
         t.Settings[2] = 1;
         ASSERT_EQ(aq::Write_Stream_Table(t, 1, f.dir.path() / "model.STH"), "");
         f.model.Record.BCF_VERSION = 2;
         f.model.Record.MenuState(aq::cells::Wetting.i, aq::cells::Wetting.j) = 2;
         f.layers.LAYCON[1] = 3;
         f.layers.LAYCON[2] = 2;
         // Mode 0 means the values are given by the user, so transmissivity and leakance have to
         // come from their data files and are not calculated.
         for (int k : {1, 2}) f.layers.TransmissivityMode[std::size_t(k)] = f.layers.LeakanceMode[std::size_t(k)] = 0;
       }},
      {"recharge 3, transient, storage given, density and interbed layers", aq::FlowRun::Modflow,
       [](FlowModel& f) {
         f.model.Record.RECHARGE = 3;
         f.model.OPTIONS.SIMULATION_MODE = 2;
         aq::MenuState& m = f.model.Record.MenuState;
         for (aq::MenuCell c : {aq::cells::Transient, aq::cells::InterbedStorage, aq::cells::TimeVariantHead})
           m(c.i, c.j) = 2;
         m(aq::cells::SteadyState.i, aq::cells::SteadyState.j) = 1;
         f.layers.LAYCON[1] = 1;
         f.layers.LAYCON[2] = 0;
         f.layers.StorageMode[2] = 0;
         f.layers.DensityLayer[2] = -1;
         f.layers.InterbedLayer[1] = -1;
         f.model.OPTIONS.NO_MODPATH_ANYWAY = -1;
       }},
      {"transient, convertible layers: the specific yield of each besides its storage", aq::FlowRun::Modflow,
       [](FlowModel& f) {
         f.model.OPTIONS.SIMULATION_MODE = 2;
         aq::MenuState& m = f.model.Record.MenuState;
         m(aq::cells::Transient.i, aq::cells::Transient.j) = 2;
         m(aq::cells::SteadyState.i, aq::cells::SteadyState.j) = 1;
         f.layers.LAYCON[1] = 3;
         f.layers.LAYCON[2] = 2;
         // One layer has its storage calculated and the other has it given, so both ways are
         // tested next to the specific yield.
         f.layers.StorageMode[1] = -1;
         f.layers.StorageMode[2] = 0;
       }},
      {"MODPATH over confined layers of given transmissivity and leakance", aq::FlowRun::Modflow,
       [](FlowModel& f) {
         for (int k : {1, 2}) {
           f.layers.LAYCON[std::size_t(k)] = 0;
           f.layers.TransmissivityMode[std::size_t(k)] = f.layers.LeakanceMode[std::size_t(k)] = 0;
         }
       }},
      {"MOC3D, with the concentrations of its list files", aq::FlowRun::Moc3d,
       [](FlowModel& f) {
         aq::MenuState& m = f.model.Record.MenuState;
         for (aq::MenuCell c : {aq::MenuCell{13, 3}, aq::MenuCell{13, 5}, aq::MenuCell{13, 7}}) m(c.i, c.j) = 2;
         f.layers.LAYCON[1] = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlowModel f{3, 2, 2};
    Every_Package(f);
    c.options(f);
    // The list and the first set of files are both taken while every data file is in place. That
    // set is the reference for all codes of this case.
    const std::vector<int> listed = aq::Flow_Run_Data_Codes(f.input(true), c.kind);
    Generate(f, c.kind);
    const auto written = f.input_files();
    ASSERT_FALSE(written.empty());
    for (int code = 3; code <= 89; ++code) {
      const fs::path file = aq::Data_Type_File_Path(f.dir.path() / "model", code);
      // Codes without a file have nothing to take away, and 63 to 69 are left out just as they
      // were when the model was filled.
      if (!fs::exists(file) || (code >= 63 && code <= 69)) continue;
      SCOPED_TRACE(code);
      const bool read = std::find(listed.begin(), listed.end(), code) != listed.end();
      // Moving the file aside makes the writers run without it. A listed code must then change
      // some input file and an unlisted one none. It is moved back afterwards, so that each code
      // is tested alone; otherwise the next comparison would also show the effect of this one.
      fs::rename(file, f.dir.path() / "kept");
      Generate(f, c.kind);
      aq::test::Expect_Changed_As_Listed(read, f.input_files(), written);
      fs::rename(f.dir.path() / "kept", file);
    }
  }
  platform::set_ui(nullptr);
}

}  // namespace
