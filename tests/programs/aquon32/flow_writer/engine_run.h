#pragma once
// For the tests that start an engine run through the batch runner: the
// files the run leaves, and the waits for them.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>

#include "aqrun/batch_launch.h"
#include "aquon32/core/menu_cells.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace aq::test {

// The batch runner as the program installs it; without a desktop (unset
// here) a run's console output goes to a log beside its batch file.
inline void Install_Logging_Batch_Runner() {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  platform::Install_Batch_Runner(AQ_BIN_DIR);
}

// Makes a one-layer steady-state model pass the flow check: the grid, time
// and parameter items on (and extra ones), top 10, bottom 0, IBOUND 1, heads
// 5, conductivity 3 and porosity 0.25 in every cell.
inline void Complete_Flow_Model(FlowModel& f, std::initializer_list<MenuCell> extra = {}) {
  MenuState& m = f.model.Record.MenuState;
  for (MenuCell c : {cells::MeshColumns, cells::MeshRows, cells::LayerType, cells::Ibound, cells::SteadyState,
                     cells::InitialHeads, cells::HorizontalK, cells::Top, cells::Bottom, cells::Porosity})
    m(c.i, c.j) = 2;
  for (MenuCell c : extra) m(c.i, c.j) = 2;
  f.model.OPTIONS.SIMULATION_MODE = 1;
  for (auto [code, v] : {std::pair{5, 1.0f}, {3, 10.0f}, {4, 0.0f}, {10, 5.0f}, {8, 3.0f}, {6, 0.25f}})
    f.fill(code, 1, v);
}

// The refusal of a run whose entered data file is missing.
inline std::string Missing_Data_File_Message(const std::filesystem::path& file) {
  return "The following data files of the model are missing, although their data have been entered:\r\n- " +
         file.string() + "\r\nThe run would read zeros in their place. Restore the files, or enter the data again.";
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Waits up to ten seconds for a file to appear (or, with present false, to
// disappear).
inline bool wait_for(const std::filesystem::path& p, bool present = true) {
  for (int i = 0; i < 200; ++i) {
    if (std::filesystem::exists(p) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The console log of a run once the batch runner has judged it: a failed
// run's verdict ends with "for the details." (waits up to ten seconds).
inline std::string judged_log(const std::filesystem::path& log) {
  std::string text;
  for (int i = 0; i < 400 && text.find("for the details.") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    text = read_file(log);
  }
  return text;
}

}  // namespace aq::test
