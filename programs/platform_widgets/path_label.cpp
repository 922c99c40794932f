/*
 * Cuts long paths in the middle for display while the stored text stays whole. shown_text works
 * out the cut from the label's present width, and painting, elided() and the tooltip all go by its
 * result. Table cells get the same treatment from the view's own eliding plus an event filter for
 * the tooltips.
 */
#include "platform_widgets/path_label.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QToolTip>
#include <algorithm>

namespace platform {

int Widest_For_Path(const QWidget& widget) {
  const QScreen* screen = widget.screen();
  // A free width of 1920 gives 1280; without a screen there is no limit.
  return screen ? screen->availableGeometry().width() * 2 / 3 : QWIDGETSIZE_MAX;
}

QSize PathLabel::sizeHint() const {
  QSize s = QLabel::sizeHint();
  s.setWidth(std::min(s.width(), Widest_For_Path(*this)));
  return s;
}

// A path put in after the window opened cuts more of its middle rather than
// widening the window past the screen.
QSize PathLabel::minimumSizeHint() const {
  QSize s = QLabel::minimumSizeHint();
  s.setWidth(std::min(s.width(), 16 * fontMetrics().averageCharWidth()));
  return s;
}

QString PathLabel::shown_text() const {
  const QString whole = text();
  // indent() is negative while unset and must not add room: width 200, margin 2 and indent -1
  // leave 196.
  const int room = contentsRect().width() - 2 * margin() - std::max(indent(), 0);
  const QFontMetrics metrics = fontMetrics();
  QStringList lines = whole.split('\n');
  bool cut = false;
  for (QString& line : lines) {
    // A line of the model files' texts may end in CR before its LF.
    const bool cr = line.endsWith('\r');
    // The CR is left out of the measuring and put back after a cut.
    const QString bare = cr ? line.chopped(1) : line;
    if (metrics.horizontalAdvance(bare) <= room) continue;
    line = metrics.elidedText(bare, Qt::ElideMiddle, room) + (cr ? "\r" : "");
    cut = true;
  }
  return cut ? lines.join('\n') : whole;
}

void CutLabel::paintEvent(QPaintEvent* event) {
  const QString shown = shown_text();
  // Text that fits is left to QLabel. Cut text is painted here rather than set with setText, which
  // would replace the whole text.
  if (shown == text()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  drawFrame(&painter);
  const QRect inside = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  // The alignment is mirrored for right-to-left layouts.
  style()->drawItemText(&painter, inside, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                        isEnabled(), shown, foregroundRole());
}

bool PathLabel::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    const auto* help = static_cast<QHelpEvent*>(event);
    // Asked at the moment of the tooltip, so it follows the label's current width. A tooltip set
    // on the label itself goes to QLabel instead.
    if (elided()) QToolTip::showText(help->globalPos(), QString(text()).remove('\r'), this);
    else QToolTip::hideText();
    return true;
  }
  return QLabel::event(event);
}

namespace {

// Shows the whole text of a cell that is shown cut.
class CutCellTips : public QObject {
 public:
  // The table owns the filter, so the filter is deleted with it.
  explicit CutCellTips(QTableView& table) : QObject(&table), table_(table) {}

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    // The filter sits on the viewport, so the position is already in the coordinates indexAt
    // expects.
    const QModelIndex index = table_.indexAt(help->pos());
    const QString text = index.data(Qt::DisplayRole).toString();
    const int room = table_.visualRect(index).width() - 2 * table_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
    if (index.isValid() && table_.fontMetrics().horizontalAdvance(text) > room)
      QToolTip::showText(help->globalPos(), text, table_.viewport());
    else
      QToolTip::hideText();
    // The event ends here, so the view shows no tooltip of its own.
    return true;
  }

 private:
  QTableView& table_;
};

}  // namespace

void Show_Paths_In_Cells(QTableView& table) {
  QHeaderView& columns = *table.horizontalHeader();
  // The table needs its model before this call: without columns there is no last one to stretch.
  if (columns.count() > 0) columns.setSectionResizeMode(columns.count() - 1, QHeaderView::Stretch);
  table.setTextElideMode(Qt::ElideMiddle);
  table.setWordWrap(false);
  table.viewport()->installEventFilter(new CutCellTips(table));
}

}  // namespace platform
