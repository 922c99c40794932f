#pragma once
// The water budget run: the stress period and time step chosen in the Water
// Budget dialog, the subregions (data type 81) written as "WBLZONE.DAT", the
// answers of the budget engine in "WBLFILE" and the batch file "AQUBL.BAT"
// that runs it in the model folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "aquon32/core/time_table.h"
#include "aquon32/flow_writer/flow_input.h"
#include "platform/ui.h"

namespace aq {

// The number of time steps of the active stress period `period` (its NSTP
// rounded), 0 when there is no such period.
int Water_Budget_Step_Count(const TimeTable& times, int period);

// The dialog's two boxes checked: the refusal (its message and the box, 0
// period or 1 step, that takes the focus) or the two numbers.
struct WaterBudgetEntries {
  std::optional<platform::Message> refusal;
  int field = -1;
  std::int16_t period = 0, step = 0;
};
WaterBudgetEntries Check_Water_Budget_Entries(const std::string& periodText, const std::string& stepText,
                                              const TimeTable& times, int NPER);

// The major Windows version the batch file is written for, from a version
// number such as 400 (halves to even).
int Windows_Major_Version(int winver);

// The texts of the answer file and the batch file. modelShort: the model
// file's path; programFolder: where the engine lies; layout: the record
// layout code of "budget.dat".
std::string Water_Budget_Answers(int NLAY, int NROW, int NCOL, int layout);
std::string Water_Budget_Batch(const std::filesystem::path& modelShort, const std::filesystem::path& programFolder,
                               const std::filesystem::path& modelFolder, int windowsMajor);
// Empty when the names of Water_Budget_Batch can stand on its lines, else
// the message that refuses the batch file.
std::string Water_Budget_Batch_Problem(const std::filesystem::path& modelShort,
                                       const std::filesystem::path& programFolder,
                                       const std::filesystem::path& modelFolder);

// Writes "WBLZONE.DAT": the period and step, then each layer's subregion
// numbers as whole numbers (halves to even; values outside 0..50 as 0).
WriteResult Write_Water_Budget_Zones(const FlowInput& in, int period, int step);

// The OK of the command: the trial writes of "WBLZONE.DAT" and
// "WATERBDG.DAT", the zone, answer and batch files, then the batch file
// opened in the model folder. Any file that cannot be written stops the run
// with a message; nothing is started then.
bool Start_Water_Budget(const FlowInput& in, int period, int step, const std::filesystem::path& programFolder);

// Tools > Water Budget...
void run_water_budget();

}  // namespace aq
