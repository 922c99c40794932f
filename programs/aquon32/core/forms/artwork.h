#pragma once
// The program's own pictures, drawn in code: the window icon, the splash
// picture and the About box picture.
#include <QImage>

namespace aq {

// A square picture of a layered grid with a water table, size pixels wide.
QImage Program_Icon(int size = 32);
// The splash picture (512 x 398 pixels).
QImage Splash_Picture();

}  // namespace aq
