/*
 * Moves a model's settings between memory and its profile-style model file, driven by one key
 * table that names each value's section, key, default text, read mode and target field. Reading
 * looks a key's field up as a typed pointer, converts the text to that type and falls back to the
 * default when it does not fit; size limits and fixed rules are applied after the last key.
 * Writing turns fields back into text and commits them as a batch. The overload without a settings
 * argument fills the program's open model, then derives the grid state from it, so it must finish
 * before the grid is used.
 */
#include "aquon32/core/model_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/user_settings.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/text_case.h"
#include "platform/ui.h"

namespace aq {

namespace {

// Text values are read whole: paths longer than the old 119 characters are
// common, and a cut path would be written back cut.
constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

// Joins several lambdas into one callable, so that std::visit picks the branch by pointer type. An
// exact pointer match wins over a generic auto branch, which therefore catches just the
// alternatives that have no branch of their own.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Stores through whichever integer pointer the field holds. On false the field keeps its old
// value: either the number did not convert to the field's width or the field is not an integer.
// Callers rely on this to decide when the default is needed.
bool Store_Integer(FieldRef field, std::int64_t value) {
  return std::visit(Overloaded{
                        [&](std::int16_t* p) {
                          auto v = integer_to_int16(value);
                          if (v) *p = *v;
                          return v.has_value();
                        },
                        [&](std::int32_t* p) {
                          auto v = integer_to_int32(value);
                          if (v) *p = *v;
                          return v.has_value();
                        },
                        [](auto) { return false; },
                    },
                    field);
}

// Like Store_Integer, but it also accepts float fields and takes an empty optional, meaning that
// no number was found in the text, as a failure.
bool Store_Number(FieldRef field, std::optional<double> value) {
  if (!value) return false;
  return std::visit(Overloaded{
                        [&](std::int16_t* p) {
                          auto v = to_int16(*value);
                          if (v) *p = *v;
                          return v.has_value();
                        },
                        [&](std::int32_t* p) {
                          auto v = to_int32(*value);
                          if (v) *p = *v;
                          return v.has_value();
                        },
                        [&](float* p) {
                          auto v = to_single(*value);
                          if (v) *p = *v;
                          return v.has_value();
                        },
                        [](auto) { return false; },
                    },
                    field);
}

// Fails just when the field is not a string; the length of the text is never a reason for refusal.
bool Store_Text(const ModelFileKey& key, FieldRef field, const std::string& text) {
  auto* p = std::get_if<std::string*>(&field);
  if (!p) return false;
  // The description is a fixed field of ModelRecord.
  **p = (key.section == "INFO" && key.key == "DESCRIPTION") ? Fixed_Description(text) : text;
  return true;
}

// Gives a key's setting the value a missing key reads as.
void Store_Default(const ModelFileKey& key, ModelSettings& s) {
  FieldRef field = key.Field_Of(s);
  switch (key.mode) {
    case ReadMode::Integer:
      Store_Integer(field, leading_integer(key.default_text));
      break;
    case ReadMode::Number:
      Store_Number(field, number_read(key.default_text, key.buffer_size));
      break;
    case ReadMode::Text:
      Store_Text(key, field, key.default_text);
      break;
  }
}

// The reader's rules between and after the keys: zero options that mean
// their default, the grid position flag that is always set after a read, the
// map display value 2 taken as -1, and the output-control cells that are
// always on.
void Apply_Read_Rules(ModelSettings& s) {
  // A zero is replaced whether it came from the file or from a default, since these rules run
  // after the keys are stored.
  if (s.Record.BCF_VERSION == 0) s.Record.BCF_VERSION = 2;
  if (s.Record.RECHARGE == 0) s.Record.RECHARGE = 1;
  if (s.Record.EVAPOTRANSPIRATION == 0) s.Record.EVAPOTRANSPIRATION = 1;
  s.GRIDPOSITION.MOVED = -1;
  for (MapSlot& slot : s.DXF_MAPS)
    if (slot.DISPLAY == 2) slot.DISPLAY = -1;
  // Whatever value these three cells were given before is overridden here.
  s.Record.MenuState(7, 10) = 2;
  s.Record.MenuState(8, 4) = 2;
  s.Record.MenuState(15, 15) = 2;
}

// For keys that the code itself names. A miss means that the name and the key table disagree,
// which is a programming error and not a damaged file, hence the exception.
const ModelFileKey& Key_Or_Throw(std::string_view section, std::string_view key) {
  const ModelFileKey* k = Find_Model_File_Key(section, key);
  if (!k)
    throw std::invalid_argument("no model file key [" + std::string(section) + "] " +
                                std::string(key));
  return *k;
}

// A grid larger than any model can hold (the mesh dialog allows 2000
// columns and rows, 250000 cells a layer and 80 layers), or with no column,
// row or layer at all, comes only from a damaged file: sizing the grid
// arrays by it would exhaust the memory or fail outright. Those counts get
// their defaults; the keys reset are returned.
std::vector<const ModelFileKey*> Reset_Impossible_Grid_Size(ModelSettings& s) {
  const ModelFileKey& nx = Key_Or_Throw("DIMENSION", "NX");
  const ModelFileKey& ny = Key_Or_Throw("DIMENSION", "NY");
  const ModelFileKey& nz = Key_Or_Throw("DIMENSION", "NZ");
  // A reference, not a copy: the tests below must all see the counts as read, so the defaults are
  // stored only after the last test.
  const ModelRecord& r = s.Record;
  std::vector<const ModelFileKey*> reset;
  if (r.NCOL < 1 || r.NCOL > 2000) reset.push_back(&nx);
  if (r.NROW < 1 || r.NROW > 2000) reset.push_back(&ny);
  // The product is tested only when both counts passed on their own. 600 columns by 500 rows are
  // each within 2000 but give 300000 cells, so both are reset; 500 by 500 gives exactly 250000 and
  // stays.
  if (reset.empty() && static_cast<long>(r.NCOL) * r.NROW > 250000) {
    reset.push_back(&nx);
    reset.push_back(&ny);
  }
  if (r.NLAY < 1 || r.NLAY > 80) reset.push_back(&nz);
  for (const ModelFileKey* key : reset) Store_Default(*key, s);
  return reset;
}

bool Write_Key(const ModelFileKey& key, const ModelSettings& s, const std::filesystem::path& path) {
  return platform::Profile_Write_String(key.section, key.key, Model_Key_Text(key, s), path);
}

}  // namespace

// Gives the text that is written for a key. A key without a field yields its default text, so it
// still appears in the file.
std::string Model_Key_Text(const ModelFileKey& key, const ModelSettings& settings) {
  // Field_Of needs mutable settings; the cast holds no risk of a change here because the branches
  // below only read through the pointer.
  FieldRef field = key.Field_Of(const_cast<ModelSettings&>(settings));
  return std::visit(Overloaded{
                        [&](std::monostate) { return key.default_text; },
                        [](std::int16_t* p) { return integer_text(*p); },
                        [](std::int32_t* p) { return integer_text(*p); },
                        [](float* p) { return number_text(*p); },
                        [](std::string* p) { return *p; },
                    },
                    field);
}

bool Read_Model_Key(const ModelFileKey& key, ModelSettings& settings,
                    const std::filesystem::path& iniPath) {
  FieldRef field = key.Field_Of(settings);
  // Nothing can be stored for a key without a field, so it counts as read and is not reported as
  // bad.
  if (std::holds_alternative<std::monostate>(field)) return true;
  bool fits = false;
  switch (key.mode) {
    case ReadMode::Integer: {
      const long def = static_cast<long>(leading_integer(key.default_text));
      fits = Store_Integer(field, platform::Profile_Get_Int(key.section, key.key, def, iniPath));
      break;
    }
    case ReadMode::Number:
      fits = Store_Number(field, leading_number(platform::Profile_Get_String(
                                     key.section, key.key, key.default_text, key.buffer_size,
                                     iniPath)));
      break;
    case ReadMode::Text:
      fits = Store_Text(key, field,
                        platform::Profile_Get_String(key.section, key.key, key.default_text,
                                                     kWholeValue, iniPath));
      break;
  }
  // The field never keeps a stale value from an earlier model: a value that does not fit is
  // replaced by the default, and false tells the caller to report it.
  if (!fits) Store_Default(key, settings);
  return fits;
}

// Changes the settings as well as writing them: zero budget period and step become 1 beforehand,
// so the file receives the 1.
bool Write_Model_File(ModelSettings& settings, const std::filesystem::path& iniPath) {
  if (settings.WaterBudget.PERIOD == 0) settings.WaterBudget.PERIOD = 1;
  if (settings.WaterBudget.STEP == 0) settings.WaterBudget.STEP = 1;

  bool written = true;
  {
    platform::WaitCursor hourglass;
    platform::ProfileBatch batch(iniPath);
    // Write_Key stands before the && so that one failed key does not stop the remaining ones from
    // being written; commit is placed first below for the same reason.
    for (const ModelFileKey& key : Model_File_Keys())
      if (key.written) written = Write_Key(key, settings, iniPath) && written;
    written = batch.commit() && written;
  }

  const GridPositionSettings& g = settings.GRIDPOSITION;
  const bool defaultPosition =
      g.LEFT == 0 && g.TOP == settings.Record.SHEET_Y2 / 2.0f && g.RAD == 0;
  // Set after the batch is committed, so this affects the settings in memory and not the file just
  // written. Reading sets the flag to -1 in any case.
  if (!defaultPosition) settings.GRIDPOSITION.MOVED = -1;
  return written;
}

// A file that does not exist is no error: its keys read as their defaults. Values out of range
// leave ok true and are listed in bad_keys; ok is false only for an unreadable file or a refused
// version, and then the settings are untouched.
ModelFileReadResult Read_Model_File(ModelSettings& settings, const std::filesystem::path& iniPath,
                                    bool checkVersion) {
  ModelFileReadResult result;
  std::error_code ec;
  if (std::filesystem::exists(iniPath, ec) && !platform::file_exists(iniPath)) {
    // A file that is there but cannot be read is no new model: reading it as
    // all defaults would show a model that is not the user's.
    result.ok = false;
    platform::ui().message_box({Unreadable_Message(iniPath), kProgramTitle,
                                platform::Icon::Critical, platform::Buttons::Ok});
    return result;
  }
  {
    platform::WaitCursor hourglass;
    // One parse of the file for all keys; nothing is written back.
    platform::ProfileBatch batch(iniPath);
    // A missing version number reads as 5000 and passes, while 4999 is refused.
    if (checkVersion && platform::Profile_Get_Int("VERSION", "NUMBER", 5000, iniPath) < 5000) {
      result.ok = false;
    } else {
      auto bad = [&](const ModelFileKey& key) {
        // Fetches the text from the file again, because by now the setting already holds the
        // default.
        result.bad_keys.push_back("[" + key.section + "] " + key.key + "=" +
                                  platform::Profile_Get_String(key.section, key.key, "",
                                                               kWholeValue, iniPath));
      };
      for (const ModelFileKey& key : Model_File_Keys())
        if (!Read_Model_Key(key, settings, iniPath)) bad(key);
      // Must follow the key loop, which supplies the counts it tests.
      for (const ModelFileKey* key : Reset_Impossible_Grid_Size(settings)) bad(*key);
      Apply_Read_Rules(settings);
    }
  }
  // Shown after the block above has closed, so the hourglass and the batch are gone before the
  // user has to answer.
  if (!result.ok)
    platform::ui().message_box({Version_Refused_Message(iniPath), kProgramTitle,
                                platform::Icon::Critical, platform::Buttons::Ok});
  else if (!result.bad_keys.empty())
    platform::ui().message_box({Bad_Keys_Message(iniPath, result.bad_keys), kProgramTitle,
                                platform::Icon::Exclamation, platform::Buttons::Ok});
  return result;
}

// On false the grid, the editor period and the program settings stay as they were. Replaced bad
// values still count as success.
bool Read_Model_File(const std::filesystem::path& iniPath, bool checkVersion) {
  if (!Read_Model_File(Model, iniPath, checkVersion).ok) return false;
  Read_Settings(Programs, MainWindowSettings, {.version = true, .programs = true, .units = true},
                ProgramContext);
  Editor.CurrentPeriod = 1;
  const float rad = Model.GRIDPOSITION.RAD;
  Grid.COS_ANGLE = static_cast<float>(std::cos(rad));
  Grid.SIN_ANGLE = static_cast<float>(std::sin(rad));
  // Relies on the column and row counts having been limited during the read, as the arrays are
  // sized by them.
  Dimension_Grid(Grid, Model.Record.NCOL, Model.Record.NROW);
  return true;
}

bool Model_File_Incomplete(const std::filesystem::path& iniPath) {
  // The whole-file writer writes [VERSION] first and [MENUSTATE] last, and
  // the grid's size in between: a file without any of them was never
  // written whole or was cut short.
  static const char* const kMissing = "\x01";
  platform::ProfileBatch batch(iniPath);
  // Depends on the table's order, and on its last key being one that the whole-file writer writes;
  // otherwise complete files would be judged cut short.
  const ModelFileKey& last = Model_File_Keys().back();
  for (const auto& [section, key] : {std::pair<std::string, std::string>{"VERSION", "NUMBER"},
                                     {"DIMENSION", "NX"},
                                     {"DIMENSION", "NY"},
                                     {"DIMENSION", "NZ"},
                                     {last.section, last.key}})
    if (platform::Profile_Get_String(section, key, kMissing, kWholeValue, iniPath) == kMissing) return true;
  return false;
}

// Appends to the full name, so "a.ini" becomes "a.ini.damaged". It only builds the path and copies
// nothing.
std::filesystem::path Damaged_Copy_Path(const std::filesystem::path& iniPath) {
  return iniPath.string() + ".damaged";
}

// The text promises a copy, so whoever shows it has to make that copy before the model is opened.
std::string Incomplete_Model_Message(const std::filesystem::path& iniPath) {
  return iniPath.string() +
         " is empty or cut short: it lacks sections that every model file has.\n\n"
         "Open it with the default settings for what is missing? The file is first copied to " +
         Damaged_Copy_Path(iniPath).string() + ", so nothing of it is lost.\n\nNo: the model is not opened.";
}

std::string Version_Refused_Message(const std::filesystem::path& iniPath) {
  return iniPath.string() + " is not a model file of AQ 5.";
}

std::string Unreadable_Message(const std::filesystem::path& iniPath) {
  return iniPath.string() + " cannot be read.";
}

std::string Bad_Keys_Message(const std::filesystem::path& iniPath,
                             const std::vector<std::string>& badKeys) {
  std::string text = "These values in " + iniPath.string() +
                     " are out of range; their defaults are used instead:";
  for (const std::string& k : badKeys) text += "\n" + k;
  return text;
}

// Gives the same settings as reading a file that does not exist, without touching the disk or
// showing a message.
ModelSettings Model_File_Defaults() {
  ModelSettings s;
  for (const ModelFileKey& key : Model_File_Keys()) Store_Default(key, s);
  Apply_Read_Rules(s);
  return s;
}

bool Write_Model_Key(const ModelSettings& settings, std::string_view section, std::string_view key,
                     const std::filesystem::path& iniPath) {
  return Write_Key(Key_Or_Throw(section, key), settings, iniPath);
}

// Writes each key of the section, including those that the whole-file writer skips. The section
// name is matched without regard to case, and an unknown one throws.
bool Write_Model_Section(const ModelSettings& settings, std::string_view section,
                         const std::filesystem::path& iniPath) {
  bool found = false, written = true;
  platform::ProfileBatch batch(iniPath);
  for (const ModelFileKey& key : Model_File_Keys()) {
    if (!platform::equal_ignoring_case(key.section, section)) continue;
    found = true;
    written = Write_Key(key, settings, iniPath) && written;
  }
  if (!found)
    throw std::invalid_argument("no model file section [" + std::string(section) + "]");
  return batch.commit() && written;
}

}  // namespace aq
