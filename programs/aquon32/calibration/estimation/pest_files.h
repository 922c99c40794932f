#pragma once
// The files of a PEST run besides the templates and the package files: the
// observation times, the instruction file "INSTRUCT.DAT", the control file
// "PESTCTL.pst", the borehole files of the borehole utility and the batch
// files "PEST.BAT" and "MODELRUN.BAT".
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/time_table.h"
#include "aquon32/flow_writer/flow_input.h"

namespace aq {

// An output time of the flow run: the running number of the active period,
// the time step and the elapsed time at its end.
struct OutputTime {
  int period = 0, step = 0;
  float T = 0;
};

// The time steps whose heads the output control saves (the output-time
// rule of the output control file), with their elapsed times. Both the
// control file and the instruction file list their observations at these
// times, so PEST finds every observation it is told of.
std::vector<OutputTime> Pest_Output_Times(const TimeTable& times, const OutputControlSettings& oc);

// The boreholes that take part in a run: active, in a layer of the model;
// with `observed` whether each has observations.
struct TakingPart {
  int borehole;
  bool observed;
};
std::vector<TakingPart> Taking_Part_Boreholes(const BoreholeTable& table, int nlay);

// "INSTRUCT.DAT": one "#SIMULATION#" per output time, then per observed
// borehole "l<n> [<k>]48:65". Returns the number of head arrays saved
// (NLAY per output time) and the number of observations read.
struct InstructionCounts {
  std::int32_t HeadArrayCount = 0;
  std::int32_t observations = 0;
};
WriteResult Write_Pest_Instruction_File(const std::filesystem::path& folder, const std::vector<OutputTime>& times,
                                        const std::vector<TakingPart>& boreholes, int nlay,
                                        InstructionCounts& counts);

// The file the borehole utility writes the simulated values into; the PEST
// control file and the UCODE extract file read it by this very name (file
// names are case-sensitive on Linux).
inline constexpr const char* kModelOutputFile = "MODELOUT.DAT";

// The control file. The PEST programs are given its base name "PESTCTL"
// and add ".pst" in lower case; the run record is "PESTCTL.rec".
inline constexpr const char* kPestControlFile = "PESTCTL.pst";

// What the control file is written from.
struct PestControlInput {
  PestParameters* list;                 // counts and group flags are stored back
  const std::array<bool, 151>* used;    // parameters with a template marker
  // Template and package file of each template holding markers, in order.
  std::vector<std::pair<std::string, std::string>> templates;
  const BoreholeTable* boreholes;
  std::vector<OutputTime> times;
  int nlay = 1;
};

// The decision after the control file: go on, or the message why PEST is
// not started (no parameters, no observations, too many observations), or
// the question of fewer observations than parameters.
struct PestControlOutcome {
  WriteResult written;
  std::string refusal;     // empty: no refusal
  bool ask_fewer = false;  // NOBS below NPAR: "Continue anyway?"
  std::int32_t NPAR = 0, NOBS = 0;
};
PestControlOutcome Write_Pest_Control_File(const std::filesystem::path& folder, const PestControlInput& in);

// "BORELIST.DAT", "BORECOOR.DAT" and "modbore.dat"; mode 0 for PEST, else
// UCODE (names followed by "!"). The grid summary file that "modbore.dat"
// names is written with them, from the grid as it is.
WriteResult Write_Borehole_Files(const FlowInput& in, const BoreholeTable& table, int mode,
                                 std::int32_t HeadArrayCount);

// The folder of the PEST program (with its separator), or the program
// folder when the path names none.
std::filesystem::path Pest_Folder(const std::filesystem::path& pestProgram,
                                  const std::filesystem::path& programFolder);

// "PEST.BAT" and "MODELRUN.BAT". Every name goes into the batch files as
// one word for the batch runner; a name that could change what a line does
// refuses both files.
WriteResult Write_Pest_Batch(const FlowInput& in, const std::filesystem::path& pestProgram,
                             const std::filesystem::path& pestFolder, const std::filesystem::path& modflowProgram,
                             const std::string& modflowVersion, bool pestchek);

}  // namespace aq
