#pragma once
// The transport run commands of the main window: Models > MT3D > Run... and
// Models > MT3DMS > Run... check the model, show the run dialog (whose OK
// writes the input files), save the model file and open the run's batch file
// in the model folder.
#include <filesystem>
#include <functional>
#include <string>

#include "aquon32/core/model_settings.h"
#include "aquon32/core/transport_side_files.h"

namespace aq {

struct TransportRunServices {
  // Show AboutRunningMT3D and AboutRunningMT3DMS modally; true when they
  // closed with OK.
  std::function<bool()> Show_Mt3d_Run_Dialog;
  std::function<bool()> Show_Mt3dms_Run_Dialog;
};

// The services of the program (one per program).
extern TransportRunServices TransportRuns;

// What an MT3D run still needs (ICBUND, effective porosity, initial
// concentrations, one of the transport packages), as the message lists it;
// empty when nothing.
std::string Mt3d_Missing_Data(const MenuState& menu);

// The message when the flow-transport link file is missing.
std::string Mt3d_Link_File_Message(const std::string& model_folder);

// Whether the flow-transport link file holds at least its header; an empty
// one is what a Modflow program without the link package leaves.
bool Link_File_Holds_Header(const std::filesystem::path& linkFile);

// The message when the link file is there but the Modflow program did not
// write it (engine: "MT3D" or "MT3DMS").
std::string Link_File_Not_Written_Message(const std::string& engine, const std::string& model_folder);

// Models > MT3D > Run...
void run_mt3d();

// What an MT3DMS run still needs (ICBUND, effective porosity, initial
// concentrations, one of the transport packages), as the message lists it;
// empty when nothing.
std::string Mt3dms_Missing_Data(const MenuState& menu);

// The message when the flow-transport link file is missing.
std::string Mt3dms_Link_File_Message(const std::string& model_folder);

// Why the species make no MT3DMS run, and where the user sets them right:
// no active species (MT3DMS would read a basic transport file without
// starting concentrations and stop on it), or no active species that is
// mobile (MT3DMS would take the first immobile one as mobile). Empty when
// the species allow the run.
std::string Mt3dms_Species_Problem(const SpeciesTable& species);

// Models > MT3DMS > Run...
void run_mt3dms();

}  // namespace aq
