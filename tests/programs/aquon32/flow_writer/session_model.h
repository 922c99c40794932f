#pragma once
// Makes a test model the one the session has open: its settings, layers,
// times and grid in the program's state, named "model.aq5" in its folder.
#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/time_table.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace aq::test {

inline void Open_As_Session_Model(const FlowModel& f) {
  aq::Model = f.model;
  aq::Layers = f.layers;
  aq::Times = f.times;
  aq::Grid = f.grid;
  aq::CurrentModel = aq::Model_Identity(f.dir.path() / "model.aq5");
}

}  // namespace aq::test
