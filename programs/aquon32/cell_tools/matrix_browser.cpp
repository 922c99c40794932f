/*
 * Keeps a working copy of a layer's value sets that can be changed without touching the layer, and
 * redraws the worksheet once the browser has closed. Opening fills the copy, storing writes it
 * back and reducing empties it, so leaving out the store discards the changes. On the worksheet
 * the cell cursor is hidden first and shown again only after the layer and the zones are redrawn.
 */
#include "aquon32/cell_tools/matrix_browser.h"

#include <algorithm>

#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/zone_digitizing.h"

namespace aq {

MatrixBrowserState MatrixBrowser;

void Open_Matrix_Buffer(MatrixBrowserState& b, const LayerValueSets& values) { b.MatrixBuffer = values; }

void Store_Matrix_Buffer(const MatrixBrowserState& b, LayerValueSets& values) {
  const LayerValueSets& m = b.MatrixBuffer;
  // Cut to the smaller size on each axis, so a buffer that differs from the layer writes only the
  // cells both have.
  const int sets = std::min(m.sets, values.sets), nrow = std::min(m.nrow, values.nrow),
            ncol = std::min(m.ncol, values.ncol);
  for (int k = 1; k <= sets; ++k)
    for (int r = 1; r <= nrow; ++r)
      for (int c = 1; c <= ncol; ++c) values(k, r, c) = m(k, r, c);
}

void Reduce_Matrix_Buffer(MatrixBrowserState& b) { b.MatrixBuffer = LayerValueSets{}; }

bool Matrix_Changes_Drawing(int code) {
  switch (code) {
    case 5: case 11: case 12: case 14: case 17: case 21: case 25: case 70: return true;
    default: return false;
  }
}

void Before_Matrix_Browser(WorksheetScene& s) {
  if (s.edit.EditorMode != kZonalInput && s.sheet.CursorShown) Hide_Cell_Cursor(s);
}

void Repaint_Changed_Layer(WorksheetScene& s) {
  s.window.draw_contours();
  Draw_Model_Grid(s, s.edit.CurrentLayer, true, true);
  s.window.draw_dxf_maps();
}

void After_Matrix_Browser(WorksheetScene& s, const MatrixBrowserState& b, ZoneTable& zones) {
  EditSession& e = s.edit;
  if (b.MatrixChanged == -1 && Matrix_Changes_Drawing(e.CurrentDataType)) {
    // IBOUND is drawn from its own copy, which must take value set 1 before the repaint or the old
    // cells would be drawn again.
    if (e.CurrentDataType == 5 && s.fits(s.boundaries.LayerIbound))
      for (int r = 1; r <= e.LayerValues.nrow; ++r)
        for (int c = 1; c <= e.LayerValues.ncol; ++c)
          s.boundaries.LayerIbound[s.boundaries.index(r, c)] = e.LayerValues(1, r, c);
    Repaint_Changed_Layer(s);
    Move_Cell_Cursor(s, e.CurrentColumn, e.CurrentRow);
  }
  ZoneEditor(s, zones).Draw_All_Zones();
  if (!s.sheet.CursorShown) Show_Cell_Cursor(s);
  s.window.show_cell_values();
  s.window.focus_worksheet();
}

}  // namespace aq
