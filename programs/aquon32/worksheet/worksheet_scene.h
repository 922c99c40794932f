#pragma once
// Everything the worksheet's painters, the cell cursor and the tools read and
// change, handed in by the caller: the main window passes its own records and
// itself as the WorksheetWindow; the tests pass small fixtures and a canvas
// on offscreen images.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <QRect>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/data_type_file.h"
#include "aquon32/core/digitized_points.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/toolbar_state.h"
#include "aquon32/worksheet/worksheet_state.h"

namespace aq {

// Move: the four-arrow pointer of the grid designer's shift drag.
enum class WorksheetPointer { Default, Arrow, Crosshair, Hourglass, Move };

// The worksheet's pixel size and place in the main window, as
// Layout_Worksheet decides them.
struct WorksheetPlacement {
  bool visible = true;
  bool sized = false;  // width, height and the scale below were set
  int width = 0, height = 0;
  int left = 0, top = 0;
  float scale_left = 0, scale_top = 0, scale_right = 0, scale_bottom = 0;
};

// The main window's client area, in pixels.
struct WindowMetrics {
  bool minimized = false;
  int client_width = 0, client_height = 0;
  int toolbar_height = 0, status_bar_height = 0;
};

// What the worksheet routines ask of the window around them and of the
// services of other parts (base maps, contours, zones, the status-bar
// values). The main window provides every call; tests provide their own.
class WorksheetWindow {
 public:
  virtual ~WorksheetWindow() = default;

  virtual WindowMetrics metrics() const = 0;
  virtual void place_worksheet(const WorksheetPlacement&) = 0;
  // The first status-bar row laid out anew, with this stress-period label.
  virtual void layout_status_bar(const std::string& period_label) = 0;
  virtual void show_worksheet() = 0;
  virtual void refresh_worksheet() = 0;
  virtual void focus_worksheet() = 0;
  virtual void set_pointer(WorksheetPointer) = 0;
  // The main window's own pointer (the drawing routines set the hourglass).
  virtual void set_window_pointer(WorksheetPointer) = 0;
  virtual void set_status_text(int field, const std::string& text) = 0;
  // Value_Display(index) of the status bar.
  virtual void set_value_display(int index, const std::string& text) = 0;
  // The progress bar and the message "Drawing model grid; Please Wait" in
  // place of the status fields while a layer is drawn.
  virtual void begin_progress(int steps, const std::string& message) = 0;
  virtual void step_progress() = 0;
  virtual void end_progress() = 0;
  // The toolbar's buttons or the Options menu's checks changed.
  virtual void toolbar_changed() = 0;

  virtual void draw_raster_map() = 0;
  virtual void draw_contours() = 0;
  virtual void draw_dxf_maps() = 0;
  // Every zone of the zone table on the overlay, where zones are shown.
  virtual void draw_all_zones() = 0;
  // The search-and-modify shading drawn again (into an open plot file).
  virtual void draw_trace_shading() = 0;
  // The worksheet's persistent image saved as a bitmap; 0, or the errno of
  // why it could not be written.
  virtual int save_picture(const std::filesystem::path& path) = 0;
  virtual void show_cell_values() = 0;
  virtual void open_model() = 0;
  virtual void leave_editor() = 0;
  // The modal dialogs of the display options; true when cancelled.
  virtual bool environment_dialog() = 0;
  virtual bool maps_dialog() = 0;
  virtual bool save_plot_dialog() = 0;
  // The grid designer's column and row size dialog (`GridSize`) for the
  // current column and row, shown modally with this label.
  virtual void grid_size_dialog(const std::string& label) = 0;
  // The worksheet's area on the screen, to which drags confine the mouse.
  virtual QRect worksheet_screen_area() const = 0;
};

// Value set 1 of a data type code for a stress period and layer (NROW x NCOL
// values, row by row), 0 where the file has nothing.
using LayerReader = std::function<void(int code, int period, int layer, std::span<float> values)>;

// The reader over the model's data type files; a file that cannot be read
// gives zeros and no message, so that drawing goes on.
LayerReader Data_File_Reader(const FileContext& files);

struct WorksheetScene {
  WorksheetScene(WorksheetDrawing& drawing, WorksheetView& view_state, WorksheetState& sheet_state,
                 TextTransform& text_style, ModelSettings& settings, EditSession& session,
                 BoundaryLayers& boundary_layers, const BoreholeTable& bores, DigitizedPoints& digitized,
                 ToolbarState& tools, WorksheetWindow& host)
      : d(drawing), view(view_state), sheet(sheet_state), text(text_style), model(settings), edit(session),
        boundaries(boundary_layers), boreholes(bores), points(digitized), toolbar(tools), window(host) {}

  WorksheetDrawing& d;      // canvas, plot state, grid frame, view, font
  WorksheetView& view;      // the view d reads
  WorksheetState& sheet;    // cursor and shading flags, background colour, digitizer
  TextTransform& text;      // the transform d reads, set before each group of texts
  ModelSettings& model;     // colours, display flags, menu state, simulation mode
  EditSession& edit;
  // LayerIbound and LayerIcbund of the current layer (row 0..NROW+1, column
  // 0..NCOL+1).
  BoundaryLayers& boundaries;
  const BoreholeTable& boreholes;
  DigitizedPoints& points;
  ToolbarState& toolbar;
  WorksheetWindow& window;
  LayerReader read_layer;
  GridGeometry* geometry = nullptr;  // column widths and row heights (the grid designer)
  const RefinementStepCounts* refinement = nullptr;  // RefinementSteps; none: 1 each
  std::filesystem::path model_path;              // ModelPath; empty: no model open

  int ncol() const { return d.grid.ncol(); }
  int nrow() const { return d.grid.nrow(); }
  // Boundary arrays of another grid (not yet loaded for this one) read as
  // active everywhere, as empty ones do. While IBOUND (ICBUND) itself is
  // edited, its cells are the values being edited, not the file's: a zone or
  // a cell set to 0 shows as inactive at once and at every redraw.
  float ibound(int row, int column) const {
    if (const float* v = edited_boundary(5, row, column)) return *v;
    return fits(boundaries.LayerIbound) ? boundaries.ibound(row, column) : 1.0f;
  }
  float icbund(int row, int column) const {
    if (const float* v = edited_boundary(40, row, column)) return *v;
    return fits(boundaries.LayerIcbund) ? boundaries.icbund(row, column) : 1.0f;
  }
  const float* edited_boundary(int code, int row, int column) const {
    const LayerValueSets& v = edit.LayerValues;
    if (edit.EditorMode < 1 || edit.CurrentDataType != code || v.sets < 1 || v.nrow != nrow() ||
        v.ncol != ncol() || row < 1 || row > v.nrow || column < 1 || column > v.ncol)
      return nullptr;
    return &v.values[v.index(1, row, column)];
  }
  bool fits(const std::vector<float>& layer) const {
    return boundaries.NCOL == ncol() && boundaries.NROW == nrow() &&
           layer.size() == std::size_t(ncol() + 2) * std::size_t(nrow() + 2);
  }
  // EditList(1): the code of the data being edited.
  int edited_code() const { return edit.CurrentDataType; }
  // LayerValues(set, row, column), 0 outside the layer or the sets.
  float value(int set, int row, int column) const {
    const LayerValueSets& v = edit.LayerValues;
    if (set < 1 || set > v.sets || row < 1 || row > v.nrow || column < 1 || column > v.ncol) return 0.0f;
    return v(set, row, column);
  }
};

}  // namespace aq
