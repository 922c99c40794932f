#pragma once
// The main window's commands that run MODFLOW, the water budget engine and
// the companion programs, and the completeness test of a flow model they
// share. The commands never wait for what they start. Their dialogs and the
// main window's own checks come in through RunCommandServices, so the
// commands run in tests with scripted stand-ins.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/flow_writer/generation.h"

namespace aq {

enum class WaterBudgetAnswer { Cancel, Zones, Ok };

struct RunCommandServices {
  // -1 when a model with a mesh is open, else 0 after its message. Fallback:
  // Check_Model_Open of the model session.
  std::function<std::int16_t()> Check_Model_Open;
  // Shows AboutRunningModflow modally; true when it closed with OK.
  std::function<bool()> Show_Modflow_Run_Dialog;
  // Shows RUNAQTRAK modally; true when it closed with OK.
  std::function<bool()> Show_Aqtrak_Dialog;
  // Shows Water_Budget modally.
  std::function<WaterBudgetAnswer()> Show_Water_Budget_Dialog;
  // Hands the data editor the edit session the caller set up.
  std::function<void(const std::string& title, float defaultValue)> Edit_data_for;
};

// The services of the program (one per program).
extern RunCommandServices RunCommands;

// A beep and a message box with the warning icon.
void Show_Warning(const std::string& text, const std::string& title);

// The check of an open model with a mesh: the installed service, or the
// model session's.
std::int16_t Check_Run_Model_Open();

// -1 when the flow model has every data set that its layer types and
// options require, else 0; shows what is missing, and what the particle
// tracking and transport models would still need.
std::int16_t Check_Flow_Model(const ModelSettings& model, const LayerOptions& layers);

// The layers whose elevations leave an active cell without thickness, one
// line each ("- Layer 2: ..."): a layer without top and bottom, a top not
// above the bottom, a bottom below the top of the active cell beneath.
// Particle tracking and the transport models divide by the thickness, MODFLOW
// does not need it for confined layers. Empty when every layer has room. A
// data file that cannot be read (damaged) stops the check: its message goes
// to unreadable, and the list is empty.
std::string Layer_Elevation_Problems(const FileContext& ctx, std::string* unreadable = nullptr);

// -1 when the layer elevations of the open model allow particle tracking and
// transport, else 0 after a warning that lists the layers.
std::int16_t Check_Layer_Elevations(const FileContext& ctx);
// The same for the model open in the program.
std::int16_t Check_Open_Model_Elevations();

// The cells a transport engine works on: active in the flow model (IBOUND
// not 0), with icbund also in the transport model (ICBUND not 0), within
// the layers, rows and columns given (a last of 0: to the grid's end).
struct TransportCells {
  bool icbund = false;
  int first_layer = 1, last_layer = 0, first_row = 1, last_row = 0, first_column = 1, last_column = 0;
};

// The layers where such a cell has an effective porosity of 0 or below,
// one line each as Layer_Elevation_Problems gives them. The engines divide
// by the porosity: with 0 they end "normally" with concentrations of 1E+30,
// or above the sources'. Empty when every such cell has a porosity. A data
// file that cannot be read (damaged) stops the check: its message goes to
// unreadable, and the list is empty.
std::string Layer_Porosity_Problems(const FileContext& ctx, const TransportCells& region,
                                    std::string* unreadable = nullptr);
// -1 when the open model's porosity allows the transport run, else 0 after
// a warning that lists the layers.
std::int16_t Check_Open_Model_Porosity(const TransportCells& region);

// -1 when every data type file that the open model marks as entered and
// that a run's writers read (codes, as the writers give them for the model)
// is there, else 0 after a warning that names the missing files.
std::int16_t Check_Data_Files(std::span<const int> codes);

// The codes the open model's flow input files of a run are written from,
// with the stream table of the editor's stress period as the writers take it.
std::vector<int> Open_Model_Flow_Codes(FlowRun kind);

// Deletes the result files of an earlier flow run; files that cannot be
// deleted stay.
void Delete_Flow_Results(const std::filesystem::path& modelFolder);

// Models > MODFLOW > Run...
void run_modflow();
// Models > AQTRAK
void run_AQTRAK();
// Tools > Field Interpolator and Tools > Field Generator.
void run_field_interpolator();
void run_field_generator();

// A companion program of the program folder by its Windows name ("AQFLD.EXE"):
// the file of that name in any letter case, with or without ".EXE"; empty
// when there is none.
std::filesystem::path Find_Companion_Program(const std::filesystem::path& programFolder,
                                             const std::string& windowsName);

}  // namespace aq
