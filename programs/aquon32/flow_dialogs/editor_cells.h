#pragma once
// The cell dialogs' view of the data editor: the program's edit session as a
// CellDialogContext, its LayerValues as the dialogs' LayerCells.
#include "aquon32/core/edit_session.h"
#include "aquon32/flow_dialogs/cell_dialogs.h"

namespace aq {

// LayerValues of an edit session, value set by value set.
class EditorLayerCells : public LayerCells {
 public:
  explicit EditorLayerCells(EditSession& session) : s_(session) {}
  float get(int set, int column, int row) const override {
    return holds(set, column, row) ? s_.LayerValues(set, row, column) : 0.0f;
  }
  void set(int set, int column, int row, float value) override {
    if (holds(set, column, row)) s_.LayerValues(set, row, column) = value;
  }

 private:
  bool holds(int set, int column, int row) const {
    const LayerValueSets& v = s_.LayerValues;
    return set >= 1 && set <= v.sets && row >= 1 && row <= v.nrow && column >= 1 && column <= v.ncol;
  }
  EditSession& s_;
};

// The context of a cell dialog opened in the data editor on the current
// cell, its values in cells (which must outlive the dialog).
inline CellDialogContext Editor_Cell_Dialog_Context(EditSession& session, LayerCells& cells, ZoneTable& zones,
                                                    const GridGeometry* grid) {
  CellDialogContext ctx;
  ctx.EditorMode = session.EditorMode;
  for (int i = session.EditListFirst; i >= 1 && i <= session.EditListLast; ++i)
    ctx.EditList.push_back(session.EditList[std::size_t(i)]);
  ctx.EditPrompt = session.EditPrompt;
  ctx.CurrentColumn = session.CurrentColumn;
  ctx.CurrentRow = session.CurrentRow;
  ctx.NCOL = session.LayerValues.ncol;
  ctx.NROW = session.LayerValues.nrow;
  ctx.LayerValues = &cells;
  ctx.Zones = &zones;
  ctx.Grid = grid;
  return ctx;
}

}  // namespace aq
