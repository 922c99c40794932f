#pragma once
// The pathline program's settings in the main program's model file: the
// keys it reads at every open, the keys its dialogs write back, the [TIME]
// keys of the tracking time, and its table of data type file extensions.
#include <array>
#include <filesystem>
#include <string>

#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

// Data type file extensions of the pathline program, index = code 0..200,
// in upper case (empty where no file exists).
using ExtensionTable = std::array<std::string, 201>;
const ExtensionTable& Fill_Extension_Table();
// The entry of code, empty outside 0..200.
const std::string& DataTypeExt(int code);

// The data type file of code for the model at model_path, as the main
// program names it (its extensions are in lower case there); empty for a
// code without a file.
std::filesystem::path Data_Type_Path(const std::filesystem::path& model_path, int code);

// Reads every key the pathline program keeps in ModelSettingsPath (not
// [TIME]): [OPTIONS], [DIMENSION] into the record's NCOL/NROW/NLAY,
// [GRIDPOSITION], [COLOR], [GRID_APPEARANCE], [SavePlotAs],
// [CROSS_SECTIONS], [DXF_MAPS], [CONTOURS] and [MENUSTATE]. Missing keys
// take the defaults of the keys, not the program's own.
void Read_Model_Settings(TrackModel& model);

// Writes the settings the option dialogs change back into ModelSettingsPath.
// False when the file could not be written. A model imported from a name
// file has no model file (ModelSettingsPath is empty): its settings hold for
// the session, nothing is written and the writers here report success.
bool Write_Model_Settings(const TrackModel& model);

// The default of "STEP LENGHT" for a time unit: one year in that unit, the
// seconds for an undefined unit; 0 (no default) outside 0..5.
std::string Default_Step_Length_Text(int unit);

// The [TIME] keys: "Current UNIT" defaults to the time file's unit (ITMUNI).
void Read_Time_Settings(TrackModel& model);
// Writes the eight [TIME] keys in their order. False when it failed.
bool Write_Time_Settings(const TrackModel& model);

// [CROSS_SECTIONS] "COLUMN" and "ROW" (a Ctrl+click on the plan view).
bool Write_Projection(const TrackModel& model);
// [COLOR] "Particles" of the model file.
bool Write_Particle_Color(const std::filesystem::path& model_file, std::int32_t colour);

}  // namespace aqtrak
