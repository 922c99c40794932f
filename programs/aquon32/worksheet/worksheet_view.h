#pragma once
// The worksheet's view: which coordinates it shows and how they map on
// pixels. One instance for the main window.
#include "aquon32/worksheet/grid_frame.h"

namespace aq {

struct WorksheetView {
  DisplayMode mode = DisplayMode::Local;  // DisplayMode
  // WorldWindow: (X1, Y1) is the corner shown at the top left; in the
  // RealWorld view Y1 is the larger Y.
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  float WorldWidth = 0, WorldHeight = 0;
  ClipWindow DrawWindow;  // WorldWindow with its corners in ascending order
  float PixelSize = 1;    // world units per worksheet pixel
};

}  // namespace aq
