#pragma once
// The main program's contour map of the current layer: bands filled in the
// colours of the level table, then the lines of every level with their
// labels. Everything is drawn through the worksheet's primitives, so a plot
// file being written receives the same lines, labels and cells.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "aquon32/core/edit_session.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/display/contour_tracer.h"
#include "aquon32/worksheet/grid_frame.h"

namespace aq {

struct WorksheetScene;
struct WorksheetDrawing;
struct TextTransform;

// What the contour drawing draws with.
class ContourPainter {
 public:
  virtual ~ContourPainter() = default;
  // The plot file's pen or colour index for what follows.
  virtual void select_color(std::int32_t colour) = 0;
  virtual void line(float x1, float y1, float x2, float y2, std::int32_t colour) = 0;
  // The length a text takes at that height, written level.
  virtual float text_width(std::string_view text, float height) = 0;
  // A text from the real-world point (x, y), written at `angle` degrees;
  // to_local: the view shows local grid coordinates.
  virtual void text(std::string_view text, float x, float y, float height, float angle, bool to_local,
                    std::int32_t colour) = 0;
  virtual void fill_cell(int column, int row, std::int32_t colour) = 0;
  // Polyline output (ContourView::polylines): a run starts at (x, y) and
  // goes on vertex by vertex; the painter closes a run it still holds when
  // the next one starts and at end_polylines, after the last run of a piece.
  virtual void start_polyline(float x, float y, std::int32_t colour) { (void)x, (void)y, (void)colour; }
  virtual void vertex(float x, float y, std::int32_t colour) { (void)x, (void)y, (void)colour; }
  virtual void end_polylines() {}
};

// The progress bar and the Esc key of a long drawing.
class ContourProgress {
 public:
  virtual ~ContourProgress() = default;
  virtual void begin(const std::string& message) { (void)message; }
  // The percentage done; true when the user pressed Esc.
  virtual bool step(int percent) { (void)percent; return false; }
  virtual void end() {}
};

// The view the lines are drawn in.
struct ContourView {
  bool local = true;  // local grid coordinates, else real-world
  ClipWindow DrawWindow;
  GridFrame grid;     // the grid's position for the real-world turn
  // What the pathline program's plan view does otherwise (local only):
  // its clip drops a segment whose ends both lie beyond one side first;
  // every visible run of a piece goes out as one polyline.
  bool reject_beyond_side = false;
  bool polylines = false;
  // The steps in which the end of a label's gap is looked for.
  int label_end_steps = 100;
  // Labels only for a label flag of exactly 1, else for any flag but 0.
  bool labelled_only_at_one = false;
};

// Draws one traced piece: the line with gaps where its labels go (label
// flag non-zero), then the labels along the gaps.
void Draw_Contour_Label(ContourPainter& painter, const ContourPiece& piece, const ContourLevel& level,
                        const ContourLabelSettings& labels, const ContourView& view);

// Paints every cell lying in band i (level i to level i + 1, both included)
// in the band's fill colour, band by band, so a cell on a level takes the
// upper band's colour. With ignore_inactive, cells whose ibound is 0 are
// left as they are. ibound(row, column) is read only then.
template <class Ibound>
void Fill_Contour_Colors(ContourPainter& painter, const ContourField& field, const ContourLevels& table,
                         bool ignore_inactive, const Ibound& ibound, ContourProgress& progress);

// The node values of one value set of the layer (an empty field when the
// set is not there), with the cells that IGNORE_INACTIVE leaves out.
ContourField Contour_Field(const LayerValueSets& values, int set, std::span<const float> x_center,
                           std::span<const float> y_center, float hnoflo, float hdry);

// Draw_Contours: the fill (Fill CONTOURS set) and the lines (Contour_lines
// set) of ContourValueSet of the values on the worksheet, while contours are
// visible and the grid designer is not on; clear first when asked.
void Draw_Contours(WorksheetScene& s, const LayerValueSets& values, bool clear);
// Whether Draw_Contours paints the colour fill over whole cells now.
bool Contour_Fill_Shown(const WorksheetScene& s);

// The worksheet's primitives as a contour painter: lines and texts go onto
// the worksheet while `screen` and into the plot file while one is open.
class WorksheetContourPainter final : public ContourPainter {
 public:
  WorksheetContourPainter(WorksheetDrawing& d, TextTransform& transform, bool screen)
      : d_(d), transform_(transform), screen_(screen) {}
  void select_color(std::int32_t colour) override;
  void line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
  float text_width(std::string_view text, float height) override;
  void text(std::string_view text, float x, float y, float height, float angle, bool to_local,
            std::int32_t colour) override;
  void fill_cell(int column, int row, std::int32_t colour) override;

 private:
  WorksheetDrawing& d_;
  TextTransform& transform_;
  bool screen_;
};

// ------------------------------------------------------------ template

template <class Ibound>
void Fill_Contour_Colors(ContourPainter& painter, const ContourField& field, const ContourLevels& table,
                         bool ignore_inactive, const Ibound& ibound, ContourProgress& progress) {
  const int count = static_cast<int>(table.size()) - 1;
  progress.begin("Filling colors; Press ESC to Break");
  for (int i = 0; i < count; ++i) {
    const float lo = table[std::size_t(i)].Level, hi = table[std::size_t(i) + 1].Level;
    const std::int32_t colour = table[std::size_t(i)].FillColor;
    if (lo <= hi) {
      for (int c = 1; c <= field.ncol; ++c) {
        for (int r = 1; r <= field.nrow; ++r) {
          const float v = field.values[field.index(r, c)];
          if (!(lo <= v && v <= hi)) continue;
          if (ignore_inactive && ibound(r, c) == 0) continue;
          painter.fill_cell(c, r, colour);
        }
      }
    }
    if (progress.step((i + 1) * 100 / (count + 1))) break;
  }
  progress.end();
}

}  // namespace aq
