#pragma once
// The borehole utility that the PEST and UCODE model batch files run after
// the flow program: it reads the answer file "modbore.dat" on standard
// input, the grid summary file, the borehole files "BORELIST.DAT" and
// "BORECOOR.DAT" and the head (or drawdown) file, interpolates the value at
// every borehole for every saved time with the rule of the borehole graphs,
// and writes "MODELOUT.DAT", which the estimation program reads through its
// instruction or extract file.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace aqbore {

// Exit codes: 0 done; the model batch files take 100 or more as "no model
// output", so both failures stay at or above it.
inline constexpr int kDone = 0;
inline constexpr int kOutputMissing = 100;  // the result file is missing, cut or too short
inline constexpr int kBadInput = 101;       // an input file is wrong

// Columns of a borehole line of the output (from 1): the value stands in
// 48..65, where the instruction and extract files read it.
inline constexpr int kValueFirstColumn = 48;
inline constexpr int kValueLastColumn = 65;
// Longest borehole name the line has room for before the value.
inline constexpr std::size_t kLongestName = 12;

// One run in folder (the model folder): answers is the text of
// "modbore.dat". Messages on bad input and the notes on boreholes in
// inactive or dry cells go to notes; the summary of a good run to out.
// Returns the exit code. On any failure no output file is left behind, so
// the estimation program never reads the values of an earlier run. An
// output that is one of the inputs (a file that lines 1 to 4 name,
// "modbore.dat" or answers_file, the file standard input was read from)
// is refused and no input is removed. The messages name the answers'
// lines as lines of answers_file when that is another file than
// "modbore.dat".
int Run_Borehole_Values(std::string_view answers, const std::filesystem::path& folder, std::ostream& out,
                        std::ostream& notes, const std::filesystem::path& answers_file = {});

// A borehole line of the output: in columns 1..47 the name (a blank before
// it), the layer, and the column and row of the cell the borehole lies in;
// the value right-aligned in 48..65 in a form that reads back to the same
// single-precision number.
std::string Borehole_Line(std::string_view name, int layer, int column, int row, float value);

}  // namespace aqbore
