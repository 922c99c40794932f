/*
 * Draws the worksheet's contours: the colour fill of the cells first, then the lines of each level
 * with labels set into gaps. Draw_Contours copies the chosen value set into a field, has the
 * tracer cut each level into pieces and passes every piece to Draw_Contour_Label. That function
 * draws through a ContourPainter and so does not depend on the worksheet; WorksheetContourPainter
 * is the painter that draws there. The shared contour state supplies the levels, the value set and
 * whether contours are visible.
 */
#include "aquon32/display/contour_drawing.h"

#include <vector>

#include "aquon32/core/common_helpers.h"
#include "aquon32/worksheet/clipping.h"
#include "aquon32/worksheet/drawing_primitives.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

// A label takes as much line as its text would at 1.1 times its height; the
// text, drawn at its height, leaves a margin at the far end.
constexpr float kLabelGapFactor = 1.1f;
// Works in three passes: it finds the label places, draws the line segment by segment around them,
// and writes the texts last.
void Draw_Contour_Label(ContourPainter& painter, const ContourPiece& piece, const ContourLevel& level,
                        const ContourLabelSettings& labels, const ContourView& view) {
  const std::int32_t colour = level.LineColor;
  painter.select_color(colour);
  const std::string label = Contour_Label_Text(level.Level, labels);
  const float width = painter.text_width(label, kLabelGapFactor * level.LabelHeight);
  const auto& x = piece.x;
  const auto& y = piece.y;
  // A piece of n points has n - 1 segments. The shorter coordinate list decides, and fewer than
  // two points draw nothing.
  const int segments = static_cast<int>(std::min(x.size(), y.size())) - 1;
  if (segments < 1) return;
  std::vector<ContourLabelPlace> places;
  // Under labelled_only_at_one a Labeled value of -1 does not count as labelled; otherwise any
  // nonzero value does. An unlabelled level leaves places empty, so the text pass writes nothing.
  const bool labelled = view.labelled_only_at_one ? level.Labeled == 1 : level.Labeled != 0;
  if (labelled) places = Place_Contour_Labels(x, y, width, level.LabelSpacing, view.label_end_steps);
  const std::vector<std::uint8_t> status = Label_Segment_Status(segments, places);

  // Where a drawn stretch ends: at a point of the piece, at a label's start,
  // or it starts at a label's end. Polylines: a stretch that goes on from
  // where the open run stopped is one more vertex; any other starts a run.
  enum class Stretch { ToPoint, ToLabel, FromLabel };
  // Tells whether the next segment may be joined to the last vertex. It must be false after a
  // label, or the polyline would run through the gap.
  bool run_open = false;
  auto draw_local = [&](float x1, float y1, float x2, float y2, Stretch kind) {
    const LineClip clip = Clip_Segment(x1, y1, x2, y2, view.DrawWindow, view.reject_beyond_side);
    if (!clip.visible) return;
    if (!view.polylines) {
      painter.line(x1, y1, x2, y2, colour);
      return;
    }
    // A moved first end means that the line enters at the window's edge, away from the last
    // vertex. Joining it would draw a stray line, so it starts a new run.
    if (kind != Stretch::FromLabel && run_open && !clip.first_end_moved) {
      painter.vertex(x2, y2, colour);
    } else {
      painter.start_polyline(x1, y1, colour);
      painter.vertex(x1, y1, colour);
      painter.vertex(x2, y2, colour);
    }
    if (kind != Stretch::ToLabel) run_open = true;
  };
  auto draw = [&](float x1, float y1, float x2, float y2, bool clip_after_turn, Stretch kind) {
    if (view.local) {
      draw_local(x1, y1, x2, y2, kind);
      return;
    }
    // Outside the local view the points are turned into world coordinates and drawn as single
    // lines; polylines are not used here.
    float X1, Y1, X2, Y2;
    Local_To_World(view.grid, x1, y1, X1, Y1);
    Local_To_World(view.grid, x2, y2, X2, Y2);
    if (clip_after_turn && !Clip_Line(X1, Y1, X2, Y2, view.DrawWindow)) return;
    painter.line(X1, Y1, X2, Y2, colour);
  };
  // Index of the label begun last. Status 2 and 4 begin the next label and advance it, while
  // status 3 ends one begun in an earlier segment and reuses it. The places must therefore be in
  // order along the piece.
  int current = -1;
  for (int k = 0; k < segments; ++k) {
    // For a label that starts in segment 1 and ends in segment 3, segment 0 is drawn whole,
    // segment 1 up to the label (status 2), segment 2 not at all, and segment 3 from the label's
    // end (status 3). Status 4 is a label that starts and ends within one segment.
    switch (status[std::size_t(k)]) {
      case 0: draw(x[k], y[k], x[k + 1], y[k + 1], false, Stretch::ToPoint); break;
      case 2: {
        const ContourLabelPlace& l = places[std::size_t(++current)];
        draw(x[k], y[k], l.sx, l.sy, false, Stretch::ToLabel);
        run_open = false;
        break;
      }
      case 3: {
        const ContourLabelPlace& l = places[std::size_t(current)];
        draw(l.ex, l.ey, x[k + 1], y[k + 1], false, Stretch::FromLabel);
        break;
      }
      case 4: {
        const ContourLabelPlace& l = places[std::size_t(++current)];
        draw(x[k], y[k], l.sx, l.sy, false, Stretch::ToLabel);
        run_open = false;
        draw(l.ex, l.ey, x[k + 1], y[k + 1], true, Stretch::FromLabel);
        break;
      }
      default: run_open = false; break;  // under a label
    }
  }
  // Closed before the texts are written, so that no text falls into an open polyline.
  if (view.polylines) painter.end_polylines();
  for (const ContourLabelPlace& l : places) {
    float SX, SY, EX, EY;
    Local_To_World(view.grid, l.sx, l.sy, SX, SY);
    Local_To_World(view.grid, l.ex, l.ey, EX, EY);
    float angle = Get_Label_Angle(SX, SY, EX, EY);
    float tx = SX, ty = SY;
    if (labels.LabelUphill != 0 && !piece.higher_on_left) {
      // Turned so that the tops of the characters face the higher values.
      angle = angle + 180;
      // Text turned by 180 degrees runs back along the line, so it has to begin at the label's end
      // to fill the same gap.
      tx = EX;
      ty = EY;
    }
    painter.text(label, tx, ty, level.LabelHeight, angle, view.local, colour);
  }
}

ContourField Contour_Field(const LayerValueSets& values, int set, std::span<const float> x_center,
                           std::span<const float> y_center, float hnoflo, float hdry) {
  ContourField f;
  f.HNOFLO = hnoflo;
  f.HDRY = hdry;
  f.x_center = x_center;
  f.y_center = y_center;
  // A set outside 1 to sets returns the field before it is given any dimensions or values.
  if (set < 1 || set > values.sets) return f;
  // Cells count from 1 and entry 0 of a centre list is not a cell, hence the - 1. The smaller
  // count keeps the copy within both the values and the centres.
  const int ncol = std::min<int>(values.ncol, static_cast<int>(x_center.size()) - 1);
  const int nrow = std::min<int>(values.nrow, static_cast<int>(y_center.size()) - 1);
  if (ncol < 1 || nrow < 1) return f;
  f.dimension(ncol, nrow);
  for (int r = 1; r <= nrow; ++r)
    for (int c = 1; c <= ncol; ++c) f.at(r, c) = values(set, r, c);
  return f;
}

void WorksheetContourPainter::select_color(std::int32_t colour) { Select_Plot_Color(d_, colour); }

void WorksheetContourPainter::line(float x1, float y1, float x2, float y2, std::int32_t colour) {
  Draw_Line(d_, x1, y1, x2, y2, colour, d_.plot.PlotFileOpen != 0, screen_);
}

float WorksheetContourPainter::text_width(std::string_view text, float height) {
  // text() leaves the shared transform turned by its own angle, so it is set back to angle 0
  // before measuring.
  Set_Text_Transform(transform_, 1, 0, 0, 1);
  return Text_Width(d_.font, transform_, text, height);
}

void WorksheetContourPainter::text(std::string_view text, float x, float y, float height, float angle,
                                   bool to_local, std::int32_t colour) {
  Set_Text_Transform(transform_, 1, angle, 0, 1);
  Draw_Text(d_, text, x, y, height, to_local, colour, d_.plot.PlotFileOpen != 0, screen_);
}

void WorksheetContourPainter::fill_cell(int column, int row, std::int32_t colour) { Fill_Cell(d_, column, row, colour); }

namespace {

// The main window's progress bar, status message and hourglass.
class WorksheetProgress final : public ContourProgress {
 public:
  explicit WorksheetProgress(WorksheetScene& s) : s_(s) {}
  void begin(const std::string& message) override {
    // The same object is handed to the colour fill and then used for the lines, so each start must
    // forget the last percentage.
    last_ = 0;
    s_.window.begin_progress(100, message);
    s_.window.set_window_pointer(WorksheetPointer::Hourglass);
  }
  bool step(int percent) override {
    std::int16_t p = static_cast<std::int16_t>(percent);
    return Update_Progress_Meter(last_, p);
  }
  void end() override {
    s_.window.set_window_pointer(WorksheetPointer::Default);
    s_.window.refresh_worksheet();
    s_.window.end_progress();
  }

 private:
  WorksheetScene& s_;
  std::int16_t last_ = 0;
};

// X_CENTER or Y_CENTER of the open grid, or the middles of the edges.
std::vector<float> centres(const std::vector<float>* geometry, std::span<const float> edges) {
  // The grid's own centres are used only when the list is long enough for the edges; otherwise
  // they are worked out below.
  if (geometry && geometry->size() >= edges.size()) return *geometry;
  std::vector<float> c(edges.size() + 1, 0.0f);
  // Edges 0, 10 and 30 give 5 at index 1 and 20 at index 2; index 0 stays unused.
  for (std::size_t i = 1; i < edges.size(); ++i) c[i] = (edges[i] - edges[i - 1]) / 2 + edges[i - 1];
  return c;
}

}  // namespace

// Repeats the conditions under which Draw_Contours fills cells, so a change to one must be made in
// the other.
bool Contour_Fill_Shown(const WorksheetScene& s) {
  const ContourState& state = Contours;
  return state.ContourVisible == -1 && s.edit.EditorMode != 0 && s.model.GRID_APPEARANCE.Fill_CONTOURS != 0 &&
         state.ContourValueSet != 0;
}

void Draw_Contours(WorksheetScene& s, const LayerValueSets& values, bool clear) {
  const ContourState& state = Contours;
  if (!(state.ContourVisible == -1 && s.edit.EditorMode != 0)) return;
  Set_View_Extent(s.view);
  Canvas& canvas = s.d.canvas;
  // The canvas mode is put back at the end of the function. A return added in between would have
  // to restore it as well.
  const bool was_persistent = canvas.persistent();
  canvas.set_persistent(true);
  if (clear) Clear_Worksheet(s);
  s.window.show_worksheet();

  const std::vector<float> xc = centres(s.geometry ? &s.geometry->X_CENTER : nullptr, s.d.grid.x_edge);
  const std::vector<float> yc = centres(s.geometry ? &s.geometry->Y_CENTER : nullptr, s.d.grid.y_edge);
  ContourField field = Contour_Field(values, state.ContourValueSet, xc, yc, s.model.OPTIONS.HNOFLO,
                                     s.model.OPTIONS.HDRY);
  WorksheetContourPainter painter(s.d, s.text, state.ContourVisible != 0);
  WorksheetProgress progress(s);
  const auto ibound = [&s](int row, int column) { return s.ibound(row, column); };

  // The fill comes before the lines, which the cell colours would otherwise cover.
  if (s.model.GRID_APPEARANCE.Fill_CONTOURS != 0 && state.ContourValueSet != 0)
    Fill_Contour_Colors(painter, field, state.ContourLevelTable, s.sheet.SearchIgnoreInactive != 0, ibound,
                        progress);

  if (s.model.GRID_APPEARANCE.Contour_lines != 0) {
    if (s.model.GRID_APPEARANCE.IGNORE_INACTIVE != 0 && field.ncol > 0) {
      // Marks the cells whose ibound is 0, for the lines only: the fill has already run and was
      // given its own setting and the ibound function. Cells with a negative ibound stay unmarked.
      field.inactive.assign(field.values.size(), 0);
      for (int r = 1; r <= field.nrow; ++r)
        for (int c = 1; c <= field.ncol; ++c) field.inactive[field.index(r, c)] = s.ibound(r, c) == 0;
    }
    ContourView view;
    view.local = s.toolbar.is_down(ModelGridButton);
    view.DrawWindow = s.view.DrawWindow;
    view.grid = s.d.grid;
    const ContourLabelSettings& labels = s.model.CONTOURS;
    ContourTracer tracer;
    const int count = state.ContourLevelCount();
    progress.begin("Drawing Contours; Press ESC to Break");
    // The count is the index of the last level, so the loop includes it and the percentage divides
    // by count + 1: a count of 4 draws five levels and reports 20, 40, 60, 80 and 100.
    for (int i = 0; i <= count; ++i) {
      const ContourLevel& level = state.ContourLevelTable[std::size_t(i)];
      tracer.Trace_Contour_Level(field, level.Level, [&](const ContourPiece& piece) {
        Draw_Contour_Label(painter, piece, level, labels, view);
      });
      // A break is possible only between levels. The levels drawn so far remain, and
      // progress.end() still runs to restore the pointer and close the progress bar.
      if (progress.step((i + 1) * 100 / (count + 1))) break;
    }
    progress.end();
  }
  canvas.set_persistent(was_persistent);
}

}  // namespace aq
