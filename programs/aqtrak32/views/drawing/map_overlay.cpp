/*
 * Draws the vector base maps of the plan view by feeding map files to shared readers, which send
 * each shape back through PlanMapSink to the plan's drawing routines. Overlay_DXF_Maps and
 * Overlay_Line_Maps both run their slots through read_slots, which skips slots that are hidden or
 * cannot be opened, sets the pen and reports progress. The DXF pass calls the line map pass
 * itself, so both are drawn with the same line width and persistence. Problems found while reading
 * go to a message box, with the caller's set of map names deciding whether to speak.
 */
#include "aqtrak32/views/drawing/map_overlay.h"

#include <QPoint>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "aqtrak32/tracking/grid_helpers.h"
#include "aquon32/display/vector_maps.h"
#include "platform/ui.h"

namespace aqtrak {

namespace {

// The plan view's primitives as the readers' sink; `output` sends lines to
// the plot file as well.
class PlanMapSink final : public aq::MapSink {
 public:
  PlanMapSink(PathlineDrawing& d, bool output) : d_(d), output_(output) {}
  void point(float x, float y, std::int32_t colour) override { Draw_Plan_Point(d_, x, y, colour); }
  void line(float x1, float y1, float x2, float y2, std::int32_t colour) override {
    Draw_Plan_Line(d_, x1, y1, x2, y2, colour, output_, true);
  }
  void vertex(float x, float y, std::int32_t colour) override { Draw_Plan_Vertex(d_, x, y, colour, output_, true); }
  void circle(float x, float y, float radius, std::int32_t colour) override { Draw_Plan_Circle(d_, x, y, radius, colour); }
  void arc(float x, float y, float radius, float start, float end, std::int32_t colour) override {
    Draw_Plan_Arc(d_, x, y, radius, start, end, colour);
  }
  void text(std::string_view text, float x, float y, float height, float angle, float oblique, bool,
            std::int32_t colour) override {
    Set_Stroke_Text_Style(1, angle, oblique, 1);
    Draw_Stroke_Text(d_, text, x, y, height, colour, output_, true);
  }
  void quadrilateral(const float x[4], const float y[4], std::int32_t colour) override {
    Fill_Solid_Polygon(d_, x, y, colour);
  }

 private:
  PathlineDrawing& d_;
  bool output_;
};

// DISPLAY is on at exactly -1. The error_code form makes a path that cannot be examined count as
// not shown instead of throwing during a redraw.
bool shown_file(const MapSlotSettings& slot) {
  std::error_code ec;
  return slot.DISPLAY == -1 && !slot.FILE.empty() && std::filesystem::is_regular_file(slot.FILE, ec);
}

// Scale and shift belong to the slot, while the corner and the rotation come from the grid, so
// maps in different slots share one local coordinate system.
aq::MapPlacement placement(const TrackModel& m, const MapSlotSettings& slot) {
  aq::MapPlacement p;
  p.FACTOR = slot.FACTOR;
  p.SHIFT_X = slot.SHIFT_X;
  p.SHIFT_Y = slot.SHIFT_Y;
  p.local = true;
  p.left = static_cast<float>(m.Settings.GRIDPOSITION.LEFT);
  p.top = static_cast<float>(m.Settings.GRIDPOSITION.TOP);
  p.cos_angle = m.Settings.COS_ANGLE;
  p.sin_angle = m.Settings.SIN_ANGLE;
  return p;
}

// Reads the slots first..last with read(stream, size, placement, slot,
// progress); the hint names each by its number less `number_offset`.
template <class Read>
void read_slots(PathlineDrawing& d, const MapOverlayView& view, int first, int last, const char* caption,
                int number_offset, Read read) {
  for (int i = first; i <= last; ++i) {
    const MapSlotSettings& slot = d.model.Settings.MapSlot[std::size_t(i)];
    if (!shown_file(slot)) continue;
    std::ifstream in(slot.FILE, std::ios::binary);
    if (!in) continue;
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(slot.FILE, ec));
    Set_Plot_Pen(d, slot.COLOR);
    // Slot 6 with an offset of 5 is announced as map 1.
    if (view.hint) view.hint(caption + std::to_string(i - number_offset) + "; Press ESC to Break");
    // Starts again at 0 for each file, as the percentages count within one file.
    std::int16_t shown = 0;
    const aq::MapProgress progress = [&](int percent) {
      auto p = static_cast<std::int16_t>(percent);
      return Update_Progress(shown, p, view.progress);
    };
    // If the size cannot be found the reader gets 0, and the map is still read.
    read(in, ec ? 0 : size, placement(d.model, slot), slot, progress);
  }
}

}  // namespace

void Fill_Solid_Polygon(PathlineDrawing& d, const float x[4], const float y[4], std::int32_t colour) {
  if (!d.plan) return;
  QPoint corners[4];
  // Floor keeps points left of or below the view origin outside it. With x_min 100 and ViewScale
  // 2, x = 99 gives floor(-0.5) = -1, where a plain cast would give 0 and pull the corner onto the
  // edge.
  for (int k = 0; k < 4; ++k)
    corners[k] = QPoint(static_cast<int>(std::floor((x[k] - d.box.x_min) / d.ViewScale)),
                        static_cast<int>(std::floor((y[k] - d.box.y_min) / d.ViewScale)));
  d.plan->polygon_pixels(corners, colour);
}

void Overlay_DXF_Maps(PathlineDrawing& d, const MapOverlayView& view) {
  if (d.model.OpenModelPath.empty() || !d.plan) return;
  // Both canvas settings are kept here and put back after the line maps, so the caller's drawing
  // state survives the overlay.
  const int width = d.plan->line_width();
  const bool persistent = d.plan->persistent();
  d.plan->set_line_width(1);
  d.plan->set_persistent(true);
  // Maps never reach a plot file, only the screen; the reader goes on
  // past an "EOF" line to the end of the file.
  aq::DxfReadOptions options;
  options.stop_at_eof = false;
  read_slots(d, view, 1, 5, "Drawing DXF Map #", 0,
             [&](std::istream& in, std::int64_t size, const aq::MapPlacement& place, const MapSlotSettings& slot,
                 const aq::MapProgress& progress) {
               if (slot.FACTOR == 0) return;
               PlanMapSink sink(d, false);
               const aq::DxfReadResult read =
                   aq::Read_DXF_Map(in, size, place, slot.COLOR, DxfPalette, sink, progress, options);
               if (!view.entities_told) return;
               if (const auto notice = aq::Dxf_Map_Notice(*view.entities_told, slot.FILE, read, "AQTRAK"))
                 platform::ui().message_box(*notice);
             });
  // Overlay_Line_Maps calls end once more, so the callback has to bear two calls in one redraw.
  if (view.end) view.end();
  Overlay_Line_Maps(d, view);
  d.plan->set_line_width(width);
  d.plan->set_persistent(persistent);
}

void Overlay_Line_Maps(PathlineDrawing& d, const MapOverlayView& view) {
  // Called on its own, this pass draws with whatever line width and persistence the canvas has at
  // that moment.
  if (d.model.OpenModelPath.empty()) return;
  const bool output = d.plot.SavingPlot;
  aq::LineMapReadOptions options;
  options.count_line = true;
  read_slots(d, view, 6, 8, "Drawing LINE MAP #", 5,
             [&](std::istream& in, std::int64_t size, const aq::MapPlacement& place, const MapSlotSettings& slot,
                 const aq::MapProgress& progress) {
               if (slot.FACTOR == 0) return;
               PlanMapSink sink(d, output);
               // Single points stay on the screen: Draw_Plan_Point is never exported.
               const aq::LineMapReadResult read = aq::Read_Line_Map(in, size, place, slot.COLOR, sink, progress, options);
               if (!view.entities_told) return;
               if (const auto notice = aq::Refused_Line_Map_Notice(*view.entities_told, slot.FILE, read, "AQTRAK"))
                 platform::ui().message_box(*notice);
             });
  if (view.end) view.end();
}

}  // namespace aqtrak
