#pragma once
// The generation driver of a flow run: clears the old check report, checks
// the model data, writes the batch, response and name files and then every
// package file whose row of the input file table asks for it, in the order
// the run dialogs list them, and the MODPATH main files last.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/run_state.h"

namespace aq {

// -1 when the file exists and its first line holds "CBC" (respectively
// "AUX") in any letter case, else 0. The list files of a MOC3D run carry
// these options; a MODFLOW run writes such files again.
std::int16_t File_Has_CBC(const std::filesystem::path& path);
std::int16_t File_Has_AUX(const std::filesystem::path& path);

// What a generation did.
struct GenerationOutcome {
  bool declined = false;              // the user stopped at "Continue anyway?"
  std::vector<std::string> failures;  // one line per file that could not be written
  // Templates: each template that holds markers and its package file.
  std::vector<std::pair<std::string, std::string>> marked_templates;
  // The input-file flags of those package files.
  std::vector<std::int16_t AsciiFileFlags::*> marked_flags;
};

// Whether the row's file in the folder was written for a run of another dry
// value than runHDRY, whatever its flag says: a bcf.dat that gives another
// HDRY (a calibration run writes 1E+30, a flow run the model's own). The
// run's table ticks such a row and its generation writes it, so that the
// heads of every run have the dry value the run's other files give.
bool Written_By_Another_Run(const FlowFileRow& row, const std::filesystem::path& folder, float runHDRY);

// The rows a generation walks: those of Modflow_Run_Rows, without the rows
// that a MOC3D run does not list (density, stream, interbed storage,
// reservoir, MODPATH) while moc3dMode.
std::vector<FlowFileRow> Generation_Rows(const MenuState& menu, std::int16_t simulationMode, bool moc3dMode);

// Generate_Modflow_Files. Reads run.InputFileTable, run.CheckModelOption and
// run.Moc3dMode; sets run.RunMode and run.InputFileCount; sets the flag of
// every file it wrote to -1. A declined check writes nothing and clears
// run.StartModflow. A file that cannot be written keeps its flag at 0, the
// files after it are still written, the user is told which files failed and
// run.StartModflow is cleared, so that no engine runs on incomplete input.
// tablePeriod: the stress period whose stream tables the stream file uses.
GenerationOutcome Generate_Modflow_Files(const FlowInput& in, FlowRunState& run, AsciiFileFlags& flags,
                                         const std::string& modflowVersion,
                                         const std::filesystem::path& modflowProgram, int tablePeriod = 1);

// The parameter-estimation templates of a PEST (RunMode 2) or UCODE (6)
// run, each written by its package's own writer with markers: BCF always,
// then those of the checked packages DRN, GHB, RIV, STR, WEL, EVT, IBS
// (transient models only), RCH and RES. A writer that fails stops the rest:
// its message is in the failures and shown, and no engine is started
// (StartPEST or StartUCODE cleared). markers: the active parameters in; the
// used ones and the UCODE widths out.
GenerationOutcome Write_Template_Files(const FlowInput& in, int RunMode, FlowRunState& run, AsciiFileFlags& flags,
                                       TemplateParameters& markers, int tablePeriod = 1);

// The package files of a parameter-estimation run: the rows of
// Flow_Package_Rows in order (InputFileCount counts them), each written
// when its row of the run table asks for it, its flag then -1. A file that
// cannot be written stops the rest (its flag stays 0): the message is in
// the failures and shown.
// At each model run the calibration program writes the package files of
// the marked templates from them, with its trial values: from the start of
// a calibration run they are no longer the model's own. Their flags are
// cleared, so that the next flow run writes them from the model again.
void Release_Templated_Files(const GenerationOutcome& templates, AsciiFileFlags& flags);

GenerationOutcome Write_Flagged_Package_Files(const FlowInput& in, FlowRunState& run, AsciiFileFlags& flags,
                                              int tablePeriod = 1);

// The flow input files of a run: a MODFLOW run's (with the MODPATH main
// files when they are written), those a MOC3D run writes, or the package
// files and templates of a parameter-estimation run.
enum class FlowRun { Modflow, Moc3d, Estimation };

// The data type codes that the flow input files of the run are written
// from, given the model's options (tablePeriod as for the generation), in
// code order, each once. The writers read exactly these.
std::vector<int> Flow_Run_Data_Codes(const FlowInput& in, FlowRun kind, int tablePeriod = 1);

}  // namespace aq
