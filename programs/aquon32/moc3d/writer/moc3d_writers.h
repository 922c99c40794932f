#pragma once
// The MOC3D input files of a run: "mocmain.dat" (the main package),
// "moccrch.dat" (the concentration of recharge water), "mocobs.dat" (the
// observation well cells in the transport subgrid), the MOC3D name file
// "moc3d.nam" with the response file "startit", and "moc3d.bat". Each
// writer loads the MOC3D settings file first, so that only saved settings
// reach a run.
#include <cstdint>
#include <filesystem>
#include <string>

#include "aquon32/core/program_settings.h"
#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/moc3d/moc3d_settings.h"

namespace aq {

// What the MOC3D writers read besides the flow model: the unit numbers of
// the MOC3D files and the run dialog that shows the progress.
struct Moc3dInput {
  const FlowInput& flow;
  const Moc3dUnits& units;
  int RunMode = 4;
};

// The output control record of "mocmain.dat": for concentrations,
// velocities, dispersion coefficients and particle locations in turn, 0
// when the group is off, else N (every N moves) or the code of the listed
// time (velocities from a list of two).
std::string Moc3d_Output_Record(const Moc3dOutputControlSettings& oc);

// The settings file of the model the input belongs to, loaded into the
// program's settings. Empty or the message of a value that does not fit.
std::string Load_Run_Moc3d_Settings(const FlowInput& in);

WriteResult Write_Moc3d_Main_Package(const Moc3dInput& in);
WriteResult Write_Moc3d_Recharge_Conc(const Moc3dInput& in);

// The data sets each MOC3D file's writer reads, given the model.
std::vector<int> Moc3d_Main_Data_Codes(const FlowInput& f);
std::vector<int> Moc3d_Recharge_Conc_Data_Codes(const FlowInput& f);
std::vector<int> Moc3d_Observation_Data_Codes(const FlowInput& f);

// The cells within the bounds (columns, rows, layers, from 1, bounds
// included) whose observation well mark is 1.
std::int32_t Count_Moc3d_Observation_Cells(const FlowInput& in, int first_column, int last_column, int first_row,
                                           int last_row, int first_layer, int last_layer);
// "mocobs.dat" when the subgrid holds an observation well cell; otherwise
// nothing is written.
WriteResult Write_Moc3d_Observations(const Moc3dInput& in);

// "moc3d.nam" as text: the listing and main package always (the main package
// as "MOCIMP " with the conjugate-gradient solver), the recharge and
// observation files when they are in use, the result files of the output
// control switches.
std::string Moc3d_Name_File_Text(const ModelSettings& model, const Moc3dUnits& units, bool observation_cells);

// "startit" (the short name of the flow name file) and "moc3d.nam".
WriteResult Write_Moc3d_Name_File(const Moc3dInput& in);

// "moc3d.bat": the run lock, the note that the name file is answered, the
// engine reading "startit". program: the engine's short path (empty when it
// is missing).
std::string Moc3d_Batch_Text(const std::string& model_file, const std::string& program);
WriteResult Write_Moc3d_Batch(const Moc3dInput& in, const std::filesystem::path& program);

}  // namespace aq
