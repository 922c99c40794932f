/*
 * Runs one editing session on the model's data files. Edit_data_for makes the backups on the first
 * entry, loads one layer into Editor.LayerValues and switches the window to the editor.
 * Change_Editor_Layer and File_Leave_Editor write that layer back with Save_Editor_Layer before
 * other values replace it. Leaving then either deletes the backups and copies the working files
 * over the model's, or restores the backups. The steps share the globals Editor, Model and
 * CurrentModel, and the edit list must hold its codes before Edit_data_for is called. Two lookup
 * functions at the end name the menu command to run next.
 */
#include "aquon32/worksheet/editor_session.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "aquon32/core/binary_file.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/digitized_points.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_files.h"
#include "aquon32/core/zones.h"
#include "platform/ui.h"

namespace aq {
namespace fs = std::filesystem;

// Load_Editor_Layer replaces this as a whole, together with the layer's values.
BoundaryLayers EditBoundaries;

// Codes go in from element 1, so three codes fill EditList[1] to EditList[3] and set EditListLast
// to 3. Codes that no longer fit are dropped silently. The array is cleared first, so a shorter
// list leaves no codes of the previous one behind, which matters to callers that read EditList[1]
// or EditList[2] directly.
void Set_Edit_List(EditSession& session, std::span<const int> codes) {
  session.EditList.fill(0);
  int k = 0;
  for (int code : codes)
    if (k < int(session.EditList.size()) - 1) session.EditList[std::size_t(++k)] = static_cast<std::int16_t>(code);
  session.EditListFirst = 1;
  session.EditListLast = static_cast<std::int16_t>(k);
}

void Set_Edit_List(EditSession& session, std::initializer_list<int> codes) {
  Set_Edit_List(session, std::span<const int>(codes.begin(), codes.size()));
}

std::vector<int> Edit_Codes(const EditSession& session) {
  std::vector<int> codes;
  // File_Leave_Editor sets EditListFirst to 0 at the end of a session; the lower bound of 1 keeps
  // the unused element 0 out of the result.
  for (int i = std::max<int>(session.EditListFirst, 1); i <= session.EditListLast && i < int(session.EditList.size());
       ++i)
    codes.push_back(session.EditList[std::size_t(i)]);
  return codes;
}

namespace {

// Reads 0 after an empty list was set, since Set_Edit_List clears the array.
int first_code() { return Editor.EditList[1]; }

// Value set k of LayerValues as one layer of a data type file (NROW x NCOL,
// row by row), and back.
bool read_set(const FileContext& ctx, int code, int period, int layer, int k, float default_value) {
  std::vector<float> layer_values(std::size_t(ctx.NCOL) * std::size_t(ctx.NROW));
  const bool ok = Read_Layer_Data(ctx, code, period, layer, layer_values, default_value).ok;
  LayerValueSets& v = Editor.LayerValues;
  const float* p = layer_values.data();
  // The buffer is walked row by row with the column running fastest; write_set must use the same
  // order or the values would land in other cells. The set is filled even when the read reported a
  // failure.
  for (int row = 1; row <= ctx.NROW; ++row)
    for (int col = 1; col <= ctx.NCOL; ++col) v(k, row, col) = *p++;
  return ok;
}

bool write_set(const FileContext& ctx, int code, int period, int layer, int k) {
  std::vector<float> layer_values(std::size_t(ctx.NCOL) * std::size_t(ctx.NROW));
  const LayerValueSets& v = Editor.LayerValues;
  float* p = layer_values.data();
  for (int row = 1; row <= ctx.NROW; ++row)
    for (int col = 1; col <= ctx.NCOL; ++col) *p++ = v(k, row, col);
  return Write_Layer_Data(ctx, code, period, layer, layer_values).ok;
}

// The digitized points are written and committed only when the edit list starts with this code.
constexpr int kDigitizerCode = 97;

fs::path model_file(const char* suffix) { return With_Suffix(CurrentModel.base(), suffix); }

// A file copy of the session; a failure is shown and ends the command.
bool session_copy(const fs::path& from, const fs::path& to) {
  // Whole or not at all, and a failure in the words of the call that failed.
  const std::string reason = Copy_Whole_File(from, to);
  // An empty reason means that the copy succeeded.
  if (reason.empty()) return true;
  platform::ui().message_box({"The file " + from.string() + " could not be copied to " + to.string() +
                                  ":\r\n" + reason,
                              kProgramTitle, platform::Icon::Critical, platform::Buttons::Ok});
  return false;
}

// The error code overload does not throw, and a file that does not exist is no error, so callers
// need not test for the file first.
void remove_file(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

bool file_exists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The default of value set k (from 1): the parameter numbers of the
// two-value dialog start at 0.
float default_of(int k, float default_value) {
  // With dialog kind 16, set 1 takes the caller's default and set 2 takes 0; for the other kinds
  // every set takes the caller's default.
  return k == 2 && Editor.CellDialogKind == 16 ? 0.0f : default_value;
}

// Decided per code, so a list may mix single-layer types, read from layer 1, with types that
// follow the current layer.
int editor_layer_of(int code) { return Is_Single_Layer_Type(code) ? 1 : Editor.CurrentLayer; }

// Copies one elevation array into the other, layer by layer, with the
// progress bar: Yes to a reuse question.
bool reuse_elevations(const FileContext& ctx, int from_code, int to_code, int shift, float default_value,
                      EditorWindow& window) {
  const int nlay = Model.Record.NLAY;
  window.set_status_text(4, "Reading Data");
  window.show_meter();
  window.set_meter(0);
  bool ok = true;
  for (int step = 1; step <= nlay - 1 && ok; ++step) {
    // The top of layer l + 1 is the bottom of layer l.
    const int from_layer = shift > 0 ? step : step + 1;
    ok = read_set(ctx, from_code, 1, from_layer, 1, default_value) &&
         write_set(ctx, to_code, 1, from_layer + shift, 1);
    // Four layers take three steps, shown as 33, 67 and 100 percent.
    window.set_meter(std::min(100, static_cast<int>(std::lround(step * 100.0 / (nlay - 1)))));
  }
  window.hide_meter();
  window.hide_status_field(4);
  return ok;
}

// The reuse questions of the elevations; false when cancelled.
bool ask_reuse(const FileContext& ctx, float default_value, EditorWindow& window, bool& failed) {
  // A single layer has no neighbour whose top or bottom could be reused.
  if (Model.Record.NLAY <= 1) return true;
  const MenuView view = Menu_View(Model.Record.MenuState, Model.Record.NLAY, Model.OPTIONS.SIMULATION_MODE);
  struct Reuse {
    int code, other;
    MenuEntry other_entry;
    const char* text;
    const char* title;
    int shift;
  };
  // The code being edited, the code to copy from, the menu entry that must be checked for the
  // question to appear, the texts, and the layer shift for reuse_elevations.
  static constexpr Reuse kReuse[] = {
      {3, 4, MenuEntry::BottomOfLayers,
       "The elevation of the aquifer bottom has been specified. Use it for the elevation of the aquifer top?",
       "Top of Layers (TOP)", +1},
      {4, 3, MenuEntry::TopOfLayers,
       "The elevation of the aquifer top has been specified. Use it for the elevation of the aquifer bottom?",
       "Bottom of Layers (BOT)", -1},
  };
  for (const Reuse& r : kReuse) {
    if (Editor.CurrentDataType != r.code || !view.is_checked(r.other_entry)) continue;
    const platform::Answer a = platform::ui().message_box(
        {r.text, r.title, platform::Icon::Question, platform::Buttons::YesNoCancel});
    if (a == platform::Answer::Cancel) {
      window.set_window_mode(1);
      return false;
    }
    // A failed copy is reported through `failed`, because the return value false stands for
    // Cancel. Answering No leaves the data as it is.
    if (a == platform::Answer::Yes && !reuse_elevations(ctx, r.other, r.code, r.shift, default_value, window))
      failed = true;
  }
  return true;
}

// The backups and working copies of the first entry.
bool make_backups(const FileContext& ctx, float default_value) {
  // Points and parameter list are copied under working names, and the session changes those
  // copies; the data type files are the other way round, with the copy kept as the backup. The
  // first failure ends the function.
  const fs::path points = model_file(".d97");
  if (file_exists(points) && !session_copy(points, model_file(".{d}"))) return false;
  const fs::path pest = model_file(".ppl");
  if (file_exists(pest) && !session_copy(pest, model_file(".{P}"))) return false;
  const std::vector<int> codes = Edit_Codes(Editor);
  for (std::size_t k = 1; k <= codes.size(); ++k)
    if (!Backup_Data_File(ctx, codes[k - 1], default_of(int(k), default_value)).ok) return false;
  // A type that takes zones also has its code plus 100 backed up, for instance 103 for code 3.
  if (Editor.ZonesAllowed && !Backup_Data_File(ctx, Editor.CurrentDataType + 100, 0.0f).ok) return false;
  return true;
}

// Deleting the .T backups makes the edits final: restore_backups has nothing to put back after
// this.
void commit_working_copies() {
  const std::vector<int> codes = Edit_Codes(Editor);
  for (int code : codes) remove_file(With_Suffix(CurrentModel.base(), ".T" + std::to_string(code)));
  remove_file(model_file(".{R}"));
  const fs::path points = model_file(".{d}");
  if (file_exists(points) && first_code() == kDigitizerCode) session_copy(points, model_file(".d97"));
  remove_file(points);
  const fs::path zones = model_file(".{Z}");
  if (file_exists(zones) && Editor.ZonesAllowed) {
    // The working copy is removed only after it was copied, so a failed copy leaves the edited
    // zones on disk.
    if (session_copy(zones, Zone_File_Path(CurrentModel.base(), Editor.CurrentDataType))) remove_file(zones);
  } else {
    remove_file(zones);
  }
  const fs::path pest = model_file(".{P}");
  if (Editor.ZonesAllowed && file_exists(pest) && session_copy(pest, model_file(".ppl"))) remove_file(pest);
}

// The data files were edited in place and need their backups copied back. The zones, points and
// parameter list were edited in working copies, so dropping those is enough.
void restore_backups() {
  const FileContext ctx = Editor_File_Context();
  for (int code : Edit_Codes(Editor)) Restore_Data_File(ctx, code);
  const fs::path stream_copy = model_file(".ST1");
  if (Editor.CellDialogKind == 8 && file_exists(stream_copy)) session_copy(stream_copy, model_file(".STH"));
  remove_file(model_file(".{Z}"));
  if (first_code() == kDigitizerCode) remove_file(model_file(".{d}"));
  remove_file(model_file(".{P}"));
}

}  // namespace

// Built anew on each call, so it follows the model record after a reread and the current
// ZonesAllowed.
FileContext Editor_File_Context() {
  FileContext ctx = File_Context(CurrentModel.base(), Model.Record);
  ctx.ZonesAllowed = Editor.ZonesAllowed != 0;
  return ctx;
}

bool Load_Editor_Layer(int layer) {
  const FileContext ctx = Editor_File_Context();
  const MenuView view = Menu_View(Model.Record.MenuState, Model.Record.NLAY, Model.OPTIONS.SIMULATION_MODE);
  // Set before the reads, because editor_layer_of takes the layer from here.
  Editor.CurrentLayer = static_cast<std::int16_t>(layer);
  EditBoundaries = Load_Boundary_Layers(ctx, layer, Editor.CurrentDataType, view.is_checked(MenuEntry::Ibound),
                                           view.is_checked(MenuEntry::Icbund));
  const std::vector<int> codes = Edit_Codes(Editor);
  // Value set k belongs to the k-th code of the list; the second condition keeps k within the
  // dimensioned sets.
  for (std::size_t k = 1; k <= codes.size() && int(k) <= Editor.LayerValues.sets; ++k)
    if (!read_set(ctx, codes[k - 1], Editor.CurrentPeriod, editor_layer_of(codes[k - 1]), int(k),
                  Editor.EditDefaultValue))
      return false;
  return true;
}

// The order matters: the value sets are dimensioned before reuse_elevations or Load_Editor_Layer
// writes to them, and the files are backed up before the reuse question can change them.
bool Edit_data_for(const std::string& title, float default_value, EditorWindow& window) {
  Editor.EditTitle = title;
  Editor.EditDefaultValue = default_value;
  Editor.CurrentLayer = Editor.CurrentColumn = Editor.CurrentRow = 1;
  Editor.CurrentDataType = Editor.EditList[1];
  // Elements 1 to 3 give 3 - 1 + 1 = 3 sets.
  Editor.EditSetCount = static_cast<std::int16_t>(Editor.EditListLast - Editor.EditListFirst + 1);
  Editor.LayerValues.dimension(Editor.EditSetCount, Model.Record.NROW, Model.Record.NCOL);
  const FileContext ctx = Editor_File_Context();
  const std::vector<int> codes = Edit_Codes(Editor);

  if (Editor.FirstEdit) {
    Editor.FirstEdit = 0;
    if (!make_backups(ctx, default_value)) {
      // Without every backup a later No could not undo the session: the next
      // entry makes them again.
      Editor.FirstEdit = -1;
      return false;
    }
  } else {
    // A later entry of the same session must not back up again, as that would replace the state
    // from before the session with edited data.
    for (std::size_t k = 1; k <= codes.size(); ++k)
      if (!Create_Data_File(ctx, codes[k - 1], default_of(int(k), default_value)).ok) return false;
  }

  bool failed = false;
  if (!ask_reuse(ctx, default_value, window, failed)) return false;
  if (failed) return false;

  window.set_status_text(3, Editor.EditHint.empty() ? title : title + "; " + Editor.EditHint);
  window.set_window_mode(3);
  if (!Load_Editor_Layer(Editor.CurrentLayer)) return false;
  // Row and column are 1 here, so the cell-copy memory starts with the first cell of each value
  // set.
  for (std::size_t k = 1; k <= codes.size(); ++k)
    Editor.CellCopyValues[k] = Editor.LayerValues(int(k), Editor.CurrentRow, Editor.CurrentColumn);
  Load_Zones(ctx, CurrentZones, Editor.CurrentPeriod, 1, 0, true);
  // A problem with the points is shown but does not keep the editor from opening.
  if (const std::string problem = Read_Digitized_Points(Digitized, model_file(".{d}")); !problem.empty())
    platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
  window.redraw_all(true);
  return true;
}

bool Save_Editor_Layer() {
  const FileContext ctx = Editor_File_Context();
  const std::vector<int> codes = Edit_Codes(Editor);
  // A single-layer data type has only layer 1, whatever the layer box shows.
  const int layer = Is_Single_Layer_Type(first_code()) ? 1 : Editor.CurrentLayer;
  bool ok = true;
  // write_set stands before `&& ok`, so the remaining sets are still written after one has failed.
  // The zones below follow the same pattern.
  for (std::size_t k = 1; k <= codes.size() && int(k) <= Editor.LayerValues.sets; ++k)
    ok = write_set(ctx, codes[k - 1], Editor.CurrentPeriod, layer, int(k)) && ok;
  ok = Save_Zones(ctx, CurrentZones, Editor.CurrentPeriod, Editor.CurrentLayer, 0).ok && ok;
  if (first_code() == kDigitizerCode) {
    if (const std::string problem = Write_Digitized_Points(Digitized, model_file(".{d}")); !problem.empty()) {
      platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
      ok = false;
    }
  }
  return ok;
}

bool Change_Editor_Layer(int layer, EditorWindow& window) {
  // Modes below 1 are the menus and the grid designer, which have no loaded layer to save.
  if (layer < 1 || layer > Model.Record.NLAY || Editor.EditorMode < 1) return false;
  // Must come before the load, which overwrites LayerValues with the new layer.
  if (!Save_Editor_Layer()) return false;
  Load_Editor_Layer(layer);
  Load_Zones(Editor_File_Context(), CurrentZones, Editor.CurrentPeriod, layer, 0, true);
  window.redraw_all(false);
  return true;
}

void Keep_Display_Settings(const ModelSettings& shown, ModelSettings& model) {
  model.COLOR = shown.COLOR;
  model.GRID_APPEARANCE = shown.GRID_APPEARANCE;
  model.CONTOURS = shown.CONTOURS;
  model.DXF_MAPS = shown.DXF_MAPS;
  model.GeoReference = shown.GeoReference;
  // Of the record only the sheet extent is taken over; the other fields, such as NLAY and NPER,
  // stay as `model` has them.
  ModelRecord& r = model.Record;
  r.SHEET_X1 = shown.Record.SHEET_X1;
  r.SHEET_Y1 = shown.Record.SHEET_Y1;
  r.SHEET_X2 = shown.Record.SHEET_X2;
  r.SHEET_Y2 = shown.Record.SHEET_Y2;
}

// Has three outcomes: back to editing (another period or Cancel), commit, or undo. Only the last
// two reset the edit list and run a follow-up command.
void File_Leave_Editor(EditorWindow& window) {
  const bool designer = Editor.EditorMode == 0;
  if (Editor.EditorMode != 2 && window.cursor_shown()) window.hide_cursor();
  // Comes before the period table, which can change CurrentPeriod; saved later, the values would
  // go to the wrong period.
  if (!designer) Save_Editor_Layer();

  if (Model.Record.NPER > 1 && Editor.EditTransient && !designer) {
    const int choice = window.show_period_table();
    Editor.TransientChoice = static_cast<std::int16_t>(choice);
    if (choice == 1) {
      const std::string command = Period_Command_For(Editor.CurrentDataType, Editor.EditList[2]);
      if (!command.empty()) {
        window.run_command(command);
      } else {
        // No command to run again: the editor shows the chosen period
        // itself, so that what it saves next belongs to that period.
        Load_Editor_Layer(Editor.CurrentLayer);
        Load_Zones(Editor_File_Context(), CurrentZones, Editor.CurrentPeriod, Editor.CurrentLayer, 0, true);
        if (!window.cursor_shown()) window.show_cursor();
        window.redraw_all(false);
      }
      // The session goes on: backups and working copies stay, and the save question is not asked.
      return;
    }
    // Choices other than 1 and 3 fall through to the save question.
    if (choice == 3) {
      if (!window.cursor_shown()) window.show_cursor();
      Editor.LeaveCancelled = -1;
      window.draw_all_zones();
      window.focus_worksheet();
      return;
    }
  }

  window.process_events();
  Editor.LeaveCancelled = 0;
  const platform::Answer answer = platform::ui().message_box({"Save changes to " + Editor.EditShortName + "?",
                                                              kProgramTitle, platform::Icon::Question,
                                                              platform::Buttons::YesNoCancel});
  // Any answer but Yes or No counts as Cancel and returns to editing, with the layer already saved
  // and the backups kept.
  if (answer != platform::Answer::Yes && answer != platform::Answer::No) {
    Editor.LeaveCancelled = -1;
    if (designer) window.redraw_grid_design();
    window.draw_all_zones();
    window.focus_worksheet();
    if (!window.cursor_shown()) window.show_cursor();
    return;
  }

  window.clear_worksheet();
  if (answer == platform::Answer::Yes) {
    Mark_Data_Defined(true);
    if (designer) {
      window.commit_grid_design();
    } else {
      Editor.CurrentPeriod = 1;
      commit_working_copies();
    }
    // Only the first index is reset, since the follow-up lookup below still reads EditList[2].
    Editor.EditListFirst = 0;
    Model.OPTIONS.ALLOW_LOAD_GRID = 0;
  } else {
    // Every setting changed during the session is undone by reading the
    // model file and the parameter lists again, except the display the
    // user set in the Environment Options and Maps dialogs.
    const ModelSettings shown = Model;
    // `shown` is a full copy taken before this read overwrites Model; the display settings and the
    // grid position are put back from it.
    Read_Model_File(CurrentModel.ModelIniPath, false);
    Keep_Display_Settings(shown, Model);
    Load_Model_Pest_List(PestList, model_file(".ppl"));
    Load_Model_Ucode_List(UcodeList, model_file(".upl"));
    if (designer) {
      window.restore_grid_design();
    } else {
      Read_Grid_File(CurrentModel.base(), Model, Grid);
      // Must precede Compute_Grid_Coordinates, which takes the position as its input.
      Model.GRIDPOSITION = shown.GRIDPOSITION;
      Compute_Grid_Coordinates(Grid, Model.GRIDPOSITION);
      restore_backups();
    }
    Editor.EditListFirst = 0;
  }
  window.hide_value_display();
  // Cleared only now, because commit_working_copies and Editor_File_Context still depend on it.
  Editor.ZonesAllowed = 0;
  window.set_window_mode(1);
  const std::string follow_up =
      Follow_Up_Command_For(Editor.CurrentDataType, Editor.EditList[2], Editor.ReturnToWaterBudget != 0);
  // Runs last, when the session state is settled, because the command may open the editor again.
  if (!follow_up.empty()) window.run_command(follow_up);
}

namespace {

// Both ends belong to the range.
bool in(int code, int first, int last) { return code >= first && code <= last; }

// The MT3DMS per-species sink and source commands, by code range.
std::string mt3dms_source_command(int code) {
  struct Range {
    int first, last;
    const char* command;
  };
  // The ranges do not overlap, so their order is free. Code 245 gives MT3DMS_SOURCE_RCH1, while
  // 700 lies in a gap and gives an empty string.
  static constexpr Range kRanges[] = {
      {231, 260, "MT3DMS_SOURCE_RCH1"},   {261, 290, "MT3DMS_SOURCE_EVT1"}, {631, 660, "MT3DMS_SOURCE_FIXED1"},
      {661, 690, "MT3DMS_SOURCE_GHB1"},   {801, 830, "MT3DMS_SOURCE_WEL1"}, {831, 860, "MT3DMS_SOURCE_RIV1"},
      {861, 890, "MT3DMS_SOURCE_STR1"},   {1061, 1090, "MT3DMS_MASS_LOADING"},
  };
  for (const Range& r : kRanges)
    if (in(code, r.first, r.last)) return r.command;
  return {};
}

}  // namespace

std::string Period_Command_For(int code, int edit_list_2) {
  switch (code) {
    case 11: return "packages_wel1";
    case 12: return "packages_drn1";
    case 14: return "packages_riv1";
    case 17: return "packages_evt1";
    case 21: return "packages_ghb1";
    case 23: return "packages_rch1";
    case 25: return "packages_str1";
    case 43: return "source_wel1";
    case 45: return "source_riv1";
    case 46: return "source_evt1";
    case 47: return "source_ghb1";
    case 48: return "source_rch1";
    case 49: return "source_str1";
    case 50: return "source_fix";
    // Code 54 serves two commands, told apart by the second code of the list: 1031 to 1060 selects
    // the MT3DMS one.
    case 54: return in(edit_list_2, 1031, 1060) ? "MT3DMS_SOURCE_TVSC1" : "source_tvsc";
    case 72: return "packages_ibs1";
    case 76: return "packages_chd1";
    case 83: return "Tools_presentation";
    default: return mt3dms_source_command(code);
  }
}

// Differs from Period_Command_For on purpose of use: code 54 outside 1031 to 1060 gives no command
// here, and codes such as 11 fall through to the range table and end up empty.
std::string Follow_Up_Command_For(int code, int edit_list_2, bool return_to_water_budget) {
  if (code == 81) return return_to_water_budget ? "run_water_budget" : "";
  if (code == 91) return in(edit_list_2, 401, 430) ? "packages_mt3dmsChe1" : "";
  if (code == 54) return in(edit_list_2, 1031, 1060) ? "MT3DMS_SOURCE_TVSC1" : "";
  if (in(code, 201, 230)) return "packages_mt3dmsStartingConc";
  return mt3dms_source_command(code);
}

}  // namespace aq
