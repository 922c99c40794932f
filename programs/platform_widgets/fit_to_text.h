#pragma once
// Tables and windows sized to their texts in the font in use: the desktop's
// font decides how wide a caption or a cell text is, so no width is a
// constant. (A table's columns fit their captions and cells, lists put
// into cells included, with the table's own resizeColumnsToContents.)
#include <QSize>

class QTableView;
class QWidget;

namespace platform {

// The size that shows every column of the table whole and `rows` rows
// (all rows when it has fewer), with room for a vertical scroll bar when
// there are more rows.
QSize Whole_Table_Size(const QTableView& table, int rows);

// wanted, made no larger than the free area of the window's screen.
QSize Size_On_Screen(const QWidget& window, QSize wanted);

}  // namespace platform
