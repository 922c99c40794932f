/*
 * Turns the window's settings into the files of an interpolation engine and starts that engine
 * through a batch file. Run_Interpolation leads: it reads the scattered points, reads the model's
 * grid, turns the points into grid coordinates, drops duplicates, writes the node, point, answer
 * and batch files into the model folder, and opens the batch file. The other functions supply its
 * file texts, default paths and model position, and the range checks it shares with the window.
 * Refusals are returned as optional or message text, where an absent or empty value means that all
 * is well.
 */
#include "aquon32/AQFLD/frontend/interpolation_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "aquon32/core/file_set_replacement.h"
#include "aquon32/core/number_forms.h"
#include "platform/batch_names.h"
#include "platform/files.h"
#include "platform/message_words.h"
#include "platform/profile.h"
#include "platform/shell.h"

namespace aqfld {

namespace fs = std::filesystem;

// The one settings object shared by the windows and the run. The variogram dialog and
// Run_Interpolation receive it by reference and change it in place.
InterpolationSettings Interpolation;

namespace {

// Files are written in binary mode, so the line end is spelled out in full and is not translated a
// second time.
constexpr const char* kLineEnd = "\r\n";
constexpr char kSeparator = static_cast<char>(fs::path::preferred_separator);

std::string line(std::string_view text) { return std::string(text) + kLineEnd; }

std::string number(float value) { return aq::signed_text(value); }

// The signed text of a whole count with a blank after it (" 12 ").
std::string count_text(long value) { return aq::printed_integer(value); }

// Reads the whole file as bytes. ok tells whether it could be opened, which is how a caller
// distinguishes an empty file from one that is missing or unreadable.
std::string read_file(const fs::path& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream text;
  if (ok) text << in.rdbuf();
  return text.str();
}

// Replaces the file. It is closed before the state is tested, because buffered text may reach the
// disk only then, and a full disk would otherwise go unnoticed.
bool write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return static_cast<bool>(out);
}

// The error code is dropped, so a caller that must know about a failure has to look at the text
// returned.
std::string short_path(const std::string& path, bool create) {
  std::error_code ec;
  return platform::short_path_name(path, create, ec).string();
}

// The items of the scattered data file: runs of characters between blanks,
// tabs, commas and line ends.
class DataItems {
 public:
  // Keeps a view, not a copy: the text must outlive this object and the items it returns.
  explicit DataItems(std::string_view text) : text_(text) {}

  // The next item, empty at the end of the file.
  std::optional<std::string_view> next() {
    while (pos_ < text_.size() && separator(text_[pos_])) ++pos_;
    // Leading separators have been skipped by now, so blanks or line ends after the last item
    // count as the end and do not give an empty item.
    if (pos_ >= text_.size()) return std::nullopt;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !separator(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

 private:
  // Runs of separators count as one, so "1,,2" gives the items 1 and 2 with no empty item between
  // them. Line ends carry no meaning of their own.
  static bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A whole item as a number: sign, digits with one point, exponent.
std::optional<double> item_number(std::string_view item) {
  // std::from_chars does not accept a leading plus sign, so it is removed first.
  if (!item.empty() && item.front() == '+') item.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
  // The item must be used up to its last character: "1.5e2" gives 150, while "12abc" is refused.
  // The finite test also refuses "inf" and "nan", which from_chars would accept.
  if (ec != std::errc() || end != item.data() + item.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

void Reset_Interpolation_Defaults(InterpolationSettings& settings) { settings = InterpolationSettings{}; }

// Empty for two reasons: the text is not a number, or the number does not fit single precision.
std::optional<float> Box_Number(std::string_view text) {
  const std::optional<double> value = aq::box_number(text);
  if (!value) return std::nullopt;
  return aq::to_single(*value);
}

// The separator stays on the result, so a file name can be appended directly: "C:\work\site.aq5"
// gives "C:\work\", "C:site.aq5" gives "C:", and a bare "site.aq5" gives an empty folder.
std::string Model_Folder(std::string_view model_path) {
  std::size_t end = model_path.find_last_of("\\/");
  if (end == std::string_view::npos) end = model_path.find_last_of(':');
  if (end == std::string_view::npos) return {};
  return std::string(model_path.substr(0, end + 1));
}

// Assumes an extension of a dot and three letters: "site.aq5" with ".xy" gives "site.xy". An empty
// extension gives the bare stem, and a path shorter than four characters leaves just the
// extension.
std::string Model_Companion(std::string_view model_path, std::string_view extension) {
  const std::size_t keep = model_path.size() >= 4 ? model_path.size() - 4 : 0;
  return std::string(model_path.substr(0, keep)) + std::string(extension);
}

// The folder always follows the model, but the data paths are filled in only when empty, so a
// user's choice is kept.
void Derive_Default_Paths(InterpolationSettings& settings) {
  settings.model_folder = Model_Folder(settings.model_path);
  if (settings.input_path.empty()) settings.input_path = settings.model_folder + "measure.dat";
  if (settings.output_path.empty()) settings.output_path = settings.model_folder + "gridded.dat";
}

// Returns false and leaves the settings alone when the file does not exist. Otherwise all six
// values are set, with fallbacks for missing or unusable entries.
bool Read_Model_Position(InterpolationSettings& settings, const fs::path& model_file) {
  if (!platform::file_exists(model_file)) return false;
  // A value too large for 16 bits is replaced by the fallback, not cut down to its low bits.
  const auto int16 = [&](const char* section, const char* key, long fallback) {
    const long v = platform::Profile_Get_Int(section, key, fallback, model_file);
    return aq::integer_to_int16(v).value_or(static_cast<std::int16_t>(fallback));
  };
  // A missing key, a text that does not begin with a number and a number beyond single precision
  // all give 0.
  const auto position = [&](const char* key) {
    // The model file's numbers follow the plain rule, as the main program reads them.
    const auto v = aq::leading_number(platform::Profile_Get_String("GRIDPOSITION", key, "0", 20, model_file));
    return (v ? aq::to_single(*v) : std::nullopt).value_or(0.0f);
  };
  settings.NX = int16("DIMENSION", "NX", 30);
  settings.NY = int16("DIMENSION", "NY", 30);
  settings.NZ = int16("DIMENSION", "NZ", 1);
  settings.Xo = position("LEFT");
  settings.Yo = position("TOP");
  settings.A = position("ANGLE");
  return true;
}

// A file without the entry counts as version 4000, which passes the window's test for more than
// 3999.
long Model_File_Version(const fs::path& model_file) {
  return platform::Profile_Get_Int("VERSION", "NUMBER", 4000, model_file);
}

namespace {

// The lowest and highest data per sector of each search, in the order of the window's list.
constexpr int kSectorRange[kSearchMethods][2] = {{3, 30}, {1, 7}, {1, 3}};
// Data per sector times sectors is the number of points a search takes. At the upper limits that
// is 30 for Simple, 4 * 7 = 28 for Quadrant and 8 * 3 = 24 for Octant.
constexpr int kSectors[kSearchMethods] = {1, 4, 8};
constexpr const char* kSearchNames[kSearchMethods] = {"Simple", "Quadrant", "Octant"};
constexpr int kLeastBivariatePoints = 4;

// Maps an entry outside the list, such as the -1 of an empty selection, to Simple, so the tables
// are not read out of bounds.
int list_entry(int search_method) { return search_method >= 0 && search_method < kSearchMethods ? search_method : 0; }

}  // namespace

// Accepts whole numbers within the range of the search. For Quadrant 7 passes, while 8 is too high
// and 2.5 differs from its floor of 2; both are refused with the same text.
std::optional<std::string> Data_Per_Sector_Refusal(float value, int search_method) {
  const int method = list_entry(search_method);
  const int low = kSectorRange[method][0], high = kSectorRange[method][1];
  if (value >= static_cast<float>(low) && value <= static_cast<float>(high) && value == std::floor(value))
    return std::nullopt;
  return "The valid range of Data Per Sector is " + std::to_string(low) + " to " + std::to_string(high);
}

// The point count must be the one left after duplicates are removed. Fewer than four points rule
// the method out; with more, the points the search takes must be fewer than the points there are.
// The refusal then lists the settings that would work.
std::optional<std::string> Bivariate_Search_Refusal(float data_per_sector, int search_method, int point_count) {
  if (point_count < kLeastBivariatePoints)
    return "Akima's Bivariate needs at least " + std::to_string(kLeastBivariatePoints) +
           " data points at distinct places; the input file gives " + std::to_string(point_count) +
           ". Choose another gridding method.";
  const int method = list_entry(search_method);
  const double closest = static_cast<double>(data_per_sector) * kSectors[method];
  // Octant with 3 per sector takes 3 * 8 = 24 points, so 25 data points pass and 24 are refused.
  if (closest < point_count) return std::nullopt;
  // The data per sector each search takes with these points, within the
  // ranges GO accepts.
  std::vector<std::string> fits;
  // Goes from Octant down to Simple, which is the order the choices appear in the message.
  for (int m = kSearchMethods - 1; m >= 0; --m) {
    const int low = kSectorRange[m][0];
    // The integer division gives the largest number per sector that still leaves one point over.
    // With 20 points Octant gets min(3, 19 / 8) = 2, Quadrant min(7, 19 / 4) = 4 and Simple
    // min(30, 19) = 19.
    const int high = std::min(kSectorRange[m][1], (point_count - 1) / kSectors[m]);
    // A search whose range is empty is left out. Simple remains even with the least count of four,
    // where its range is 3 to 3, so the list of choices is not empty.
    if (low <= high)
      fits.push_back(platform::range_text(low, high) + " for the " + kSearchNames[m] + " search");
  }
  std::string choices;
  for (std::size_t k = 0; k < fits.size(); ++k)
    choices += (k == 0 ? "" : k + 1 == fits.size() ? " or " : ", ") + fits[k];
  return "Akima's Bivariate estimates the surface at each data point from its closest points, which must be fewer "
         "than the " +
         std::to_string(point_count) + " data points: the " + kSearchNames[method] + " search with " +
         std::to_string(static_cast<long>(data_per_sector)) + " data per sector takes " +
         std::to_string(static_cast<long>(closest)) + ". Choose a Data Per Sector of " + choices + ".";
}

// Zero is excluded and 10 included; a NaN fails both comparisons and is refused.
bool Exponent_OK(float value) { return value > 0.0f && value <= 10.0f; }

// Expects the number of points followed by x, y and value for each, split over lines in any way.
// Items after the last announced point are not looked at. On failure points may already hold
// partly read data, so the caller must test the result before using it.
std::optional<std::string> Read_Scattered_Data(std::string_view text, ScatteredPoints& points) {
  DataItems items(text);
  // Reading goes on to the end of the loop; the first failure is the one
  // that tells the user where the file goes wrong.
  std::string failure;
  const auto fail = [&](std::string what) {
    if (failure.empty()) failure = std::move(what);
  };
  const auto read = [&](const std::string& what) -> double {
    const auto item = items.next();
    // A failed read notes the problem and returns 0, which lets the loop run to its end without
    // special cases.
    if (!item) {
      fail("The file ends before " + what + ".");
      return 0;
    }
    const auto value = item_number(*item);
    if (!value) {
      fail("\"" + std::string(*item) + "\" stands where " + what + " should be.");
      return 0;
    }
    return *value;
  };
  const double announced = read("the number of points");
  long count = 0;
  // The limit is applied before rounding and conversion, so a huge number cannot overflow. A
  // larger announced count is cut to the limit, and zero or a negative number leaves the count at
  // 0.
  if (announced >= kMaxScatteredPoints)
    count = kMaxScatteredPoints;
  else if (announced > 0)
    count = static_cast<long>(aq::round_half_even(announced));
  // Clears the points of the previous run. They have been moved into grid coordinates and must not
  // mix with the new ones.
  points = ScatteredPoints{};
  points.count = static_cast<std::int16_t>(count);
  points.X.resize(static_cast<std::size_t>(count));
  points.Y.resize(static_cast<std::size_t>(count));
  points.Z.resize(static_cast<std::size_t>(count));
  // A number can be valid as a double and still too large for single precision, such as 1e300;
  // that is reported as a failure of its own.
  const auto single = [&](double v, const std::string& what) {
    const auto f = aq::to_single(v);
    if (!f) fail(what + " is beyond the range of the program's numbers.");
    return f.value_or(0.0f);
  };
  for (long k = 0; k < count; ++k) {
    const std::string n = std::to_string(k + 1);
    const auto i = static_cast<std::size_t>(k);
    // The three reads take items from one stream, so they must stay in separate statements in the
    // order x, y, value.
    points.X[i] = single(read("x of point " + n), "x of point " + n);
    points.Y[i] = single(read("y of point " + n), "y of point " + n);
    points.Z[i] = single(read("the value of point " + n), "The value of point " + n);
  }
  if (!failure.empty()) {
    // Some messages begin with the name of the item in lower case, as in "x of point 3 is beyond",
    // so the first letter is raised.
    failure[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(failure[0])));
    return std::string("Errors were dectected in the input file") + kLineEnd + failure;
  }
  // Tested after the failures: an unreadable count also ends up as 0, and the reason for that is
  // the more useful message.
  if (count <= 0) return std::string("The number of data points is zero");
  return std::nullopt;
}

// Moves the origin to (Xo, Yo) and turns the axes by A degrees. With A = 90 a point 10 above the
// corner has dx = 0 and dy = 10, giving X = 10 and Y close to 0. The points are changed in place,
// so a second call on the same data would turn them twice.
void To_Grid_Coordinates(ScatteredPoints& points, float Xo, float Yo, float A) {
  const float r = static_cast<float>(static_cast<double>(A) * 3.1415926 / 180.0);
  const float c = static_cast<float>(std::cos(static_cast<double>(r)));
  const float s = static_cast<float>(std::sin(static_cast<double>(r)));
  for (std::size_t k = 0; k < static_cast<std::size_t>(points.count); ++k) {
    // Both differences are taken before X is overwritten, because the new Y needs the old X as
    // well.
    const double dx = static_cast<double>(points.X[k]) - Xo;
    const double dy = static_cast<double>(points.Y[k]) - Yo;
    points.X[k] = static_cast<float>(dx * c + dy * s);
    points.Y[k] = static_cast<float>(-dx * s + dy * c);
  }
}

// Keeps the first point at each place and drops later ones with exactly equal coordinates,
// whatever their values. Gaps are filled from the end, so the order of the points may change.
void Remove_Duplicate_Points(ScatteredPoints& points) {
  std::size_t n = static_cast<std::size_t>(points.count);
  // Written as i + 1 < n because n is unsigned: n - 1 would wrap round for an empty set.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t j = i + 1;
    while (j < n) {
      if (points.X[j] == points.X[i] && points.Y[j] == points.Y[i]) {
        points.X[j] = points.X[n - 1];
        points.Y[j] = points.Y[n - 1];
        points.Z[j] = points.Z[n - 1];
        // j stays where it is, since the point just moved in has not been compared yet. With P, Q,
        // P, R the second P is replaced by R, n becomes 3, and R is then compared with P.
        --n;
      } else {
        ++j;
      }
    }
  }
  // The count and the three arrays are shortened together; the loops elsewhere rely on the arrays
  // holding count entries.
  points.count = static_cast<std::int16_t>(n);
  points.X.resize(n);
  points.Y.resize(n);
  points.Z.resize(n);
}

// Writes the column and row counts, then the centre of each column and of each row, one to a line.
// Column widths of 10 and 20 give centres 5 and 20.
std::string Grid_Node_File_Text(const aq::GridFileData& grid) {
  std::string out = count_text(grid.NCOL) + " " + count_text(grid.NROW) + kLineEnd;
  float sum = 0;
  // The width arrays are used from index 1, so entry 0 is skipped.
  for (int i = 1; i <= grid.NCOL; ++i) {
    const float w = grid.DELR[static_cast<std::size_t>(i)];
    out += line(number(sum + w / 2.0f));
    sum += w;
  }
  sum = 0;
  for (int j = 1; j <= grid.NROW; ++j) {
    const float w = grid.DELC[static_cast<std::size_t>(j)];
    // Rows run down from the top-left corner while y grows upward, so their centres are negative.
    // This is the same frame To_Grid_Coordinates puts the points in.
    out += line(number(-(sum + w / 2.0f)));
    sum += w;
  }
  return out;
}

// The count comes first so that the reader knows how many x, y and value lines follow.
std::string Data_Point_File_Text(const ScatteredPoints& points) {
  std::string out = line(count_text(points.count));
  for (std::size_t k = 0; k < static_cast<std::size_t>(points.count); ++k)
    out += line(number(points.X[k]) + " " + number(points.Y[k]) + " " + number(points.Z[k]));
  return out;
}

// The batch file feeds this text to the engine as its standard input, so each line is identified
// by its place alone. Adding, dropping or moving a line would shift all later answers.
std::string Answer_File_Text(const InterpolationSettings& s, const std::string& short_model_folder,
                             const std::string& short_output_path) {
  std::string out = line(short_model_folder + "aqfld_in.{1}") + line(short_model_folder + "aqfld_in.{2}") +
                    line(short_output_path);
  // The search list counts from 0 and is written from 1, so Octant, entry 2, goes out as 3. The
  // variogram model is written as it is stored. All the numbers are written whichever gridding
  // method is chosen.
  for (float v : {s.data_per_sector, static_cast<float>(s.search_method + 1), s.weighting_exponent, 0.0f,
                  static_cast<float>(s.variogram_model), s.slope, s.power_factor, s.correlation_length,
                  s.nugget, 0.0f, 0.0f})
    out += line(number(v));
  return out;
}

// Builds the commands that run the engine with inter.dat as its input and then show where the
// result is. The short paths go into the command and the user's own spelling of the output name
// into the message.
std::string Batch_File_Text(int gridding_method, const std::string& short_program_folder,
                            const std::string& short_model_folder, const std::string& output_box) {
  static constexpr const char* kEngines[] = {"idwint", "surfint", "tinterp", "kriging"};
  std::string run;
  // The method number is the index into the engine names. A number outside the list leaves the
  // line empty, so the array is not read out of bounds.
  if (gridding_method >= kShepard && gridding_method <= kKriging)
    run = platform::batch_name(short_program_folder + kSeparator + kEngines[gridding_method] + ".exe") + " <" +
          platform::batch_name(short_model_folder + "inter.dat");
  // The @ keeps a command from being displayed itself, and the closing pause holds the window open
  // so that the user can read the engine's output.
  std::string out;
  for (const std::string& l :
       {std::string("@echo Start the interpolation program"), run, std::string("@ECHO."), std::string("@ECHO. "),
        std::string("@ECHO Interpolation is complete."), std::string("@ECHO. "),
        std::string("@ECHO The interpolated data matrix is saved in the file"), "@ECHO " + output_box,
        std::string("@ECHO. "), std::string("@pause")})
    out += line(l);
  return out;
}

// Checks come first and writing second, so most refusals leave the model folder untouched. The
// settings do change on the way: the paths, the grid size and the points are updated as each step
// succeeds. started is set at the very end, and a failure returns the message to show.
GoOutcome Run_Interpolation(InterpolationSettings& settings, const std::string& input_box,
                            const std::string& output_box, const fs::path& program_folder) {
  GoOutcome outcome;
  // Fills in the outcome and returns it, so a failing step can leave the function in one
  // statement.
  const auto fail = [&](std::string message, bool error_title) {
    outcome.message = std::move(message);
    outcome.error_title = error_title;
    return outcome;
  };
  settings.model_folder = Model_Folder(settings.model_path);
  // A model path without a folder means the current directory, which needs a name for joining file
  // names and for starting the batch file.
  const fs::path folder = settings.model_folder.empty() ? fs::path(".") : fs::path(settings.model_folder);
  const fs::path batch = folder / "aqfld.bat";
  // The command interpreter reads a batch file from disk while it runs, so rewriting it under a
  // run in progress would disturb that run.
  if (platform::batch_file_running(batch))
    return fail("The interpolation started before is still running. Press GO again when its window has closed.",
                false);

  // The scattered data named by the box, which the user may have edited.
  bool readable = false;
  const std::string data = read_file(input_box, readable);
  if (!readable) return fail("Could not find the input file " + input_box, false);
  // The typed path is remembered once the file has proved readable.
  settings.input_path = input_box;
  // Fills settings.points anew on every run, which is what allows the turn into grid coordinates
  // further down to be applied once per run.
  if (auto problem = Read_Scattered_Data(data, settings.points)) return fail(*problem, true);

  if (output_box.empty()) return fail("Please specify the name of the output data file", false);
  // A name the batch file cannot carry stops the run before any file is written.
  for (const auto& [name, place] : {std::pair{program_folder.string(), platform::BatchPlace::Command},
                                    std::pair{settings.model_folder, platform::BatchPlace::Command},
                                    std::pair{output_box, platform::BatchPlace::Echo}})
    if (std::string problem = platform::batch_name_problem(name, place, batch.string()); !problem.empty())
      return fail(problem, true);

  // A grid refinement cut short leaves the grid file and the model file of
  // different grids until the main program's opening of the model finishes
  // it: this program only reads the model, so it leaves that to the main
  // program.
  if (aq::Replacement_State(Model_Companion(settings.model_path, "")) == aq::ReplacementState::Interrupted)
    return fail("The grid refinement of the model " + settings.model_path +
                    " was cut short, and its files are not all those of one grid. Open the "
                    "model in Aquiverse, which finishes the grid refinement or takes it back, and press GO again.",
                true);
  // The grid file has the model's name with the extension .xy, so "site.aq5" leads to "site.xy".
  const std::string grid_path = Model_Companion(settings.model_path, ".xy");
  bool grid_readable = false;
  const std::string grid_text = read_file(grid_path, grid_readable);
  if (!grid_readable) return fail("Could not find the grid file " + grid_path, true);
  aq::GridFileData grid;
  if (std::string problem = aq::Parse_Grid_File(grid_text, grid_path, grid); !problem.empty())
    return fail(problem, true);
  // The sizes now come from the grid file itself and replace those read from the model file, since
  // the node file is written from this grid.
  settings.NX = static_cast<std::int16_t>(grid.NCOL);
  settings.NY = static_cast<std::int16_t>(grid.NROW);
  settings.NZ = static_cast<std::int16_t>(grid.NLAY);

  // Points that the turn into grid coordinates brings together are as much
  // duplicates as equal ones: the engines cannot take two values at one place.
  To_Grid_Coordinates(settings.points, settings.Xo, settings.Yo, settings.A);
  // Must come before the bivariate check below, which needs the number of points that are really
  // left.
  Remove_Duplicate_Points(settings.points);
  // The bivariate engine would write a grid of zeros for a search that its
  // points cannot fill: say what to change before anything is written.
  if (settings.gridding_method == kAkima)
    if (auto refusal = Bivariate_Search_Refusal(settings.data_per_sector, settings.search_method, settings.points.count))
      return fail(*refusal, true);

  // On failure the outcome is filled in through fail, whose returned copy is not needed here; the
  // caller returns outcome itself.
  const auto written = [&](const char* name, const std::string& text) {
    if (write_file(folder / name, text)) return true;
    fail("Could not write the file " + (folder / name).string(), true);
    return false;
  };
  if (!written("aqfld_in.{2}", Grid_Node_File_Text(grid))) return outcome;
  if (!written("aqfld_in.{1}", Data_Point_File_Text(settings.points))) return outcome;
  settings.output_path = output_box;
  const std::string short_folder = settings.model_folder.empty() ? "" : short_path(settings.model_folder, false);
  // A short name belongs to a file that exists, so the output file may be created at this point.
  // An empty result is treated as a failure to create it.
  const std::string short_output = short_path(output_box, true);
  if (short_output.empty()) return fail("Could not create the output file " + output_box, true);
  if (!written("inter.dat", Answer_File_Text(settings, short_folder, short_output))) return outcome;
  const std::string short_program = short_path(program_folder.string(), false);
  // Written last, after the data and answer files that its command depends on.
  if (!written("aqfld.bat", Batch_File_Text(settings.gridding_method, short_program, short_folder, output_box)))
    return outcome;
  std::string reason;
  // A failed start leaves the written files in the folder; the next GO writes them again.
  if (!platform::open_batch_file(batch, folder, &reason, {"interpolation", "", "", {output_box}}))
    return fail("Could not start the interpolation program: " + reason, true);
  outcome.started = true;
  return outcome;
}

}  // namespace aqfld
