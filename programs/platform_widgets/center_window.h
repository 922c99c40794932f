#pragma once
// Centring a window on the window it belongs to.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// Where a window of size window goes to sit in the middle of parent: half
// the difference of the sizes from the parent's corner (truncated toward
// zero; negative when the window is the larger).
QPoint centered_position(const QRect& parent, const QSize& window);

// Moves window to the middle of its parent window, or of its screen when it
// has none, and repaints it. A window of its own is made smaller where it is
// larger than the free area of its screen, and kept on that area when its
// parent lies on it; any other keeps its size.
void Center_Window(QWidget* window);

}  // namespace platform
