/*
 * Paints one small scene, three stacked slabs under a blue water line, at whatever size a caller
 * needs. Draw_Layered_Grid works in fractions of the box it is given, so the icon and the splash
 * picture share it. Both callers make an image, cover its background first and then paint over it.
 */
#include "aquon32/core/forms/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace aq {

namespace {

// Three grid layers in oblique view, the top one cut by a wavy water table.
void Draw_Layered_Grid(QPainter& p, const QRectF& box) {
  const double w = box.width(), h = box.height();
  const QColor layers[] = {QColor(196, 164, 112), QColor(150, 120, 84), QColor(104, 86, 70)};
  // The deepest layer goes first, so that each higher slab covers the back of the one below it.
  // The tops lie at 0.66, 0.48 and 0.30 of the height, and the lowest corner at 0.66 + 0.24 =
  // 0.90, still inside the box.
  for (int k = 2; k >= 0; --k) {
    const double top = box.top() + h * (0.30 + 0.18 * k);
    QPolygonF slab;
    slab << QPointF(box.left() + w * 0.05, top + h * 0.12) << QPointF(box.left() + w * 0.55, top)
         << QPointF(box.left() + w * 0.95, top + h * 0.10) << QPointF(box.left() + w * 0.45, top + h * 0.24);
    p.setBrush(layers[k]);
    // The floor of one pixel keeps outlines visible in small icons: a width of 32 would give 0.5,
    // the splash's 340 gives about 5.3.
    p.setPen(QPen(QColor(60, 50, 40), std::max(1.0, w / 64)));
    p.drawPolygon(slab);
    if (k == 0) {
      p.setPen(QPen(QColor(80, 70, 60), std::max(1.0, w / 128)));
      for (int i = 1; i < 4; ++i) {
        const double t = i / 4.0;
        p.drawLine(slab[0] + (slab[1] - slab[0]) * t, slab[3] + (slab[2] - slab[3]) * t);
        p.drawLine(slab[0] + (slab[3] - slab[0]) * t, slab[1] + (slab[2] - slab[1]) * t);
      }
    }
  }
  QPainterPath water;
  water.moveTo(box.left() + w * 0.05, box.top() + h * 0.26);
  water.cubicTo(box.left() + w * 0.35, box.top() + h * 0.14, box.left() + w * 0.6, box.top() + h * 0.34,
                box.left() + w * 0.95, box.top() + h * 0.22);
  // Without this the path would be filled with the top slab's colour.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(30, 110, 220), std::max(1.5, w / 24), Qt::SolidLine, Qt::RoundCap));
  p.drawPath(water);
}

}  // namespace

QImage Program_Icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  Draw_Layered_Grid(p, QRectF(0, 0, size, size));
  return image;
}

QImage Splash_Picture() {
  QImage image(512, 398, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 398);
  sky.setColorAt(0, QColor(210, 232, 250));
  sky.setColorAt(1, QColor(250, 250, 244));
  p.fillRect(image.rect(), sky);
  Draw_Layered_Grid(p, QRectF(150, 120, 340, 260));
  p.setPen(QColor(20, 60, 140));
  QFont title("Sans Serif", 36, QFont::Bold);
  p.setFont(title);
  p.drawText(QRectF(24, 24, 470, 64), Qt::AlignLeft | Qt::AlignVCenter, "Aquiverse");
  p.setFont(QFont("Sans Serif", 12));
  p.setPen(QColor(40, 40, 40));
  p.drawText(QRectF(28, 88, 470, 28), Qt::AlignLeft | Qt::AlignVCenter,
             "Groundwater models on a layered grid");
  return image;
}

}  // namespace aq
