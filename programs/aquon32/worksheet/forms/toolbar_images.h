#pragma once
// The pictures of the main window's toolbar buttons, drawn in code.
#include <QImage>

namespace aq {

// The 16 x 16 picture of toolbar button index (1 to 18).
QImage Toolbar_Image(int index);

}  // namespace aq
