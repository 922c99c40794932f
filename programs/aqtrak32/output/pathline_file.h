#pragma once
// Pathline files: every point that a replay of the tracking passes, one
// record a line, in MODPATH's layout (grid x, y up from the grid's lower
// edge, a dummy time step) or in AQTRAK's (real-world x, y, the path
// colour). Also the file name a plot format proposes.
#include <cstdint>
#include <filesystem>
#include <string>

#include "aqtrak32/output/plot_primitives.h"

namespace aqtrak {

// A number field: 11 decimals in exponent form, four blanks before a value
// that is not negative, three before a negative one ("    1.23500000000E+02").
std::string Pathline_Number_Field(double value);

// One record, without its line end.
std::string Pathline_Record_Text(const TrackModel& model, const PlotExport& plot, int number, float x, float y,
                                 float z, float local_z, double time, int column, int row, int layer,
                                 std::int32_t colour);

// Writes the record into the open pathline file (formats "MODPATH" and
// "AQTRAK" only).
void Write_Pathline_Record(PathlineDrawing& d, int number, float x, float y, float z, float local_z, double time,
                           int column, int row, int layer, std::int32_t colour);

// The file box after a format was picked: the model's base name with the
// format's extension (when the box does not end with it already), or
// "pathline" in the model's folder for the pathline formats. The path keeps
// its case.
std::string Plot_File_For_Format(const std::string& format, const std::string& file_box,
                                 const std::filesystem::path& model_path);

}  // namespace aqtrak
