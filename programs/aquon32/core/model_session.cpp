#include "aquon32/core/model_session.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/file_set_replacement.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/session_defaults.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/core/side_files.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/text_case.h"
#include "platform/ui.h"

namespace aq {

ModelSession Session;
SessionWindow SessionHooks;

namespace {

bool Is_Separator(char c) { return c == '\\' || c == '/'; }

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c < 128 ? std::toupper(c) : c);
  });
  return text;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Last_Characters(const std::string& text, std::size_t n) {
  return text.size() <= n ? text : text.substr(text.size() - n);
}

std::string Entry_Text(const RecentEntry& entry) {
  return entry.Caption.size() > 3 ? entry.Caption.substr(3) : std::string();
}

std::string Numbered(int index, const std::string& text) {
  return "&" + std::to_string(index + 1) + " " + text;
}

void Show_Caption(const std::string& caption) {
  if (SessionHooks.show_caption) SessionHooks.show_caption(caption);
}

void Recent_Changed() {
  if (SessionHooks.recent_changed) SessionHooks.recent_changed();
}

void Set_Default_Environment() {
  if (SessionHooks.set_default_environment) SessionHooks.set_default_environment();
  else Set_Default_Session_Records();
}

void Restore_Saved_Record() {
  if (Session.SavedModelRecord) Model.Record = *Session.SavedModelRecord;
}

void Close_Refused_Model() {
  CurrentModel.ModelPath.clear();
  CurrentModel.ModelFileTitle.clear();
  Restore_Saved_Record();
}

// The identity of the model at path with the caller's file title.
void Set_Identity(const std::string& path, const std::string& title) {
  CurrentModel = Model_Identity(path);
  CurrentModel.ModelFileTitle = platform::fold_case(title);
}

void Show_Model_Caption() { Show_Caption(Main_Window_Caption(CurrentModel.ModelFileTitle)); }

bool Mesh_Defined() { return Model.Record.MenuState(2, 3) == 2 && Model.Record.MenuState(2, 4) == 2; }

}  // namespace

std::string File_Name_Of(const std::string& path) {
  const auto separator = std::find_if(path.rbegin(), path.rend(), Is_Separator);
  if (separator != path.rend()) return std::string(separator.base(), path.end());
  const auto colon = path.rfind(':');
  if (colon != std::string::npos) return path.substr(colon + 1);
  return path;
}

std::filesystem::path Model_Base() { return CurrentModel.base(); }

CommandLineAction Command_Line_Action(const std::string& commandLine) {
  if (commandLine.empty()) return CommandLineAction::Nothing;
  if (platform::equal_ignoring_case(Last_Characters(commandLine, 4), ".aq5"))
    return CommandLineAction::OpenModel;
  return CommandLineAction::Beep;
}

void Run_Command_Line(const std::string& commandLine) {
  switch (Command_Line_Action(commandLine)) {
    case CommandLineAction::Nothing:
      return;
    case CommandLineAction::Beep:
      platform::ui().beep();
      return;
    case CommandLineAction::OpenModel: {
      std::int16_t ok = 0;
      Open_Model(commandLine, File_Name_Of(commandLine), ok);
      return;
    }
  }
}

std::string Recent_Display_Text(const std::string& path) {
  if (path.size() <= 30) return path;
  const std::string name = File_Name_Of(path);
  const std::size_t keep = name.size() > 22 ? 3 : 26 - name.size();
  const char separator = path.find('\\') != std::string::npos && path.find('/') == std::string::npos
                             ? '\\'
                             : static_cast<char>(std::filesystem::path::preferred_separator);
  return path.substr(0, keep) + "..." + separator + name;
}

void Add_Recent_Model(RecentList& list, const std::string& path) {
  int found = -1;
  for (int k = 0; k < 4; ++k)
    if (list[k].Tag == path) found = k;
  std::string text = found >= 0 ? Entry_Text(list[found]) : Recent_Display_Text(path);
  for (int n = found >= 0 ? found : 3; n >= 1; --n) {
    list[n].Caption = Numbered(n, Entry_Text(list[n - 1]));
    list[n].Tag = list[n - 1].Tag;
    list[n].Visible = list[n - 1].Visible;
  }
  list[0].Tag = path;
  list[0].Caption = Numbered(0, text);
  list[0].Visible = true;
}

void Add_Recent_Model(const std::string& path) {
  Add_Recent_Model(MainWindowSettings.RecentUsed, path);
  Save_Settings(Programs, MainWindowSettings, {.recentFiles = true});
  Recent_Changed();
}

void Drop_Recent_Entry(RecentList& list, int k) {
  if (k < 0 || k > 3) return;
  for (int n = k; n < 3; ++n) list[n] = list[n + 1];
  list[3] = RecentEntry{};
}

bool Recent_Separator_Visible(const RecentList& list) {
  return std::any_of(list.begin(), list.end(), [](const RecentEntry& e) { return e.Visible; });
}

// An incomplete model file is rewritten by the first write of the open; the
// user decides whether to go on with defaults, and a copy keeps the file as
// it was. False when the model is not to be opened.
static bool Accept_Incomplete_Model_File(const std::filesystem::path& iniPath) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(iniPath, error) || !Model_File_Incomplete(iniPath)) return true;
  const platform::Answer answer = platform::ui().message_box(
      {Incomplete_Model_Message(iniPath), kProgramTitle, platform::Icon::Exclamation, platform::Buttons::YesNo});
  if (answer != platform::Answer::Yes) return false;
  const std::filesystem::path copy = Damaged_Copy_Path(iniPath);
  if (!std::filesystem::copy_file(iniPath, copy, std::filesystem::copy_options::overwrite_existing, error)) {
    platform::ui().message_box({"Could not copy " + iniPath.string() + " to " + copy.string() + ": " +
                                    error.message() + "\nThe model is not opened.",
                                kProgramTitle, platform::Icon::Critical});
    return false;
  }
  return true;
}

// A change of the model's files (a grid refinement) that the end of the
// program cut short is finished or taken back before anything is read, and
// the scratch copies of the refinement of earlier releases go. False when
// the model's files are not all of one model and it is not to be opened.
static bool Finish_Interrupted_Change(const std::filesystem::path& base) {
  const InterruptedReplacement done = Finish_Interrupted_Replacement(base);
  if (!done.message.empty())
    platform::ui().message_box(
        {done.message, kProgramTitle, done.openable ? platform::Icon::Exclamation : platform::Icon::Critical});
  if (!done.openable) return false;
  std::error_code ignored;
  for (int code = 199; code <= 200; ++code) std::filesystem::remove(Data_Type_File_Path(base, code), ignored);
  return true;
}

// A model file that is not there is named, and nothing is opened: a model
// made anew from defaults would be written into a folder whose data files
// may be those of another grid. False when it is missing.
static bool Model_File_There(const std::string& path) {
  if (platform::file_exists(path)) return true;
  platform::ui().beep();
  platform::ui().message_box({"Could not find " + path, kProgramTitle, platform::Icon::Critical});
  return false;
}

void Open_Model(const std::string& path, const std::string& title, std::int16_t& ok) {
  if (Trimmed(path).empty()) return;
  if (!Model_File_There(path)) return;
  Set_Identity(path, title);
  const std::filesystem::path base = Model_Base();
  if (!Finish_Interrupted_Change(base)) {
    Close_Refused_Model();
    return;
  }
  {
    platform::WaitCursor hourglass;
    Set_Default_Environment();
    if (!Read_Model_File(CurrentModel.ModelIniPath, true)) {
      Close_Refused_Model();
      return;
    }
  }
  if (!Accept_Incomplete_Model_File(CurrentModel.ModelIniPath)) {
    Close_Refused_Model();
    return;
  }
  if (SessionHooks.model_read) SessionHooks.model_read();
  {
    platform::WaitCursor hourglass;
    // A damaged layer options file leaves the options it could not read at
    // their defaults and says so; the model opens all the same.
    Read_Model_Side_Files(base, Model, Report::Show);
  }
  Normalize_Period_Maps(File_Context(base, Model.Record));
  Show_Model_Caption();
  Add_Recent_Model(CurrentModel.ModelPath.string());
  Update_Menu_State();
  if (Mesh_Defined()) Read_Grid_File(base, Model, Grid);
  ok = -1;
}

bool file_new_model() {
  platform::FileDialogRequest request;
  request.title = "New Model";
  request.filter = "AQ models (*.aq5)|*.aq5";
  request.defaultExt = "aq5";
  request.overwritePrompt = true;
  // Every file of the model is written at once; a name in a folder that does
  // not exist is refused in the dialog rather than giving a model that
  // nothing can be saved into.
  request.pathMustExist = true;
  const auto choice = platform::ui().save_file_dialog(request);
  if (!choice) return false;
  const std::string path = choice->path.string();
  Set_Identity(path, File_Name_Of(path));
  const std::filesystem::path base = Model_Base();
  {
    platform::WaitCursor hourglass;
    Delete_Model_Files();
    Set_Default_Environment();
    Read_Model_File(CurrentModel.ModelIniPath, false);
    if (SessionHooks.model_read) SessionHooks.model_read();
    std::string problems;
    for (const std::string& m :
         {Load_Model_Pest_List(PestList, With_Suffix(base, ".ppl")),
          Load_Model_Ucode_List(UcodeList, With_Suffix(base, ".upl")),
          Read_Borehole_File(Boreholes, With_Suffix(base, ".pol")),
          Read_Species_File(Species, With_Suffix(base, ".spe"))})
      if (!m.empty()) problems += (problems.empty() ? "" : "\r\n\r\n") + m;
    Side_File_Result(problems, Report::Show);
    Set_New_Model_Menu_State();
    Set_New_Model_Defaults();
    Update_Menu_State();
  }
  Show_Model_Caption();
  Add_Recent_Model(CurrentModel.ModelPath.string());
  return true;
}

namespace {

// The names, case folded, of the files that belong to the model of base
// besides its model file.
std::set<std::string> Model_File_Names(const std::filesystem::path& base) {
  const std::string stem = base.filename().string();
  std::set<std::string> names;
  for (const char* ext : {".mdl", ".aq5", ".ini", ".grd", ".l", ".lmk", ".xfd", ".sth", ".wet", ".pcg",
                          ".sip", ".sor", ".ppl", ".pol", ".rcd", ".trn", ".tra", ".prs", ".adv",
                          ".che", ".dps", ".flo", ".spe"})
    names.insert(platform::fold_case(stem + ext));
  // Every code that has an extension, the species' data and zone files up to
  // 1400 included.
  for (int code = 1; code <= 1400; ++code)
    if (!DataTypeExt(code).empty()) names.insert(platform::fold_case(stem + DataTypeExt(code)));
  return names;
}

std::filesystem::path Folder_Of(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

void Delete_Model_Files() {
  if (CurrentModel.ModelIniPath.empty()) return;
  const std::filesystem::path ini = CurrentModel.ModelIniPath;
  const std::filesystem::path base = Model_Base();
  Discard_Interrupted_Replacement(base);
  // So that a new model inherits nothing of an old one.
  std::set<std::string> names = Model_File_Names(base);
  names.insert(platform::fold_case(ini.filename().string()));
  std::error_code error;
  std::vector<std::filesystem::path> doomed;
  for (const auto& entry : std::filesystem::directory_iterator(Folder_Of(base), error)) {
    if (!entry.is_regular_file(error)) continue;
    if (names.count(platform::fold_case(entry.path().filename().string()))) doomed.push_back(entry.path());
  }
  for (const auto& file : doomed) std::filesystem::remove(file, error);
}

namespace {

// The file a name stands for: its links followed (also one whose target is
// not there yet), "." and ".." taken where the folders they pass through
// are, so that two names of one file give one path.
std::filesystem::path Resolved(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) return path.lexically_normal();
  for (int hops = 0; hops < 40; ++hops) {
    const fs::path canonical = fs::weakly_canonical(p, ec);
    if (ec) return p.lexically_normal();
    p = canonical;
    if (!fs::is_symlink(p, ec)) return p;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) return p;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p;
}

}  // namespace

bool Is_Model_Own_File(const std::filesystem::path& model_file, const std::filesystem::path& path,
                       const std::vector<std::filesystem::path>& read_too) {
  namespace fs = std::filesystem;
  if (model_file.empty() || path.empty()) return false;
  const std::string& s = model_file.native();
  const fs::path base(s.size() >= 4 ? s.substr(0, s.size() - 4) : s);
  std::set<std::string> names = Model_File_Names(base);
  names.insert(platform::fold_case(model_file.filename().string()));
  // The side files read with the model that a new model does not delete:
  // grid coordinates, UCODE list and the pathline program's own.
  for (const char* ext : {".xy", ".upl", ".lyp", ".layer_type", ".time_parameters"})
    names.insert(platform::fold_case(base.filename().string() + ext));
  const fs::path file = Resolved(path);
  const fs::path folder = Resolved(Folder_Of(base));
  std::error_code ec;
  // A name of the model in the model's folder, in any letter case, whether
  // or not the file is there yet.
  if (names.count(platform::fold_case(file.filename().string())) &&
      (file.parent_path() == folder || fs::equivalent(file.parent_path(), folder, ec)))
    return true;
  if (!fs::exists(file, ec)) return false;
  // The same file under another name: a link, a hard link, the model's file
  // reached through a link of its own.
  const auto same = [&](const fs::path& f) {
    std::error_code e;
    return !f.empty() && fs::equivalent(f, file, e);
  };
  if (same(model_file) || std::any_of(read_too.begin(), read_too.end(), same)) return true;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (names.count(platform::fold_case(it->path().filename().string())) && same(it->path())) return true;
  return false;
}

bool Refuse_Model_Own_File(const std::filesystem::path& model_file, const std::filesystem::path& path,
                           const std::string& title, const std::vector<std::filesystem::path>& read_too) {
  if (!Is_Model_Own_File(model_file, path, read_too)) return false;
  platform::ui().beep();
  platform::ui().message_box({"The file " + path.string() +
                                  " is a file of the open model and cannot be replaced by an export. "
                                  "Choose another file name.",
                              title, platform::Icon::Exclamation});
  return true;
}

std::function<bool(const std::filesystem::path&)> Model_File_Guard(
    const std::filesystem::path& model_file, const std::string& title,
    const std::vector<std::filesystem::path>& read_too) {
  return [=](const std::filesystem::path& path) { return Refuse_Model_Own_File(model_file, path, title, read_too); };
}

std::int16_t Check_Any_Model_Open() {
  if (CurrentModel.open()) return -1;
  platform::ui().beep();
  platform::ui().message_box({"Create or Open a AQ-model first.", "Message", platform::Icon::Exclamation});
  return 0;
}

std::int16_t Check_Model_Open() {
  if (!Check_Any_Model_Open()) return 0;
  if (Mesh_Defined()) return -1;
  platform::ui().beep();
  platform::ui().message_box({"Select Mesh Size from the Grid menu to specify the size of the model mesh first.",
                              "Message", platform::Icon::Exclamation});
  return 0;
}

void file_open_model() {
  if (CurrentModel.open() && SessionHooks.layer_edit_active && SessionHooks.layer_edit_active()) {
    platform::ui().beep();
    return;
  }
  const std::filesystem::path previousPath = CurrentModel.ModelPath;
  const std::string previousTitle = CurrentModel.ModelFileTitle;
  Session.SavedModelRecord = Model.Record;
  platform::FileDialogRequest request;
  request.title = "Open model";
  request.filter = "AQ models (*.aq5)|*.aq5";
  request.defaultExt = "aq5";
  request.fileMustExist = true;
  request.pathMustExist = true;
  const auto choice = platform::ui().open_file_dialog(request);
  if (!choice) {
    Restore_Saved_Record();
    CurrentModel.ModelPath = previousPath;
    CurrentModel.ModelFileTitle = previousTitle;
  } else {
    const std::string path = choice->path.string();
    if (Upper(Last_Characters(path, 3)) != "AQ5") {
      platform::ui().message_box(
          {path + " is not a model file of AQ 5.", kProgramTitle, platform::Icon::Critical});
    } else {
      std::int16_t ok = 0;
      Open_Model(path, File_Name_Of(path), ok);
    }
  }
  Session.SavedModelRecord.reset();
}

void Open_Recent_Model(int k) {
  if (k < 0 || k > 3) return;
  const std::string path = MainWindowSettings.RecentUsed[k].Tag;
  std::int16_t ok = 0;
  Open_Model(path, File_Name_Of(path), ok);
  if (ok == -1) return;
  Drop_Recent_Entry(MainWindowSettings.RecentUsed, k);
  Recent_Changed();
}

void Save_Recent_And_Placement() {
  Save_Settings(Programs, MainWindowSettings, {.recentFiles = true});
}

}  // namespace aq
