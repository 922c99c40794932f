#pragma once
// What the toolbar boxes and the mouse tools of the plan view decide, apart
// from the window: the layer typed or paged in the layer box, the vertical
// position box, the cell under a point, the status read-out, a single
// particle set by a right click, the zoom window's acceptance and the
// projection row and column chosen by Ctrl+click.
#include <array>
#include <optional>
#include <string>

#include "aqtrak32/tracking/particles.h"
#include "aqtrak32/tracking/placement.h"
#include "aqtrak32/views/main_state.h"

namespace aqtrak {

enum class LayerKey { Enter, PageUp, PageDown };

// The layer a key of the layer box gives: empty (the box beeps and keeps
// the focus) when it leaves 1..NLAY. Enter reads the typed number, rounded
// half to even.
std::optional<int> Layer_Box_Key(const std::string& text, LayerKey key, int plan_layer, int nlay);

// The vertical position typed into its box, or empty when it is outside 0..1.
std::optional<float> Vertical_Position_Box(const std::string& text);

// The cell a right click sets a particle in: a point on a grid line belongs
// to the higher-numbered cell; false outside the grid.
bool Cell_For_Particle(const TrackModel& model, float x, float y, int& column, int& row);

// The five read-out fields of the status bar for a plan point: real-world
// X, Y and the elevation of the vertical position; column, row, layer;
// head; horizontal and vertical (downward) velocity ("---" where the cell
// has none).
std::array<std::string, 5> Status_Readout(const TrackModel& model, float x, float y, int layer,
                                          float vertical_position);

enum class SetParticle { Set, Refused, Limit };
// A particle at plan point (x, y) of the layer, as a right click with the
// "set particle" tool sets it; Refused outside the grid or in an inactive
// cell (unless zooming), Limit when the set is full.
SetParticle Set_Single_Particle(const TrackModel& model, ParticleSet& set, float x, float y, int layer,
                                bool zoom_mode);

// A zoom window, its corners ordered, is taken when it is more than 10
// pixels each way and less than 100 times smaller than the grid.
bool Accept_Zoom_Window(SelectionBox& box, float view_scale, float grid_width, float grid_height);

// Ctrl+click: the cell becomes the projection column and row and the model
// file keeps them. False when it already was the projection.
bool Choose_Projection(TrackModel& model, int column, int row);

}  // namespace aqtrak
