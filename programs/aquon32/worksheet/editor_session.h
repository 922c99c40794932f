#pragma once
// The data editor's session: entering the editor for the data set that a
// menu command put into the edit session (`Edit_data_for`), changing the
// edited layer, and leaving it (Leave Editor) with the changes committed or
// undone.
//
// The session protects the model's files: its first entry copies every data
// type file of the edit list to an edit backup (model base + ".T" + code) and
// makes working copies of the zone file (".{Z}"), the digitized points
// (".{d}") and the PEST parameter list (".{P}"). The editor then writes the
// data files themselves, one layer at a time. Leaving with Yes deletes the
// backups and commits the working copies; leaving with No puts the backups
// back, so every stress period edited in the session is as it was.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"

namespace aq {

// What the editor asks of the main window around it. The main window
// provides every call; tests provide their own.
class EditorWindow {
 public:
  virtual ~EditorWindow() = default;
  // Set_Window_Mode: 1 model menus, 3 data editor.
  virtual void set_window_mode(int mode) = 0;
  virtual void set_status_text(int field, const std::string& text) = 0;
  virtual void hide_status_field(int field) = 0;
  // The progress bar Meter: shown at 0, moved, hidden.
  virtual void show_meter() = 0;
  virtual void set_meter(int percent) = 0;
  virtual void hide_meter() = 0;
  // Redraw_All with the view reset to the full extent (or kept).
  virtual void redraw_all(bool reset_extent) = 0;
  virtual void clear_worksheet() = 0;
  // The cell cursor: whether it is shown, erased and drawn (invert mode).
  virtual bool cursor_shown() const = 0;
  virtual void hide_cursor() = 0;
  virtual void show_cursor() = 0;
  virtual void draw_all_zones() = 0;
  virtual void focus_worksheet() = 0;
  // Lets pending window messages run once.
  virtual void process_events() = 0;
  // Hides the value labels Value_Display 0-10.
  virtual void hide_value_display() = 0;
  // The period table `Transient_data`, modal; returns TemporalDataChoice
  // (1 Edit Data with CurrentPeriod set, 2 Copy Data, 3 Cancel, 4 Leave).
  virtual int show_period_table() = 0;
  // Runs a menu command by its name ("packages_wel1", ...).
  virtual void run_command(const std::string& name) = 0;
  // The grid designer's own leave steps: its grid committed (refinement,
  // grid file) after Yes, its grid read again after No, or its grid of the
  // current layer redrawn after Cancel.
  virtual void commit_grid_design() = 0;
  virtual void restore_grid_design() = 0;
  virtual void redraw_grid_design() = 0;
};

// IBOUND and ICBUND of the edited layer, loaded with it (one per program).
extern BoundaryLayers EditBoundaries;

// EditList(1..n) := codes (at most 20), EditListFirst 1, EditListLast n.
void Set_Edit_List(EditSession& session, std::span<const int> codes);
void Set_Edit_List(EditSession& session, std::initializer_list<int> codes);
// The codes EditListFirst..EditListLast, value set 1 first.
std::vector<int> Edit_Codes(const EditSession& session);

// The file routines' view of the open model for the session's data set.
FileContext Editor_File_Context();

// Enters the data editor for the edit list of the program's edit session.
// The default value fills new data type files and cells without data (the
// second value set of the two-value dialog takes 0). False when the editor
// was not entered: a file could not be backed up or read (the message was
// shown), or a reuse question was cancelled.
bool Edit_data_for(const std::string& title, float default_value, EditorWindow& window);

// Writes the current layer of every value set back (layer 1 for a
// single-layer data type), and the zones of the current period and layer
// into the working copy. False after a message when a write failed.
bool Save_Editor_Layer();

// Reads layer `layer` of every value set for the current period, its
// boundary layers and its zones.
bool Load_Editor_Layer(int layer);

// A new layer was chosen in the data editor: the current layer is saved,
// the new one loaded and drawn. A layer outside 1..NLAY, or a failed save,
// changes nothing.
bool Change_Editor_Layer(int layer, EditorWindow& window);

// What the Environment Options and Maps dialogs set, copied from `shown`:
// the display items and colours, the contour display flags and labels, the
// worksheet extent and the base maps. The grid's position is left alone.
void Keep_Display_Settings(const ModelSettings& shown, ModelSettings& model);

// Leave Editor (`File_Leave_Editor`): result in Editor.LeaveCancelled. No
// undoes the data set's edits and the session's other settings, but keeps
// the display as the user set it (in the data editor with the grid's
// position; the grid designer's No puts the grid back where it was).
void File_Leave_Editor(EditorWindow& window);

// The command that Leave Editor runs again after "Edit Data" of the period
// table, by CurrentDataType and EditList(2); empty for none.
std::string Period_Command_For(int code, int edit_list_2);

// The command that follows leaving the editor, by CurrentDataType and
// EditList(2) (the MT3DMS commands ask for the next species); empty for none.
std::string Follow_Up_Command_For(int code, int edit_list_2, bool return_to_water_budget);

}  // namespace aq
