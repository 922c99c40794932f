#pragma once
// Placing a window by its frame: centring it on the window it belongs to,
// or putting it where it was, with its title bar on the screen.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// Where a window of size window goes to sit in the middle of parent: half
// the difference of the sizes from the parent's corner (truncated toward
// zero; negative when the window is the larger).
QPoint centered_position(const QRect& parent, const QSize& window);

// Whether a parent window with this frame and inside lies on the area; one
// whose inside fills the area counts, though its frame reaches past it.
bool Parent_On_Area(const QRect& frame, const QRect& inside, const QRect& area);

// The frame that the window manager puts around a window, as margins around
// its inside: the window's own once it is framed; before that those of
// another framed window of the program (one window manager frames its
// windows alike), and none where no window is framed.
QMargins Frame_Margins(const QWidget* window);

// Moves window to the middle of its parent window, or of its screen when it
// has none, and repaints it. A window of its own is placed by its frame: it
// is made smaller where its frame is larger than the free area of its
// screen, and its frame kept on that area when its parent lies on it; any
// other keeps its size. A window that the window manager has not framed yet
// is placed with the frame it will likely get, and once more with its own
// as soon as it has it.
void Center_Window(QWidget* window);

// Puts a window of its own so that its frame takes the rectangle: its
// inside is the rectangle less the frame. A window not framed yet is placed
// again, with its own frame, as soon as the window manager has framed it.
void Place_Frame(QWidget* window, const QRect& frame);

// The frame of a window in its normal state: where it is, or where it goes
// back to from maximised or minimised.
QRect Normal_Frame(const QWidget& window);

}  // namespace platform
