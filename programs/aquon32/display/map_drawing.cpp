/*
 * Draws the model's base maps on the worksheet. The vector maps go through one loop, draw_slots,
 * which picks the slots to show, opens each file and hands the stream to a reader; the reader
 * sends its shapes to a WorksheetMapSink, which passes them on as worksheet primitives. The raster
 * map takes another path: it becomes the canvas's background picture. Because Draw_Raster_Map ends
 * by clearing the worksheet, it has to run before the vector maps in a redraw.
 */
#include "aquon32/display/map_drawing.h"

#include <fstream>
#include <string>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/display/raster_map.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

void WorksheetMapSink::point(float x, float y, std::int32_t colour) { Draw_Point(d_, x, y, colour); }
void WorksheetMapSink::line(float x1, float y1, float x2, float y2, std::int32_t colour) {
  Draw_Line(d_, x1, y1, x2, y2, colour, false, true);
}
void WorksheetMapSink::vertex(float x, float y, std::int32_t colour) { Draw_Vertex(d_, x, y, colour); }
void WorksheetMapSink::circle(float x, float y, float radius, std::int32_t colour) {
  Draw_Circle(d_, FillStyle::Transparent, x, y, radius, false, colour);
}
void WorksheetMapSink::arc(float x, float y, float radius, float start, float end, std::int32_t colour) {
  Draw_Arc(d_, x, y, radius, start, end, colour);
}
void WorksheetMapSink::text(std::string_view text, float x, float y, float height, float angle, float oblique,
                            bool to_local, std::int32_t colour) {
  // Draw_Text takes neither angle as an argument, so both go into the shared transform first. They
  // stay there afterwards, which is why this is done anew for each text.
  Set_Text_Transform(transform_, 1, angle, oblique, 1);
  Draw_Text(d_, text, x, y, height, to_local, colour, false, true);
}
void WorksheetMapSink::quadrilateral(const float x[4], const float y[4], std::int32_t colour) {
  Fill_Quadrilateral(d_, x, y, colour);
}

namespace {

// The map slots of kind first..last drawn by read(stream, size, placement,
// slot, progress).
template <class Read>
void draw_slots(WorksheetScene& s, int first, int last, const char* caption, int number_offset, Read read) {
  // Tested before any state changes, so this return leaves no hourglass, progress bar or
  // persistent setting to undo.
  if (s.model_path.empty() || s.window.metrics().minimized) return;
  s.window.set_window_pointer(WorksheetPointer::Hourglass);
  Canvas& canvas = s.d.canvas;
  // The caller's setting is put back after the loop. A return from inside the loop would skip
  // that, so a slot that cannot be drawn uses continue.
  const bool was_persistent = canvas.persistent();
  canvas.set_persistent(true);
  s.window.begin_progress(100, "");
  Set_View_Extent(s.view);
  MapPlacement place;
  place.local = s.view.mode == DisplayMode::Local;
  place.left = s.d.grid.left;
  place.top = s.d.grid.top;
  place.cos_angle = s.d.grid.cos_angle;
  place.sin_angle = s.d.grid.sin_angle;
  for (int n = first; n <= last; ++n) {
    const MapSlot& slot = s.model.DXF_MAPS[std::size_t(n - 1)];
    // DISPLAY is -1 for a slot to be shown; a named file that no longer exists is passed over
    // without a message. Slots count from 1 and the array from 0, so n = 6 reads DXF_MAPS[5].
    if (slot.FILE.empty() || slot.DISPLAY != -1 || !File_Exists(slot.FILE)) continue;
    // The offset makes the caption count within its own kind: slot 6 with offset 5 is announced as
    // #1.
    s.window.set_status_text(4, std::string(caption) + " " + std::to_string(n - number_offset) +
                                    ";  Press ESC to break");
    if (slot.FACTOR == 0) continue;
    Select_Plot_Color(s.d, slot.COLOR);
    std::ifstream in(slot.FILE, std::ios::binary);
    if (!in) continue;
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(slot.FILE, ec));
    place.FACTOR = slot.FACTOR;
    place.SHIFT_X = slot.SHIFT_X;
    place.SHIFT_Y = slot.SHIFT_Y;
    // The meter starts at 0 for each slot. The lambda holds this variable by reference, so the
    // reader must not keep it beyond the call.
    std::int16_t shown = 0;
    const MapProgress progress = [&shown](int percent) {
      std::int16_t p = static_cast<std::int16_t>(percent);
      return Update_Progress_Meter(shown, p);
    };
    // On an error file_size returns the largest unsigned value, which the cast would pass on as
    // -1; the reader gets 0 instead.
    read(in, ec ? 0 : size, place, slot, progress);
  }
  s.window.set_window_pointer(WorksheetPointer::Default);
  s.window.refresh_worksheet();
  canvas.set_persistent(was_persistent);
  s.window.end_progress();
}

}  // namespace

void Draw_DXF_Maps(WorksheetScene& s) {
  if (s.model_path.empty() || s.window.metrics().minimized) return;
  WorksheetMapSink sink(s.d, s.text);
  draw_slots(s, 1, 5, "Drawing DXF-Map #", 0,
             [&](std::istream& in, std::int64_t size, const MapPlacement& place, const MapSlot& slot,
                 const MapProgress& progress) {
               const DxfReadResult read = Read_DXF_Map(in, size, place, slot.COLOR, s.d.palette, sink, progress);
               if (const auto notice = Dxf_Map_Notice(s.sheet.MapEntitiesTold, slot.FILE, read, kProgramTitle))
                 platform::ui().message_box(*notice);
             });
  Draw_Line_Maps(s);
}

void Draw_Line_Maps(WorksheetScene& s) {
  WorksheetMapSink sink(s.d, s.text);
  draw_slots(s, 6, 8, "Drawing Line-Map #", 5,
             [&](std::istream& in, std::int64_t size, const MapPlacement& place, const MapSlot& slot,
                 const MapProgress& progress) {
               const LineMapReadResult read = Read_Line_Map(in, size, place, slot.COLOR, sink, progress);
               if (const auto notice = Refused_Line_Map_Notice(s.sheet.MapEntitiesTold, slot.FILE, read, kProgramTitle))
                 platform::ui().message_box(*notice);
             });
}

void Draw_Raster_Map(WorksheetScene& s) {
  // A redraw always removes the previous map, whatever follows.
  s.d.canvas.set_background_picture(QImage());
  const GeoReferenceSettings& geo = s.model.GeoReference;
  // Without an open model, a visible map and a file name, the background stays empty and only the
  // clearing at the end runs.
  const bool shown = !s.model_path.empty() && geo.basemap_visible == 1 && !geo.Basemap.empty();
  if (shown) {
    s.window.set_window_pointer(WorksheetPointer::Hourglass);
    Set_View_Extent(s.view);
    RasterScene scene{geo, s.view, {s.d.grid, s.model.GRIDPOSITION.RAD}, s.model.GRIDPOSITION.ANGLE};
    RotationProgress progress;
    progress.begin = [&s](int steps) { s.window.begin_progress(steps, "Rotating the raster map; Please wait!"); };
    progress.step = [&s](int) { s.window.step_progress(); };
    progress.end = [&s] { s.window.end_progress(); };
    // This is the overload that returns a picture, not a recursion. The rotation state it is given
    // belongs to the sheet and so outlasts this call.
    const QImage picture = Draw_Raster_Map(scene, s.sheet.RasterRotationPrepared, s.sheet.RotatedMap, progress);
    s.d.canvas.set_background_picture(picture);
    s.window.set_window_pointer(WorksheetPointer::Default);
  }
  Clear_Worksheet(s);
}

}  // namespace aq
