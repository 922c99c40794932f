#include "aquon32/mt3d/writer/transport_run.h"

#include <cstdio>
#include <vector>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/flow_writer/run_state.h"
#include "aquon32/mt3d/writer/mt3d_writers.h"
#include "aquon32/mt3d/writer/mt3dms_writers.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace aq {

namespace fs = std::filesystem;

TransportRunServices TransportRuns;

namespace {

// One transport run command: its texts, its dialog and its result files.
struct TransportCommand {
  std::string (*missing)(const MenuState&);
  std::string (*link_message)(const std::string& model_folder);
  const char* engine;
  const std::function<bool()>& show_dialog;
  const std::int16_t& start;
  const char* batch;
  std::vector<std::string> results;
  // What the finished run must show.
  platform::RunCheck check;
  // The engine whose input files the run writes.
  const TransportEngine& writer;
  // What the engine's species lack (MT3DMS only).
  std::string (*species_problem)(const SpeciesTable&) = nullptr;
};

// The data every transport engine reads for each cell: it divides by the
// porosity, so a model without it is refused rather than run with 0.
constexpr const char* kPorosityMissing = "- Parameters > Effective Porosity\r\n";

// The smallest first record a flow-transport link file starts with (the
// head record of the oldest layout: 5 integers and a 16-character label);
// every layout's header is at least this long.
constexpr std::uintmax_t kLinkHeaderBytes = 36;

std::string incomplete(const char* model, const std::string& listed) {
  if (listed.empty()) return {};
  return std::string("The ") + model + " Transport model is incomplete! You have to specify the following data:\r\n" +
         listed;
}

std::string packages_needed(const char* engine) {
  const std::string e = engine;
  return "To simulate solute transport with " + e + ", you must select at least one of the following package:\r\n"
         "- Advection Package (Models>" + e + ">Advection)\r\n"
         "- Dispersion Package (Models>" + e + ">Dispersion)\r\n"
         "- Chemical Reaction Package (Models>" + e + ">Chemical Reaction)";
}

// The link file is named as the flow run writes it and the engines read
// it: the name files give it in lower case, and on this file system
// MT3D.FLO would be another file.
std::string link_message(const char* engine, const std::string& model_folder, const char* later,
                         const char* manual) {
  return std::string("The interface file to ") + engine + " " + model_folder +
         "mt3d.flo is not available. \r\n   \r\nTo create the mt3d.flo file, do the following steps\r\n"
         "1. Choose Modflow->Output Control from the Models menu.\r\n"
         "2. In the Modflow Output Control dialog box, check the output term Interface File to MT3D\r\n"
         "3. Run the flow simulation by using a MODFLOW version containing the interface to MT3D 1.XX (or " +
         later + ").  \r\n For detailed information about the interface file, " + manual;
}

void run_transport(const TransportCommand& command) {
  if (Check_Run_Model_Open() != -1) return;
  const fs::path folder = CurrentModel.ModelFolder;
  if (Check_Model_Running(folder) == -1) return;
  Editor.ZonesAllowed = 0;
  if (Check_Flow_Model(Model, Layers) != -1) return;
  {
    const FlowInput flow = Open_Model_Flow_Input(CurrentModel.ModelPath, false);
    if (Check_Data_Files(Transport_Run_Data_Codes(command.writer, {flow, Species, Dispersion})) != -1) return;
  }
  if (Check_Open_Model_Elevations() != -1) return;
  std::error_code ec;
  std::string shown = folder.string();
  if (!shown.empty() && shown.back() != '/') shown += '/';
  if (!fs::is_regular_file(folder / "mt3d.flo", ec)) {
    Show_Warning(command.link_message(shown), kProgramTitle);
    return;
  }
  if (!Link_File_Holds_Header(folder / "mt3d.flo")) {
    Show_Warning(Link_File_Not_Written_Message(command.engine, shown), kProgramTitle);
    return;
  }
  auto refuse = [](const std::string& text) {
    platform::ui().beep();
    platform::ui().message_box({text, kProgramTitle, platform::Icon::Critical, platform::Buttons::Ok});
  };
  if (const std::string missing = command.missing(Model.Record.MenuState); !missing.empty()) return refuse(missing);
  if (command.species_problem)
    if (const std::string problem = command.species_problem(Species); !problem.empty()) return refuse(problem);
  if (Check_Open_Model_Porosity({.icbund = true}) != -1) return;
  if (!command.show_dialog || !command.show_dialog()) return;
  Write_Model_File(Model, CurrentModel.ModelIniPath);
  // The results of an earlier run go before the run these files prepare,
  // also when it is started by hand later: a result left over beside the
  // one the run writes could be taken for it.
  platform::remove_ignoring_case(folder, command.results);
  if (command.start != -1) return;
  // The batch file is opened by the name it was written under: the file
  // system tells the letter cases apart.
  std::string error;
  if (!platform::open_batch_file(folder / command.batch, folder, &error, command.check))
    Show_Warning(error, kProgramTitle);
}

}  // namespace

bool Link_File_Holds_Header(const fs::path& linkFile) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(linkFile, ec);
  return !ec && size >= kLinkHeaderBytes;
}

std::string Link_File_Not_Written_Message(const std::string& engine, const std::string& model_folder) {
  return "The interface file to " + engine + " " + model_folder +
         "mt3d.flo is empty or shorter than its header: the Modflow program did not write it.\r\n   \r\n"
         "MT3D and MT3DMS need a Modflow program built with the link package for MT3D (LMT). Choose such a program "
         "in the box \"Modflow Program:\" of the Run Modflow dialog, check the output term Interface File to MT3D "
         "in the Modflow Output Control dialog box, and run the flow simulation again.";
}

std::string Mt3d_Missing_Data(const MenuState& m) {
  std::string text;
  if (!Is_On(m, {12, 3})) text += "- Boundary Condition > ICBUND (MT3D, MT3DMS)\r\n";
  if (!Is_On(m, cells::Porosity)) text += kPorosityMissing;
  if (!Is_On(m, {12, 4})) text += "- Models > MT3D > Initial concentration\r\n\r\n";
  if (!Is_On(m, {13, 12}) && !Is_On(m, {13, 13}) && !Is_On(m, {13, 14}) && !Is_On(m, {13, 15}))
    text += packages_needed("MT3D");
  return incomplete("MT3D/MT3D96", text);
}

std::string Mt3d_Link_File_Message(const std::string& model_folder) {
  return link_message("MT3D", model_folder, "MT3D96", "refer to the MT3D manual.");
}

namespace {

// The concentration file of a run is expected when the output control
// saves it.
std::vector<std::string> saved_concentrations(const char* name) {
  if (Model.OutputControl.SAVUCN == 0) return {};
  return {name};
}

}  // namespace

void run_mt3d() {
  // The MT3D listing's normal end is not relied on: its versions differ.
  run_transport({Mt3d_Missing_Data, Mt3d_Link_File_Message, "MT3D", TransportRuns.Show_Mt3d_Run_Dialog,
                 Run.StartMT3D, "mt3d.bat", {"MT3D.MAS", "MT3D.OBS", "mt3d.ucn"},
                 {"MT3D", "OUTPUT.MT3", "", saved_concentrations("mt3d.ucn")}, Mt3d_Engine()});
}

std::string Mt3dms_Missing_Data(const MenuState& m) {
  std::string text;
  if (!Is_On(m, {12, 3})) text += "- Boundary Condition > ICBUND (MT3D, MT3DMS)\r\n";
  if (!Is_On(m, cells::Porosity)) text += kPorosityMissing;
  if (!Is_On(m, {15, 1})) text += "- Models > MT3DMS > Species & Initial concentration\r\n\r";
  if (!Is_On(m, {15, 2}) && !Is_On(m, {13, 13}) && !Is_On(m, {15, 13})) text += packages_needed("MT3DMS");
  return incomplete("MT3DMS", text);
}

std::string Mt3dms_Link_File_Message(const std::string& model_folder) {
  return link_message("MT3DMS", model_folder, "later", "refer the MT3DMS manual.");
}

std::string Mt3dms_Species_Problem(const SpeciesTable& species) {
  constexpr const char* kWhere =
      "Choose Models > MT3DMS > Initial Concentration and, in the species table, set ";
  if (Mt3dms_Components(species).empty())
    return std::string("No species of the MT3DMS transport model is active: MT3DMS would have no species to "
                       "simulate.\r\n") +
           kWhere + "Active for the species to be simulated. Then run MT3DMS again.";
  if (Mobile_Component_Count(species) == 0)
    return std::string("Every active species of the MT3DMS transport model is immobile: MT3DMS would simulate "
                       "the first of them as mobile.\r\n") +
           kWhere + "Mobile for at least one active species. Then run MT3DMS again.";
  return {};
}

void run_mt3dms() {
  std::vector<std::string> results;
  for (int n = 1; n <= 30; ++n) {
    char name[16];
    for (const char* ext : {"MAS", "OBS", "UCN"}) {
      std::snprintf(name, sizeof name, "MT3D%03d.%s", n, ext);
      results.emplace_back(name);
    }
  }
  run_transport({Mt3dms_Missing_Data, Mt3dms_Link_File_Message, "MT3DMS", TransportRuns.Show_Mt3dms_Run_Dialog,
                 Run.StartMT3DMS, "mt3dms.bat", std::move(results),
                 {"MT3DMS", "OUTPUT.MTM", "END OF MODEL OUTPUT", saved_concentrations("MT3D001.UCN")},
                 Mt3dms_Engine(), Mt3dms_Species_Problem});
}

}  // namespace aq
