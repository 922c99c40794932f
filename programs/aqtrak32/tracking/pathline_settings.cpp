/*
 * Loads and saves a model's tracking settings as text keys in a profile file, and turns data type
 * codes into file extensions and paths. The display settings go through one table, built afresh
 * for a load or a save, that ties a section and key to a field by pointer, so reader and writer
 * share names and defaults. Time settings, menu states and the particle colour are handled by
 * direct profile calls instead. A load also derives values from what it has just read, so those
 * steps must follow the table pass. The writers treat an empty settings path as nothing to do and
 * return true.
 */
#include "aqtrak32/tracking/pathline_settings.h"

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/number_forms.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace aqtrak {

namespace {

using platform::Profile_Get_Int;
using platform::Profile_Get_String;
using platform::Profile_Write_String;

// How a key is read and written.
enum class Form {
  Integer,     // integer read, 16-bit
  Real,        // text of 19 characters, leading number, 32-bit float
  Colour,      // as Real, then rounded to a 32-bit integer
  Text,        // text of 19 characters
  MapFile,     // text of 119 characters
};

using Target = std::variant<std::int16_t*, std::int32_t*, float*, std::string*>;

// One row of the settings table. The target is a borrowed pointer, so the settings and the model
// record it points into must outlive the row. Form and target have to agree: an Integer row whose
// target is not 16-bit stores nothing, and a text row whose target is not a string throws. A row
// with read false keeps the value in memory on a load; one with write false is left out of a save.
struct Key {
  const char* section;
  std::string key;       // as the reader asks for it
  std::string written;   // as the writer spells it (empty: as key)
  Form form;
  std::string default_text;
  Target target;
  bool read = true;
  bool write = true;
};

// Saturates instead of wrapping, so 40000 in an edited file becomes 32767 and not a negative
// number.
std::int16_t clamp16(long value) {
  if (value > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  if (value < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  return static_cast<std::int16_t>(value);
}

// The leading number of a text read with a buffer (19 characters kept);
// beyond the double range, or not finite as a single, it reads as 0.
double number_of(const std::string& section, const std::string& key, const std::string& default_text,
                 std::size_t buffer, const std::filesystem::path& file) {
  const std::string text = Profile_Get_String(section, key, default_text, buffer, file);
  const std::optional<double> v = aq::leading_number(text);
  return v ? *v : 0.0;
}

// A number that has no single-precision form gives 0, so the caller always gets something to
// store.
float single_of(double value) {
  const std::optional<float> f = aq::to_single(value);
  return f ? *f : 0.0f;
}

// Rounding is left to to_int32; a value it cannot convert gives 0.
std::int32_t colour_of(double value) {
  const std::optional<std::int32_t> c = aq::to_int32(value);
  return c ? *c : 0;
}

// Takes one row from the file into its field. Real and Colour share a branch because the type of
// the target, not the form, picks the conversion: a float field goes through single_of, a 32-bit
// field through colour_of.
void read_key(const Key& k, const std::filesystem::path& file) {
  switch (k.form) {
    case Form::Integer: {
      // The default text is converted on each integer read, even when the file has the key, so an
      // Integer row must have a default that std::stol accepts; an empty one would throw.
      const long v = Profile_Get_Int(k.section, k.key, std::stol(k.default_text), file);
      if (auto p = std::get_if<std::int16_t*>(&k.target)) **p = clamp16(v);
      break;
    }
    case Form::Real:
    case Form::Colour: {
      const double v = number_of(k.section, k.key, k.default_text, 20, file);
      if (auto p = std::get_if<float*>(&k.target)) **p = single_of(v);
      if (auto p = std::get_if<std::int32_t*>(&k.target)) **p = colour_of(v);
      break;
    }
    case Form::Text:
    case Form::MapFile:
      *std::get<std::string*>(k.target) =
          Profile_Get_String(k.section, k.key, k.default_text, k.form == Form::Text ? 20 : 120, file);
      break;
  }
}

// The inverse of read_key, chosen by the target's type alone. The three numeric types are tried
// first, so what remains must be a string.
std::string key_text(const Key& k) {
  if (auto p = std::get_if<std::int16_t*>(&k.target)) return aq::integer_text(**p);
  if (auto p = std::get_if<std::int32_t*>(&k.target)) return aq::integer_text(**p);
  if (auto p = std::get_if<float*>(&k.target)) return aq::number_text(**p);
  return *std::get<std::string*>(k.target);
}

// Every key of the settings in the writer's order; the reader takes them
// in the same order (the order of reads is not seen in the file).
std::vector<Key> settings_keys(TrackSettings& s, aq::ModelRecord& record) {
  // The rows point straight into s and record, so reading through them changes those two objects.
  // Returning the vector by value is fine because no row points into the vector itself.
  std::vector<Key> keys;
  auto add = [&](const char* section, std::string key, Form form, std::string def, Target target,
                 bool read = true, bool write = true, std::string written = {}) {
    keys.push_back(Key{section, std::move(key), std::move(written), form, std::move(def), target, read, write});
  };
  add("OPTIONS", "AQTRAK SIMULATION_MODE", Form::Integer, "1", &s.TrackingMode);
  // Read but not written: a save leaves out these two values and the grid dimensions below, so a
  // change made to them in memory does not reach the file from here.
  add("OPTIONS", "HNOFLO", Form::Real, "-999.99", &s.HNOFLO, true, false);
  add("OPTIONS", "HDRY", Form::Real, "-1E+30", &s.HDRY, true, false);
  add("DIMENSION", "NX", Form::Integer, "30", &record.NCOL, true, false);
  add("DIMENSION", "NY", Form::Integer, "30", &record.NROW, true, false);
  add("DIMENSION", "NZ", Form::Integer, "1", &record.NLAY, true, false);
  add("GRIDPOSITION", "LEFT", Form::Real, "0", &s.GRIDPOSITION.LEFT);
  add("GRIDPOSITION", "TOP", Form::Real, "0", &s.GRIDPOSITION.TOP);
  add("GRIDPOSITION", "RAD", Form::Real, "0", &s.GRIDPOSITION.RAD);
  add("GRIDPOSITION", "ANGLE", Form::Real, "0", &s.GRIDPOSITION.ANGLE);
  add("GRIDPOSITION", "MOVED", Form::Integer, "0", &s.GRIDPOSITION.MOVED);
  TrackColors& c = s.COLOR;
  add("COLOR", "MESH", Form::Colour, "12632256", &c.MESH);
  add("COLOR", "INACTIVE_CELL", Form::Colour, "8421504", &c.INACTIVE_CELL);
  add("COLOR", "FIXEDHEAD_CELL", Form::Colour, "8388608", &c.FIXEDHEAD_CELL);
  add("COLOR", "FIXEDCONC_CELL", Form::Colour, "4227327", &c.FIXEDCONC_CELL);
  add("COLOR", "GHB_CELL", Form::Colour, "16448", &c.GHB_CELL);
  add("COLOR", "DISCHARGE_WELL", Form::Colour, "255", &c.DISCHARGE_WELL);
  add("COLOR", "RECHARGE_WELL", Form::Colour, "16711680", &c.RECHARGE_WELL);
  add("COLOR", "DRAIN", Form::Colour, "8454143", &c.DRAIN);
  add("COLOR", "RIVER", Form::Colour, "16776960", &c.RIVER);
  add("COLOR", "Horizontal-Flow-Barriers", Form::Colour, "0", &c.Horizontal_Flow_Barriers);
  add("COLOR", "Bores", Form::Colour, "0", &c.Bores);
  add("COLOR", "Contours", Form::Colour, "255", &c.Contours);
  // The one row whose written spelling differs from the key the reader asks for.
  add("COLOR", "RESERVOIR", Form::Colour, "8404992", &c.Reservoir, true, true, "Reservoir");
  add("COLOR", "DIGI_POINTS", Form::Colour, "0", &c.DIGI_POINTS);
  add("COLOR", "CHD", Form::Colour, "7404992", &c.CHD);
  add("COLOR", "MinContour", Form::Real, "8388608", &c.MinContour);
  add("COLOR", "MaxContour", Form::Real, "0", &c.MaxContour);
  TrackAppearance& a = s.GRID_APPEARANCE;
  const std::pair<const char*, std::int16_t*> flags[] = {
      {"MESH", &a.MESH}, {"INACTIVE_CELL", &a.INACTIVE_CELL}, {"FIXEDHEAD_CELL", &a.FIXEDHEAD_CELL},
      {"FIXEDCONC_CELL", &a.FIXEDCONC_CELL}, {"GHB_CELL", &a.GHB_CELL},
      {"DISCHARGE_WELL", &a.DISCHARGE_WELL}, {"RECHARGE_WELL", &a.RECHARGE_WELL}, {"DRAIN", &a.DRAIN},
      {"RIVER", &a.RIVER}, {"Horizontal-Flow-Barriers", &a.Horizontal_Flow_Barriers}, {"ZONES", &a.ZONES},
      {"BORES", &a.BORES}, {"CONTOURS", &a.CONTOURS}, {"IGNORE_INACTIVE", &a.IGNORE_INACTIVE},
      {"RESERVOIR", &a.RESERVOIR}, {"DIGI_POINTS", &a.DIGI_POINTS},
      {"Time-variant_specified-head", &a.Time_variant_specified_head}};
  // Display flags use -1 for on and 0 for off. When the file lacks a key, everything starts
  // visible except zones and contours.
  for (const auto& [name, target] : flags) {
    // The names are turned into std::string because comparing two const char pointers would
    // compare addresses and not letters.
    const bool off = std::string(name) == "ZONES" || std::string(name) == "CONTOURS";
    add("GRID_APPEARANCE", name, Form::Integer, off ? "0" : "-1", target);
  }
  // The trailing false turns reading off for the vector settings, so a load keeps what is in
  // memory while a save still writes it. The ImageSettings rows below work the same way.
  add("VelocityVectors", "Visible", Form::Integer, "0", &s.VectorsVisible, false);
  add("VelocityVectors", "Size", Form::Integer, "25", &s.VectorSize, false);
  add("VelocityVectors", "color", Form::Colour, "0", &s.VectorColor, false);
  aq::ContourLabelSettings& l = s.CONTOUR_LABELS;
  add("CONTOURS", "LabelStyle", Form::Integer, "1", &l.LabelStyle);
  add("CONTOURS", "DataSource", Form::Integer, "0", &l.DataSource);
  add("CONTOURS", "Decimal", Form::Integer, "2", &l.Decimal);
  add("CONTOURS", "LabelPrefix", Form::Text, "", &l.LabelPrefix);
  add("CONTOURS", "LabelSuffix", Form::Text, "", &l.LabelSuffix);
  add("CONTOURS", "LabelUphill", Form::Integer, "-1", &l.LabelUphill);
  ImageSettings& im = s.IMAGE;
  add("ImageSettings", "Center_on_page", Form::Integer, "0", &im.PrintCenterOnPage, false);
  add("ImageSettings", "Use_full_page", Form::Integer, "0", &im.PrintUseFullPage, false);
  add("ImageSettings", "Width", Form::Real, "0", &im.PrintImageWidth, false);
  add("ImageSettings", "Height", Form::Real, "0", &im.PrintImageHeight, false);
  add("ImageSettings", "Top", Form::Real, "0", &im.PrintTopMargin, false);
  add("ImageSettings", "Left", Form::Real, "0", &im.PrintLeftMargin, false);
  add("SavePlotAs", "IncludeLowerXsection", Form::Integer, "1", &s.IncludeLowerXsection);
  add("SavePlotAs", "IncludeRightXsection", Form::Integer, "1", &s.IncludeRightXsection);
  add("CROSS_SECTIONS", "COLUMN", Form::Integer, "1", &s.ProjectionColumn);
  add("CROSS_SECTIONS", "ROW", Form::Integer, "1", &s.ProjectionRow);
  add("CROSS_SECTIONS", "EXAGGERATION", Form::Real, "1", &s.CROSS_SECTIONS.EXAGGERATION);
  add("CROSS_SECTIONS", "VISIBLE", Form::Integer, "-1", &s.CROSS_SECTIONS.VISIBLE);
  add("CROSS_SECTIONS", "SHOW_GRID", Form::Integer, "-1", &s.CROSS_SECTIONS.SHOW_GRID);
  add("CROSS_SECTIONS", "WATER_TABLE", Form::Integer, "-1", &s.CROSS_SECTIONS.WATER_TABLE);
  // Map slots are counted from 1 and the number becomes part of the key, so slot 3 uses FILE#3,
  // SHIFT_X3 and so on. The same index is used on MapSlot, which therefore needs a valid element
  // 8.
  for (int n = 1; n <= 8; ++n) {
    MapSlotSettings& m = s.MapSlot[n];
    const std::string d = std::to_string(n);
    add("DXF_MAPS", "FILE#" + d, Form::MapFile, "", &m.FILE);
    add("DXF_MAPS", "SHIFT_X" + d, Form::Real, "0", &m.SHIFT_X);
    add("DXF_MAPS", "SHIFT_Y" + d, Form::Real, "0", &m.SHIFT_Y);
    add("DXF_MAPS", "FACTOR" + d, Form::Real, "1", &m.FACTOR);
    add("DXF_MAPS", "DISPLAY" + d, Form::Integer, "0", &m.DISPLAY);
    add("DXF_MAPS", "COLOR" + d, Form::Colour, "0", &m.COLOR);
  }
  return keys;
}

// Writes go through one batch, and the result of the save is that of its commit.
bool write_keys(const std::vector<Key>& keys, const std::filesystem::path& file) {
  platform::ProfileBatch batch(file);
  for (const Key& k : keys)
    if (k.write) Profile_Write_String(k.section, k.written.empty() ? k.key : k.written, key_text(k), file);
  return batch.commit();
}

}  // namespace

// Built on the first call and then shared, so references into it stay valid for the rest of the
// run. Codes are sparse: 35 to 39, for instance, get no entry. Many codes above 100 pair with the
// code 100 lower, as .TOP at 3 and .TOZ at 103, but not all do, so a new extension needs its own
// entry and cannot be derived.
const ExtensionTable& Fill_Extension_Table() {
  static const ExtensionTable table = [] {
    ExtensionTable t;
    const std::pair<int, const char*> entries[] = {
        {1, ".X"},     {2, ".Y"},     {3, ".TOP"},   {4, ".BOT"},   {5, ".IBD"},   {6, ".POR"},
        {7, ".STO"},   {8, ".CON"},   {9, ".LEA"},   {10, ".HEA"},  {11, ".WEL"},  {12, ".DRC"},
        {13, ".DRE"},  {14, ".RIC"},  {15, ".RIS"},  {16, ".RIR"},  {17, ".EET"},  {18, ".ESU"},
        {19, ".EXD"},  {20, ".EIE"},  {21, ".GHC"},  {22, ".GHB"},  {23, ".RCH"},  {24, ".RCI"},
        {25, ".SEG"},  {26, ".SRE"},  {27, ".SFL"},  {28, ".SST"},  {29, ".STC"},  {30, ".STT"},
        {31, ".SBO"},  {32, ".SWI"},  {33, ".SSL"},  {34, ".SRO"},  {40, ".TIC"},  {41, ".TSC"},
        {42, ".TOB"},  {43, ".TW"},   {44, ".TD"},   {45, ".TR"},   {46, ".TE"},   {47, ".TG"},
        {48, ".TRC"},  {49, ".TST"},  {50, ".TCH"},  {51, ".LKN"},  {52, ".DWA"},  {53, ".TAL"},
        {60, ".HTC"},  {61, ".SCC"},  {62, ".YLD"},  {70, ".WAL"},  {71, ".WAC"},  {72, ".IB1"},
        {73, ".IB2"},  {74, ".IB3"},  {75, ".IB4"},  {76, ".CH1"},  {77, ".CH2"},  {78, ".CH3"},
        {81, ".WBL"},  {83, "._83"},  {85, ".C85"},  {86, ".C86"},  {87, ".C87"},  {88, ".C88"},
        {89, ".C89"},  {103, ".TOZ"}, {104, ".BOZ"}, {105, ".IBZ"}, {106, ".POZ"}, {107, ".STZ"},
        {108, ".COZ"}, {109, ".LEZ"}, {110, ".HEZ"}, {111, ".WEZ"}, {112, ".DCZ"}, {113, ".DEZ"},
        {114, ".RCZ"}, {115, ".RSZ"}, {116, ".RRZ"}, {117, ".ETZ"}, {118, ".EUZ"}, {119, ".EDZ"},
        {120, ".EEZ"}, {121, ".GCZ"}, {122, ".GBZ"}, {123, ".RHZ"}, {124, ".RIZ"}, {125, ".S1z"},
        {126, ".S2z"}, {127, ".S3z"}, {128, ".S4z"}, {129, ".S5z"}, {130, ".S6z"}, {131, ".S7z"},
        {132, ".S8z"}, {133, ".S9z"}, {134, ".S0z"}, {140, ".MT0"}, {141, ".MT1"}, {142, ".MT2"},
        {143, ".MT3"}, {144, ".MT4"}, {145, ".MT5"}, {146, ".MT6"}, {147, ".MT7"}, {148, ".MT8"},
        {149, ".MT9"}, {150, ".M10"}, {151, ".LKZ"}, {152, ".DWZ"}, {153, ".M11"}, {160, ".HTZ"},
        {161, ".SCZ"}, {162, ".YLZ"}, {172, ".I1Z"}, {173, ".I2Z"}, {174, ".I3Z"}, {175, ".I4Z"},
        {176, ".C1Z"}, {177, ".C2Z"}, {178, ".C3Z"}, {181, ".WBZ"}, {183, ".Z83"}, {185, ".Z85"},
        {186, ".Z86"}, {187, ".Z87"}, {188, ".Z88"}, {189, ".Z89"}};
    for (const auto& [code, ext] : entries) t[code] = ext;
    return t;
  }();
  return table;
}

// The range test comes before the lookup, so a code such as -1 or 201 never indexes the table. The
// empty result is static because a reference is returned.
const std::string& DataTypeExt(int code) {
  static const std::string none;
  if (code < 0 || code > 200) return none;
  return Fill_Extension_Table()[code];
}

// The extension serves here just as a test that the code is known; the name itself is built from
// the model's base path. An empty path means there is no such file, so callers have to check for
// it.
std::filesystem::path Data_Type_Path(const std::filesystem::path& model_path, int code) {
  if (DataTypeExt(code).empty() || model_path.empty()) return {};
  // The main program's name of the file, in whatever letter case the
  // folder holds it.
  return aq::Data_Type_File_Path(Model_Base(model_path), code);
}

// Fills model.Settings and parts of model.Record from the settings file. The path must be set
// before the call. Corrections and derived values come after the table pass, which would otherwise
// overwrite them or leave them computed from old values.
void Read_Model_Settings(TrackModel& model) {
  platform::WaitCursor wait;
  const std::filesystem::path& file = model.ModelSettingsPath;
  platform::ProfileBatch batch(file);
  TrackSettings& s = model.Settings;
  for (const Key& k : settings_keys(s, model.Record))
    if (k.read) read_key(k, file);
  // Whatever the file holds, the position counts as placed from now on.
  s.GRIDPOSITION.MOVED = -1;
  // A stored 2 is turned into -1 and other values stay as they are. The next save then writes -1.
  for (int n = 1; n <= 8; ++n)
    if (s.MapSlot[n].DISPLAY == 2) s.MapSlot[n].DISPLAY = -1;
  // A copy taken at load time; changing the appearance flag later does not change this one by
  // itself.
  s.CONTOURS_Visible = s.GRID_APPEARANCE.CONTOURS;
  // The sections are scaled by the exaggeration and their marks divided by
  // it; one that is not above 0 (never stored by the program, but a model
  // file can be edited) is taken as none.
  if (!(s.CROSS_SECTIONS.EXAGGERATION > 0)) s.CROSS_SECTIONS.EXAGGERATION = 1;
  // The menu states are not in the settings table, so they are read here and Write_Model_Settings
  // does not write them. Both indices run from 1, as in MENU_7_10, and a missing key gives 0.
  aq::MenuState& menu = model.Record.MenuState;
  for (int i = 1; i <= aq::MenuState::kSize; ++i)
    for (int j = 1; j <= aq::MenuState::kSize; ++j)
      menu(i, j) = clamp16(Profile_Get_Int("MENUSTATE", "MENU_" + std::to_string(i) + "_" + std::to_string(j), 0, file));
  // The output controls always count as given.
  menu(7, 10) = 2;
  // These fixed values must follow the loop, which has just filled the same cells from the file.
  menu(15, 15) = 2;
  menu(8, 4) = 2;
  // The rotation is taken from RAD, not from ANGLE, which is stored separately. Editing ANGLE
  // alone in the file therefore does not turn the grid, and code that changes RAD later has to
  // renew both factors.
  s.SIN_ANGLE = std::sin(s.GRIDPOSITION.RAD);
  s.COS_ANGLE = std::cos(s.GRIDPOSITION.RAD);
}

bool Write_Model_Settings(const TrackModel& model) {
  // A model without a settings file has nothing to save, which counts as success.
  if (model.ModelSettingsPath.empty()) return true;
  platform::WaitCursor wait;
  // The key table points into a settings record of its own.
  TrackSettings settings = model.Settings;
  // The record is copied too because the table needs a writable one to point into, although its
  // three rows are read-only and nothing from it is written.
  aq::ModelRecord record = model.Record;
  return write_keys(settings_keys(settings, record), model.ModelSettingsPath);
}

// The defaults for units 1 to 5 are the same span in different units: 365.25 times 24 is 8766,
// times 60 is 525960, and times 60 again is 31557600. Unit 0 is treated like unit 1, and an
// unknown unit gives 0. The result is text because the profile read takes its default as text.
std::string Default_Step_Length_Text(int unit) {
  switch (unit) {
    case 0:
    case 1: return "31557600";
    case 2: return "525960";
    case 3: return "8766";
    case 4: return "365.25";
    case 5: return "1";
    default: return "0";
  }
}

// Needs the model's ITMUNI to be set already, since it is the default for the tracking unit.
void Read_Time_Settings(TrackModel& model) {
  const std::filesystem::path& file = model.ModelSettingsPath;
  TimeDiscretization& t = model.Time;
  // A number outside the 32-bit range becomes 0, not the default passed in.
  auto rounded = [&](const char* key, const char* def) {
    const std::optional<std::int32_t> v = aq::to_int32(number_of("TIME", key, def, 30, file));
    return v ? *v : 0;
  };
  // Must be read before the step length, whose default depends on it: with unit 4 and no stored
  // step, the step becomes 365.25.
  t.TrackingTimeUnit = clamp16(Profile_Get_Int("TIME", "Current UNIT", t.ITMUNI, file));
  // The key's spelling is part of the file format and is the same in Write_Time_Settings; changing
  // it in one place would leave a saved step length unfound.
  t.StepLength = number_of("TIME", "STEP LENGHT", Default_Step_Length_Text(t.TrackingTimeUnit), 20, file);
  t.MaxSteps = rounded("Maximum Steps", "100");
  t.MarkInterval = number_of("TIME", "Mark Interval", "1", 30, file);
  t.MarkSizePlan = rounded("Mark Size on Top View", "10");
  t.MarkSizeSections = rounded("Mark Size on Xsections", "3");
  t.MarkOnPlan = clamp16(Profile_Get_Int("TIME", "Mark on Top View", 0, file));
  t.MarkOnSections = clamp16(Profile_Get_Int("TIME", "Mark on Xsections", 0, file));
}

// Writes the same eight keys that Read_Time_Settings reads, so a key added to one belongs in the
// other as well. The unit saved is the tracking unit, and ITMUNI is left alone.
bool Write_Time_Settings(const TrackModel& model) {
  const std::filesystem::path& file = model.ModelSettingsPath;
  if (file.empty()) return true;
  const TimeDiscretization& t = model.Time;
  platform::ProfileBatch batch(file);
  Profile_Write_String("TIME", "Current UNIT", aq::integer_text(t.TrackingTimeUnit), file);
  Profile_Write_String("TIME", "STEP LENGHT", aq::number_text(t.StepLength), file);
  Profile_Write_String("TIME", "Maximum Steps", aq::integer_text(t.MaxSteps), file);
  Profile_Write_String("TIME", "Mark Interval", aq::number_text(t.MarkInterval), file);
  Profile_Write_String("TIME", "Mark on Top View", aq::integer_text(t.MarkOnPlan), file);
  Profile_Write_String("TIME", "Mark Size on Top View", aq::integer_text(t.MarkSizePlan), file);
  Profile_Write_String("TIME", "Mark on Xsections", aq::integer_text(t.MarkOnSections), file);
  Profile_Write_String("TIME", "Mark Size on Xsections", aq::integer_text(t.MarkSizeSections), file);
  return batch.commit();
}

// Saves just the section column and row, without rewriting the other settings. The two keys also
// stand in the settings table, so names and number form must stay the same in both places.
bool Write_Projection(const TrackModel& model) {
  const std::filesystem::path& file = model.ModelSettingsPath;
  if (file.empty()) return true;
  platform::ProfileBatch batch(file);
  Profile_Write_String("CROSS_SECTIONS", "COLUMN", aq::integer_text(model.Settings.ProjectionColumn), file);
  Profile_Write_String("CROSS_SECTIONS", "ROW", aq::integer_text(model.Settings.ProjectionRow), file);
  return batch.commit();
}

// This key has no row in the settings table, so a full save does not write it. With a single key
// no batch is needed, and the result is that of the write itself.
bool Write_Particle_Color(const std::filesystem::path& model_file, std::int32_t colour) {
  if (model_file.empty()) return true;
  return Profile_Write_String("COLOR", "Particles", aq::integer_text(colour), model_file);
}

}  // namespace aqtrak
