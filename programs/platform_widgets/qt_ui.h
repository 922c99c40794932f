#pragma once
// The programs' Ui: Qt message boxes and dialogs, parented to the main
// window when one is set.
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "platform/ui.h"

class QFileDialog;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace platform {

class QtUi : public Ui {
 public:
  explicit QtUi(QWidget* parent = nullptr) : parent_(parent) {}
  // The window that the boxes and dialogs belong to; nullptr: the active window.
  void set_parent(QWidget* parent) { parent_ = parent; }

  Answer message_box(const Message& message) override;
  void beep(BeepKind kind) override;
  std::optional<FileChoice> open_file_dialog(const FileDialogRequest& request) override;
  std::optional<FileChoice> save_file_dialog(const FileDialogRequest& request) override;
  std::optional<Colour> colour_dialog(std::optional<Colour> initial) override;
  std::optional<PrintChoice> print_dialog(const PrintRequest& request) override;
  std::optional<int> choice_box(const ChoiceRequest& request) override;

 private:
  QWidget* parent() const;
  std::optional<FileChoice> file_dialog(const FileDialogRequest& request, bool saving);
  QPointer<QWidget> parent_;
};

// The program's printer, set up by the print dialog and used for printing;
// a PDF file where the system has no printer.
QPrinter& program_printer();
// The print dialog's options for the request.
void configure_print_dialog(QPrintDialog& dialog, const PrintRequest& request);

// The parts of the Qt Ui that can be checked without showing anything.
std::unique_ptr<QMessageBox> make_message_box(const Message& message, QWidget* parent);
Answer answer_of(QMessageBox::StandardButton button);
QMessageBox::StandardButton button_of(Answer answer);
// "AQ models (*.aq5)|*.aq5" as Qt name filters ("AQ models (*.aq5) (*.aq5)").
QStringList qt_name_filters(const std::string& filter);
void configure_file_dialog(QFileDialog& dialog, const FileDialogRequest& request, bool saving);
// The index (from 1) of the filter chosen in a configured dialog.
int chosen_filter_index(const QFileDialog& dialog);

}  // namespace platform
