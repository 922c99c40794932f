#pragma once
// The field interpolator's settings and what GO makes of them: the scattered
// data read from the user's file, the points turned into the grid's own
// coordinates, and the files the interpolation engines read ("aqfld_in.{1}",
// "aqfld_in.{2}", "inter.dat") with the batch file that runs one of them
// ("aqfld.bat"). Every file is CR LF text in the model folder; numbers are in
// the signed number text (" 3", " .5", "-15").
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aquon32/core/grid_file.h"

namespace aqfld {

inline constexpr const char* kProgramTitle = "Field Interpolator";
inline constexpr std::int16_t kMaxScatteredPoints = 2000;

// Search methods in the order of their list ("Simple", "Quadrant", "Octant");
// the engines number them from 1.
inline constexpr int kSearchMethods = 3;
// Gridding methods in the order of their list; -1 is no selection.
enum GriddingMethod : int { kShepard = 0, kAkima = 1, kRenka = 2, kKriging = 3 };

struct ScatteredPoints {
  std::int16_t count = 0;
  std::vector<float> X, Y, Z;  // count entries each
};

struct InterpolationSettings {
  std::string model_path;   // as given on the command line or chosen
  std::string model_folder; // up to and including its last separator
  std::string input_path;   // the scattered data file
  std::string output_path;  // the interpolated grid file
  float Xo = 0, Yo = 0, A = 0;  // grid's top-left corner and rotation (degrees)
  float data_per_sector = 3;
  float weighting_exponent = 2;
  std::int16_t variogram_model = 0;  // 0 power or linear ... 4 exponential
  float correlation_length = 0;      // a
  float nugget = 0;                  // Co
  float power_factor = 1;            // w
  float slope = 1;
  int search_method = 2;     // index in the list: 0 Simple, 1 Quadrant, 2 Octant
  int gridding_method = kShepard;
  std::int16_t NX = 0, NY = 0, NZ = 0;
  ScatteredPoints points;
};

// The front end's one settings record.
extern InterpolationSettings Interpolation;

void Reset_Interpolation_Defaults(InterpolationSettings& settings);

// A number typed into a box: a decimal comma is the point, then the
// leading-number rule (aq::box_number); empty only beyond the range of a single.
std::optional<float> Box_Number(std::string_view text);

// The folder part of a model path: up to and including its last "\" or "/",
// else up to and including its last ":", else empty.
std::string Model_Folder(std::string_view model_path);
// The model path with its last four characters replaced by extension
// (".aq5", ".xy").
std::string Model_Companion(std::string_view model_path, std::string_view extension);

// Sets the model folder from the model path and fills the input and output
// paths that are still empty with "measure.dat" and "gridded.dat" there.
void Derive_Default_Paths(InterpolationSettings& settings);

// Reads [DIMENSION] NX, NY, NZ and [GRIDPOSITION] LEFT, TOP, ANGLE of a model
// file that can be opened; false (nothing changed) when it cannot.
bool Read_Model_Position(InterpolationSettings& settings, const std::filesystem::path& model_file);
// [VERSION] NUMBER of a model file, 4000 when missing.
long Model_File_Version(const std::filesystem::path& model_file);

// The message that refuses a data-per-sector value for the search method of
// that list index, or empty when it lies in the method's range and is a
// whole number (the engines read it as an integer).
std::optional<std::string> Data_Per_Sector_Refusal(float value, int search_method);
// Akima's Bivariate estimates the surface at every data point from its
// closest points (data per sector for the Simple search, 4 times it for the
// Quadrant, 8 times for the Octant search), which must be fewer than the
// data points, and needs at least 4 data points: the engine leaves every
// node at 0 otherwise. The message that says what to change for point_count
// data points, or empty when the search fits them.
std::optional<std::string> Bivariate_Search_Refusal(float data_per_sector, int search_method, int point_count);
// True for a weighting exponent above 0 and at most 10.
bool Exponent_OK(float value);

// Reads the scattered data file: the count (above 2000 cut to 2000), then x,
// y and value of each point, items separated by blanks, commas or line ends.
// Empty on success; otherwise the message to show: the read failure ("Errors
// were dectected in the input file", CR LF, what went wrong) or "The number
// of data points is zero" for a count of 0 or less. points is filled with
// what was read either way.
std::optional<std::string> Read_Scattered_Data(std::string_view text, ScatteredPoints& points);

// Turns the points into grid coordinates (x along the rows from the left
// edge, y upwards from the top edge, the grid turned by A degrees
// counter-clockwise about (Xo, Yo)), all in single precision.
void To_Grid_Coordinates(ScatteredPoints& points, float Xo, float Yo, float A);
// Drops every point whose x and y equal those of an earlier one; the last
// point moves into the gap, which is tested again.
void Remove_Duplicate_Points(ScatteredPoints& points);

// "aqfld_in.{2}": the counts, then the column centres and the row centres
// (negative, downwards from the top edge), widths summed in single precision.
std::string Grid_Node_File_Text(const aq::GridFileData& grid);
// "aqfld_in.{1}": the count, then x, y and value of each point.
std::string Data_Point_File_Text(const ScatteredPoints& points);
// "inter.dat": the three paths, then the engines' answers.
std::string Answer_File_Text(const InterpolationSettings& settings, const std::string& short_model_folder,
                             const std::string& short_output_path);
// "aqfld.bat": runs the engine of the gridding method from the program
// folder with "inter.dat" on standard input; output_box is the output path
// as its box holds it.
std::string Batch_File_Text(int gridding_method, const std::string& short_program_folder,
                            const std::string& short_model_folder, const std::string& output_box);

// GO after its checks: reads the scattered data named by input_box, writes
// the engine files into the model folder and starts "aqfld.bat". Empty when
// it started; otherwise the message to show (titled "Error" when error_title
// is set). Nothing is written when the data, the grid file or the output path
// is wanting, or while the batch file of an earlier GO still runs.
struct GoOutcome {
  bool started = false;
  std::string message;
  bool error_title = false;
};
GoOutcome Run_Interpolation(InterpolationSettings& settings, const std::string& input_box,
                            const std::string& output_box, const std::filesystem::path& program_folder);

}  // namespace aqfld
