/*
 * Composes the name file, the MODPATH lists and the batch file of a flow run, and handles the run
 * lock and the criteria for judging the result. The NamePackage constants feed both the name files
 * and the MODPATH lists: listed decides whether a package appears and unit_of gives its number,
 * while each dialect has its own order and line form. Texts are built whole in memory and then
 * passed to Write_Text_File. The batch file creates "flagfile" before the engine starts and
 * deletes it afterwards; Check_Model_Running looks for that same file before a new run.
 */
#include "aquon32/flow_writer/run_files.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "platform/batch_names.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace aq {

NameDialect Name_Dialect(const std::string& v) {
  if (v == "MODFLOW96 + INTERFACE TO MT3D 1.XX" || v == "MODFLOW96 + INTERFACE TO MT3D96 AND LATER")
    return NameDialect::KeywordWithLink;
  if (v == "MODFLOW96") return NameDialect::Keyword;
  if (v == "MODFLOW + DENSITY PACKAGE FROM KIWA") return NameDialect::Density;
  if (v == "MODFLOW + INTERFACE TO MT3DMS") return NameDialect::FileList;
  // Versions are compared letter by letter, so a name that differs even in case or spacing ends up
  // here.
  return NameDialect::UnitAndFile;
}

namespace {

// A package of the name files: its keyword, file, menu cell (none for the
// always-listed ones) and unit slot.
struct NamePackage {
  // The padding to four characters keeps the unit column aligned behind shorter names such as
  // "OC".
  const char* keyword;  // four characters, as the keyword dialect writes it
  const char* file;
  MenuCell cell;
  // A pointer to member lets the package constants stay fixed while the number is read from the
  // slots of the run at hand.
  std::int16_t IunitSlots::*slot;
  bool transient_only;
};

const NamePackage kBcf{"BCF ", "bcf.dat", {0, 0}, &IunitSlots::IUNIT_OF_BCF, false};
const NamePackage kOc{"OC  ", "oc.dat", {0, 0}, &IunitSlots::IUNIT_OF_OC, false};
const NamePackage kWel{"WEL ", "wel.dat", cells::Well, &IunitSlots::IUNIT_OF_WEL, false};
const NamePackage kDrn{"DRN ", "drn.dat", cells::Drain, &IunitSlots::IUNIT_OF_DRN, false};
const NamePackage kRiv{"RIV ", "riv.dat", cells::River, &IunitSlots::IUNIT_OF_RIV, false};
const NamePackage kEvt{"EVT ", "evt.dat", cells::Evapotranspiration, &IunitSlots::IUNIT_OF_EVT, false};
const NamePackage kGhb{"GHB ", "ghb.dat", cells::GeneralHead, &IunitSlots::IUNIT_OF_GHB, false};
const NamePackage kRch{"RCH ", "rch.dat", cells::Recharge, &IunitSlots::IUNIT_OF_RCH, false};
const NamePackage kRes{"RES ", "res1.dat", cells::Reservoir, &IunitSlots::IUNIT_OF_RES1, false};
const NamePackage kStr{"STR ", "str1.dat", cells::Stream, &IunitSlots::IUNIT_OF_STR1, false};
const NamePackage kHfb{"HFB ", "hfb1.dat", cells::Barriers, &IunitSlots::IUNIT_OF_HFB1, false};
const NamePackage kIbs{"IBS ", "ibs1.dat", cells::InterbedStorage, &IunitSlots::IUNIT_OF_IBS1, true};
const NamePackage kChd{"CHD ", "chd1.dat", cells::TimeVariantHead, &IunitSlots::IUNIT_OF_CHD1, true};
// The keyword is empty because the density dialect, the one that lists this package, writes units
// and files without keywords.
const NamePackage kDen{"", "den1.dat", cells::Density, &IunitSlots::IUNIT_OF_DEN1, false};
const NamePackage kSip{"SIP ", "sip.dat", cells::Sip, &IunitSlots::IUNIT_OF_SIP, false};
const NamePackage kSor{"SOR ", "sor.dat", cells::Ssor, &IunitSlots::IUNIT_OF_SSOR, false};
const NamePackage kPcg{"PCG ", "pcg2.dat", cells::Pcg2, &IunitSlots::IUNIT_OF_PCG2, false};
const NamePackage kDe4{"DE4 ", "de45.dat", cells::De45, &IunitSlots::IUNIT_OF_DE45, false};

// A cell with i of 0 marks a package that is always listed. The transient test comes before the
// menu, so interbed storage switched on in a model whose mode is not 2 still gets no line.
bool listed(const FlowInput& in, const NamePackage& p) {
  if (p.cell.i == 0) return true;
  if (p.transient_only && in.model.OPTIONS.SIMULATION_MODE != 2) return false;
  return Is_On(in.model.Record.MenuState, p.cell);
}

// A slot value of 2 gives unit 12. The name files and MODPATH lists both take their package units
// from here, so the two agree on them.
int unit_of(const FlowInput& in, const NamePackage& p) { return in.iunit.*(p.slot) + 10; }

std::string right(const std::string& text, std::size_t width) {
  // Text already as wide as the field is returned uncut, so a longer number shifts the rest of the
  // line instead of losing digits.
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// unit(X): the unit right-aligned in 4 columns and one blank.
std::string unit_field(int unit) { return right(std::to_string(unit), 4) + " "; }

// The same two conditions that list kIbs, so its result file is named only when the package can be
// active.
bool interbed_results(const FlowInput& in) {
  return in.model.OPTIONS.SIMULATION_MODE == 2 && Is_On(in.model.Record.MenuState, cells::InterbedStorage);
}

fs::path name_file_path(const FlowInput& in) {
  fs::path n = in.data.model_base;
  // Appends instead of replacing an extension: a base "site.v2" becomes "site.v2.nam", not
  // "site.nam".
  n += ".nam";
  return n;
}

}  // namespace

// The keyword and file-list dialects return early; the density and unit-and-file dialects share
// the rest and differ in their packages. The order in each list is the order of the lines in the
// file.
std::string Name_File_Text(const FlowInput& in, NameDialect dialect, bool moc3dMode) {
  std::string t;
  auto line = [&](const std::string& text) {
    t += text;
    t += kLineEnd;
  };
  const bool imt3d = in.model.OutputControl.IMT3D != 0;
  if (dialect == NameDialect::Keyword || dialect == NameDialect::KeywordWithLink) {
    line("LIST    3 output.dat");
    line("BAS     1 bas.dat");
    // A well package on unit 12 becomes "WEL   12 wel.dat": the padded keyword, the unit in four
    // columns, a blank and the file.
    for (const NamePackage* p : {&kBcf, &kOc, &kWel, &kDrn, &kRiv, &kEvt, &kGhb, &kRch, &kRes, &kStr,
                                 &kHfb, &kIbs, &kChd, &kSip, &kSor, &kPcg, &kDe4})
      if (listed(in, *p)) line(std::string(p->keyword) + unit_field(unit_of(in, *p)) + p->file);
    line("DATA(BINARY)  50 budget.dat");
    line("DATA(BINARY)  51 heads.dat");
    line("DATA(BINARY)  52 ddown.dat");
    if (interbed_results(in)) line("DATA(BINARY)  53 interbed.dat");
    // The link file depends on the dialect here, not on IMT3D, which decides it in the other
    // dialects.
    if (dialect == NameDialect::KeywordWithLink) line("DATA(BINARY)  32 mt3d.flo");
    if (moc3dMode) line("CONC  54 moc3d.nam");
    return t;
  }
  if (dialect == NameDialect::FileList) {
    line("output.dat");
    line("bas.dat");
    line("bcf.dat");
    // These lines carry neither keyword nor unit. Reservoir, interbed storage and DE45 are not
    // among them, and stream stands before evapotranspiration, unlike in the other lists.
    for (const NamePackage* p : {&kWel, &kDrn, &kRiv, &kStr, &kEvt, &kGhb, &kRch, &kHfb, &kChd, &kSip,
                                 &kSor, &kPcg})
      if (listed(in, *p)) line(p->file);
    line("oc.dat");
    line("heads.dat");
    line("ddown.dat");
    line("budget.dat");
    if (imt3d) line("mt3d.flo");
    return t;
  }
  const bool density = dialect == NameDialect::Density;
  line("   3 output.dat");
  line("   1 bas.dat");
  for (const NamePackage* p : {&kBcf, &kOc}) line(unit_field(unit_of(in, *p)) + p->file);
  if (density) {
    // Density takes a line here, while reservoir, interbed storage, time-variant head and DE45
    // have none.
    for (const NamePackage* p : {&kWel, &kDrn, &kRiv, &kEvt, &kGhb, &kRch, &kStr, &kHfb, &kDen, &kSip,
                                 &kSor, &kPcg})
      if (listed(in, *p)) line(unit_field(unit_of(in, *p)) + p->file);
  } else {
    for (const NamePackage* p : {&kWel, &kDrn, &kRiv, &kEvt, &kGhb, &kRch, &kRes, &kStr, &kHfb, &kIbs,
                                 &kChd, &kSip, &kSor, &kPcg, &kDe4})
      if (listed(in, *p)) line(unit_field(unit_of(in, *p)) + p->file);
  }
  // Files marked DATA(BINARY) in the keyword dialects keep the same numbers here, with a minus
  // sign in place of the marker.
  line(" -50 budget.dat");
  line(" -51 heads.dat");
  line(" -52 ddown.dat");
  if (!density && interbed_results(in)) line(" -53 interbed.dat");
  if (imt3d) line(" -32 mt3d.flo");
  return t;
}

WriteResult Write_Name_Files(const FlowInput& in, const std::string& modflowVersion, bool moc3dMode) {
  const fs::path name_file = name_file_path(in);
  // startit names the name file without a folder: MODFLOW runs in the model folder.
  WriteResult r = Write_Text_File(in.folder / "startit", name_file.filename().string() + kLineEnd);
  // The name file is written second, so a failure on "startit" leaves the existing one as it was.
  if (!r.ok) return r;
  return Write_Text_File(name_file, Name_File_Text(in, Name_Dialect(modflowVersion), moc3dMode));
}

std::string Modpath_List_Name(ModpathVersion v) { return v == ModpathVersion::V1 ? "pathfile" : "mpath30"; }
std::string Modpath_Main_Name(ModpathVersion v) { return v == ModpathVersion::V1 ? "main.dat" : "main30.dat"; }

std::string Modpath_List_Text(const FlowInput& in, ModpathVersion v) {
  if (v == ModpathVersion::V1) {
    std::string path_list = "100  '" + Modpath_Main_Name(v) + "'" + kLineEnd;
    // The unit takes three columns, then two blanks and the quoted name: unit 12 gives " 12
    // 'wel.dat'".
    for (const NamePackage* p : {&kWel, &kDrn, &kRiv, &kEvt, &kGhb, &kRch})
      if (listed(in, *p)) path_list += right(std::to_string(unit_of(in, *p)), 3) + "  '" + p->file + "'" + kLineEnd;
    path_list += "-50  'budget.dat'";
    path_list += kLineEnd;
    // This list has numbers of its own: heads.dat is 52 here, although the MODFLOW name files use
    // 51 for it and 52 for ddown.dat.
    path_list += "-52  'heads.dat'";
    path_list += kLineEnd;
    return path_list;
  }
  std::string mpath30;
  auto entry = [&](const std::string& keyword, int unit, const std::string& file) {
    // Keywords end in column 16 and units in column 21, so "MAIN" is preceded by twelve blanks and
    // followed by "  300 main30.dat".
    mpath30 += right(keyword, 16) + right(std::to_string(unit), 5) + " " + file + kLineEnd;
  };
  entry("MAIN", 300, Modpath_Main_Name(v));
  entry("HEAD(BINARY)", 301, "heads.dat");
  entry("BUDGET", 302, "budget.dat");
  entry("ENDPOINT", 303, "endpoint");
  entry("PATHLINE", 304, "pathline");
  entry("TIME-SERIES", 305, "timesers");
  for (const NamePackage* p : {&kWel, &kDrn, &kRiv, &kEvt, &kGhb, &kRch, &kStr}) {
    if (!listed(in, *p)) continue;
    std::string keyword(p->keyword);
    // The name-file padding is cut off, since right would count it: "WEL " would end its letters
    // one column too early.
    keyword.erase(keyword.find_last_not_of(' ') + 1);
    entry(keyword, unit_of(in, *p), p->file);
  }
  return mpath30;
}

WriteResult Write_Text_File(const fs::path& path, const std::string& text) {
  EngineFile file(path);
  if (!file.is_open()) return {false, file.error()};
  file.text() = text;
  // The close is tested as well as the open, because a write error may surface only then.
  if (!file.close()) return {false, file.error()};
  return {};
}

platform::RunCheck Modflow_Run_Check(const TimeTable& times) {
  platform::RunCheck check{"MODFLOW", "output.dat", "", {}};
  check.stop_texts = {"FAILED TO CONVERGE"};
  // The name files give heads and drawdowns these names in every dialect.
  check.listed_outputs = {{"heads.dat", "HEAD WILL BE SAVED"}, {"ddown.dat", "DRAWDOWN WILL BE SAVED"}};
  // Searching downward stops at the last active period: with 1 to 3 active, the step count comes
  // from period 3. When none is active, last_budget keeps its initial value.
  for (int p = TimeTable::kPeriods; p >= 1; --p) {
    if (times.PERIOD_ACTIVE[static_cast<std::size_t>(p)] == 0) continue;
    // The bas file holds the active periods only, numbered from 1.
    check.last_budget = {times.NPER,
                         static_cast<int>(round_half_even(times.NSTP[static_cast<std::size_t>(p)]))};
    break;
  }
  return check;
}

WriteResult Write_Modflow_Batch(const FlowInput& in, const std::string& modflowVersion,
                                const fs::path& modflowProgram) {
  fs::path model_file = in.data.model_base;
  model_file += ".aq5";
  std::error_code ec;
  // The program part stays empty when the program is missing: the run dialog
  // allows that only when the files are written without starting MODFLOW.
  std::string program = platform::short_path_name(modflowProgram, false, ec).string();
  std::string input = "startit";
  // This version gets the name file itself on its standard input; the others get "startit", which
  // holds only the name file's name.
  if (modflowVersion == kMt3dmsInterfaceVersion) input = name_file_path(in).filename().string();
  // The list file's own name in its own folder: on this file system another
  // letter case names a folder that does not exist.
  const std::string output_dat = (in.folder / "output.dat").string();
  const std::string batch_file = (in.folder / "MODFLOW.BAT").string();
  // Every name is checked before anything is written.
  using platform::BatchPlace;
  // Names used in a command and names merely echoed are checked for their own place. The first
  // problem ends the function with the old batch file still intact.
  for (const auto& [name, place] : {std::pair{model_file.filename().string(), BatchPlace::Command},
                                    std::pair{program, BatchPlace::Command}, std::pair{input, BatchPlace::Command},
                                    std::pair{output_dat, BatchPlace::Echo}})
    if (std::string problem = platform::batch_name_problem(name, place, batch_file); !problem.empty())
      return {false, problem};
  if (modflowVersion == kMt3dmsInterfaceVersion) {
    // Only the error code matters here; the batch file uses the plain file name chosen above.
    platform::short_path_name(name_file_path(in), true, ec);
    if (ec) return {false, name_file_path(in).string() + " cannot be written."};
  }
  // The program's message files go beside the model, where MODFLOW runs; a
  // folder that cannot be read leaves the run without them.
  Copy_EER_Files(modflowProgram, in.folder);
  const char* const lines[] = {
      "@ECHO.",
      "@ECHO ------------------------- AQUON Message --------------------------",
      "@ECHO MODFLOW run is complete. See the following file for full run details",
  };
  std::string t;
  auto line = [&](const std::string& text) {
    t += text;
    t += kLineEnd;
  };
  // The lock is a copy of the model file, made before the engine starts so that it exists for the
  // whole run.
  line("@COPY " + platform::batch_name(model_file.filename().string()) + " flagfile>NUL");
  // The redirection supplies the file that the program reads as typed input, as in
  // "modflow<startit".
  line((program.empty() ? std::string() : platform::batch_name(program)) + "<" + platform::batch_name(input));
  for (const char* l : lines) line(l);
  line("@ECHO " + output_dat);
  line("@ECHO.");
  line("@ECHO In case of difficulties:");
  line("@ECHO 1. Read the OUTPUT.DAT file.");
  line("@ECHO 2. Check the version, path and file name of the Modflow program.");
  line("@ECHO 3. Let AQ check the model data for you.");
  line("@ECHO 4. Regenerate all input files and run Modflow again.");
  line("@ECHO 5. Make sure that the packages used in your model are also supported by");
  line("@ECHO    your modflow program. To find out which packages are included in");
  line("@ECHO    Modflow, consult your Modflow documentation.");
  line("@ECHO 6. Set a higher convergence criterion or increase the allowed iteration");
  line("@ECHO    numbers, if the solution convergence is not achieved.");
  line("@ECHO ---------------------- End of AQUON Message ----------------------");
  line("@ECHO.");
  // Runs once the engine has ended. A window closed earlier leaves the lock behind, which is why
  // Check_Model_Running lets the user remove it.
  line("@DEL flagfile>NUL");
  // The pause follows the unlock, so a new run is not held up while the message stays on screen.
  line("@PAUSE");
  return Write_Text_File(batch_file, t);
}

std::int16_t Check_Model_Running(const fs::path& modelFolder) {
  const fs::path lock = modelFolder / "flagfile";
  std::error_code ec;
  if (!fs::is_regular_file(lock, ec)) return 0;
  platform::ui().beep();
  platform::Message m;
  m.text =
      "The selected model or modeling tool cannot be started, because a model located in the same "
      "folder is possibly running. Please use the key combination Alt+TAB to check whether a model is "
      "running.\r\n\r\n1. If there is a running model, you must click on Cancel to close this dialog "
      "box.\r\n2. If no model is running, you may click on OK to start the simulation or modeling tool. ";
  m.title = Main_Window_Caption("");
  m.icon = platform::Icon::Exclamation;
  m.buttons = platform::Buttons::OkCancel;
  // Makes Cancel the default, so a hasty Enter does not remove the lock of a running model.
  m.defaultButton = 2;
  // Every answer but OK stops the command, including one from closing the box.
  if (platform::ui().message_box(m) != platform::Answer::Ok) return -1;
  // The lock is removed under its own name; a lock that stays means a run
  // could still be writing, so the command stops and says why.
  if (!fs::remove(lock, ec) || ec) {
    platform::Message failed;
    failed.text = "The file " + lock.string() + " cannot be deleted.";
    failed.title = Main_Window_Caption("");
    failed.icon = platform::Icon::Critical;
    platform::ui().message_box(failed);
    return -1;
  }
  return 0;
}

}  // namespace aq
