#pragma once
// The particles of the pathline program and the tracking driver that moves
// them forward or backward through the flow field, cell by cell, with the
// exit times of the semi-analytical method. The driver draws nothing
// itself: every piece of path, time mark and pathline record goes to a
// TrackingView, so the same run draws on screen, replays into a file, or
// is recorded in a test.
#include <cstdint>
#include <string>
#include <vector>

#include "aqtrak32/tracking/track_model.h"
#include "aqtrak32/tracking/velocities.h"

namespace aqtrak {

struct ParticleRecord {
  std::int16_t J = 0, I = 0, K = 0;
  float X = 0, Y = 0, Z = 0;
  std::int16_t FWD_J = 0, FWD_I = 0, FWD_K = 0;
  float FWD_X = 0, FWD_Y = 0, FWD_Z = 0;
  std::int16_t BWD_J = 0, BWD_I = 0, BWD_K = 0;
  float BWD_X = 0, BWD_Y = 0, BWD_Z = 0;
  std::int32_t COLOR = 255;
  std::int16_t LINE_WIDTH = 1;
  float RETARDATION = 1;
  bool FWD_STOPPED = false, BWD_STOPPED = false;
  // Backward: the particle has left the cell it started in. Until then the
  // sink of that cell does not hold it; afterwards it does, like any other.
  bool BWD_LEFT_START = false;
  double FWD_TIME = 0, BWD_TIME = 0;
  double FWD_LIMIT = 0, BWD_LIMIT = 0;
  float START_ELEV = 0, FWD_ELEV = 0, BWD_ELEV = 0;
};

inline constexpr int MAX_PARTICLES = 5000;

// The particles (index 0 is particle 1) and the tracking settings that are
// not kept in the model file.
struct ParticleSet {
  std::vector<ParticleRecord> Particles;
  // Properties of new particles.
  std::int16_t PathLineWidth = 1;
  double RetardationFactor = 1;
  float VerticalPosition = 0.5f;
  // Run state.
  bool TrackingRunning = false;
  bool StopTracking = false;

  int ParticleCount() const { return static_cast<int>(Particles.size()); }
};

// The program's particles.
extern ParticleSet Tracked;

// Both end positions back at the start, not stopped.
void Reset_Particle_Position(ParticleRecord& particle);
void Reset_Particle_Positions(ParticleSet& set);
// Times and limits of both directions 0.
void Reset_Particle_Times(ParticleSet& set);
// Whether a run took any particle some way, forward or backward: what a
// replay into a pathline file has to write.
bool Any_Path_Tracked(const ParticleSet& set);

// The clip box of the views: plan window and elevation range.
struct ViewBox {
  float x_min = -1e30f, y_min = -1e30f, z_min = -1e30f;
  float x_max = 1e30f, y_max = 1e30f, z_max = 1e30f;
};

// Clips a 3-D segment to the box; false when nothing of it is inside.
bool Clip_Path_Segment(float& x1, float& y1, float& z1, float& x2, float& y2, float& z2, const ViewBox& box);

// Where the run draws. Every member is the drawing's to provide: a sink that
// left one out would lose that part of the picture or of the file without a
// word (test fakes provide their own).
class TrackingView {
 public:
  virtual ~TrackingView() = default;
  virtual void pen(std::int32_t colour, int width) = 0;
  virtual void plan_line(float x1, float y1, float x2, float y2, std::int32_t colour) = 0;
  virtual void xz_line(float x1, float z1, float x2, float z2, std::int32_t colour) = 0;
  virtual void yz_line(float z1, float y1, float z2, float y2, std::int32_t colour) = 0;
  // An arrow at (x2, y2) pointing from (x1, y1) (reversed for direction -1).
  virtual void plan_time_mark(float x1, float y1, float z1, float x2, float y2, float z2, std::int32_t colour,
                              int direction) = 0;
  virtual void section_time_mark(float x, float y, float z, std::int32_t colour) = 0;
  // Replay only: one point of a pathline; number is the particle number
  // times the direction.
  virtual void pathline_record(int number, float x, float y, float z, float local_z, double time, int column,
                               int row, int layer, std::int32_t colour) = 0;
  // Interactive runs ask once a round; true ends the run.
  virtual bool stop_requested() = 0;
};

enum class TrackAction { Forward = 1, StepForward = 2, Backward = 3, StepBackward = 4 };
enum class TrackMode { Interactive = 1, Replay = 2 };

// Moves every particle; does nothing unless a model is open and its flows
// are loaded. Returns false when the run ended early (stop, a cell of no
// thickness, a flow time step missing from the result files).
bool Track_Particles(TrackModel& model, ParticleSet& set, TrackAction action, TrackMode mode, TrackingView& view,
                     const ViewBox& box = {});

// One time step on in the direction; false (and no change) past the ends.
bool Advance_Time_Step(TrackModel& model, int direction);

// The flow field of the current time step: sinks, heads, flows and the
// cell velocities. False when the heads or the flows could not be read.
bool Load_Flow_Field(TrackModel& model, bool show_messages);

}  // namespace aqtrak
