#pragma once
// The transport run commands of the main window: Models > MT3DMS > Run...
// checks the model, shows the run dialog (whose OK writes the input files),
// saves the model file and opens the run's batch file in the model folder.
#include <functional>
#include <string>

#include "aquon32/core/model_settings.h"

namespace aq {

struct TransportRunServices {
  // Shows AboutRunningMT3DMS modally; true when it closed with OK.
  std::function<bool()> Show_Mt3dms_Run_Dialog;
};

// The services of the program (one per program).
extern TransportRunServices TransportRuns;

// What an MT3DMS run still needs (ICBUND, initial concentrations, one of the
// transport packages), as the message lists it; empty when nothing.
std::string Mt3dms_Missing_Data(const MenuState& menu);

// The message when the flow-transport link file is missing.
std::string Mt3dms_Link_File_Message(const std::string& model_folder);

// Models > MT3DMS > Run...
void run_mt3dms();

}  // namespace aq
