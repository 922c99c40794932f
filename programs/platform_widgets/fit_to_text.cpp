/*
 * Works out sizes from what the widgets ask for now, and cuts window sizes to the screen.
 * Grow_To_Show_Texts takes its new height through Size_On_Screen, so a grown window obeys the same
 * limit.
 */
#include "platform_widgets/fit_to_text.h"

#include "platform_widgets/center_window.h"

#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QWidget>
#include <algorithm>

namespace platform {

QSize Whole_Table_Size(const QTableView& table, int rows) {
  const QHeaderView& top = *table.horizontalHeader();
  const QHeaderView& left = *table.verticalHeader();
  const int all = table.model() ? table.model()->rowCount() : 0;
  // With 4 rows in the model, asking for 10 gives 4; without a model it is 0.
  const int shown = std::clamp(rows, 0, all);
  const int frame = 2 * table.frameWidth();
  // isHidden rather than isVisible: before the table is shown nothing is visible, though its
  // headers will be.
  int width = frame + top.length() + (left.isHidden() ? 0 : left.sizeHint().width());
  if (shown < all) width += table.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &table);
  int height = frame + (top.isHidden() ? 0 : top.sizeHint().height());
  for (int r = 0; r < shown; ++r) height += table.rowHeight(r);
  return {width, height};
}

QSize Size_On_Screen(const QWidget& window, QSize wanted) {
  // The frame, the one the window will likely get until it has its own,
  // takes its part of the screen.
  const QMargins margins = Frame_Margins(&window);
  const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
  // 900 x 1200 on a free area of 1920 x 1040 with a 4 x 34 frame becomes 900 x 1006.
  if (const QScreen* screen = window.screen()) wanted = wanted.boundedTo(screen->availableGeometry().size() - frame);
  return wanted;
}

void Grow_To_Show_Texts(QWidget& window) {
  QLayout* layout = window.layout();
  if (!layout || !window.isVisible()) return;
  // Drops the sizes the layout has cached, which may date from before the text grew.
  layout->invalidate();
  const int width = window.width();
  const int wanted =
      layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
  if (wanted > window.height()) window.resize(width, Size_On_Screen(window, QSize(width, wanted)).height());
}

}  // namespace platform
