#pragma once
// The OK (default) and Cancel buttons at the foot of the tracking dialogs,
// and the colour buttons that show the colour they stand for.
#include <cstdint>
#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace aqtrak::forms {

// Adds the row to layout: OK runs accept_values and closes the dialog when
// it returns true; Cancel closes it. Returns the OK button.
QPushButton* Add_Ok_Cancel(QDialog* dialog, QBoxLayout* layout, std::function<bool()> accept_values);

// Paints the button in colour (red + 256 green + 65536 blue).
void Show_Button_Colour(QPushButton* button, std::int32_t colour);

}  // namespace aqtrak::forms
