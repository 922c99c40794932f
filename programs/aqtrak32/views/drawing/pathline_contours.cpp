/*
 * Keeps the model's table of contour levels and draws those levels over the plan layer. The table
 * is filled from a level file, from default levels or from a range the user gives, and both saving
 * and drawing take it from the model. Drawing copies one layer into a field, traces it level by
 * level and hands each traced piece to the shared labeller, which draws back through a painter
 * bound to the plan view. Problems with a file or a range are shown in a message box here, not
 * handed to the caller as text.
 */
#include "aqtrak32/views/drawing/pathline_contours.h"

#include "aqtrak32/tracking/grid_helpers.h"
#include "aquon32/display/contour_drawing.h"
#include "aquon32/display/contour_tracer.h"
#include "aquon32/core/number_forms.h"
#include "platform/ui.h"

namespace aqtrak {

namespace {

void report(const std::string& problem) {
  platform::ui().message_box({problem, "AQTRAK", platform::Icon::Exclamation});
}

// The edges are indexed from 0, so entry NCOL or NROW is the far side of the grid and serves as
// its extent. An edge array too short for the grid counts as an extent of 0 instead of being read
// past its end.
float grid_diagonal(const TrackModel& m) {
  const float width = m.X_EDGE.size() > std::size_t(m.NCOL()) ? m.X_EDGE[std::size_t(m.NCOL())] : 0.0f;
  const float height = m.Y_EDGE.size() > std::size_t(m.NROW()) ? m.Y_EDGE[std::size_t(m.NROW())] : 0.0f;
  return aq::Grid_Diagonal(width, height);
}

// The two colours of the level ramp, held as reals, as RGB values.
aq::ColorSettings ramp_colours(const TrackModel& m) {
  aq::ColorSettings c;
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  c.MinContour = static_cast<std::int32_t>(aq::round_half_even(m.Settings.COLOR.MinContour));
  c.MaxContour = static_cast<std::int32_t>(aq::round_half_even(m.Settings.COLOR.MaxContour));
  return c;
}

}  // namespace

void AssignColor(TrackModel& m) { aq::AssignColor(m.ContourLevelTable, 0, ramp_colours(m)); }

aq::ContourDialogRules Pathline_Contour_Dialog_Rules() {
  aq::ContourDialogRules rules;
  rules.title = "AQTRAK";
  rules.order_message = "Minimum Contour > Maximum Contour";
  rules.unreadable_refused_by_checks = true;
  rules.lowest_first_line = 0;
  rules.frequency_may_round_to_zero = true;
  rules.style_stored_first = true;
  return rules;
}

std::array<std::string, 3> Contour_Levels_Opening_Texts(const TrackModel& m) {
  const bool heads = m.Settings.CONTOUR_LABELS.DataSource == 0;
  const float low = heads ? m.HeadMin : m.DdownMin, high = heads ? m.HeadMax : m.DdownMax;
  // The third text is the interval: a range of 10 to 60 opens with (60 - 10) / 10 = 5.
  return {aq::number_text(low), aq::number_text(high), aq::number_text((high - low) / 10)};
}

bool Apply_Contour_Levels(TrackModel& m, const aq::LevelRange& range) {
  std::string problem;
  // The fill colours stay 0: the pathline program neither reads nor sets them.
  auto table = aq::Level_Action_Table(range, grid_diagonal(m), ramp_colours(m), problem);
  // The model's table is replaced only after this test, so a refused range leaves the levels in
  // use as they were.
  if (!table) {
    report(problem);
    return false;
  }
  m.ContourLevelTable = std::move(*table);
  return true;
}

aq::ContourLevels Default_Pathline_Contour_Levels(const TrackModel& m) {
  const std::int16_t source = m.Settings.CONTOUR_LABELS.DataSource;
  // Both limits stay 0 when neither branch applies, so DdownMin and DdownMax are not used before
  // drawdowns are loaded.
  float low = 0, high = 0;
  if (source == 0) {
    low = m.HeadMin;
    high = m.HeadMax;
  } else if (source == 1 && m.DrawdownsLoaded) {
    low = m.DdownMin;
    high = m.DdownMax;
  }
  return aq::Default_Contour_Levels(low, high, grid_diagonal(m));
}

void Load_Contour_Levels(TrackModel& m) {
  const std::filesystem::path path = aq::Contour_Level_File_Path(m.OpenModelPath);
  // A model without a path, or one with no level file beside it, goes to the defaults without a
  // message. Only a file that exists and fails to read can be reported.
  if (!m.OpenModelPath.empty() && Check_File_Exists(path)) {
    const aq::ContourFileResult read = aq::Read_Contour_Level_File(path, m.ContourLevelTable);
    // Must leave here, since the last statement of the function replaces whatever table was read.
    if (read.ok) return;
    if (!read.problem.empty()) report(read.problem + " The default contour levels are used.");
  }
  m.ContourLevelTable = Default_Pathline_Contour_Levels(m);
}

bool Load_Contour_Level_File(TrackModel& m, const std::filesystem::path& path) {
  const aq::ContourFileResult read = aq::Read_Contour_Level_File(path, m.ContourLevelTable);
  // A failed read may come without a text of its own; the message then names the path instead.
  if (!read.ok) report(read.problem.empty() ? "The contour level file " + path.string() + " cannot be read."
                                            : read.problem);
  return read.ok;
}

bool Save_Contour_Level_File(const TrackModel& m, const std::filesystem::path& path) {
  // The writer answers with the text of the problem, and an empty text means the file was written.
  const std::string problem = aq::Write_Contour_Level_File(path, m.ContourLevelTable);
  if (!problem.empty()) report(problem);
  return problem.empty();
}

bool Save_Contour_Levels(const TrackModel& m) {
  // Without a model path there is no name to build the file from. This returns false silently,
  // whereas a failed write shows a message.
  if (m.OpenModelPath.empty()) return false;
  return Save_Contour_Level_File(m, aq::Contour_Level_File_Path(m.OpenModelPath));
}

namespace {

// The plan view's primitives as the contour painter: lines, labels and
// polylines on screen and, while SavingPlot is set, into the plot file.
class PlanContourPainter final : public aq::ContourPainter {
 public:
  // Whether the plot file is written is fixed when the painter is made, so one painter serves one
  // pass and does not follow later changes of SavingPlot.
  explicit PlanContourPainter(PathlineDrawing& d) : d_(d), output_(d.plot.SavingPlot) {}
  void select_color(std::int32_t colour) override { Set_Plot_Pen(d_, colour); }
  void line(float x1, float y1, float x2, float y2, std::int32_t colour) override {
    Draw_Plan_Line(d_, x1, y1, x2, y2, colour, output_, true);
  }
  float text_width(std::string_view text, float height) override {
    // Measures with the same style that text() draws with, apart from the angle, so the width the
    // labeller gets belongs to the label that is drawn.
    Set_Stroke_Text_Style(1, 0, 0, 1);
    return Vector_Text_Width(text, height);
  }
  void text(std::string_view text, float x, float y, float height, float angle, bool, std::int32_t colour) override {
    Set_Stroke_Text_Style(1, angle, 0, 1);
    Draw_Stroke_Text(d_, text, x, y, height, colour, output_, true);
  }
  // The painter interface demands this method; contours on this plan are lines only, so cells stay
  // unfilled.
  void fill_cell(int, int, std::int32_t) override {}
  void start_polyline(float x, float y, std::int32_t colour) override {
    // Closes a run still open in the plot file, so each started polyline gets its end before the
    // next one begins.
    end_polylines();
    Start_Plot_Polyline(d_, x, y, colour, output_, true);
    run_in_file_ = output_;
  }
  void vertex(float x, float y, std::int32_t colour) override { Draw_Plan_Vertex(d_, x, y, colour, output_, true); }
  void end_polylines() override {
    // The flag is set only by a start that also wrote to the file. Calling this twice, or with no
    // run open, therefore writes no stray end.
    if (run_in_file_) End_Plot_Polyline(d_);
    run_in_file_ = false;
  }

 private:
  PathlineDrawing& d_;
  bool output_;
  bool run_in_file_ = false;
};

}  // namespace

// The result points into the model and is valid only while the model's arrays are. Null means
// nothing to contour and has to be tested first, because Draw_Layer_Contours takes a reference.
const CellArray<float>* Contoured_Values(const TrackModel& m) {
  const std::int16_t source = m.Settings.CONTOUR_LABELS.DataSource;
  if (source == 0) return &m.HEAD;
  if (source == 1 && m.DrawdownsLoaded) return &m.DDOWN;
  return nullptr;
}

void Draw_Layer_Contours(PathlineDrawing& d, const CellArray<float>& values, const ContourPassView& view) {
  const TrackModel& m = d.model;
  // Only -1 counts as visible; any other value, 1 included, draws nothing.
  if (m.Settings.CONTOURS_Visible != -1) return;
  const int ncol = m.NCOL(), nrow = m.NROW(), layer = m.PlanLayer;
  // Cells are counted from 1, so the centre arrays need one entry more than the grid has cells: 20
  // columns need an X_CENTER of at least 21 entries.
  if (ncol < 1 || nrow < 1 || layer < 1 || values.max_layer < layer || values.max_column < ncol ||
      values.max_row < nrow || m.IBOUND.max_layer < layer || m.X_CENTER.size() <= std::size_t(ncol) ||
      m.Y_CENTER.size() <= std::size_t(nrow))
    return;

  // The plan layer's values; cells of IBOUND 0 carry no contour.
  aq::ContourField field;
  field.dimension(ncol, nrow);
  // The flags take their length from the values, so the field has to be dimensioned first.
  field.inactive.assign(field.values.size(), 0);
  field.HNOFLO = m.Settings.HNOFLO;
  field.HDRY = m.Settings.HDRY;
  field.x_center = m.X_CENTER;
  field.y_center = m.Y_CENTER;
  for (int r = 1; r <= nrow; ++r) {
    for (int c = 1; c <= ncol; ++c) {
      // The index order changes here: the model's arrays take column, row, layer, while the field
      // takes row, column.
      field.at(r, c) = values(c, r, layer);
      field.inactive[field.index(r, c)] = m.IBOUND(c, r, layer) == 0;
    }
  }

  aq::ContourView plan;
  plan.local = true;
  // The window is taken from d.box as it stands; unlike the vector drawing, this pass does not
  // refresh it, so the caller must have set it.
  plan.DrawWindow = {d.box.x_min, d.box.y_min, d.box.x_max, d.box.y_max};
  plan.grid.left = static_cast<float>(m.Settings.GRIDPOSITION.LEFT);
  plan.grid.top = static_cast<float>(m.Settings.GRIDPOSITION.TOP);
  plan.grid.cos_angle = m.Settings.COS_ANGLE;
  plan.grid.sin_angle = m.Settings.SIN_ANGLE;
  plan.reject_beyond_side = true;
  plan.polylines = d.plot.UsePolyline;
  plan.label_end_steps = 50;
  plan.labelled_only_at_one = true;

  PlanContourPainter painter(d);
  aq::ContourTracer tracer;
  const aq::ContourLevels& table = m.ContourLevelTable;
  // This is the last index, not the number of levels. An empty table gives -1, so the loop is
  // skipped while begin and end still run as a pair.
  const int count = static_cast<int>(table.size()) - 1;
  if (view.begin) view.begin("Drawing Contours; Press ESC to Break");
  std::int16_t last = 0;
  for (int i = 0; i <= count; ++i) {
    const aq::ContourLevel& level = table[std::size_t(i)];
    tracer.Trace_Contour_Level(field, level.Level, [&](const aq::ContourPiece& piece) {
      aq::Draw_Contour_Label(painter, piece, level, m.Settings.CONTOUR_LABELS, plan);
    });
    // With eleven levels the first gives 1 * 100 / 11 = 9 and the last exactly 100.
    auto percent = static_cast<std::int16_t>((i + 1) * 100 / (count + 1));
    // Leaves the loop, not the function, so that end still undoes what begin set up.
    if (Update_Progress(last, percent, view.progress)) break;
  }
  if (view.end) view.end();
}

}  // namespace aqtrak
