#pragma once
// The main program's vector base maps on the worksheet: DXF slots 1 to 5 and
// line-map slots 6 to 8 of the model, drawn on the screen only, with the
// progress bar and Esc.
#include "aquon32/display/vector_maps.h"

namespace aq {

struct WorksheetScene;
struct WorksheetDrawing;
struct TextTransform;

// The worksheet's primitives as a map sink: screen output only.
class WorksheetMapSink final : public MapSink {
 public:
  WorksheetMapSink(WorksheetDrawing& d, TextTransform& transform) : d_(d), transform_(transform) {}
  void point(float x, float y, std::int32_t colour) override;
  void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
  void vertex(float x, float y, std::int32_t colour) override;
  void circle(float x, float y, float radius, std::int32_t colour) override;
  void arc(float x, float y, float radius, float start, float end, std::int32_t colour) override;
  void text(std::string_view text, float x, float y, float height, float angle, float oblique, bool to_local,
            std::int32_t colour) override;
  void quadrilateral(const float x[4], const float y[4], std::int32_t colour) override;

 private:
  WorksheetDrawing& d_;
  TextTransform& transform_;
};

// The raster base map as the worksheet's background picture, the first step
// of a redraw: the worksheet is cleared down to it (or to the back colour
// when no map is shown).
void Draw_Raster_Map(WorksheetScene& s);

// Draws the DXF slots, then the line maps (Draw_Line_Maps).
void Draw_DXF_Maps(WorksheetScene& s);
void Draw_Line_Maps(WorksheetScene& s);

}  // namespace aq
