/*
 * Gathers the cursor cell, the selected zone, the cell size and the refinement steps into one
 * state record, has Cell_Value_Display turn it into the display, and passes that to the installed
 * applier.
 */
#include "aquon32/worksheet/status_display.h"

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/worksheet/worksheet_state.h"

namespace aq {

namespace {

StatusApplier& Applier() {
  static StatusApplier applier;
  return applier;
}

// Gives the fallback for an index outside the vector, so a cursor off the grid reads no element.
template <class T>
T At(const std::vector<T>& v, int index, T fallback) {
  return index >= 0 && index < static_cast<int>(v.size()) ? v[std::size_t(index)] : fallback;
}

}  // namespace

void Set_Status_Applier(StatusApplier applier) { Applier() = std::move(applier); }

CellValueDisplay Show_Cell_Values() {
  CellValueState s;
  s.EditorMode = Editor.EditorMode;
  s.CellDialogKind = Editor.CellDialogKind;
  s.EditSetCount = Editor.EditSetCount;
  s.CursorShown = Sheet.CursorShown != 0;
  s.layer = &Editor.LayerValues;
  s.CurrentRow = Editor.CurrentRow;
  s.CurrentColumn = Editor.CurrentColumn;
  const int zone = CurrentZones.SelectedZone;
  // Zones are counted from 1; any other number leaves the state without a zone of its own.
  if (zone >= 1 && zone <= CurrentZones.ZoneCount) s.selectedZone = &CurrentZones.Zones[std::size_t(zone)];
  // The title field shows the hint behind the title, as the editor put it there.
  s.EditTitle = Editor.EditHint.empty() ? Editor.EditTitle : Editor.EditTitle + "; " + Editor.EditHint;
  s.delr = At(Grid.DELR, s.CurrentColumn, 0.0f);
  s.delc = At(Grid.DELC, s.CurrentRow, 0.0f);
  const MenuState& m = Model.Record.MenuState;
  s.meshSpecified = Is_On(m, cells::MeshColumns) || Is_On(m, cells::MeshRows);
  // The type is named because the fallback 1 is an int and would conflict with the vector's
  // element type.
  s.columnSteps = At<std::int16_t>(RefinementSteps.Columns, s.CurrentColumn, 1);
  s.rowSteps = At<std::int16_t>(RefinementSteps.Rows, s.CurrentRow, 1);
  // Cells outside the layer's values (a session without them) show none.
  if (s.CurrentRow < 1 || s.CurrentRow > Editor.LayerValues.nrow || s.CurrentColumn < 1 ||
      s.CurrentColumn > Editor.LayerValues.ncol || s.EditSetCount > Editor.LayerValues.sets)
    s.layer = nullptr;
  const CellValueDisplay display = Cell_Value_Display(s);
  // Calling an empty std::function throws, so the display is only returned while no applier is
  // installed.
  if (Applier()) Applier()(display);
  return display;
}

}  // namespace aq
