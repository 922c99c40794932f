#pragma once
// The dialog "Save Plot As" (`data_files_form`): the export format, the
// file, which sections go into a DXF file or bitmap, and whether contours
// are written as polylines.
#include <array>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace aqtrak::forms {

class SavePlotDialog : public QDialog {
 public:
  // sections_visible: the sections are shown (else their boxes stay off).
  SavePlotDialog(bool sections_visible, QWidget* parent = nullptr);

  // The OK button's work: false (after the message) when the file cannot
  // be created; otherwise the export settings are stored.
  bool accept_values();
  // A format picked in the list: the boxes enabled for it, the file box
  // renamed for it.
  void format_picked(int index);
  // The file dialog of a right click on the file box.
  void choose_file();

  QComboBox* format_list() const { return format_; }
  QLineEdit* file_box() const { return file_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void enable_for(const QString& format);

  bool sections_visible_;
  QComboBox* format_ = nullptr;
  QLineEdit* file_ = nullptr;
  std::array<QCheckBox*, 2> sections_{};
  QCheckBox* polyline_ = nullptr;
};

// Shows the dialog; false when it was cancelled.
bool Run_Save_Plot_Dialog(QWidget* parent, bool sections_visible);

}  // namespace aqtrak::forms
