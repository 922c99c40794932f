#pragma once
// The water budget report: a heading and four sections (zones within each
// layer, zones over the whole model, the whole model, flows between zones).
// Lines end with CR LF; the report is read in a text editor.
#include <cstdint>
#include <span>
#include <string>

#include "water_balance/zone_accumulation.h"

namespace aqubud {

// "AQUBUD (SUBREGIONAL WATER BUDGET) RUN RECORD" ... "TIME STEP ... OF STRESS PERIOD ...".
void write_heading(std::string& out, int32_t step, int32_t period);
void wrtrlt1(std::string& out, const BudgetTables& t, int NLAY, std::span<const int32_t> IA,
             int NCOL, int NROW);
void wrtrlt2(std::string& out, const BudgetTables& t, int NLAY);
void wrtrlt3(std::string& out, const BudgetTables& t);
void wrtrlt4(std::string& out, const BudgetTables& t);

// A matrix (leading dimension 50, element (column i, row j) at
// (i-1) + 50 (j-1)) in blocks of 10 columns.
void ulaprs(std::string& out, std::span<const float> matrix, int ncol, int nrow);
void ucolno(std::string& out, int first, int last, int leading_blanks, int per_line, int width);

// The 11-character matrix field: 4 significant digits in fixed point for
// zero and for magnitudes from 0.1 below 10000, else 1.2345E+04.
std::string matrix_value(float value);

}  // namespace aqubud
