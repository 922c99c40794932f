#pragma once
// The files that bind a flow run together: the response file "startit", the
// MODFLOW name file in the dialect of the chosen MODFLOW program, the MODPATH
// file lists "pathfile" and "mpath30", and the batch file MODFLOW.BAT with
// its lock "flagfile".
#include <cstdint>
#include <filesystem>
#include <string>

#include "aquon32/core/time_table.h"
#include "aquon32/flow_writer/flow_input.h"
#include "platform/shell.h"

namespace aq {

// The name-file dialect a MODFLOW version reads.
enum class NameDialect { KeywordWithLink, Keyword, UnitAndFile, Density, FileList };
NameDialect Name_Dialect(const std::string& modflowVersion);

// Replaces "startit" and <model base>.nam in the model folder. Stops at the
// first file that cannot be written and says which.
WriteResult Write_Name_Files(const FlowInput& in, const std::string& modflowVersion,
                             bool moc3dMode);

// The MODPATH file lists: "pathfile" of MODPATH 1.x, which names "main.dat",
// and "mpath30" of MODPATH 3.x, which names "main30.dat". A list is written
// only beside its main data file (Settle_Modpath_Files), never alone.
enum class ModpathVersion { V1, V3 };
std::string Modpath_List_Name(ModpathVersion v);
std::string Modpath_Main_Name(ModpathVersion v);
std::string Modpath_List_Text(const FlowInput& in, ModpathVersion v);

// The name file alone, as text.
std::string Name_File_Text(const FlowInput& in, NameDialect dialect, bool moc3dMode);

// Replaces MODFLOW.BAT in the model folder: lock, engine call, the message
// for the user, unlock and pause.
WriteResult Write_Modflow_Batch(const FlowInput& in, const std::string& modflowVersion,
                                const std::filesystem::path& modflowProgram);

// How a MODFLOW run of the time table is judged when MODFLOW.BAT has ended:
// by its listing "output.dat", which must show the budget of the last time
// step of the last stress period and no failure to converge, and by the
// head and drawdown files that the listing says were saved. MODFLOW ends
// with exit status 0 also after its own error messages.
platform::RunCheck Modflow_Run_Check(const TimeTable& times);

// Replaces the file at path by text; says why when it cannot.
WriteResult Write_Text_File(const std::filesystem::path& path, const std::string& text);

// 0 when no run lock lies in the folder or the user chose to remove it; -1
// when the command must stop (Cancel, or a lock that cannot be removed).
std::int16_t Check_Model_Running(const std::filesystem::path& modelFolder);

}  // namespace aq
