#pragma once
// The judgement of a finished run. The batch files keep their text, and
// their closing message reads the same whatever the engine did; so after the
// batch file has ended the runner says, below that message, whether the run
// failed, why, and where to look.
#include <filesystem>
#include <string>
#include <vector>

#include "aqrun/batch_runner.h"
#include "platform/shell.h"

namespace platform {

// Why the run failed: the program failures the batch file collected, then
// what check finds missing in folder. A listing or output file counts only
// when it was written since the run started (a file of an earlier run says
// nothing of this one). Empty when the run succeeded.
std::vector<std::string> Run_Failures(const RunCheck& check, const std::filesystem::path& folder,
                                      std::filesystem::file_time_type started,
                                      const std::vector<std::string>& programFailures);

// The text that says that the run failed, why and where to look; empty
// when failures is empty.
std::string Run_Verdict_Text(const RunCheck& check, const std::filesystem::path& folder,
                             std::filesystem::file_time_type started, const std::vector<std::string>& failures);

struct JudgedRun {
  int status = 0;       // the batch file's, or 1 when a failed run ended with 0
  bool failed = false;  // the verdict was written to the console output
};

// Runs the batch file, judges the run by check and writes the verdict of a
// failed run to the console output. A batch file run without a check (no
// run name), as PEST runs its model batch file, keeps the batch rules: its
// status is its last ERRORLEVEL.
JudgedRun Run_And_Judge(const std::filesystem::path& batchFile, const BatchRunOptions& options,
                        const RunCheck& check);

// The runner's command-line options that carry check, and their reading
// (false when arguments[i] is none of them; i then stays).
std::vector<std::string> Run_Check_Arguments(const RunCheck& check);
bool Read_Run_Check_Argument(int argc, char** argv, int& i, RunCheck& check);

}  // namespace platform
