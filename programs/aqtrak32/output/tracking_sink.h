#pragma once
// Where a tracking run draws in the pathline program: each piece of path and
// each time mark on the plan view and both sections through the drawing
// primitives, mirrored into the open plot file while an export runs.
#include <functional>
#include <utility>

#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/tracking/particles.h"

namespace aqtrak {

class ViewsTrackingSink : public TrackingView {
 public:
  explicit ViewsTrackingSink(PathlineDrawing& drawing) : d_(drawing) {}

  // Asked once a round of an interactive run: lets the window's events
  // through and tells whether the run is to end.
  std::function<bool()> poll_stop;

  void pen(std::int32_t colour, int width) override;
  void plan_line(float x1, float y1, float x2, float y2, std::int32_t colour) override;
  void xz_line(float x1, float z1, float x2, float z2, std::int32_t colour) override;
  void yz_line(float z1, float y1, float z2, float y2, std::int32_t colour) override;
  void plan_time_mark(float x1, float y1, float z1, float x2, float y2, float z2, std::int32_t colour,
                      int direction) override;
  void section_time_mark(float x, float y, float z, std::int32_t colour) override;
  void pathline_record(int number, float x, float y, float z, float local_z, double time, int column, int row,
                       int layer, std::int32_t colour) override;
  bool stop_requested() override { return poll_stop && poll_stop(); }

  // Pieces of path and time marks drawn so far: a window shows them anew
  // when this has grown.
  long drawn() const { return drawn_; }
  // Whether a particle's pass began since the last call.
  bool take_particle_start() { return std::exchange(particle_started_, false); }

 private:
  // The plot file follows each change of colour (a particle, or a layer
  // when pathlines take their layer's colour).
  void use(std::int32_t colour);

  PathlineDrawing& d_;
  long drawn_ = 0;
  bool particle_started_ = false;
  bool have_colour_ = false;
  std::int32_t colour_ = 0;
};

}  // namespace aqtrak
