#pragma once
// The generation of a UCODE run and the Models > UCODE > Run command: the
// templates, the package files the run dialog asks for, the prepare,
// extract and universal files, the batch, name and borehole files; then the
// run started through "ucode.bat".
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/parameter_lists.h"
#include "aquon32/core/program_settings.h"
#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/run_state.h"

namespace aq {

// What a UCODE generation did.
struct UcodeGenerationOutcome {
  bool declined = false;  // the model check's "Continue anyway?" was answered No
  std::vector<std::string> failures;
};

// Generate_Ucode_Files. A declined check writes nothing; a writer that fails
// stops the generation with its message. StartUCODE is cleared whenever
// UCODE must not start. Once the batch files are written, the package
// files that UCODE rewrites from the templates are marked to be written
// again by the next flow run. A parameter whose markers would have two
// widths (an array and a list package of fixed format) gets the narrower one
// in every template, so that the one line of "ucode.pre" names them all.
UcodeGenerationOutcome Generate_Ucode_Files(const FlowInput& in, FlowRunState& run, AsciiFileFlags& flags,
                                            const ProgramSettings& programs,
                                            const std::filesystem::path& programFolder, UcodeParameters& list,
                                            const BoreholeTable& boreholes, int tablePeriod = 1);

// The folder of the UCODE driver program (with its separator), or the
// program folder's "ucode" folder when the path names none.
std::filesystem::path Inverse_Code_Folder(const std::filesystem::path& inverseCode,
                                          const std::filesystem::path& programFolder);

struct UcodeRunServices {
  // Shows AboutRunningUcode modally; true when it closed with OK.
  std::function<bool()> Show_Ucode_Run_Dialog;
};
extern UcodeRunServices UcodeRuns;

// Models > UCODE (Inverse Modeling) > Run...
void models_ucode_run();

}  // namespace aq
