#pragma once
// The matrix browser's state and the main-window side of its command: the
// working copy of the layer that the browser and the matrix loader change,
// and the redraw after the browser closed.
#include <cstdint>
#include <filesystem>
#include <string>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/zones.h"
#include "aquon32/worksheet/worksheet_scene.h"

namespace aq {

struct MatrixBrowserState {
  // The value set (from 1) that the browser shows and the loader fills.
  std::int16_t BrowseSet = 1;
  // -1 after the browser's OK or a completed load; 0 when the browser opens
  // and after Cancel.
  std::int16_t MatrixChanged = 0;
  // The filter last chosen in the loader's file dialog (kAsciiMatrixFile,
  // kSurferGridFile) and the file chosen with it: it names the kind of that
  // file only.
  std::int16_t MatrixFileKind = 0;
  std::filesystem::path MatrixFileChosen;
  // The browser's working copy of LayerValues while it is open; empty
  // otherwise.
  LayerValueSets MatrixBuffer;
};

// The program's browser state (one per program).
extern MatrixBrowserState MatrixBrowser;

// Copies LayerValues into the buffer (the browser opens).
void Open_Matrix_Buffer(MatrixBrowserState& b, const LayerValueSets& values);
// Copies every value set of the buffer into LayerValues (OK).
void Store_Matrix_Buffer(const MatrixBrowserState& b, LayerValueSets& values);
// Frees the buffer (every way out of the browser).
void Reduce_Matrix_Buffer(MatrixBrowserState& b);

// The data whose drawing on the worksheet shows their values: IBOUND,
// wells, drains, rivers, evapotranspiration, general-head boundaries,
// streams and horizontal-flow barriers.
bool Matrix_Changes_Drawing(int code);

// The main window's command around the browser: before(s) hides the cell
// cursor; after(s) redraws what the browser's OK changed (the IBOUND drawing
// copy first), then the zones, the cursor and the status-bar values.
void Before_Matrix_Browser(WorksheetScene& s);
void After_Matrix_Browser(WorksheetScene& s, const MatrixBrowserState& b, ZoneTable& zones);

// Contours, the model grid with its shading reset and the vector maps: the
// repaint after a tool changed the values of the whole layer.
void Repaint_Changed_Layer(WorksheetScene& s);

}  // namespace aq
