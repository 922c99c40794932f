#pragma once
// The water budget engine aqubud: the answers on standard input, the zone
// file, the walk over the budget file and the report.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "water_balance/zone_accumulation.h"

namespace aqubud {

// The term slot of a budget record's 16-character label (all 16 characters
// compared); 0 for a label that is not a budget term.
int term_code(std::string_view text);

struct BudgetRun {
  std::filesystem::path zone_file;
  std::filesystem::path budget_file;
  std::filesystem::path report_file;
  int32_t NLAY = 0, NROW = 0, NCOL = 0;
  int32_t layout = 0;  // record layout of the budget file: 0, 1 or 2
};

// Reads the budget file's records of the wanted time step and stress period
// and adds them to the tables, every zone 0..NZONE in turn. Returns false
// with the console report in error when a record's dimensions differ from
// the run's, or a wanted record holds a value that is not a finite number. found tells whether any wanted record was there.
bool accumulate_budget(const BudgetRun& run, std::span<const int32_t> IA, int32_t step,
                       int32_t period, BudgetTables& tables, bool& found, std::string& error);

// The whole report text (heading and the four sections).
std::string report_text(const BudgetTables& tables, std::span<const int32_t> IA, const BudgetRun& run,
                        int32_t step, int32_t period, std::ostream& console);

// The engine from its first prompt to the end; returns the exit status
// (0 report written, 1 stopped without a report).
int run_aqubud(std::istream& answers, std::ostream& console);

}  // namespace aqubud
