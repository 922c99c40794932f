#pragma once
// Fixed-width number fields and vectors of the engine input files. Each
// routine appends to the text of a file that the caller writes; lines end
// with CR LF. The flow, transport and calibration writers and the grid
// summary file share them.

#include <cstdint>
#include <span>
#include <string>

namespace aq {

inline constexpr const char* kLineEnd = "\r\n";

// The signed form of value right-aligned in width columns (a longer text
// widens the field); then a line end when line_end is not 0.
void Print_Field(std::string& out, int width, int value, int line_end);
void Print_Field(std::string& out, int width, float value, int line_end);

// value in exactly width (at least 8) columns: the signed form when it is
// shorter than width, otherwise a blank and the exponent notation whose
// mantissa is rounded to fill the field (width 10: " 1.235E-05").
void Print_Real_Field(std::string& out, int width, float value, int line_end);

// vector(first..last), each value's plain form right-aligned in width
// columns, 20 a line; a line end after the last value unless it ended a line.
// A first of 0 is written back as 1; first beyond last writes nothing.
void Print_Vector(std::string& out, int width, int last, std::span<const float> vector,
                  int& first);

// As Print_Vector with 14-column fields: one blank, then the plain form
// right-aligned in 13 columns.
void Print_Vector_Free(std::string& out, int last, std::span<const float> vector, int& first);

}  // namespace aq
