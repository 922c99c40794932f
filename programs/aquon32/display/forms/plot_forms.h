#pragma once
// Save Plot As and Print Plot: the format and file of a plot, and the page
// preview, size and margins of a printed worksheet. Controls are named as
// the dialogs name them.
#include <array>
#include <functional>

#include <QImage>

#include "aquon32/display/print_layout.h"
#include "aquon32/flow_dialogs/forms/flow_form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPrinter;
class QTimer;
class QToolButton;

namespace aq::forms {

class Save_Worksheet_Plot final : public FlowForm {
 public:
  explicit Save_Worksheet_Plot(QWidget* parent = nullptr);
  QComboBox* save_format() const { return format_; }
  QLineEdit* Save_file() const { return fields_.at(0); }
  QToolButton* SavePlotAs() const { return browse_; }
  QPushButton* SavePlotButton(int i) const;
  void browse();

 protected:
  void ok() override;

 private:
  void format_picked(int entry);
  QComboBox* format_ = nullptr;
  QToolButton* browse_ = nullptr;
};

// Shows the dialog over the main window; true when cancelled.
bool Run_Save_Plot_Dialog(QWidget* parent);

class PrintPlot final : public FlowForm {
 public:
  // picture: the worksheet's persistent image as it is now.
  PrintPlot(const QImage& picture, QPrinter& printer, QWidget* parent = nullptr);

  QCheckBox* Check1(int i) const { return check1_.at(std::size_t(i)); }
  QLineEdit* Text1(int i) const { return fields_.at(std::size_t(i)); }
  QPushButton* Command1(int i) const { return command1_.at(std::size_t(i)); }
  QFrame* Paper() const { return paper_; }
  QFrame* Preview() const { return preview_; }
  QLabel* Image1() const { return image1_; }
  QTimer* Timer1() const { return timer1_; }
  PageGeometry page() const;

  void UseFullPage();
  void CenterOnpage();
  void SetupPreview();
  // False (after the message) when the page could not be printed.
  bool Print_Picture();
  void print();
  void close_dialog();
  void printer_setup();
  // The typed number taken over (KeyUp) and the preview laid out again
  // (LostFocus or the timer).
  void typed(int box);
  void settle();

 protected:
  void ok() override {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void full_page_clicked();
  void centre_clicked();
  void show_values();
  void remember_options();
  double aspect() const;  // worksheet height / width

  QImage picture_;
  QPrinter& printer_;
  std::array<QCheckBox*, 2> check1_{};
  std::array<QPushButton*, 4> command1_{};
  QFrame* paper_ = nullptr;
  QFrame* preview_ = nullptr;
  QLabel* image1_ = nullptr;
  QTimer* timer1_ = nullptr;
  QSize paper_design_;
  double scale_ = 1;  // preview pixels per twip of the page
};

// File > Print Plot over the main window with the program's printer.
void Run_Print_Plot(QWidget* parent, const QImage& picture);

}  // namespace aq::forms
