#pragma once
// Connects the worksheet's drawing, the cell cursor, the toolbar's worksheet
// tools and the Options menu's Display Mode and Input Method items to the
// main window.
#include <functional>

class QWidget;

namespace aq {

class aquon;
struct WorksheetScene;

// The drawings of the display options that the worksheet's redraws call,
// registered by the program (none: nothing is drawn).
struct WorksheetServices {
  std::function<void(WorksheetScene&)> draw_contours;
  std::function<void(WorksheetScene&)> draw_dxf_maps;  // the vector base maps
  std::function<void(WorksheetScene&)> draw_raster_map;  // the background picture
  // Options > Environment's and Options > Maps' dialogs over the main
  // window; true when cancelled.
  std::function<bool(QWidget*)> environment_dialog;
  std::function<bool(QWidget*)> maps_dialog;
  std::function<bool(QWidget*)> save_plot_dialog;
  // Save Plot As: File > Save Plot As's export; the search-and-modify
  // shading drawn again into the plot file.
  std::function<void(WorksheetScene&)> save_plot_as;
  std::function<void(WorksheetScene&)> draw_trace_shading;
};
extern WorksheetServices SheetServices;

void Connect_Worksheet(aquon& window);

// Runs a routine over a scene of the main program's records on the window's
// worksheet (the toolbar's state read first and written back after).
void With_Main_Worksheet(aquon& window, const std::function<void(WorksheetScene&)>& routine);

}  // namespace aq
