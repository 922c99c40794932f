#pragma once
// The generation of a PEST run and the Models > PEST > Run command: the
// templates, the package files the run dialog asks for, the instruction,
// control, borehole and batch files, the name files; then the run started
// through "PEST.BAT".
#include <filesystem>
#include <functional>
#include <string>

#include "aquon32/calibration/estimation/pest_run.h"
#include "aquon32/core/borehole_file.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/flow_writer/generation.h"

namespace aq {

// What a PEST generation did.
struct PestGenerationOutcome {
  bool declined = false;   // the model check's "Continue anyway?" was answered No
  bool cancelled = false;  // the control file says PEST must not start
  std::vector<std::string> failures;
};

// Generate_Pest_Files. The model's HDRY is 1E+30 in the files of the run
// (PEST reads dry cells by it) without changing the model's own setting. A
// declined check writes nothing; a writer that fails stops the generation
// with its message. StartPEST is cleared whenever PEST must not start.
// Once the batch files are written, the package files that PEST rewrites
// from the templates are marked to be written again by the next flow run.
PestGenerationOutcome Generate_Pest_Files(const FlowInput& in, FlowRunState& run, AsciiFileFlags& flags,
                                          const EstimationRunState& estimation, const ProgramSettings& programs,
                                          const std::filesystem::path& programFolder, PestParameters& list,
                                          const BoreholeTable& boreholes, int tablePeriod = 1);

// The run command's services: the dialog (true after OK).
struct EstimationRunServices {
  std::function<bool()> Show_Pest_Run_Dialog;
};
extern EstimationRunServices EstimationRuns;

// Models > PEST (Inverse Modeling) > Run...
void run_pest();

}  // namespace aq
