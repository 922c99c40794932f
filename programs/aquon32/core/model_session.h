#pragma once
// The open model: which model file is open, the paths derived from it, the
// recent-files list of the File menu, and the commands that change the open
// model (open, new, open through the dialog, a recent entry, the command
// line). At most one model is open; nothing is ever saved on a switch,
// because every change rewrites the model file or its side file at once.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/core/user_settings.h"

namespace aq {

// What the session keeps besides the open model's identity (model_identity.h).
struct ModelSession {
  // The copy of the model record that File > Open Model... takes before its
  // dialog; put back when that open is cancelled or refused.
  std::optional<ModelRecord> SavedModelRecord;
};

// The model session of the program (one per program).
extern ModelSession Session;

// What the model session needs of the main window; a test or a program
// without a window leaves them empty.
struct SessionWindow {
  std::function<void(const std::string&)> show_caption;
  // The recent-files entries changed.
  std::function<void()> recent_changed;
  // The layer box of the toolbar has the focus (a layer number is typed).
  std::function<bool()> layer_edit_active;
  // The whole environment reset (display settings and worksheet included);
  // without it only the core's records are reset.
  std::function<void()> set_default_environment;
  // A model file was read: the window's controls that show its settings
  // (the display mode) follow them.
  std::function<void()> model_read;
};
extern SessionWindow SessionHooks;

// The part of path after its last separator ("\" or "/"); when there is none,
// after its last ":"; when there is neither, the whole path.
std::string File_Name_Of(const std::string& path);

// The open model's base (CurrentModel.base()).
std::filesystem::path Model_Base();

// What the command line asks for: a text whose last four characters are
// ".aq5" in any case opens that model; any other non-empty text only beeps;
// an empty text does nothing.
enum class CommandLineAction { Nothing, OpenModel, Beep };
CommandLineAction Command_Line_Action(const std::string& commandLine);
// Carries it out (start-up, after the main window is shown).
void Run_Command_Line(const std::string& commandLine);

// The text a recent-files entry shows for path: the path itself up to 30
// characters; a longer one as its first m characters, "...", the separator
// and the file name (m = 3 for a name of more than 22 characters, else 26
// less the name's length).
std::string Recent_Display_Text(const std::string& path);

using RecentList = std::array<RecentEntry, 4>;

// Puts path at the top of the list: an entry with exactly this path moves
// up, the others move down one place renumbered; a new path drops entry 3.
void Add_Recent_Model(RecentList& list, const std::string& path);
// The same on the program's list, which is then saved in the user settings.
void Add_Recent_Model(const std::string& path);
// Drops entry k: the entries below it move up with their captions unchanged,
// entry 3 is cleared and hidden.
void Drop_Recent_Entry(RecentList& list, int k);
// The separator below the list is shown exactly when an entry is.
bool Recent_Separator_Visible(const RecentList& list);

// Opens the model at path (title: its file name). ok becomes -1 when it was
// opened and is left unchanged otherwise. A model file that does not exist is
// named in a message ("Could not find " + path) and nothing is opened, read
// or written; the model open before stays open. A model file refused by its version
// or whose layer options cannot be read leaves no model open; the model
// record is put back from the copy File > Open Model... took, when it took one.
void Open_Model(const std::string& path, const std::string& title, std::int16_t& ok);

// File > New Model...: asks for the new model's file, removes every file of
// an earlier model of that name and creates the model with its defaults.
// False when the dialog was cancelled.
bool file_new_model();

// Deletes every file of the model named by ModelIniPath: the model file, its
// side files and the data type and zone files of every code with an
// extension. Names are matched without regard to case.
void Delete_Model_Files();

// Whether writing path would replace a file of the model whose model file is
// model_file: the model file itself, or a file beside it that the model is
// read from (grid, layer, data type, zone and side files), whether or not it
// exists yet. Names are matched without regard to case; read_too are
// further files the program reads the model from, matched as the same file.
bool Is_Model_Own_File(const std::filesystem::path& model_file, const std::filesystem::path& path,
                       const std::vector<std::filesystem::path>& read_too = {});

// An export that names one of the model's own files is refused with a
// message titled title: true when refused.
bool Refuse_Model_Own_File(const std::filesystem::path& model_file, const std::filesystem::path& path,
                           const std::string& title, const std::vector<std::filesystem::path>& read_too = {});

// The same refusal as the check of a save dialog's name, made before any
// question about an existing file (platform::FileDialogRequest::refuse).
std::function<bool(const std::filesystem::path&)> Model_File_Guard(
    const std::filesystem::path& model_file, const std::string& title,
    const std::vector<std::filesystem::path>& read_too = {});

// The check of every command that needs a model with a mesh: -1 when a model
// is open and its mesh defined; otherwise 0 after a beep and a message.
std::int16_t Check_Model_Open();
// The same check without the mesh: -1 when a model is open, else 0 after
// the beep and the message.
std::int16_t Check_Any_Model_Open();

// File > Open Model...: the open dialog, then Open_Model.
void file_open_model();
// A click on recent-files entry k: opens its model; an entry whose model is
// missing or refused is dropped.
void Open_Recent_Model(int k);
// File > Exit and the main window's close: saves the recent files and the
// window placement.
void Save_Recent_And_Placement();

}  // namespace aq
