#pragma once
// The OK (default) and Cancel buttons at the foot of the tracking dialogs.
#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace aqtrak::forms {

// Adds the row to layout: OK runs accept_values and closes the dialog when
// it returns true; Cancel closes it. Returns the OK button.
QPushButton* Add_Ok_Cancel(QDialog* dialog, QBoxLayout* layout, std::function<bool()> accept_values);

}  // namespace aqtrak::forms
