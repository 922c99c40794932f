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

// wanted, made no larger than the free area of the window's screen less the
// window's frame.
QSize Size_On_Screen(const QWidget& window, QSize wanted);

// A shown window whose text grew (a note appeared under a box) grows to the
// height its layout asks for at its width. A window keeps the height it
// opened with, and a wrapped text squeezed into it shows only its first
// lines.
void Grow_To_Show_Texts(QWidget& window);

}  // namespace platform
