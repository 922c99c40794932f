/*
 * Runs the menu commands that prepare a model's grid and parameter lists or show information and
 * help. Connect_Main_Commands gives the window a handler for a dialog command only if that dialog
 * is already in ShellDialogs, so the dialogs have to be registered before it is called. A handler
 * checks for an open model where it needs one, then shows its dialog through Modal, which lets the
 * window take its cell cursor off first and restore its overlay after. Cancelled edits are dropped
 * by rereading the model's file or by discarding a working copy.
 */
#include "aquon32/worksheet/forms/main_commands.h"

#include <filesystem>
#include <system_error>

#include <QAction>
#include <QLabel>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/digitized_points.h"
#include "aquon32/core/forms/information_windows.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "platform/files.h"
#include "platform/help.h"

namespace aq {

MainDialogs ShellDialogs;

namespace {

bool Mesh_Checked() { return Model.Record.MenuState(2, 3) == 2 && Model.Record.MenuState(2, 4) == 2; }

// A missing source leaves the target as it is. Failures end up in the error code, which is
// dropped, so a failed copy neither throws nor tells the caller.
void Copy_If_Present(const std::filesystem::path& from, const std::filesystem::path& to) {
  const std::filesystem::path source = platform::find_ignoring_case(from);
  std::error_code error;
  if (std::filesystem::is_regular_file(source, error))
    std::filesystem::copy_file(source, to, std::filesystem::copy_options::overwrite_existing, error);
}

template <class Show>
void Modal(aquon& window, Show&& show) {
  window.Before_Modal();
  show();
  window.After_Modal();
}

}  // namespace

void grid_mesh_size(aquon& window) {
  // The flag is saved before the first check because give_up copies it back on each early return.
  Sheet.SavedMeshFlag = Model.GRID_APPEARANCE.MESH;
  Model.GRID_APPEARANCE.MESH = -1;
  // The grid lines are drawn in the designer only; a command that stops
  // before it puts the flag back.
  auto give_up = [] { Model.GRID_APPEARANCE.MESH = Sheet.SavedMeshFlag; };
  if (!Check_Any_Model_Open()) {
    give_up();
    return;
  }
  // The dimension dialog comes up only while the mesh is not yet checked. A true result means
  // Cancel; with no dialog registered the command goes straight on to the designer.
  if (!Mesh_Checked() && ShellDialogs.Grid_Number && ShellDialogs.Grid_Number(&window)) {
    give_up();
    return;
  }
  Editor.EditorMode = kGridDesigner;
  Editor.CurrentLayer = Editor.CurrentColumn = Editor.CurrentRow = 1;
  Sheet.CursorShown = 0;
  window.status_edit(2)->setText("Time independent");
  if (ShellDialogs.prepare_grid_designer) ShellDialogs.prepare_grid_designer();
  window.Set_Window_Mode(2);
  window.status_edit(3)->setText("Mesh Size [L]");
  // Leave Editor names the data set it asks about.
  Editor.EditShortName = "Mesh Size";
  Editor.EditTitle = "Mesh Size [L]";  // what the status bar's title field keeps showing
  Editor.EditHint.clear();
  Editor.EditTransient = 0;
  // The designer works in real-world coordinates: the buttons, the menu
  // checks and the stored mode say so together.
  window.Show_Display_Mode(true);
  Model.GRID_APPEARANCE.DisplayFullExtent = -1;
  if (window.hooks.layout_value_display) window.hooks.layout_value_display();
  // The points are read from the .{d} working copy, so the copy must come before the read. The
  // .d97 file itself is not changed here.
  Copy_If_Present(With_Suffix(Model_Base(), ".d97"), With_Suffix(Model_Base(), ".{d}"));
  Read_Digitized_Points(Digitized, With_Suffix(Model_Base(), ".{d}"));
  if (window.hooks.redraw_all) window.hooks.redraw_all(-1);
}

void grid_layer_type(aquon& window) {
  if (!Check_Model_Open() || !ShellDialogs.Layer_Type) return;
  bool cancelled = false;
  Modal(window, [&] { cancelled = ShellDialogs.Layer_Type(&window); });
  // The dialog may have changed Layers in memory; reading the .l file again puts the stored
  // options back.
  if (cancelled) Read_Layer_Options(Layers, With_Suffix(Model_Base(), ".l"));
}

// Both list dialogs share one .{P} working file. It is filled from the .ppl or .upl list
// beforehand and copied back unless the dialog was cancelled.
void parameter_list(aquon& window, bool pest) {
  if (!Check_Model_Open()) return;
  const auto& dialog = pest ? ShellDialogs.Pest_list : ShellDialogs.Ucode_list;
  if (!dialog) return;
  const std::filesystem::path list = With_Suffix(Model_Base(), pest ? ".ppl" : ".upl");
  const std::filesystem::path work = With_Suffix(Model_Base(), ".{P}");
  Copy_If_Present(list, work);
  bool cancelled = false;
  Modal(window, [&] { cancelled = dialog(&window); });
  // Looking up the target regardless of case overwrites a list stored as, say, .PPL instead of
  // adding a second file beside it.
  if (!cancelled) Copy_If_Present(work, platform::find_ignoring_case(list));
  std::error_code error;
  std::filesystem::remove(work, error);
}

void file_model_information(aquon& window) {
  if (!Check_Any_Model_Open()) return;
  Modal(window, [&] { Model_information(&window).exec(); });
}

void help_about(aquon& window) {
  Modal(window, [&] { About_AQUON(&window).exec(); });
}

void help_contents(aquon& window) {
  Modal(window, [&] { platform::show_help_context(ProgramFiles.HelpFilePath, 1); });
}

void help_search_for_help_on(aquon& window) {
  Modal(window, [&] {
    ProgramFiles.HelpFilePath = ProgramContext.programFolder / "aquon.hlp";
    platform::show_help_search(ProgramFiles.HelpFilePath, "");
  });
}

// The handlers hold a plain pointer to the window and are stored in that same window, so they do
// not outlive it.
void Connect_Main_Commands(aquon& window) {
  aquon* w = &window;
  window.connect_command("file_model_information", [w] { file_model_information(*w); });
  window.connect_command("help_about", [w] { help_about(*w); });
  window.connect_command("help_contents", [w] { help_contents(*w); });
  window.connect_command("help_search_for_help_on", [w] { help_search_for_help_on(*w); });
  if (ShellDialogs.Grid_Number) window.connect_command("grid_mesh_size", [w] { grid_mesh_size(*w); });
  if (ShellDialogs.Layer_Type) window.connect_command("grid_layer_type", [w] { grid_layer_type(*w); });
  if (ShellDialogs.Pest_list)
    window.connect_command("estimation_parameter_list", [w] { parameter_list(*w, true); });
  if (ShellDialogs.Ucode_list)
    window.connect_command("models_ucode_parameter_list", [w] { parameter_list(*w, false); });
  if (ShellDialogs.ObservationList)
    window.connect_command("estimation_observations", [w] {
      if (Check_Model_Open()) Modal(*w, [&] { ShellDialogs.ObservationList(w); });
    });
  // The data editor's entry: the worksheet's borehole markers follow the
  // edits afterwards.
  if (ShellDialogs.ObservationList)
    window.connect_command("Value_Boreholes", [w] {
      // Without an open model this returns at once, while the entry above goes through
      // Check_Model_Open.
      if (!CurrentModel.open()) return;
      Modal(*w, [&] { ShellDialogs.ObservationList(w); });
      if (w->hooks.redraw_all) w->hooks.redraw_all(0);
    });
  if (ShellDialogs.convert)
    window.connect_command("file_convert_model", [w] { Modal(*w, [&] { ShellDialogs.convert(w); }); });
}

}  // namespace aq
