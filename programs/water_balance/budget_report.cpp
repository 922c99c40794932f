/*
 * Turns the finished budget tables into report text, appending each piece to a string that the
 * caller owns; nothing is written to disk here. The section writers only read the tables, so all
 * accumulation must be done before they run. Each section supplies two small functions that map a
 * term slot to its inflow and outflow, and value_rows prints the rows from them, which lets one
 * row list serve per-layer, per-zone and whole-model figures. The flow matrix takes its own path
 * through ulaprs, ucolno and matrix_value, whose field widths must agree for the columns to line
 * up.
 */
#include "water_balance/budget_report.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "aquon32/AQFLD/engine_common/fortran_format.h"

namespace aqubud {

namespace {

using engine::format_exp;
using engine::format_fixed;
using engine::format_int;
using engine::format_text;
using engine::kLineEnd;

void end_line(std::string& out) { out += kLineEnd; }

// A free-format line: one blank, then the text.
void text_line(std::string& out, const std::string& text) {
  out += ' ';
  out += text;
  end_line(out);
}

void empty_line(std::string& out) { end_line(out); }
void double_rule(std::string& out) { text_line(out, std::string(61, '=')); }
void dash_rule(std::string& out) { text_line(out, std::string(46, '-')); }
void closing_rule(std::string& out) {
  out += std::string(62, '-');
  end_line(out);
}

void section_title(std::string& out, const std::string& title) {
  double_rule(out);
  text_line(out, title);
  double_rule(out);
}

// The third column is the difference of the unrounded floats, so its last digits can differ from
// what subtracting the two printed numbers gives.
void value_line(std::string& out, const std::string& label, float in, float out_value) {
  out += ' ' + format_text(label, 16) + format_exp(in, 15, 7) + format_exp(out_value, 15, 7) +
         format_exp(in - out_value, 15, 7);
  end_line(out);
}

void column_heading(std::string& out, const std::string& first) {
  out += ' ' + format_text(first, 16) + format_text("IN", 15) + format_text("OUT", 15) +
         format_text("IN-OUT", 15);
  end_line(out);
}

// The difference is taken relative to the mean of both sums: in 110 and out 90 give a mean of 100
// and print 20.00. Both sums at zero would divide by zero, so that case prints 0.
void discrepancy_line(std::string& out, float in, float out_value) {
  const float mean = (in + out_value) / 2.0f;
  const float percent = mean == 0.0f ? 0.0f : 100.0f * (in - out_value) / mean;
  out += ' ' + format_text(" DISCREPANCY [%]", 16) + format_fixed(percent, 6, 2);
  end_line(out);
}

struct Row {
  const char* label;
  int slot;        // the slot shown
  int added_slot;  // 0, or a second slot added to it (3 + 4)
};

// Labels carry their own leading blanks up to the 16 characters value_line prints, which makes the
// names end in the same column.
constexpr const char* kStorage = "         STORAGE";
constexpr const char* kConstantHead = "   CONSTANT HEAD";
constexpr const char* kHorizontal = " HORIZ. EXCHANGE";
constexpr const char* kUpper = "EXCHANGE (UPPER)";
constexpr const char* kLower = "EXCHANGE (LOWER)";

// The per-cell terms shown in every section after the exchange rows.
constexpr Row kCellTerms[] = {
    {"           WELLS", 7, 0},  {"          DRAINS", 8, 0},  {"        RECHARGE", 9, 0},
    {"              ET", 10, 0}, {"   RIVER LEAKAGE", 11, 0}, {" HEAD DEP BOUNDS", 12, 0},
    {"  STREAM LEAKAGE", 13, 0}, {"INTERBED STORAGE", 17, 0}, {"MULTI-AQIFR WELL", 18, 0},
};

// A second slot is added before printing, so horizontal exchange through column faces (slot 3) and
// row faces (slot 4) appears as one row: inflows of 2 and 5 print as 7.
template <class In, class Out>
void value_rows(std::string& out, std::span<const Row> rows, In&& in, Out&& out_of) {
  for (const Row& r : rows) {
    float i = in(r.slot), o = out_of(r.slot);
    if (r.added_slot != 0) {
      i += in(r.added_slot);
      o += out_of(r.added_slot);
    }
    value_line(out, r.label, i, o);
  }
}

void zone_number_line(std::string& out, int z, const std::string& text, int k) {
  out += ' ' + format_text(" ZONE ", 6) + format_int(z, 3) + "  " +
         format_text(text, static_cast<int>(text.size())) + format_int(k, 3);
  end_line(out);
}

}  // namespace

void write_heading(std::string& out, int32_t step, int32_t period) {
  text_line(out, "AQUBUD (SUBREGIONAL WATER BUDGET) RUN RECORD");
  text_line(out, "FLOWS ARE CONSIDERED \"IN\" IF THEY ARE ENTERING A SUBREGION");
  text_line(out, "THE UNIT OF THE FLOWS IS [L^3/T]");
  empty_line(out);
  out += ' ' + format_text("TIME STEP", 9) + format_int(step, 5) + format_text(" OF STRESS PERIOD", 17) +
         format_int(period, 5);
  end_line(out);
}

// Goes zone by zone and, inside a zone, layer by layer. Needs IA to hold at least NCOL x NROW x
// NLAY cells, as the cells are indexed without a check.
void wrtrlt1(std::string& out, const BudgetTables& t, int NLAY, std::span<const int32_t> IA, int NCOL,
             int NROW) {
  if (t.NZONE == 0) return;
  empty_line(out);
  section_title(out, " WATER BUDGET OF ZONES WITHIN EACH INDIVIDUAL LAYER");
  // Layer k covers the indices from layer_cells * (k - 1) up to, but not including, layer_cells *
  // k; with 50 cells a layer, layer 2 is 50 to 99.
  const size_t layer_cells = static_cast<size_t>(NCOL) * static_cast<size_t>(NROW);
  static constexpr Row kLayerRows[] = {{kStorage, 1, 0}, {kConstantHead, 2, 0}, {kHorizontal, 3, 4},
                                       {kUpper, 5, 0},   {kLower, 6, 0}};
  // Slots 15 and 16 stay out because 5 and 6 already count every vertical face of the zone's cells
  // in this layer; adding them would count the faces towards other zones twice.
  static constexpr int kSummed[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18};
  for (int z = 1; z <= t.NZONE; ++z) {
    for (int k = 1; k <= NLAY; ++k) {
      bool exists = false;
      for (size_t c = layer_cells * static_cast<size_t>(k - 1); c < layer_cells * static_cast<size_t>(k) && !exists; ++c)
        exists = IA[c] == z;
      // A zone without cells in this layer gets a single line instead of a table of zeros.
      if (!exists) {
        zone_number_line(out, z, "DOES NOT EXIST IN LAYER ", k);
        continue;
      }
      empty_line(out);
      zone_number_line(out, z, "IN LAYER ", k);
      dash_rule(out);
      column_heading(out, "FLOW TERM");
      auto in = [&](int s) { return t.zone_in(k, s, z); };
      auto out_of = [&](int s) { return t.zone_out(k, s, z); };
      value_rows(out, kLayerRows, in, out_of);
      value_rows(out, kCellTerms, in, out_of);
      float sum_in = 0.0f, sum_out = 0.0f;
      // Float addition depends on order, so reordering kSummed can change the last printed digits.
      for (int s : kSummed) {
        sum_in += in(s);
        sum_out += out_of(s);
      }
      value_line(out, "SUM OF THE LAYER", sum_in, sum_out);
      discrepancy_line(out, sum_in, sum_out);
      empty_line(out);
    }
    closing_rule(out);
    empty_line(out);
  }
}

// Adds up the layers of each zone. Vertical exchange comes from slots 15 and 16 here, since flow
// between two layers of the same zone stays inside it and must not appear as inflow or outflow.
void wrtrlt2(std::string& out, const BudgetTables& t, int NLAY) {
  if (t.NZONE != 0) {
    section_title(out, "WATER BUDGET OF ZONES OVER THE ENTIRE MODEL");
    empty_line(out);
  }
  static constexpr Row kZoneRows[] = {{kStorage, 1, 0}, {kConstantHead, 2, 0}, {kHorizontal, 3, 4},
                                      {kUpper, 15, 0},  {kLower, 16, 0}};
  for (int z = 1; z <= t.NZONE; ++z) {
    text_line(out, "ZONE: " + std::to_string(z));
    dash_rule(out);
    column_heading(out, "");
    // One element more than there are slots, so that the slot number is the index; element 0 stays
    // unused.
    std::array<float, TERM_SLOTS + 1> in{}, out_of{};
    float zone_in = 0.0f, zone_out = 0.0f;
    for (int s = 1; s <= TERM_SLOTS; ++s) {
      // Slots 5 and 6 include faces between cells of the same zone, and their faces towards other
      // zones are already in 15 and 16. Slot 14 has no row in the report.
      if (s == 5 || s == 6 || s == 14) continue;
      for (int k = 1; k <= NLAY; ++k) {
        in[static_cast<size_t>(s)] += t.zone_in(k, s, z);
        out_of[static_cast<size_t>(s)] += t.zone_out(k, s, z);
        // The totals add each layer value directly rather than the finished per-slot sums; the
        // rounding follows this order, slot first and then layer.
        zone_in += t.zone_in(k, s, z);
        zone_out += t.zone_out(k, s, z);
      }
    }
    auto in_of = [&](int s) { return in[static_cast<size_t>(s)]; };
    auto out_at = [&](int s) { return out_of[static_cast<size_t>(s)]; };
    value_rows(out, kZoneRows, in_of, out_at);
    value_rows(out, kCellTerms, in_of, out_at);
    // The label is built from 12 + 3 + 1 characters, the same 16 as in value_line, so the numbers
    // stay under their headings.
    out += ' ' + format_text("SUM OF ZONE(", 12) + format_int(z, 3) + format_text(")", 1) +
           format_exp(zone_in, 15, 7) + format_exp(zone_out, 15, 7) + format_exp(zone_in - zone_out, 15, 7);
    end_line(out);
    discrepancy_line(out, zone_in, zone_out);
    empty_line(out);
  }
}

// Has no exchange rows, because flow between cells cancels out over the whole model. It is written
// even when no zone is numbered above 0.
void wrtrlt3(std::string& out, const BudgetTables& t) {
  empty_line(out);
  section_title(out, "WATER BUDGET OF THE WHOLE MODEL DOMAIN:");
  empty_line(out);
  column_heading(out, "FLOW TERM");
  static constexpr Row kModelRows[] = {{kStorage, 1, 0}, {kConstantHead, 2, 0}};
  // TOTIN and TOTOUT count from 0, slots from 1.
  auto in = [&](int s) { return t.TOTIN[static_cast<size_t>(s - 1)]; };
  auto out_of = [&](int s) { return t.TOTOUT[static_cast<size_t>(s - 1)]; };
  value_rows(out, kModelRows, in, out_of);
  value_rows(out, kCellTerms, in, out_of);
  float sum_in = 0.0f, sum_out = 0.0f;
  for (int s : {1, 2, 7, 8, 9, 10, 11, 12, 13, 17, 18}) {
    sum_in += in(s);
    sum_out += out_of(s);
  }
  closing_rule(out);
  value_line(out, "SUM", sum_in, sum_out);
  discrepancy_line(out, sum_in, sum_out);
}

// The matrix holds only exchange between zones numbered 1 or higher, so it needs at least two;
// flow to and from zone 0 cells is not in it.
void wrtrlt4(std::string& out, const BudgetTables& t) {
  if (t.NZONE < 2) return;
  empty_line(out);
  section_title(out, "FLOW RATES BETWEEN ZONES");
  empty_line(out);
  text_line(out, "The value of the element (i,j) of the following flow");
  text_line(out, "matrix gives the flow rate from the i-th zone to ");
  text_line(out, "the j-th zone. Where i is the column index and j is");
  text_line(out, "the row index.");
  empty_line(out);
  text_line(out, "FLOW MATRIX: ");
  ulaprs(out, t.FLOWMAT, t.NZONE, t.NZONE);
  empty_line(out);
}

// Writes the column numbers, continuing on a new line after per_line of them, then a dotted rule.
// The rule is sized for the longest line: 10 columns of width 12 give 125 dots, as long as a full
// matrix row in ulaprs.
void ucolno(std::string& out, int first, int last, int leading_blanks, int per_line, int width) {
  text_line(out, "");
  std::string line(static_cast<size_t>(leading_blanks) + 1, ' ');
  int on_line = 0;
  for (int c = first; c <= last; ++c) {
    if (on_line == per_line) {
      out += line;
      end_line(out);
      line.assign(static_cast<size_t>(leading_blanks) + 1, ' ');
      on_line = 0;
    }
    line += format_int(c, width);
    ++on_line;
  }
  out += line;
  end_line(out);
  const int shown = std::min(last - first + 1, per_line);
  text_line(out, std::string(static_cast<size_t>(width * shown + 5), '.'));
}

// Each form fills 11 characters: a fixed number takes 7 and gets 4 blanks where the other form has
// its exponent.
std::string matrix_value(float value) {
  const double v = value;
  const double magnitude = std::fabs(v);
  if (magnitude == 0.0) return format_fixed(0.0, 7, 3) + "    ";
  // The range is decided on the value rounded to 4 significant digits.
  char text[32];
  // Deciding on the raw value would go wrong near a power of ten: 9.9996 rounds to 10.00 and needs
  // two decimals, not three, and 9999.6 rounds to 10000 and belongs in exponent form.
  const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 3);
  double rounded = magnitude;
  std::from_chars(text, end.ptr, rounded);
  if (rounded >= 0.1 && rounded < 10000.0) {
    // Digits before the point and decimals add up to 4, so 123.4 has three and one.
    const int digits_before = rounded < 1.0 ? 0 : rounded < 10.0 ? 1 : rounded < 100.0 ? 2 : rounded < 1000.0 ? 3 : 4;
    std::string fixed = format_fixed(v, 7, 4 - digits_before);
    // No decimals are left here, so the number takes 6 characters and the point is added as the
    // seventh: 1234.4 becomes "  1234.".
    if (digits_before == 4) fixed = format_fixed(v, 6, 0) + ".";
    return fixed + "    ";
  }
  return format_exp(v, 11, 4);
}

void ulaprs(std::string& out, std::span<const float> matrix, int ncol, int nrow) {
  // With 23 columns the blocks are 1-10, 11-20 and 21-23, each with all the rows.
  for (int c1 = 1; c1 <= ncol; c1 += 10) {
    const int c2 = std::min(c1 + 9, ncol);
    ucolno(out, c1, c2, 0, 10, 12);
    for (int j = 1; j <= nrow; ++j) {
      out += '0' + format_int(j, 3) + "  ";
      for (int i = c1; i <= c2; ++i) {
        // The blank makes each 11-character field advance by 12, the column width handed to
        // ucolno.
        if (i > c1) out += ' ';
        // The stride stays MAX_ZONES however few zones are printed: column 2 of row 3 is element 1
        // + 50 * 2 = 101.
        out += matrix_value(matrix[static_cast<size_t>((i - 1) + MAX_ZONES * (j - 1))]);
      }
      end_line(out);
    }
  }
}

}  // namespace aqubud
