/*
 * Builds a GridTable whose callbacks read and write the caller's level table by row number. Cell
 * callbacks check the row against the table's current size, and where the column matters they turn
 * its number into a LevelField through the caller's column list. The table is captured by
 * reference, so it must outlive the grid. The row count is set once at the end, so a caller that
 * later changes the number of levels must call set_rows again.
 */
#pragma once
// The contour-level grid `TDBGrid2` of the environment options: one row per
// level of the table, edited in place (the grid keeps no copy). Level cells
// take any number; label heights and spacings must be numbers above 0 and a
// refused one beeps and shows why. Shared by the main program and the
// pathline program, whose grids show different columns.
#include <functional>
#include <string>
#include <vector>

#include "aquon32/core/number_forms.h"
#include "aquon32/display/contour_dialogs.h"
#include "aquon32/display/contour_levels.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "platform/ui.h"

namespace aq::forms {

enum class LevelField { Level, LineColor, FillColor, Labeled, LabelHeight, LabelSpacing };

// The position in the vector is the grid's column number, so its order also decides the number
// that header_clicked has to interpret.
struct LevelGridColumn {
  QString caption;
  LevelField field;
};

inline GridTable* Contour_Level_Grid(aq::ContourLevels& table, std::vector<LevelGridColumn> columns,
                                     std::function<void(int column)> header_clicked, const std::string& title,
                                     QWidget* parent) {
  // Holds its own copy of the column list, so the lookup still works after this function has
  // returned.
  auto field_of = [columns](int column) { return columns[std::size_t(column)].field; };
  auto inside = [&table](int row) { return row >= 0 && std::size_t(row) < table.size(); };
  GridTable::Source s;
  s.text = [&table, field_of, inside](int row, int column) {
    if (!inside(row)) return QString();
    const aq::ContourLevel& r = table[std::size_t(row)];
    switch (field_of(column)) {
      case LevelField::Level: return QString::fromStdString(plain_form(r.Level));
      case LevelField::LabelHeight: return QString::fromStdString(plain_form(r.LabelHeight));
      case LevelField::LabelSpacing: return QString::fromStdString(plain_form(r.LabelSpacing));
      default: return QString();
    }
  };
  s.checked = [&table, inside](int row, int) { return inside(row) && table[std::size_t(row)].Labeled == 1; };
  // Any value other than 1 counts as unticked, so a toggle turns 0 into 1 and 1 into 0.
  s.toggle = [&table, inside](int row, int) {
    if (!inside(row)) return;
    auto& l = table[std::size_t(row)].Labeled;
    l = l == 1 ? 0 : 1;
  };
  // A row outside the table is shown white. Any column other than LineColor reads the fill colour,
  // which is enough because only the two colour fields get Colour cells below.
  s.colour = [&table, field_of, inside](int row, int column) {
    if (!inside(row)) return std::int32_t(0xFFFFFF);
    const aq::ContourLevel& r = table[std::size_t(row)];
    return field_of(column) == LevelField::LineColor ? r.LineColor : r.FillColor;
  };
  s.colour_clicked = [&table, field_of, inside](int row, int column) {
    if (!inside(row)) return;
    const auto c = platform::ui().colour_dialog(std::nullopt);
    if (!c) return;
    aq::ContourLevel& r = table[std::size_t(row)];
    (field_of(column) == LevelField::LineColor ? r.LineColor : r.FillColor) = *c;
  };
  // Returns true only when the value was stored. A Level entry fails without a message if it does
  // not parse or does not convert to single precision, and the old value stays.
  s.commit = [&table, field_of, inside, title](int row, int column, const QString& text) {
    if (!inside(row)) return false;
    aq::ContourLevel& r = table[std::size_t(row)];
    const std::string typed = text.toStdString();
    const LevelField field = field_of(column);
    if (field == LevelField::Level) {
      const auto v = Box_Number(typed);
      const auto f = v ? to_single(*v) : std::nullopt;
      if (!f) return false;
      r.Level = *f;
      return true;
    }
    const aq::SizeEntry e = Label_Size_Entry(typed);
    if (!e.value) {
      platform::ui().beep();
      platform::ui().message_box({e.message, title, platform::Icon::Critical});
      return false;
    }
    (field == LevelField::LabelHeight ? r.LabelHeight : r.LabelSpacing) = *e.value;
    return true;
  };
  s.header_clicked = std::move(header_clicked);
  std::vector<GridTable::Column> shown;
  // Number is the default kind and covers Level, LabelHeight and LabelSpacing.
  for (const LevelGridColumn& c : columns) {
    GridTable::CellKind kind = GridTable::CellKind::Number;
    if (c.field == LevelField::LineColor || c.field == LevelField::FillColor) kind = GridTable::CellKind::Colour;
    if (c.field == LevelField::Labeled) kind = GridTable::CellKind::Box;
    shown.push_back({c.caption, kind, {}});
  }
  auto* grid = new GridTable(std::move(shown), s, parent);
  grid->setObjectName("TDBGrid2");
  grid->set_rows(static_cast<int>(table.size()));
  return grid;
}

}  // namespace aq::forms
