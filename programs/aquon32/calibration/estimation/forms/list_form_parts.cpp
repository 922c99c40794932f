/*
 * Builds the button row, message boxes and file dialogs that a list dialog needs, with the user's
 * answers going back to the caller. Button clicks arrive as an index through one callback, and
 * messages and file choices go through platform::ui().
 */
#include "aquon32/calibration/estimation/forms/list_form_parts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/program_identity.h"

namespace aq::forms {

QPushButton* Add_List_Buttons(QWidget* dialog, QBoxLayout* layout, std::function<void(int)> clicked) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  QPushButton* ok = nullptr;
  // The table's order is the order on screen, while the number is what the callback receives and
  // what ends the object name. Captions can be moved without changing the meaning of an index.
  const std::pair<int, const char*> buttons[] = {{4, "Load..."}, {3, "Save..."}, {0, "OK"}, {1, "Cancel"}, {2, "Help"}};
  for (const auto& [index, caption] : buttons) {
    auto* b = new QPushButton(caption, dialog);
    b->setObjectName(QString("Command1_%1").arg(index));
    row->addWidget(b);
    // Each connection holds its own copy of the callback, so the caller's function object may go
    // away. With the dialog as context, the connection ends when the dialog is destroyed.
    QObject::connect(b, &QPushButton::clicked, dialog, [clicked, i = index] { clicked(i); });
    if (index == 0) {
      ok = b;
      b->setDefault(true);
    }
  }
  layout->addLayout(row);
  return ok;
}

void Show_List_Message(const std::string& text, platform::Icon icon) {
  platform::Message m;
  m.text = text;
  m.title = kProgramTitle;
  m.icon = icon;
  platform::ui().message_box(m);
}

bool Show_Cell_Verdict(bool taken, const std::string& error, const std::string& information) {
  // A refusal without a text still beeps, and any information that came with it is not shown.
  if (!taken) {
    platform::ui().beep();
    if (!error.empty()) Show_List_Message(error, platform::Icon::Critical);
    return false;
  }
  if (!information.empty()) Show_List_Message(information, platform::Icon::Information);
  return true;
}

std::optional<platform::FileChoice> Choose_List_File(bool save, const std::string& what, const std::string& ext) {
  platform::FileDialogRequest r;
  // With "PEST Parameter list" and "pes" this gives "PEST Parameter list (*.pes)|*.pes".
  r.filter = what + " (*." + ext + ")|*." + ext;
  r.title = what;
  r.defaultExt = ext;
  r.overwritePrompt = save;
  r.folder = CurrentModel.ModelFolder;  // the lists belong to the model
  // Only a save can replace a file, so only a save gets the overwrite prompt and this guard, which
  // is built from the model's ini path.
  if (save) r.refuse = Model_File_Guard(CurrentModel.ModelIniPath, r.title);
  return save ? platform::ui().save_file_dialog(r) : platform::ui().open_file_dialog(r);
}

}  // namespace aq::forms
