#pragma once
// The Appearance grid `TDBGrid1` of the environment options: one row per
// display item with its visibility box, its colour cell and its caption.
// The grid edits the items in place; the dialog stores them on OK. Shared by
// the main program and the pathline program, which list different items.
#include <span>

#include "aquon32/display/display_items.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "platform/ui.h"

namespace aq::forms {

inline GridTable* Display_Item_Grid(std::span<DisplayItem> items, QWidget* parent) {
  GridTable::Source s;
  s.text = [items](int row, int column) {
    return column == 2 ? QString::fromStdString(items[std::size_t(row)].Name) : QString();
  };
  s.checked = [items](int row, int) { return items[std::size_t(row)].Visible == -1; };
  s.toggle = [items](int row, int) {
    auto& v = items[std::size_t(row)].Visible;
    v = v == -1 ? 0 : -1;
  };
  s.colour = [items](int row, int) { return items[std::size_t(row)].Color; };
  s.colour_clicked = [items](int row, int) {
    if (const auto c = platform::ui().colour_dialog(std::nullopt)) items[std::size_t(row)].Color = *c;
  };
  s.commit = [](int, int, const QString&) { return false; };
  auto* grid = new GridTable({{"Visibility", GridTable::CellKind::Box, {}},
                              {"Color", GridTable::CellKind::Colour, {}},
                              {"Component", GridTable::CellKind::Fixed, {}}},
                             s, parent);
  grid->setObjectName("TDBGrid1");
  grid->set_rows(static_cast<int>(items.size()));
  return grid;
}

}  // namespace aq::forms
