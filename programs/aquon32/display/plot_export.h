#pragma once
// Save Plot As: the worksheet as a bitmap of what the screen shows, or as a
// DXF or HPGL plot file into which the zones, the search-and-modify shading,
// the contours and the grid layer are drawn once more (the base maps never).
#include <array>
#include <filesystem>
#include <string>

namespace aq {

struct WorksheetScene;
struct ZoneTable;

// The entries of the dialog's format list, in their order.
struct PlotFormatChoice {
  const char* entry;       // as the list shows it
  const char* format;      // PlotFormat
  const char* extension;   // of the proposed file
  const char* filter;      // of the file browser
  const char* default_ext;
};
inline constexpr std::array<PlotFormatChoice, 3> kPlotFormats{{
    {"DXF", "DXF", ".dxf", "AutoCAD DXF (*.dxf)|*.dxf", "DXF"},
    {"HPGL", "HPGL", ".pgl", "HPGL (*.pgl)|*.pgl", "PGL"},
    {"Windows bitmap (BMP)", "BMP", ".bmp", "Windows Bitmap (*.bmp)|*.bmp", "BMP"},
}};
inline constexpr int kBitmapEntry = 2;

// The model path with the entry's extension in place of its last four
// characters.
std::string Proposed_Plot_Path(const std::string& model_path, int entry);

// Whether the file can be written, found without touching it: the export
// writes it whole beside its name later, so an existing file keeps its
// bytes until then and a new name gets no empty file.
bool Plot_File_Writable(const std::filesystem::path& path);

// Asks before an existing file is replaced (No is the default); true when
// there is none or the user says Yes.
bool Plot_File_Replace_Confirmed(const std::filesystem::path& path);

// File > Save Plot As after the dialog's OK: PlotFormat and PlotFilePath of
// the scene's plot state name what is written. A bitmap or plot file that
// fails part-way is reported.
void Export_Plot(WorksheetScene& s, ZoneTable& zones);

// The command: erases the cell cursor, shows the dialog, then exports.
void File_Save_Plot_As(WorksheetScene& s, ZoneTable& zones);

}  // namespace aq
