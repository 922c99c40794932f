#pragma once
// The "Temporal Data" dialog `Transient_data` and its "Copy Data" dialog
// `CopyTransientData`.
#include <QDialog>
#include <functional>

#include "aquon32/flow_dialogs/forms/flow_form.h"

class QTableWidget;

namespace aq::forms {

class CopyTransientData : public FlowForm {
  Q_OBJECT

 public:
  explicit CopyTransientData(QWidget* parent = nullptr);

 protected:
  void ok() override;
};

class Transient_data : public QDialog {
  Q_OBJECT

 public:
  // Load: the marks of the edited data type, one row per stress period, the
  // row of CurrentPeriod current.
  explicit Transient_data(QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  // The period of the current row.
  int current_period() const;
  // A change of the Use mark of a row, by the space bar or a click (key 0),
  // or by another key.
  void change_use(int row, int key);
  // Shows the copy dialog modally; tests replace it.
  std::function<void()> show_copy_dialog;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void fill_table();
  // Cancel, by its button or Esc: the choice 3, the period maps not written.
  void cancel();
  QTableWidget* table_ = nullptr;
  bool centred_ = false;
};

// The symbols of the Data and Use columns.
QString Period_Data_Symbol(std::int16_t has_data);
QString Period_Use_Symbol(std::int16_t use);

}  // namespace aq::forms
