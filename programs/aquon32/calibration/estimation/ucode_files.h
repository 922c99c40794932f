#pragma once
// The input files of a UCODE run: the prepare file "ucode.pre" (templates
// and parameters), the extract file "ucode.ext" (where UCODE reads each
// simulated value), the universal file "ucode.uni" (regression control,
// application model, observations) and the batch files "ucode.bat" and
// "ucode1.bat". Each text is built from its inputs alone; the generation
// writes them into the model folder.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/time_table.h"

namespace aq {

// The templates in the order of the TemplateHasParameters flags.
inline constexpr int kTemplateKinds = 10;
using TemplateFlags = std::array<bool, kTemplateKinds>;  // BCF DRN GHB RIV STR WEL EVT IBS RCH RES

// The UCODE marker of parameter k, width characters from "!" to "!":
// "!P5,,,,,,,,,!" for 5 and 13.
std::string Ucode_Marker(int k, int width);

// "ucode.pre": the marked templates with their package files (folder: the
// model folder's short form ending in its separator), one line for each
// parameter a template used (InUse, MarkerWidth), the active prior
// information with an equation.
std::string Ucode_Prepare_Text(const UcodeParameters& list, const TemplateFlags& marked, const std::string& folder);

// An observation borehole of the run: its name, and its observed value and
// weight at a time.
struct UcodeBorehole {
  std::string name;
  std::function<void(float time, float& value, float& weight)> observed;
};

// One time step of the flow simulation: the running number of its active
// period (1..nper), the step (1..nstp), and the elapsed time at its end.
struct SimulationStep {
  int slot = 0, period = 0, step = 0, steps = 0;
  float elapsed = 0;
};
// Every step of the active periods in order.
std::vector<SimulationStep> Simulation_Steps(const TimeTable& time);

// "ucode.ext": for each output time "/SIMULATION/" and three lines per
// borehole. headArrayCount: NLAY for each output time.
std::string Ucode_Extract_Text(const std::vector<SimulationStep>& steps, const OutputControlSettings& oc, int nlay,
                               const std::vector<UcodeBorehole>& boreholes, std::int16_t& headArrayCount);

// "ucode.uni". driver: the driver program's path as written.
std::string Ucode_Universal_Text(const UcodeControlData& control, const std::string& driver,
                                 const std::vector<SimulationStep>& steps,
                                 const std::vector<UcodeBorehole>& boreholes);

// The batch files. Paths are the short forms, folders end in their
// separator; modelFile: the model file's name; nameFile: the short form of
// the MODFLOW name file (used by the MT3DMS version only).
struct UcodeBatchInput {
  std::string inverseFolder, pestFolder, modflowProgram, modelFile, modflowVersion, nameFile;
  int windowsMajor = 4;
};
std::string Ucode_Batch_Text(const UcodeBatchInput& in);
std::string Ucode_Application_Batch_Text(const UcodeBatchInput& in);
// Empty when every name can stand on its line (a name with a blank is
// quoted); else the message that refuses the batch files.
std::string Ucode_Batch_Problem(const UcodeBatchInput& in, const std::string& batchFile);

}  // namespace aq
