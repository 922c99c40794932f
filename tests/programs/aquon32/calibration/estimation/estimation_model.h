#pragma once
// The small model both estimation runs are generated for: 3 x 2 x 1 cells,
// periods 1 (3 steps) and 2 (2 steps) of length 10, HY carrying parameter 4;
// boreholes B1 to B4 active, B1 and B3 observed, B2 without observations,
// B4 observed but in layer 0; the first three run-table rows generated.
#include <cstdint>
#include <string>
#include <tuple>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/flow_writer/run_state.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace aq::test {

inline void Estimation_Model(FlowModel& f, BoreholeTable& boreholes, FlowRunState& run, ProgramSettings& programs) {
  f.periods(2);
  f.times.NSTP[1] = 3;
  f.times.NSTP[2] = 2;
  for (int p : {1, 2}) f.times.TSMULT[static_cast<std::size_t>(p)] = 1;
  f.model.OutputControl.IPERIOD = 1;
  f.model.OutputControl.ISTEP = 1;
  f.fill(5, 1, 1);
  f.fill(10, 1, 15);
  f.fill(63, 1, 4);  // HY carries parameter 4
  const char* names[] = {"", "B1", "B2", "B3", "B4"};
  for (int b = 1; b <= 4; ++b) {
    auto& r = boreholes.Boreholes[static_cast<std::size_t>(b)];
    r.name = std::string(names[b]) + "      ";
    r.Active = -1;
  }
  boreholes.Boreholes[4].Layer = 0;
  int slot = 0;
  for (auto [name, t, head] : {std::tuple{"B1", 0.f, 14.f}, {"B1", 50.f, 10.f}, {"B3", 5.f, 12.f},
                               {"B4", 5.f, 1.f}}) {
    auto& o = boreholes.Observations[static_cast<std::size_t>(++slot)];
    o.name = std::string(name) + "      ";
    o.Time = t;
    o.Head = head;
  }
  boreholes.ObservationCount = static_cast<std::int16_t>(slot);
  programs.ModflowVersion = "MODFLOW96";
  programs.ModflowProgram = (f.dir.path() / "mf96").string();
  for (int i = 1; i <= 3; ++i) run.InputFileTable[static_cast<std::size_t>(i)].Generate = -1;
}

}  // namespace aq::test
