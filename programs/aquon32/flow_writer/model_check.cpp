/*
 * Checks a model's data layer by layer, writes the findings to CHECK.LIS in the model folder and,
 * when there are findings, asks the user whether to go on. Check_Model_Data creates the report and
 * one CheckSession, then runs the geometry, time-independent and time-dependent parts on each
 * layer; the last part calls the package checks through a table. They all share the session's
 * scratch sets, which each part overwrites, so a set's meaning holds only from the read that
 * filled it to the next. The error and warning flags start at 0, go to -1 at a finding and are not
 * reset between layers.
 */
#include "aquon32/flow_writer/model_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

#include "aquon32/core/menu_state.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "platform/events.h"
#include "platform/ui.h"

namespace aq {

namespace {

// Data type codes under which the model's values are read; 5 is the IBOUND code the list writers
// read as well.
constexpr int kTop = 3, kBottom = 4, kIbound = 5, kPorosity = 6, kSpecificStorage = 7,
              kHorizontalK = 8, kVerticalK = 9, kStartingHead = 10, kLeakance = 51,
              kTransmissivity = 60, kStorageCoefficient = 61, kSpecificYield = 62;

// Scratch sets: the model check's six, of which the package checks use five.
constexpr int kSets = 6;

void line(std::string& out, std::string_view text) {
  out += text;
  out += kLineEnd;
}

void lines(std::string& out, std::initializer_list<const char*> texts) {
  for (const char* t : texts) line(out, t);
}

// The layer type the rules use: a confining bed below (4 added) changes nothing.
int layer_type(const FlowInput& in, int k) {
  // LAYCON is indexed by the layer number itself, counted from 1. A stored 7 gives type 3 and a
  // stored 4 gives type 0, while 0 to 3 stay as they are.
  int t = in.layers.LAYCON[static_cast<std::size_t>(k)];
  return t > 3 ? t - 4 : t;
}

// Whether some cell of the layer meets the condition (cell index row by row).
template <class Cond>
bool any_cell(std::size_t cells, Cond cond) {
  // Stops at the first hit. Callers ask this before writing a heading, so that most headings
  // appear only when a list follows.
  for (std::size_t i = 0; i < cells; ++i)
    if (cond(i)) return true;
  return false;
}

// The cells that meet the condition, column by column and row by row within
// a column, five to a line, and one more line end after the last; returns
// how many were listed.
template <class Cond>
int write_cells(CheckSession& s, int k, Cond cond) {
  std::string& out = s.report.text();
  const int ncol = s.in.NCOL(), nrow = s.in.NROW();
  const std::string layer = std::to_string(k) + ")";
  int n = 0;
  for (int col = 1; col <= ncol; ++col) {
    for (int row = 1; row <= nrow; ++row) {
      // The values are stored row by row although the list runs down the columns. With 10 columns,
      // row 3 and column 4 give index 2 * 10 + 3 = 23.
      const std::size_t i = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ncol) +
                            static_cast<std::size_t>(col - 1);
      if (!cond(i)) continue;
      out += "  (";
      out += std::to_string(col);
      out += ',';
      out += std::to_string(row);
      out += ',';
      out += layer;
      // Every fifth cell ends its line. Seven cells fill one line and part of a second, which the
      // line end after the loops closes; after exactly five, or none, that line end leaves an
      // empty line.
      if (++n % 5 == 0) out += kLineEnd;
    }
  }
  out += kLineEnd;
  s.report.spill();
  return n;
}

std::size_t layer_cells(const FlowInput& in) {
  return static_cast<std::size_t>(in.NCOL()) * static_cast<std::size_t>(in.NROW());
}

// The check mark of a menu entry of the main window.
bool checked(const FlowInput& in, MenuEntry entry) {
  return Menu_View(in.model.Record.MenuState, in.NLAY(), in.model.OPTIONS.SIMULATION_MODE).is_checked(entry);
}

// The run dialog that shows the check, as the writers choose it.
WriterProgress* check_progress(int RunMode) {
  // Modes 1, 4 and 6 keep their own dialog and any other mode uses that of mode 2. The caller
  // tests the result for null before using it.
  return Run_Progress(RunMode == 1 || RunMode == 4 || RunMode == 6 ? RunMode : 2);
}

// ---------------------------------------------------------------- geometry

void starting_head_rule(CheckSession& s, int k, std::int16_t& error, std::int16_t& warning,
                        bool& found) {
  // The caller must already have read IBOUND into set 0, the cell bottoms into set 3 and the
  // starting heads into set 5, all for layer k.
  const auto& ib = s.sets[0];
  const auto& bot = s.sets[3];
  const auto& head = s.sets[5];
  // A negative IBOUND marks a constant-head cell. With a bottom of 10, a head of 9.5 offends and a
  // head of exactly 10 passes.
  auto offends = [&](std::size_t i) { return ib[i] < 0 && head[i] < bot[i]; };
  found = any_cell(layer_cells(s.in), offends);
  if (!found) return;
  std::string& out = s.report.text();
  // In MODFLOW, layers of types 1 and 3 get their transmissivity from the saturated thickness, and
  // a head below the bottom leaves none. For the other types the same finding is only a warning.
  const int t = layer_type(s.in, k);
  if (t == 1 || t == 3) {
    lines(out, {">>Starting head of constant head cells:",
                "  Error: The starting hydraulic head at the following constant head cells",
                "         is lower than the cell bottom: (COL, ROW, LAYER)"});
    error = -1;
  } else {
    lines(out, {"  Warning: The starting hydraulic head at the following constant head cells",
                "           is lower than the cell bottom: (COL, ROW, LAYER)"});
    warning = -1;
  }
  write_cells(s, k, offends);
}

// Kept apart from the rule because geometry_part writes all its OK lines together after the
// findings; found is what starting_head_rule reported.
void starting_head_success(CheckSession& s, bool found) {
  if (found) return;
  lines(s.report.text(), {">>Starting head of constant head cells:",
                          "  --- OK --- all head values are higher than cell bottom."});
}

// Compares thickness, overlap with the layer below and constant heads. It fills sets 0 to 5, so
// nothing read earlier in them survives this call.
void geometry_part(CheckSession& s, int k, std::int16_t& error, std::int16_t& warning) {
  const FlowInput& in = s.in;
  const int nlay = in.NLAY();
  std::string& out = s.report.text();
  const std::size_t cells = layer_cells(in);
  // Without both elevations neither thickness nor overlap can be computed. The starting head rule
  // needs the bottom alone, so it still runs when that entry is checked.
  if (s.TopBottomDefined != -1) {
    lines(out, {"   This check was skipped, because the top or bottom elevation",
                "   of layers are not specified."});
    if (!checked(in, MenuEntry::BottomOfLayers)) return;
    s.read(0, kIbound, 1, k);
    s.read(3, kBottom, 1, k);
    s.read(5, kStartingHead, 1, k);
    bool found = false;
    starting_head_rule(s, k, error, warning, found);
    starting_head_success(s, found);
    return;
  }
  s.read(0, kIbound, 1, k);
  s.read(1, kTop, 1, k);
  // The last layer has nothing below it. Set 2 then keeps older values, which is harmless only
  // because the overlap test further down has the same condition.
  if (k < nlay) s.read(2, kTop, 1, k + 1);
  s.read(3, kBottom, 1, k);
  const auto& ib = s.sets[0];
  const auto& top = s.sets[1];
  const auto& below = s.sets[2];
  const auto& bot = s.sets[3];
  auto& thick = s.sets[4];
  // Set 4 is computed here, not read from a file. The package checks later use the same set for
  // the cell bottom.
  for (std::size_t i = 0; i < cells; ++i) thick[i] = top[i] - bot[i];
  s.read(5, kStartingHead, 1, k);

  // Looks at active and inactive cells alike, so both headings below are written as soon as one
  // cell of either kind is thin.
  const bool thin = any_cell(cells, [&](std::size_t i) { return thick[i] <= 0; });
  if (thin) {
    line(out, ">>Thickness of layers: ");
    line(out, "  Error: The thickness of the following active cell(s) is zero or negative. (COL, ROW, LAYER)");
    // One of the two lists may be empty, so the flag depends on the number of cells written. If
    // only inactive cells are thin, error stays as it was and warning is set.
    if (write_cells(s, k, [&](std::size_t i) { return ib[i] != 0 && thick[i] <= 0; }) > 0) error = -1;
    line(out, "  Warning: The thickness of the following inactive cell(s) is zero or negative (COL, ROW, LAYER) ");
    if (write_cells(s, k, [&](std::size_t i) { return ib[i] == 0 && thick[i] <= 0; }) > 0) warning = -1;
  }

  bool active_cut = false;
  if (k < nlay) {
    // A bottom of 20 over a neighbour's top of 22 overlaps and is listed. Equal elevations pass,
    // and so does a gap between the layers.
    auto active = [&](std::size_t i) { return ib[i] != 0 && bot[i] < below[i]; };
    auto inactive = [&](std::size_t i) { return ib[i] == 0 && bot[i] < below[i]; };
    active_cut = any_cell(cells, active);
    if (active_cut) {
      lines(out, {">>Top and Bottom elevations:",
                  "  Error: The bottom of the following active cells is lower than the top",
                  "         of the underlying cells. (COL, ROW, LAYER)"});
      write_cells(s, k, active);
      error = -1;
    }
    if (any_cell(cells, inactive)) {
      lines(out, {"  Waring: The bottom of the following INACTIVE cells is lower than the top",
                  "          of the underlying cells (COL, ROW, LAYER)"});
      write_cells(s, k, inactive);
      warning = -1;
    }
  }

  bool head_found = false;
  starting_head_rule(s, k, error, warning, head_found);

  // The OK lines wait until here so that they follow all findings of the layer.
  if (!thin) lines(out, {">>Thickness of layers: ", "  --- OK --- all values are positive."});
  if (!active_cut) lines(out, {">>Top and Bottom elevations:", "  --- OK --- no cut through found."});
  starting_head_success(s, head_found);
}

// ------------------------------------------------------- time-independent

// One block: its heading, the values of code in set 1, and the active cells
// that offend.
void parameter_block(CheckSession& s, int k, const char* heading, int code, bool zeroOffends,
                     std::int16_t& flag, const char* finding) {
  // Set 0 must hold IBOUND of layer k when this is called; set 1 is overwritten with the block's
  // values. The values are those of period 1, as these data do not change with time.
  std::string& out = s.report.text();
  line(out, heading);
  s.read(1, code, 1, k);
  const auto& ib = s.sets[0];
  const auto& v = s.sets[1];
  // Constant-head cells count as active here, since their IBOUND is negative and not 0. A value of
  // 0 offends when zeroOffends is set, as for conductivity, and passes otherwise, as for specific
  // yield.
  auto offends = [&](std::size_t i) { return ib[i] != 0 && (zeroOffends ? v[i] <= 0 : v[i] < 0); };
  if (!any_cell(layer_cells(s.in), offends)) {
    line(out, "  --- OK ---");
    return;
  }
  line(out, finding);
  write_cells(s, k, offends);
  // The caller decides how serious the finding is by passing either its error or its warning flag.
  flag = -1;
}

void time_independent_part(CheckSession& s, int k, std::int16_t& error, std::int16_t& warning) {
  const FlowInput& in = s.in;
  const auto ks = static_cast<std::size_t>(k);
  std::string& out = s.report.text();
  line(out, "");
  line(out, ">>>TIME-INDEPENDENT DATA:");
  // This read is needed even after geometry_part: without bottom elevations that part returns
  // before loading IBOUND, and set 0 would still hold package values from the layer above.
  s.read(0, kIbound, 1, k);
  const int t = layer_type(in, k);
  const char* zero_or_negative = "  Error: The values at the following active cells are zero or negative.";
  // Types 0 and 2 also cover stored values 4 and 6, which layer_type has already reduced. The
  // layer's mode selects which of the two parameters is read, and the other is not looked at.
  if (t == 0 || t == 2) {
    if (in.layers.TransmissivityMode[ks] != 0)
      parameter_block(s, k, ">>Horizontal Hydraulic conductivity", kHorizontalK, true, error, zero_or_negative);
    else
      parameter_block(s, k, ">>Transmissivity", kTransmissivity, true, error, zero_or_negative);
  }
  // Leakance describes the connection to the layer below, so the bottom layer has no value to
  // check.
  if (k < in.NLAY()) {
    if (in.layers.LeakanceMode[ks] != 0)
      parameter_block(s, k, ">>Vertical Hydraulic conductivity", kVerticalK, true, error, zero_or_negative);
    else
      parameter_block(s, k, ">>Vertical leakance", kLeakance, true, error, zero_or_negative);
  }
  // Storage values matter only in simulation mode 2. Negative ones give a warning and not an
  // error, and 0 is accepted.
  if (in.model.OPTIONS.SIMULATION_MODE == 2) {
    const char* negative = "  Warning: The values at the following active cells are negative.";
    if (t == 1)
      parameter_block(s, k, ">>Specific yield", kSpecificYield, false, warning, negative);
    else if (in.layers.StorageMode[ks] != 0)
      parameter_block(s, k, ">>Specific storage", kSpecificStorage, false, warning, negative);
    else
      parameter_block(s, k, ">>Confined storage coefficient", kStorageCoefficient, false, warning, negative);
  }
  // Porosity is checked only when its menu entry is checked; zero is then an error too.
  if (checked(in, MenuEntry::EffectivePorosity))
    parameter_block(s, k, ">>Effective porosity", kPorosity, true, error, zero_or_negative);
}

// --------------------------------------------------------- time-dependent

using PackageCheck = std::int16_t (*)(CheckSession&, int, int, std::int16_t&, std::int16_t&);

// One row per package: the menu entry that switches it on, its heading, the code whose period
// state decides whether to check, and the check itself. A check returns -1 when it found nothing
// and 0 when it wrote findings.
struct CheckedPackage {
  MenuEntry entry;
  const char* heading;
  int code;
  PackageCheck check;
};

// The row order is the order in the report. Each code is also the first one its check reads, the
// one that marks the package's cells in set 0.
const CheckedPackage kCheckedPackages[] = {
    {MenuEntry::River, " >RIV1 Package:", 14, Check_RIV_Cells},
    {MenuEntry::TimeVariantHead, " >CHD Package:", 76, Check_CHD_Heads},
    {MenuEntry::GeneralHead, " >GHB1 Package:", 21, Check_GHB_Cells},
    {MenuEntry::Stream, " >STR1 Package:", 25, Check_STR_Cells},
    {MenuEntry::Drain, " >DRN1 Package:", 12, Check_DRN_Cells},
    {MenuEntry::Well, " >WEL1 Package:", 11, Check_WEL_Cells},
};

void time_dependent_part(CheckSession& s, int k, std::int16_t& error, std::int16_t& warning) {
  std::string& out = s.report.text();
  line(out, "");
  line(out, ">>>TIME-DEPENDENT DATA:");
  const MenuView menus =
      Menu_View(s.in.model.Record.MenuState, s.in.NLAY(), s.in.model.OPTIONS.SIMULATION_MODE);
  // Every stress period is visited again for each layer, as the report is arranged by layer first.
  for (int p = 1; p <= s.in.times.NPER; ++p) {
    line(out, "");
    line(out, ">>Period: " + signed_integer_text(p) + " ");
    for (const CheckedPackage& package : kCheckedPackages) {
      if (!menus.is_checked(package.entry)) continue;
      line(out, package.heading);
      // State -1 means that an earlier period's data stay in force, so their findings are not
      // repeated here; 0 means no data. Only the remaining states lead to a check of the cells.
      const std::int16_t state = Get_Period_Data_State(s.in.data, package.code, p);
      if (state == -1) {
        line(out, "  Data of a previous period will be used.");
      } else if (state == 0) {
        // The check writes its own findings, so this branch adds only the OK line when there were
        // none.
        line(out, "  Data for this period not specified");
      } else if (package.check(s, p, k, error, warning) != 0) {
        line(out, "  --- OK ---");
      }
    }
    s.report.spill();
  }
}

// ------------------------------------------------------- package checks

// A package section: when some package cell (set 0 not 0) meets the
// condition, its lines and the list of those cells; sets the flag.
template <class Cond>
bool package_section(CheckSession& s, int k, std::initializer_list<const char*> texts, std::int16_t& flag,
                     Cond cond) {
  const auto& marker = s.sets[0];
  // Adding the marker test here lets each caller's condition speak only of its own values. A
  // cleared set 0 therefore yields no section.
  auto meets = [&](std::size_t i) { return marker[i] != 0 && cond(i); };
  if (!any_cell(layer_cells(s.in), meets)) return false;
  lines(s.report.text(), texts);
  write_cells(s, k, meets);
  flag = -1;
  return true;
}

// The wording in which the checks differ: the first text heads an error list, the second a warning
// list.
struct ConflictLines {
  const char* constant_head;
  const char* inactive;
};

// Reads IBOUND, optionally BOT, and the package codes for period p; clears
// what is not read.
void read_package(CheckSession& s, int p, int k, bool readsBottom, std::initializer_list<int> codes) {
  // When the elevations are not both specified, set 4 holds zeros and must not be compared with;
  // the checks test TopBottomDefined for this.
  if (readsBottom && s.TopBottomDefined == -1)
    s.read(4, kBottom, 1, k);
  else
    s.clear(4);
  // The package checks keep IBOUND in set 3, unlike the parts above, which keep it in set 0. Set 0
  // is needed here for the package marker.
  s.read(3, kIbound, 1, k);
  int set = 0;
  // The codes fill the sets from 0 upwards, the marker first. For {12, 13}, set 0 gets code 12,
  // set 1 gets code 13 and set 2 is cleared. More than three codes would overwrite IBOUND in set
  // 3.
  for (int code : codes) {
    if (code > 0)
      s.read(set, code, p, k);
    else
      s.clear(set);
    ++set;
  }
  for (; set < 3; ++set) s.clear(set);
}

// The constant-head and inactive sections that five of the checks share.
bool conflict_sections(CheckSession& s, int k, const ConflictLines& texts, std::int16_t& error,
                       std::int16_t& warning) {
  const auto& ib = s.sets[3];
  bool wrote = package_section(s, k, {texts.constant_head}, error, [&](std::size_t i) { return ib[i] < 0; });
  // The |= on a bool evaluates its right side in any case. With || the inactive cells would go
  // unlisted whenever constant-head conflicts were found.
  wrote |= package_section(s, k, {texts.inactive}, warning, [&](std::size_t i) { return ib[i] == 0; });
  return wrote;
}

// The whole check for packages tested only for their position: the marker code alone is read and
// the bottom is left out.
std::int16_t conflict_check(CheckSession& s, int p, int k, int code, const ConflictLines& texts,
                            std::int16_t& error, std::int16_t& warning) {
  read_package(s, p, k, false, {code});
  return conflict_sections(s, k, texts, error, warning) ? 0 : -1;
}

}  // namespace

// All sets get the size of one layer, filled with zeros, before the first read. They are not
// resized afterwards, so the references the checks hold to them stay valid across reads.
CheckSession::CheckSession(const FlowInput& input, EngineFile& reportFile)
    : in(input), report(reportFile), sets(kSets, std::vector<float>(layer_cells(input), 0.0f)) {}

// Fills set s with one layer of a data type for period p. Quiet keeps a failure from interrupting
// the check; its message is kept and shown at the end.
void CheckSession::read(int s, int code, int p, int k) {
  auto& values = sets[static_cast<std::size_t>(s)];
  FileResult r = Read_Layer_Data(in.data, code, p, k, values, 0.0f, Report::Quiet);
  if (!r.ok) {
    // A damaged file reads as its default; the check names the first one.
    std::fill(values.begin(), values.end(), 0.0f);
    // After a failure the zeros go through the rules like real data: an unreadable IBOUND makes
    // every cell look inactive. The kept message tells the user why such findings may appear.
    if (read_failure.empty()) read_failure = r.message;
  }
}

// Removes what the previous package or layer left in the set, which the rules would otherwise take
// for current values.
void CheckSession::clear(int s) {
  auto& values = sets[static_cast<std::size_t>(s)];
  std::fill(values.begin(), values.end(), 0.0f);
}

std::int16_t Check_RIV_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning) {
  read_package(s, p, k, true, {14, 15, 16});
  bool wrote = conflict_sections(
      s, k,
      {"  Error: The following constant head cells are defined as river cells (COL, ROW, LAYER)",
       "  Warning: The following inactive cells are defined as river cells (COL, ROW, LAYER)"},
      error, warning);
  const auto& stage = s.sets[1];
  const auto& bed = s.sets[2];
  const auto& bot = s.sets[4];
  // Equal values count as well: a stage of 12 over a bed at 12 is listed.
  wrote |= package_section(s, k,
                           {"  Warning: The river stage of the following river cells is lower than",
                            "           the elevation of the river bed. (COL, ROW, LAYER)"},
                           warning, [&](std::size_t i) { return stage[i] <= bed[i]; });
  // Only now does set 4 hold the cell bottoms; without this test the bed would be compared with
  // zeros. A bed exactly at the bottom is listed too.
  if (s.TopBottomDefined == -1)
    wrote |= package_section(s, k,
                             {"  Warning: The river bed elevation of the following river cells is lower than",
                              "           the elevation of the cell bottom. (COL, ROW, LAYER)"},
                             warning, [&](std::size_t i) { return bed[i] <= bot[i]; });
  return wrote ? 0 : -1;
}

std::int16_t Check_CHD_Heads(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning) {
  read_package(s, p, k, true, {76, 77, 78});
  // Without both elevations there is no bottom to compare the heads with, so no finding is
  // reported.
  if (s.TopBottomDefined != -1) return -1;
  const auto& ib = s.sets[3];
  const auto& start = s.sets[1];
  const auto& end = s.sets[2];
  const auto& bot = s.sets[4];
  const int t = layer_type(s.in, k);
  // The same split between error and warning as in starting_head_rule, here for heads given per
  // period.
  const bool as_error = t == 1 || t == 3;
  const char* first = as_error
                          ? "  Error: The specified head values of following time-variant constant head cells "
                          : "Warning: The specified head values of following time-variant constant head cells ";
  // The conditional picks the flag itself, not a copy, so the caller's variable is set. Only cells
  // with positive IBOUND are tested. A start head of 12 and an end head of 8 over a bottom at 10
  // are listed, since one of the two is enough.
  return package_section(s, k, {first, "         are lower than the cell bottom (COL, ROW, LAYER)"},
                         as_error ? error : warning,
                         [&](std::size_t i) { return ib[i] > 0 && (start[i] < bot[i] || end[i] < bot[i]); })
             ? 0
             : -1;
}

// Code 21 serves only as the cell marker; code 22, which ghb.dat also lists, is not compared with
// anything.
std::int16_t Check_GHB_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning) {
  return conflict_check(s, p, k, 21,
                        {"  Error: The following constant head cells are defined as GHB cells (COL, ROW, LAYER)",
                         "  Warning: The following inactive cells are defined as GHB cells (COL, ROW, LAYER)"},
                        error, warning);
}

std::int16_t Check_STR_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning) {
  return conflict_check(s, p, k, 25,
                        {"  Error: The following constant head cells are defined as STR1 cells (COL, ROW, LAYER)",
                         "  Warning: The following inactive cells are defined as STR1 cells (COL, ROW, LAYER)"},
                        error, warning);
}

std::int16_t Check_DRN_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning) {
  // Code 13 is read only when it can be compared with the cell bottom; the 0 makes read_package
  // clear set 1 instead.
  read_package(s, p, k, true, {12, s.TopBottomDefined == -1 ? 13 : 0});
  bool wrote = conflict_sections(
      s, k,
      {"  Error: The following constant head cells are defined as drain cells (COL, ROW, LAYER)",
       "  Warning: The following inactive cells are defined as drain cells (COL, ROW, LAYER)"},
      error, warning);
  if (s.TopBottomDefined == -1) {
    const auto& elevation = s.sets[1];
    const auto& bot = s.sets[4];
    // Strictly lower, unlike the river bed test: a drain exactly at the cell bottom passes.
    wrote |= package_section(s, k,
                             {"  Warning: The drain elevation of the following cells is lower than",
                              "           the elevation of the cell bottom. (COL, ROW, LAYER)"},
                             warning, [&](std::size_t i) { return elevation[i] < bot[i]; });
  }
  return wrote ? 0 : -1;
}

// The marker is the well's value under code 11, and any value other than 0 counts, so a cell with
// -500 is tested like one with 500.
std::int16_t Check_WEL_Cells(CheckSession& s, int p, int k, std::int16_t& error, std::int16_t& warning) {
  return conflict_check(s, p, k, 11,
                        {"  Error: The following constant head cells are defined as wells (COL, ROW, LAYER)",
                         "  Warning: The following inactive cells are defined as wells (COL, ROW, LAYER)"},
                        error, warning);
}

// Returns -1 when the run may go on and 0 when the user declined. With the option off it returns
// before CHECK.LIS is opened, so an earlier report stays untouched.
std::int16_t Check_Model_Data(const FlowInput& in, std::int16_t CheckModelOption, int RunMode) {
  if (CheckModelOption != -1) return -1;
  const std::filesystem::path report_path = in.folder / "CHECK.LIS";
  EngineFile report(report_path);
  CheckSession s(in, report);
  // Must be set before the first part runs, because the geometry part and several package checks
  // branch on it. One missing elevation is enough to make it 0.
  s.TopBottomDefined =
      checked(in, MenuEntry::TopOfLayers) && checked(in, MenuEntry::BottomOfLayers) ? -1 : 0;
  WriterProgress* progress = check_progress(RunMode);
  if (progress) {
    progress->set_caption("Checking the model data");
    progress->set_meter(0);
  }
  std::int16_t error = 0, warning = 0;
  {
    // The block ends this object's life before the message boxes below appear.
    platform::WaitCursor hourglass;
    std::string& out = report.text();
    lines(out, {"The following data will be checked:",
                "1. Geometrical setup of the model",
                "   Layer thickness",
                "   Top and bottom elevation of the layers",
                "   Starting head at constant head cells",
                "2. Time-independent data (if used)",
                "   Horizontal hydraulic conductivity or Transmissivity: zero or negative values ",
                "   Vertical hydraulic conductivity or Leakance: zero or negative values ",
                "   Storage coefficient, specific storage or specific yield: negative values ",
                "   Effective porosity: zero or negative values ",
                "3. Time-dependent data (if used)",
                "   River package: ",
                "      >Conflicts with constant head cells and inactive cells",
                "      >Elevation of the river bed versus the elevation of the cell bottom",
                "      >Elevation of the river bed versus river stage",
                "   Drain package",
                "      >Conflicts with constant head cells and inactive cells",
                "      >Elevation of the drain versus the elevation of the cell bottom",
                "   General-head boundary package",
                "      >Conflicts with constant head cells and inactive cells",
                "   Streamflow Routing package",
                "      >Conflicts with constant head cells and inactive cells",
                "   Well package",
                "      >Conflicts with constant head cells and inactive cells",
                ""});
    // LAYCON and the mode arrays are indexed with k, so the loop must not run past the number of
    // layers they are made for.
    const int nlay = std::min(in.NLAY(), LayerOptions::kLayers);
    for (int k = 1; k <= nlay; ++k) {
      line(out, "");
      line(out, "LAYER:" + signed_integer_text(k) + "   TYPE:" +
                    signed_integer_text(in.layers.LAYCON[static_cast<std::size_t>(k)]));
      line(out, std::string(80, '-'));
      line(out, ">>>GEOMETRICAL SETUP");
      geometry_part(s, k, error, warning);
      time_independent_part(s, k, error, warning);
      time_dependent_part(s, k, error, warning);
      report.spill();
      if (progress) {
        // Rounded down to whole percent: with three layers the meter shows 33, 66 and 100.
        double percent = std::floor(100.0 * k / nlay);
        progress->set_meter(static_cast<float>(std::min(percent, 100.0)));
      }
    }
  }
  // Closed before any message, so that the report is complete on disk when the question names it.
  const bool written = report.close();

  // What kept the check from being complete is said before the question, so
  // that a report that could not be saved is not taken for a clean model.
  std::string problem;
  if (!written) problem = report.error();
  // Both problems can occur in one check; they then share one message, each on its own line.
  if (!s.read_failure.empty()) problem += (problem.empty() ? "" : "\r\n") + s.read_failure;
  if (!problem.empty()) {
    platform::Message m;
    m.text = problem;
    m.title = kProgramTitle;
    m.icon = platform::Icon::Exclamation;
    platform::ui().message_box(m);
  }

  // Only the findings decide whether the question is asked. A read or save problem alone is shown
  // above and the run goes on.
  if (error == 0 && warning == 0) return -1;
  platform::ui().beep(platform::BeepKind::Simple);
  platform::Message m;
  // Errors take precedence: with both flags set, only the error wording is used.
  m.text = error != 0 ? "Errors were found in the model data. "
                      : "Some possible minor errors were found in the model data. ";
  std::string folder = in.folder.string();
  // Adds the separator only where it is missing, so "models/a" and "models/a/" both give
  // "models/a/CHECK.LIS".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  m.text += " Detailed information is saved in the file " + folder + "CHECK.LIS" +
            "\r\n\r\nContinue anyway?";
  m.title = kProgramTitle;
  m.icon = platform::Icon::Critical;
  m.buttons = platform::Buttons::YesNo;
  m.defaultButton = 1;
  // Only an explicit No stops the run; any other answer counts as going on.
  return platform::ui().message_box(m) == platform::Answer::No ? 0 : -1;
}

}  // namespace aq
