#pragma once
// The model data check that runs before the input files of a flow run are
// written: it looks at every layer for geometry that contradicts itself,
// parameters out of range and, period by period, boundary package cells that
// clash with constant-head or inactive cells or with the layer bottom. The
// findings go to "CHECK.LIS" in the model folder; when there are any the
// user is asked "Continue anyway?". It reads model data only.
#include <cstdint>
#include <string>
#include <vector>

#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/writer_helpers.h"

namespace aq {

// The report being written and what the checks of one call share.
struct CheckSession {
  CheckSession(const FlowInput& input, EngineFile& reportFile);

  const FlowInput& in;
  EngineFile& report;
  // -1 when both the top and the bottom of the layers are specified.
  std::int16_t TopBottomDefined = 0;
  // Scratch value sets of one layer, row by row (row - 1) * NCOL + column - 1.
  std::vector<std::vector<float>> sets;
  // The first data read that failed; the check goes on without it.
  std::string read_failure;

  // Reads layer k of code for period p into set s (0 where there is no data).
  void read(int s, int code, int p, int k);
  // Sets every cell of set s to 0.
  void clear(int s);
};

// Checks the model when CheckModelOption is -1 and writes CHECK.LIS. Returns
// -1 when the caller may go on (check off, nothing found, or Yes to
// "Continue anyway?"), 0 when the user answered No. RunMode names the run
// dialog that shows the progress.
std::int16_t Check_Model_Data(const FlowInput& in, std::int16_t CheckModelOption, int RunMode);

// The package checks of layer k in stress period p, appended to the session's
// report. Each sets error or warning to -1 for what it finds and returns -1
// when it wrote nothing, 0 when it wrote a finding.
std::int16_t Check_RIV_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning);
std::int16_t Check_CHD_Heads(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning);
std::int16_t Check_GHB_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning);
std::int16_t Check_STR_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning);
std::int16_t Check_DRN_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning);
std::int16_t Check_WEL_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning);

}  // namespace aq
