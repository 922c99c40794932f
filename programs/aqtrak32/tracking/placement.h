#pragma once
// Particles laid out in regular patterns in the cells framed on the plan
// view (six cell faces, a lattice within the cell, circles around its
// centre), and the deletion of the particles that start inside a frame.
#include <array>
#include <cstdint>
#include <string>

#include "aqtrak32/tracking/particles.h"

namespace aqtrak {

// One pattern: counts along local x (NJ), y (NI) and z (NK); entry 7 (the
// circles) uses NJ points on each of NK planes at radius R.
struct PlacementPattern {
  std::int16_t NJ = 0, NI = 0, NK = 0;
  float R = 0;
};
// Entries 0..5 the faces 1..6, 6 the lattice within the cells, 7 circles.
using PlacementTable = std::array<PlacementPattern, 8>;

// A rectangle of plan grid coordinates, put in order when used.
struct SelectionBox {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Whether any active cell of the layer has its centre in the box.
bool Cells_Selected(const TrackModel& model, SelectionBox box, int layer);

struct NewParticles {
  std::int32_t color = 255;
  std::int16_t line_width = 1;
  double retardation = 1;
  int layer = 1;
};

// Adds the patterns' particles in every active cell of the layer whose
// centre lies in the box. Empty on success; when the particles would pass
// MAX_PARTICLES none of them is added and the limit message is returned.
std::string Place_Particles(const TrackModel& model, ParticleSet& set, SelectionBox box,
                            const PlacementTable& table, const NewParticles& props);

// Removes the particles of the layer whose start lies in the box.
void Delete_Particles_In_Window(const TrackModel& model, ParticleSet& set, SelectionBox box, int layer);

}  // namespace aqtrak

namespace aqtrak {

// The placement dialog's eighteen count boxes and its retardation box, as
// typed, checked and turned into the table. field is the box a refusal
// concerns: 0..17 a count box, 18 the retardation box, -1 none.
struct PlacementEntry {
  PlacementTable table{};
  double retardation = 1;
  int field = -1;
  std::string message;
  std::string title;
};
PlacementEntry Read_Placement_Boxes(const std::array<std::string, 18>& boxes, const std::string& retardation);

// The boxes' texts of a table (the dialog's Activate).
std::array<std::string, 18> Placement_Box_Texts(const PlacementTable& table);

}  // namespace aqtrak
