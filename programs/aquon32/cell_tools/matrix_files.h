#pragma once
// One value set of a layer as a block of numbers: the ASCII matrix file
// (wrapped at 20 fields or one grid row a line) and the Surfer data file
// written by the matrix browser and the results extractor, and the loader
// that brings an ASCII matrix or a Surfer 6 grid (ASCII "DSAA" or binary
// "DSBB") back into a layer at a start cell.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "platform/ui.h"

namespace aq {

// The layouts of the save dialog's filters, in their order.
enum class MatrixLayout { Wrap = 1, Plain = 2, SurferLocal = 3, SurferRealWorld = 4 };

// The text of cell (row, column), both from 1: what the browser shows (or
// what the user typed), or a value's general form. Written into text.
using MatrixCellText = std::function<void(int row, int column, std::string& text)>;

// What the Surfer layouts need besides the texts: the cell centres and the
// real-world centres of the grid, and the values that mark cells without
// data (HNOFLO, HDRY, CINACT), which are left out with the cells that have
// no text. A cross-section places cell (row, column) of its grid through
// `section` instead, alike in both layouts.
struct SurferPlacement {
  const GridGeometry* grid = nullptr;
  float HNOFLO = 0, HDRY = 0, CINACT = 0;
  std::function<void(int row, int column, float& x, float& y)> section;
};
SurferPlacement Surfer_Placement(const GridGeometry& grid, const OptionsSettings& options);

// The whole file text of a layout (lines end with CR LF).
std::string Matrix_File_Text(MatrixLayout layout, int nrow, int ncol, const MatrixCellText& cell,
                             const SurferPlacement& placement);

// Writes the file; empty on success, otherwise the message that says the
// file could not be written.
std::string Write_Matrix_File(const std::filesystem::path& path, MatrixLayout layout, int nrow, int ncol,
                              const MatrixCellText& cell, const SurferPlacement& placement);

// A single's text in the browser cells: the short form with a 0 before the
// point and the user's decimal separator (0.5 "0,5" with a comma).
std::string General_Form(float value, char decimal_separator);

// ----------------------------------------------------------------- loading

// The kinds of file the loader reads: the filter chosen in its file dialog.
enum : std::int16_t { kAsciiMatrixFile = 0, kSurferGridFile = 1 };

// Replace, Add, Subtract, Multiply, Divide: LoadOption(0..4).
enum class MatrixLoadOption { Replace = 0, Add = 1, Subtract = 2, Multiply = 3, Divide = 4 };

// A value of the file combined with the cell's: Replace z, Add w + z,
// Subtract w - z, Multiply w * z, Divide w / z (unchanged for z = 0). A
// result that a single cannot hold leaves the cell as it was.
float Apply_Matrix_Value(MatrixLoadOption option, float w, float z);

// A file's number as the loader stores it: beyond +-1E+30 it is held at
// +-1E+30 (Surfer's blanking value 1.70141E+38 arrives as 1E+30).
float Matrix_File_Value(double v);

// The kind of file at path: a Surfer grid when it begins with DSBB or DSRB
// (binary Surfer 6 and 7) or its first line is DSAA;
// otherwise the kind the file dialog's filter named for this very file
// (filter_kind), an ASCII matrix where no filter named it.
std::int16_t Matrix_File_Kind(const std::filesystem::path& path, std::optional<std::int16_t> filter_kind);

struct MatrixLoadRequest {
  std::filesystem::path path;
  std::string shown_path;  // the path as the dialog shows it, for the messages
  std::int16_t kind = kAsciiMatrixFile;
  int start_column = 1, start_row = 1;
  MatrixLoadOption option = MatrixLoadOption::Replace;
};

struct MatrixLoadOutcome {
  bool loaded = false;
  std::string message;  // the refusal, when not loaded
  platform::Icon icon = platform::Icon::None;
};

// Reads the file into value set `set` of buffer, its first value at the
// start cell; values beyond the last column or row are dropped. A file that
// is refused, or that ends before its last value, changes nothing.
MatrixLoadOutcome Load_Matrix_File(const MatrixLoadRequest& request, LayerValueSets& buffer, int set);

}  // namespace aq
