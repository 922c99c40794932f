#pragma once
// A picture of a top-level window as the screen shows it, frame included,
// for the README's screenshots.
#include <QString>

class QWidget;

namespace platform {

// Grabs the window's frame from its screen and saves it (format by the
// file's extension). False when nothing could be grabbed or saved.
bool Save_Window_Picture(const QWidget& window, const QString& path);

}  // namespace platform
