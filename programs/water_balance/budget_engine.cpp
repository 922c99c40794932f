/*
 * Asks for the run's files and dimensions, adds up the budget file's flows per zone for one time
 * step and stress period, and writes the sums as a report. run_aqubud leads: it checks the counts
 * before sizing anything by them, reads the zone file, which also names the step and period, then
 * calls accumulate_budget and report_text in that order. Both work on the same tables and on IA,
 * which has one entry per cell. A failure found on the way is told on the console and ends the run
 * with 1; success gives 0.
 */
#include "water_balance/budget_engine.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

#include "aquon32/AQFLD/engine_common/engine_driver.h"
#include "aquon32/AQFLD/engine_common/list_reader.h"
#include "aquon32/results/result_file.h"
#include "aquon32/results/result_names.h"
#include "water_balance/budget_report.h"
#include "water_balance/zone_file.h"

namespace aqubud {

namespace {

struct TermLabel {
  std::string_view text;
  int code;
};

// Labels are compared character for character, padding blanks included, so "WELLS" without its
// leading blanks is not found.
constexpr TermLabel kTermLabels[] = {
    {"         STORAGE", 1}, {"   CONSTANT HEAD", 2}, {"FLOW RIGHT FACE ", 3}, {"FLOW FRONT FACE ", 4},
    {"FLOW LOWER FACE ", 5}, {"           WELLS", 7}, {"          DRAINS", 8}, {"        RECHARGE", 9},
    {"              ET", 10}, {"   RIVER LEAKAGE", 11}, {" HEAD DEP BOUNDS", 12}, {"  STREAM LEAKAGE", 13},
    {"STREAM FLOW OUT ", 14}, {"INTERBED STORAGE", 17}, {"MULTI-AQIFR WELL", 18},
};

// Every line the engine writes to the console begins with one blank.
void say(std::ostream& console, const std::string& text) { console << ' ' << text << '\n'; }

// Adds one record's flows to the tables for the single zone IZ. The three face flows have routines
// of their own; the other terms share balan, which is given T to tell them apart.
void dispatch(int T, std::span<const int32_t> IA, std::span<const float> B, BudgetTables& t, int IZ,
              const CellGrid& grid) {
  switch (T) {
    case 3: right(IA, B, t, IZ, grid); break;
    case 4: front(IA, B, t, IZ, grid); break;
    case 5:
      lower1(IA, B, t, IZ, grid);
      lower2(IA, B, t, IZ, grid);
      break;
    case 0:
    case 14: break;
    default: balan(IA, B, t, T, IZ, grid); break;
  }
}

std::string dimensions_text(int32_t ncol, int32_t nrow, int32_t nlay) {
  return std::to_string(ncol) + " COLUMNS, " + std::to_string(nrow) + " ROWS AND " + std::to_string(nlay) +
         " LAYERS";
}

}  // namespace

// 0 means an unknown label, so no entry of the table may use it as its code.
int term_code(std::string_view text) {
  for (const TermLabel& label : kTermLabels)
    if (label.text == text) return label.code;
  return 0;
}

// There are three outcomes: false with error filled in; true with found false, when the file did
// not open or holds no record of the step; true with found set, when the tables hold the sums. The
// tables are added to, not cleared, so they must come in fresh and with NZONE already set.
bool accumulate_budget(const BudgetRun& run, std::span<const int32_t> IA, int32_t step, int32_t period,
                       BudgetTables& tables, bool& found, std::string& error) {
  found = false;
  aq::ResultFile file;
  // The flow program's budget file, whatever the letter case of its name.
  if (file.open_as(aq::Find_Result_File(run.budget_file.parent_path(), run.budget_file.filename().string()), aq::ResultKind::Budget, run.NCOL, run.NROW, run.NLAY,
                   static_cast<int16_t>(run.layout)) != aq::ResultFile::OpenStatus::Opened)
    return true;
  const CellGrid grid{run.NCOL, run.NROW, run.NLAY};
  const size_t layer_cells = static_cast<size_t>(run.NCOL) * static_cast<size_t>(run.NROW);
  // One buffer for the whole model, refilled by each record used. Layers lie one after another:
  // with 50 cells a layer, layer 3 starts at 100.
  std::vector<float> B(layer_cells * static_cast<size_t>(run.NLAY));
  int number = 0;  // of the record in the file, from 1
  for (const aq::ResultRecord& record : file.records()) {
    ++number;
    const aq::ResultHeader& h = record.header;
    // Tested before the step and period, so a mismatch in a record of another step stops the run
    // as well.
    if (!record.dimensions_match) {
      error = "A RECORD OF THE BUDGET FILE " + run.budget_file.string() + " HOLDS " +
              dimensions_text(h.NCOL, h.NROW, h.NLAY) + ", BUT THE MODEL HAS " +
              dimensions_text(run.NCOL, run.NROW, run.NLAY) + ".";
      return false;
    }
    if (h.KSTP != step || h.KPER != period) continue;
    // What earlier records added stays in the tables, and found stays as they left it.
    if (record.data_end > file.size()) break;  // the file ends inside the record
    // Set before the label is looked at, so a step that holds only skipped terms still counts as
    // found.
    found = true;
    const int T = term_code(h.text());
    if (T == 0 || T == 14) continue;
    for (int k = 1; k <= run.NLAY; ++k)
      file.read_layer(record, k, std::span<float>(B).subspan(layer_cells * static_cast<size_t>(k - 1), layer_cells),
                      false);
    // A flow that is no number would turn every sum it enters into NaN.
    if (const auto bad = std::find_if(B.begin(), B.end(), [](float v) { return !std::isfinite(v); }); bad != B.end()) {
      // The index counts columns fastest, then rows, then layers. With 10 columns and 5 rows,
      // index 73 is layer 73 / 50 + 1 = 2, row 23 / 10 + 1 = 3, column 73 % 10 + 1 = 4.
      const auto cell = static_cast<size_t>(bad - B.begin());
      std::string label(h.text());
      label.erase(label.find_last_not_of(' ') + 1);  // a budget term's label is never blank
      label.erase(0, label.find_first_not_of(' '));
      error = "RECORD " + std::to_string(number) + " OF THE BUDGET FILE " + run.budget_file.string() + " (\"" +
              label + "\", TIME STEP " + std::to_string(h.KSTP) +
              ", STRESS PERIOD " + std::to_string(h.KPER) + ") HOLDS A VALUE THAT IS NOT A FINITE NUMBER AT LAYER " +
              std::to_string(cell / layer_cells + 1) + ", ROW " +
              std::to_string(cell % layer_cells / static_cast<size_t>(run.NCOL) + 1) + ", COLUMN " +
              std::to_string(cell % static_cast<size_t>(run.NCOL) + 1) + ".";
      return false;
    }
    // Each sum belongs to one zone's pass, so taking every zone for each
    // record adds the values in the same order as one pass per zone would.
    for (int IZ = 0; IZ <= tables.NZONE; ++IZ) dispatch(T, IA, B, tables, IZ, grid);
  }
  return true;
}

// The heading and the four parts go into one string in the order of the calls; the console gets
// only a progress line before each part.
std::string report_text(const BudgetTables& tables, std::span<const int32_t> IA, const BudgetRun& run,
                        int32_t step, int32_t period, std::ostream& console) {
  std::string out;
  write_heading(out, step, period);
  say(console, "WRITING WATER BUDGET OF EACH ZONE WITHIN EACH LAYER");
  wrtrlt1(out, tables, run.NLAY, IA, run.NCOL, run.NROW);
  say(console, "WRITING WATER BUDGET OF EACH ZONE");
  wrtrlt2(out, tables, run.NLAY);
  say(console, "WRITING WATER BUDGET OF THE ENTIRE MODEL");
  wrtrlt3(out, tables);
  say(console, "WRITING FLOWS BETWEEN ZONES");
  wrtrlt4(out, tables);
  return out;
}

// The answers come in a fixed order: zone file, budget file, report file, layers, rows, columns,
// binary format. Input prepared for this program must keep that order. The numbers are checked
// only after the last one is read.
int run_aqubud(std::istream& answers, std::ostream& console) {
  engine::set_numeric_mode();
  console << '\n';
  say(console, "AQUBUD - SUBREGIONAL WATER BUDGET OF A FLOW MODEL");
  console << '\n';

  BudgetRun run;
  try {
    engine::ListReader reader(answers, "the answers (standard input)");
    say(console, "ENTER THE NAME OF THE ZONE SPECIFICATION FILE: ");
    run.zone_file = reader.read_text_line("the name of the zone specification file");
    say(console, "ENTER THE NAME OF THE UNFORMATTED BUDGET FILE: ");
    run.budget_file = reader.read_text_line("the name of the budget file");
    say(console, "ENTER THE FILE NAME FOR SAVING THE BUDGET REPORT: ");
    run.report_file = reader.read_text_line("the name of the report file");
    say(console, "ENTER THE NUMBER OF LAYERS: ");
    run.NLAY = reader.read_int("the number of layers");
    say(console, "ENTER THE NUMBER OF ROWS: ");
    run.NROW = reader.read_int("the number of rows");
    say(console, "ENTER THE NUMBER OF COLUMNS: ");
    run.NCOL = reader.read_int("the number of columns");
    say(console, "ENTER THE BINARY FORMAT: ");
    say(console, "0=TRANSPARENT, 1=LF95 UNFORMATTED, 2=LF77 UNFORMATTED");
    run.layout = reader.read_int("the binary format");
  } catch (const engine::InputError& e) {
    say(console, e.what());
    return 1;
  }
  // Too many layers get this message of their own, so the loop below can refuse a layer count only
  // for being under 1.
  if (run.NLAY > MAX_LAYERS) {
    say(console, "THE MODEL HAS " + std::to_string(run.NLAY) + " LAYERS; AQUBUD HANDLES AT MOST 80 LAYERS.");
    return 1;
  }
  // Counts outside the model's limits are refused before anything is sized
  // or counted by them: the loops over rows and columns then never pass the
  // largest integer.
  const struct {
    const char* what;
    int32_t value;
    int64_t limit;
  } counts[] = {{"LAYERS", run.NLAY, MAX_LAYERS},
                {"ROWS", run.NROW, engine::kMaxRows},
                {"COLUMNS", run.NCOL, engine::kMaxColumns}};
  for (const auto& c : counts)
    if (c.value < 1 || c.value > c.limit) {
      say(console, "THE NUMBER OF " + std::string(c.what) + " " + std::to_string(c.value) + " IS OUTSIDE 1 TO " +
                       std::to_string(c.limit) + ".");
      return 1;
    }
  // Widened to 64 bits before multiplying, so the product cannot overflow ahead of the comparison.
  if (int64_t{run.NROW} * run.NCOL > engine::kMaxNodes) {
    say(console, "THE MODEL HAS " + std::to_string(int64_t{run.NROW} * run.NCOL) +
                     " CELLS A LAYER; AQUBUD HANDLES AT MOST " + std::to_string(engine::kMaxNodes) + ".");
    return 1;
  }
  // A flow run that saved no cell-by-cell flows leaves its budget file
  // empty; the main program then has no layout to give either. That is
  // said before the binary format is looked at.
  const std::filesystem::path budget =
      aq::Find_Result_File(run.budget_file.parent_path(), run.budget_file.filename().string());
  // A file whose size cannot be read sets ec and is not called empty here; if it cannot be opened
  // either, the run ends at the test of found.
  if (std::error_code ec; std::filesystem::file_size(budget, ec) == 0 && !ec) {
    say(console, "THE BUDGET FILE " + run.budget_file.string() + " IS EMPTY: IT HOLDS NO CELL-BY-CELL FLOW TERMS.");
    say(console, "CHECK THE OUTPUT TERM 'CELL-BY-CELL FLOW TERMS' IN THE MODFLOW OUTPUT CONTROL");
    say(console, "DIALOG BOX, THEN RUN MODFLOW AGAIN.");
    return 1;
  }
  // This range also lets accumulate_budget narrow the layout to 16 bits without loss.
  if (run.layout < 0 || run.layout > 2) {
    say(console, "THE BINARY FORMAT " + std::to_string(run.layout) +
                     " IS NOT ONE OF 0, 1 AND 2: THE BUDGET FILE IS SAVED IN AN UNSUPPORTED BINARY FORMAT.");
    return 1;
  }

  const auto n = static_cast<size_t>(int64_t{run.NLAY} * run.NROW * run.NCOL);
  std::vector<int32_t> IA;
  try {
    // Besides a plain lack of memory, a count beyond what a vector can hold throws and is caught
    // here.
    IA.assign(n, 0);
  } catch (const std::exception&) {
    say(console, "Errors occur while allocating memory for IA.");
    say(console, "Error number: 1");
    return 1;
  }
  auto tables = std::make_unique<BudgetTables>();

  BudgetZones spec;
  try {
    spec = read_zone_file(run.zone_file, run.NCOL, run.NROW, run.NLAY, IA);
  } catch (const ZoneFileError& e) {
    say(console, e.what());
    return 1;
  }
  // Must come before accumulate_budget, whose loop over the zones runs from 0 up to and including
  // NZONE.
  tables->NZONE = spec.NZONE;

  bool found = false;
  std::string error;
  try {
    if (!accumulate_budget(run, IA, spec.step, spec.period, *tables, found, error)) {
      say(console, error);
      return 1;
    }
  } catch (const std::bad_alloc&) {
    say(console, "Errors occur while allocating memory for B.");
    say(console, "Error number: 1");
    return 1;
  }
  // A budget file that did not open ends here too, since accumulate_budget returns true for it
  // with found still false.
  if (!found) {
    say(console, "ERRORS ARE FOUND WHILE READING THE FILE \"BUDGET.DAT\"");
    say(console, "THE ERRORS CAN BE CAUSED BY THE FOLLOWING REASONS:");
    say(console, "1. BUDGET.DAT IS NOT AVAILABLE");
    say(console, "2. DATA FOR THE SELECTED STRESS PERIOD OR TIME STEP");
    say(console, "   ARE NOT FOUND IN THE FILE \"BUDGET.DAT\"");
    return 1;
  }

  // The whole report is built before the file is opened, so a run that fails earlier leaves an
  // existing report as it was.
  const std::string report = report_text(*tables, IA, run, spec.step, spec.period, console);
  std::ofstream out(run.report_file, std::ios::binary | std::ios::trunc);
  out << report;
  // Closing flushes the last of the text, so a write that fails only then still shows in the test
  // below.
  out.close();
  if (!out) {
    say(console, "CANNOT WRITE THE REPORT FILE " + run.report_file.string());
    return 1;
  }
  return 0;
}

}  // namespace aqubud
