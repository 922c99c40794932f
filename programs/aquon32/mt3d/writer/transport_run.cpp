#include "aquon32/mt3d/writer/transport_run.h"

#include <cstdio>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/shell.h"
#include "platform/ui.h"

namespace aq {

namespace fs = std::filesystem;

TransportRunServices TransportRuns;

std::string Mt3dms_Missing_Data(const MenuState& m) {
  std::string text;
  if (!Is_On(m, {12, 3})) text += "- Boundary Condition > ICBUND (MT3D, MT3DMS)\r\n";
  if (!Is_On(m, {15, 1})) text += "- Models > MT3DMS > Species & Initial concentration\r\n\r";
  if (!Is_On(m, {15, 2}) && !Is_On(m, {13, 13}) && !Is_On(m, {15, 13}))
    text +=
        "To simulate solute transport with MT3DMS, you must select at least one of the following package:\r\n"
        "- Advection Package (Models>MT3DMS>Advection)\r\n"
        "- Dispersion Package (Models>MT3DMS>Dispersion)\r\n"
        "- Chemical Reaction Package (Models>MT3DMS>Chemical Reaction)";
  if (text.empty()) return {};
  return "The MT3DMS Transport model is incomplete! You have to specify the following data:\r\n" + text;
}

std::string Mt3dms_Link_File_Message(const std::string& model_folder) {
  return "The interface file to MT3DMS " + model_folder +
         "MT3D.FLO is not available. \r\n   \r\nTo create the MT3D.FLO file, do the following steps\r\n"
         "1. Choose Modflow->Output Control from the Models menu.\r\n"
         "2. In the Modflow Output Control dialog box, check the output term Interface File to MT3D\r\n"
         "3. Run the flow simulation by using a MODFLOW version containing the interface to MT3D 1.XX (or "
         "later).  \r\n For detailed information about the interface file, refer the MT3DMS manual.";
}

void run_mt3dms() {
  if (Check_Run_Model_Open() != -1) return;
  const fs::path folder = CurrentModel.ModelFolder;
  if (Check_Model_Running(folder) == -1) return;
  Editor.ZonesAllowed = 0;
  if (Check_Flow_Model(Model, Layers) != -1) return;
  std::error_code ec;
  if (!fs::is_regular_file(folder / "mt3d.flo", ec)) {
    std::string shown = folder.string();
    if (!shown.empty() && shown.back() != '/') shown += '/';
    Show_Warning(Mt3dms_Link_File_Message(shown), kProgramTitle);
    return;
  }
  if (const std::string missing = Mt3dms_Missing_Data(Model.Record.MenuState); !missing.empty()) {
    platform::ui().beep();
    platform::ui().message_box({missing, kProgramTitle, platform::Icon::Critical, platform::Buttons::Ok});
    return;
  }
  if (!TransportRuns.Show_Mt3dms_Run_Dialog || !TransportRuns.Show_Mt3dms_Run_Dialog()) return;
  Write_Model_File(Model, CurrentModel.ModelIniPath);
  if (Run.StartMT3DMS != -1) return;
  for (int n = 1; n <= 30; ++n) {
    char name[16];
    for (const char* ext : {"MAS", "OBS", "UCN"}) {
      std::snprintf(name, sizeof name, "MT3D%03d.%s", n, ext);
      fs::remove(folder / name, ec);
    }
  }
  // The batch file is opened by the name it was written under: the file
  // system tells the letter cases apart.
  std::string error;
  if (!platform::open_batch_file(folder / "mt3dms.bat", folder, &error)) Show_Warning(error, kProgramTitle);
}

}  // namespace aq
