#pragma once
// The small modal windows of the main program: the splash window shown at
// start-up, the About box, Model Information, Cell Information and the
// one-value box. The information windows (About, Model Information, Cell
// Information) open centred on the main window.
#include <array>
#include <vector>

#include <QDialog>

#include "aquon32/core/information.h"
#include "platform_widgets/centred_dialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace aq {

// The splash window: a borderless window holding the picture box `intro`.
class logo : public QWidget {
 public:
  logo();
  QLabel* intro() const { return intro_; }

 private:
  QLabel* intro_;
};

class About_AQUON : public platform::CentredDialog {
 public:
  explicit About_AQUON(QWidget* parent = nullptr);
};

// Shows the open model's summary; OK stores a changed simulation title.
class Model_information : public platform::CentredDialog {
 public:
  explicit Model_information(QWidget* parent = nullptr);
  QPlainTextEdit* Text1() const { return text1_; }
  QLabel* Text2() const { return text2_; }
  QPushButton* Command1(int i) const { return command1_.at(i); }

 private:
  void ok();
  QPlainTextEdit* text1_;
  QLabel* text2_;
  std::array<QPushButton*, 2> command1_{};
};

// The values of the main aquifer parameters at one cell.
class cell_info : public platform::CentredDialog {
 public:
  cell_info(const FileContext& context, const CellInfoCell& cell, QWidget* parent = nullptr);
  QLabel* Label1(int i) const { return label1_.at(i); }
  QLineEdit* Text1(int i) const { return text1_.at(i); }
  QLabel* Label2() const { return label2_; }
  // Fills box with the cell's value of code.
  void setText(int box, int code);

 private:
  FileContext context_;
  CellInfoCell cell_;
  QLabel* label2_;
  std::array<QLabel*, 12> label1_{};
  std::array<QLineEdit*, 12> text1_{};
};

// Asks for one number of at least 0 (or what `check` accepts); the result
// goes to OneValueState.
class OneValue : public QDialog {
 public:
  using CheckFunction = OneValueCheck (*)(const std::string& text);
  explicit OneValue(QWidget* parent = nullptr, CheckFunction check = Check_One_Value);
  QLabel* Label1() const { return label1_; }
  QLineEdit* Text1() const { return text1_; }
  QPushButton* Command1(int i) const { return command1_.at(i); }
  // Cancel, Esc and the window's close button: cancelled.
  void reject() override;

 private:
  void ok();
  CheckFunction check_;
  QLabel* label1_;
  QLineEdit* text1_;
  std::array<QPushButton*, 2> command1_{};
};

}  // namespace aq
