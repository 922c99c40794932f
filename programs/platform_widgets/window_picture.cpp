/*
 * Cuts the window's frame rectangle out of a grab of its whole screen, so anything covering the
 * window is in the picture too.
 */
#include "platform_widgets/window_picture.h"

#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace platform {

bool Save_Window_Picture(const QWidget& window, const QString& path) {
  QScreen* screen = window.screen();
  if (!screen) return false;
  const QRect area = window.frameGeometry();
  const QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  return !picture.isNull() && picture.save(path);
}

}  // namespace platform
