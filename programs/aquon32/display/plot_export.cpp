/*
 * Saves the worksheet as a plot file, after helpers that propose a name, test whether it can be
 * written and ask before replacing. A BMP is a picture of the worksheet, whereas DXF and HPGL are
 * made by drawing the zones, contours and grid again while the plot file is open. The order in
 * Export_Plot therefore decides what reaches the file: whatever is drawn after it is closed
 * appears on the screen only.
 */
#include "aquon32/display/plot_export.h"

#include <unistd.h>

#include <cstring>
#include <system_error>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/zones.h"
#include "aquon32/display/contour_drawing.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/worksheet_scene.h"
#include "aquon32/worksheet/zone_digitizing.h"
#include "platform/ui.h"

namespace aq {

namespace {

void report_failure(const std::filesystem::path& path, const std::string& reason) {
  platform::Message m;
  m.text = "The file " + path.string() + " could not be written completely" +
           (reason.empty() ? std::string(".") : " (" + reason + ").");
  m.title = kProgramTitle;
  m.icon = platform::Icon::Critical;
  platform::ui().message_box(m);
}

}  // namespace

std::string Proposed_Plot_Path(const std::string& model_path, int entry) {
  // Cuts the last four characters, a dot and three letters: "site.abc" becomes "site". A shorter
  // path leaves only the extension. The entry indexes kPlotFormats unchecked, so it must be a
  // valid one.
  const std::string base = model_path.size() >= 4 ? model_path.substr(0, model_path.size() - 4) : std::string();
  return base + kPlotFormats[std::size_t(entry)].extension;
}

bool Plot_File_Writable(const std::filesystem::path& path) {
  if (path.empty()) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  // A link is written through: what counts is its target and the folder
  // the new file is made in beside it.
  const fs::path file = fs::is_symlink(path, ec) ? fs::weakly_canonical(path, ec) : path;
  // A bare file name has no parent path and is tested against the current folder.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const bool folder_writable = fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) return folder_writable;
  if (fs::is_directory(status)) return false;
  // A device or a pipe is written where it is; a file is replaced.
  return ::access(file.c_str(), W_OK) == 0 && (!fs::is_regular_file(status) || folder_writable);
}

bool Plot_File_Replace_Confirmed(const std::filesystem::path& path) {
  std::error_code ec;
  // Only an existing regular file raises the question, also when reached through a link; a new
  // name, a device or a pipe passes without one.
  if (!std::filesystem::is_regular_file(path, ec)) return true;
  return platform::confirm_replace(path.string(), "Save Plot As");
}

void Export_Plot(WorksheetScene& s, ZoneTable& zones) {
  PlotState& plot = s.d.plot;
  Set_View_Extent(s.view);
  if (plot.PlotFormat == "BMP") {
    ZoneEditor(s, zones).Draw_All_Zones();
    s.window.focus_worksheet();
    // Set before the saving, so the path is remembered even when the picture cannot be written.
    s.sheet.LastSavePath = plot.PlotFilePath;
    if (const int err = s.window.save_picture(plot.PlotFilePath); err != 0)
      report_failure(plot.PlotFilePath, std::strerror(err));
    return;
  }
  if (plot.PlotFormat != "DXF" && plot.PlotFormat != "HPGL") return;
  s.window.set_window_pointer(WorksheetPointer::Hourglass);
  plot.PlotFileOpen = -1;
  // A failed opening does not stop the drawing; the result is carried along and reported at the
  // end.
  bool written = Open_Plot_File(s.d);
  ZoneEditor(s, zones).Draw_All_Zones();
  s.window.focus_worksheet();
  // The search-and-modify shading stays visible over a contour colour fill.
  const bool fill = Contour_Fill_Shown(s);
  if (s.sheet.TraceShown && !fill) s.window.draw_trace_shading();
  Draw_Contours(s, s.edit.LayerValues, false);
  if (s.sheet.TraceShown && fill) s.window.draw_trace_shading();
  Draw_Model_Grid(s, s.edit.CurrentLayer, false, false);
  // Close_Plot_File stands first in the condition so that it runs even when the opening failed.
  written = Close_Plot_File(s.d) && written;
  plot.PlotFileOpen = 0;
  // The base maps go onto the screen only.
  s.window.draw_dxf_maps();
  // The zones are drawn a second time because the maps have just been laid over them; the plot
  // file already has them from the first pass.
  ZoneEditor(s, zones).Draw_All_Zones();
  s.window.focus_worksheet();
  s.window.set_window_pointer(WorksheetPointer::Default);
  // Reported last, when the normal pointer is back and the screen is complete.
  if (!written) report_failure(plot.PlotFilePath, plot.file.error());
}

void File_Save_Plot_As(WorksheetScene& s, ZoneTable& zones) {
  // The cursor is taken off before the export, since a BMP would otherwise show it.
  if (s.edit.EditorMode != kZonalInput && s.sheet.CursorShown) Hide_Cell_Cursor(s);
  // True means that the dialog was cancelled, so nothing is exported.
  if (s.window.save_plot_dialog()) return;
  Export_Plot(s, zones);
}

}  // namespace aq
