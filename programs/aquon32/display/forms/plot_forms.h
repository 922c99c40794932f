#pragma once
// Save Plot As and Print Plot: the format and file of a plot, and the page
// preview, size and margins of a printed picture. Controls are named as the
// dialogs name them.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "aquon32/core/program_identity.h"
#include "aquon32/display/print_layout.h"
#include "aquon32/flow_dialogs/forms/flow_form.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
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

// What tells the programs' print dialogs apart: the pictures to choose
// from, the record the layout is kept in, and the buttons.
struct PrintPlotSetup {
  std::vector<QImage> pictures;          // one per choice; a single one needs no list
  std::vector<QString> choices;          // entries of the list `PicOption` (empty: no list)
  int choice = 0;                        // the entry chosen at Load
  bool choice_enabled = true;            // false: the list shows `choice` and is disabled
  PrintSettings* layout = &PrintLayout;  // changed at once, kept for the run
  bool help_button = true;               // "Help" (the default button) after "Printer..."
  std::string printed = "worksheet";     // what a failed page names, and the box's title
  std::string title = kProgramTitle;
  // Where the page goes by default when it is printed to a PDF file and no
  // file is named yet (the model's name with ".pdf").
  std::filesystem::path pdf_file;
  // The check of a PDF file's name (a file of the open model is refused);
  // empty: the main program's open model.
  std::function<bool(const std::filesystem::path&)> refuse_pdf;
};

class PrintPlot : public FlowForm {
 public:
  // picture: the worksheet's persistent image as it is now.
  PrintPlot(const QImage& picture, QPrinter& printer, QWidget* parent = nullptr);
  PrintPlot(PrintPlotSetup setup, QPrinter& printer, QWidget* parent = nullptr);

  QCheckBox* Check1(int i) const { return check1_.at(std::size_t(i)); }
  QLineEdit* Text1(int i) const { return fields_.at(std::size_t(i)); }
  // nullptr for a button the dialog does not have.
  QPushButton* Command1(int i) const { return i < int(command1_.size()) ? command1_.at(std::size_t(i)) : nullptr; }
  QFrame* Paper() const { return paper_; }
  QFrame* Preview() const { return preview_; }
  QLabel* Image1() const { return image1_; }
  QTimer* Timer1() const { return timer1_; }
  QListWidget* PicOption() const { return pic_option_; }
  int PictureChoice() const { return choice_; }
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
  // Another entry of the picture list.
  void picture_chosen(int choice);

 protected:
  void ok() override {}
  bool eventFilter(QObject* watched, QEvent* event) override;
  // After the page was printed, and after Close: what the program keeps of
  // the dialog. Both run before the dialog closes.
  virtual void printed() {}
  virtual void closed() {}

 private:
  void full_page_clicked();
  void centre_clicked();
  void show_values();
  void remember_options();
  const QImage& picture() const;
  double aspect() const;  // picture height / width
  // Printing to a PDF file without a file named: asks for one. False when
  // the user cancelled.
  bool name_pdf_file();
  bool unnamed_pdf() const;

  std::vector<QImage> pictures_;
  PrintSettings& layout_;
  std::string printed_, title_;
  std::filesystem::path pdf_file_;
  std::function<bool(const std::filesystem::path&)> refuse_;
  int choice_ = 0;
  QPrinter& printer_;
  std::array<QCheckBox*, 2> check1_{};
  std::vector<QPushButton*> command1_;
  QFrame* paper_ = nullptr;
  QFrame* preview_ = nullptr;
  QLabel* image1_ = nullptr;
  QTimer* timer1_ = nullptr;
  QListWidget* pic_option_ = nullptr;
  QSize paper_design_;
  double scale_ = 1;  // preview pixels per twip of the page
};

// File > Print Plot over the main window with the program's printer.
void Run_Print_Plot(QWidget* parent, const QImage& picture);

}  // namespace aq::forms
