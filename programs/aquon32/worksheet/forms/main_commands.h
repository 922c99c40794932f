#pragma once
// The main window's commands that prepare the model and show information:
// Grid > Mesh Size and Layer Type, the parameter lists, boreholes, model
// conversion, Model Information and Help. A command whose dialog is not
// registered in MainDialogs stays disabled.
#include <functional>

class QWidget;

namespace aq {

class aquon;

// The dialogs the commands show modally; each returns true when it was
// cancelled (DialogCancelled).
struct MainDialogs {
  std::function<bool(QWidget*)> Grid_Number;     // model dimension dialog
  std::function<bool(QWidget*)> Layer_Type;      // layer options dialog
  std::function<bool(QWidget*)> Pest_list;       // edits model base + ".{P}"
  std::function<bool(QWidget*)> Ucode_list;      // edits model base + ".{P}"
  std::function<bool(QWidget*)> ObservationList;
  std::function<bool(QWidget*)> convert;
  // The grid designer's own preparation before the window enters mode 2
  // (refinement steps of every column, row and layer set to 1).
  std::function<void()> prepare_grid_designer;
  // The grid designer's column and row size dialog for the current column,
  // row and layer.
  std::function<void(QWidget*)> Grid_Size;
};

// The program's dialogs of other subsystems (one per program).
extern MainDialogs ShellDialogs;

// Connects every command of this group whose dialog is there.
void Connect_Main_Commands(aquon& window);

void grid_mesh_size(aquon& window);
void grid_layer_type(aquon& window);
// Models > PEST or UCODE > Parameter List...
void parameter_list(aquon& window, bool pest);
void file_model_information(aquon& window);
void help_about(aquon& window);
void help_contents(aquon& window);
void help_search_for_help_on(aquon& window);

}  // namespace aq
