#pragma once
// Names that the system writes into the lines of its batch files: a folder,
// a model file, a program path. A name with a blank is quoted; a name that
// a line cannot carry is refused before the batch file is written, because
// a line break in it would split the line and the rest would run as a
// command of its own.
#include <string>

namespace platform {

// A name as a batch file line holds it: quoted when it contains a blank.
std::string batch_name(const std::string& name);

// The batch runner's program. Outside programs that run a batch file of the
// model folder as their model (PEST, UCODE) start it by this name, found
// on the search path: the runner puts its own folder there for every
// program it starts.
inline constexpr const char* kBatchRunner = "aqrun";

// The command line of an outside program that runs a batch file of the
// model folder: the runner and the file name, one blank between them.
std::string batch_run_command(const std::string& batchFile);

// Where a name stands on a batch file line: as a program or file name of a
// command, or in the text of an ECHO.
enum class BatchPlace { Command, Echo };

// Empty when the name can stand there; otherwise the message that refuses
// the batch file: a control character (line break, tab) anywhere, '%'
// anywhere, and '"', '<', '>' in a command's names.
std::string batch_name_problem(const std::string& name, BatchPlace place, const std::string& batchFile);

}  // namespace platform
