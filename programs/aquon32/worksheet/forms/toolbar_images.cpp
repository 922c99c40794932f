#include "aquon32/worksheet/forms/toolbar_images.h"

#include <QPainter>
#include <QPainterPath>

namespace aq {

namespace {

void Grid_Lines(QPainter& p, int from, int to, int step) {
  for (int v = from; v <= to; v += step) {
    p.drawLine(from, v, to, v);
    p.drawLine(v, from, v, to);
  }
}

void Arrow(QPainter& p, QPointF a, QPointF b) {
  p.drawLine(a, b);
  const QPointF d = (b - a) / std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
  const QPointF n(-d.y(), d.x());
  p.drawLine(b, b - d * 4 + n * 3);
  p.drawLine(b, b - d * 4 - n * 3);
}

}  // namespace

QImage Toolbar_Image(int index) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPen ink(QColor(30, 30, 30), 1.2);
  const QPen blue(QColor(30, 90, 200), 1.6);
  p.setPen(ink);
  switch (index) {
    case 1:  // open model: a folder
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(QRectF(1.5, 5.5, 13, 8));
      p.drawRect(QRectF(1.5, 3.5, 5, 2));
      break;
    case 2:  // leave editor: a door with an arrow
      p.drawRect(QRectF(2.5, 1.5, 7, 13));
      p.setPen(blue);
      Arrow(p, {7, 8}, {15, 8});
      break;
    case 4:  // set value: a cell with a pencil
      Grid_Lines(p, 1, 13, 6);
      p.setPen(QPen(QColor(200, 60, 40), 2));
      p.drawLine(QPointF(8, 14), QPointF(15, 7));
      break;
    case 5:  // set borehole: a cross in a circle
      p.drawEllipse(QPointF(8, 8), 4, 4);
      p.drawLine(0, 8, 16, 8);
      p.drawLine(8, 0, 8, 16);
      break;
    case 6:  // zoom in: a magnifier with a plus
    case 7:  // full extent: a magnifier with a frame
      p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
      p.setPen(QPen(QColor(30, 30, 30), 2.2));
      p.drawLine(QPointF(10, 10), QPointF(15, 15));
      p.setPen(ink);
      if (index == 6) {
        p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
      } else {
        p.drawRect(QRectF(4, 4, 5, 5));
      }
      break;
    case 9:  // cell by cell: one filled cell
      Grid_Lines(p, 1, 15, 7);
      p.fillRect(QRectF(8.5, 1.5, 6, 6), QColor(30, 90, 200));
      break;
    case 10: {  // zones: a polygon
      QPainterPath zone;
      zone.moveTo(2, 12);
      zone.lineTo(5, 2);
      zone.lineTo(14, 4);
      zone.lineTo(12, 14);
      zone.closeSubpath();
      p.setBrush(QColor(120, 170, 240));
      p.drawPath(zone);
      break;
    }
    case 11:  // rotate grid
      p.setPen(blue);
      p.drawArc(QRectF(2, 2, 12, 12), 30 * 16, 270 * 16);
      Arrow(p, {12, 3}, {13.5, 6});
      break;
    case 12:  // shift grid
      p.setPen(blue);
      Arrow(p, {8, 8}, {15, 8});
      Arrow(p, {8, 8}, {1, 8});
      Arrow(p, {8, 8}, {8, 1});
      Arrow(p, {8, 8}, {8, 15});
      break;
    case 14:  // local coordinates: a plain grid
      Grid_Lines(p, 2, 14, 4);
      break;
    case 15:  // real-world coordinates: a turned grid over a globe line
      p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      p.translate(8, 8);
      p.rotate(30);
      p.drawRect(QRectF(-4, -4, 8, 8));
      break;
    case 17:  // cell copy: two cells
    case 18:  // layer copy: two layers
      p.setBrush(QColor(200, 220, 250));
      if (index == 17) {
        p.drawRect(QRectF(1.5, 1.5, 8, 8));
        p.drawRect(QRectF(6.5, 6.5, 8, 8));
      } else {
        p.drawRect(QRectF(1.5, 3.5, 12, 4));
        p.drawRect(QRectF(2.5, 9.5, 12, 4));
      }
      break;
    default:
      break;
  }
  return image;
}

}  // namespace aq
