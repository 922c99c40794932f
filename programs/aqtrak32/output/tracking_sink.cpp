/*
 * Forwards what a tracking run reports to the drawing primitives of the plan view and both
 * sections. A drawing call first settles the pen colour through use, then counts itself in drawn_,
 * then draws. Pathline records go straight to the record writer and change neither the pen nor the
 * count.
 */
#include "aqtrak32/output/tracking_sink.h"

#include "aqtrak32/output/pathline_file.h"
#include "aqtrak32/output/time_marks.h"

namespace aqtrak {

void ViewsTrackingSink::pen(std::int32_t colour, int width) {
  particle_started_ = true;  // the run sets the pen of each particle as it takes it up
  // A view without a canvas is skipped. The width is set on each call, while the colour goes
  // through use, which drops repeats.
  for (aq::Canvas* c : {d_.plan, d_.row_section, d_.column_section})
    if (c) c->set_line_width(width);
  use(colour);
}

void ViewsTrackingSink::use(std::int32_t colour) {
  // colour_ starts at 0, so have_colour_ is what lets a first colour of 0 still reach the plot
  // pen.
  if (have_colour_ && colour == colour_) return;
  have_colour_ = true;
  colour_ = colour;
  Set_Plot_Pen(d_, colour);
}

void ViewsTrackingSink::plan_line(float x1, float y1, float x2, float y2, std::int32_t colour) {
  use(colour);
  ++drawn_;
  Draw_Plan_Line(d_, x1, y1, x2, y2, colour, d_.plot.SavingPlot);
}

void ViewsTrackingSink::xz_line(float x1, float z1, float x2, float z2, std::int32_t colour) {
  use(colour);
  ++drawn_;
  Draw_XZ_Line(d_, x1, z1, x2, z2, colour, d_.plot.SavingPlot);
}

void ViewsTrackingSink::yz_line(float z1, float y1, float z2, float y2, std::int32_t colour) {
  use(colour);
  ++drawn_;
  Draw_YZ_Line(d_, z1, y1, z2, y2, colour, d_.plot.SavingPlot);
}

// The start's z is left unnamed because the plan mark is drawn from the end's z alone.
void ViewsTrackingSink::plan_time_mark(float x1, float y1, float, float x2, float y2, float z2, std::int32_t colour,
                                       int direction) {
  use(colour);
  ++drawn_;
  Draw_Plan_Time_Mark(d_, x1, y1, x2, y2, z2, colour, float(direction));
}

void ViewsTrackingSink::section_time_mark(float x, float y, float z, std::int32_t colour) {
  use(colour);
  ++drawn_;
  Draw_Section_Time_Marks(d_, x, y, z, colour);
}

void ViewsTrackingSink::pathline_record(int number, float x, float y, float z, float local_z, double time, int column,
                                        int row, int layer, std::int32_t colour) {
  Write_Pathline_Record(d_, number, x, y, z, local_z, time, column, row, layer, colour);
}

}  // namespace aqtrak
