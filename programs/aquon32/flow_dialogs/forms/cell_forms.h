#pragma once
// The cell dialog family's forms: `CellValueDialog` builds the value boxes
// `ValueEdit` with their ">>" buttons `Transfer`, the information box
// `Label` with the progress bar `Meter` on it, and OK / Cancel /
// `Help_Button`; `Specify_One_Real` and `Specify_Two_values` are its two
// general members.
#include <QColor>

#include "aquon32/flow_dialogs/cell_dialogs.h"
#include "aquon32/flow_dialogs/forms/flow_form.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace aq::forms {

class CellValueDialog : public FlowForm {
  Q_OBJECT

 public:
  // The caller's information text in `Label` (and its background colour).
  void set_information(const QString& text, const QColor& background = {});
  int value_sets() const { return static_cast<int>(fields_.size()); }

 protected:
  // prompts: the label of each value box; single: the one box is named
  // "ValueEdit" rather than "ValueEdit_0".
  CellValueDialog(const QString& caption, long help_context, CellDialogContext ctx,
                  const std::vector<QString>& prompts, bool single, QWidget* parent);
  // The common Load: boxes from the cell or the zone, ">>" shown in zonal
  // input only.
  void load_values();
  // The ">>" of box i: the member's transfer (drawing copies for kind 1).
  virtual bool transfers_drawing_copies() const { return false; }
  virtual void transfer(int box);

  CellDialogContext ctx_;
  std::vector<QLabel*> prompts_;
  std::vector<QPushButton*> transfers_;
  QLabel* label_ = nullptr;
  QProgressBar* meter_ = nullptr;
};

class Specify_One_Real : public CellValueDialog {
  Q_OBJECT

 public:
  Specify_One_Real(CellDialogContext ctx, QWidget* parent = nullptr);

 protected:
  void ok() override;
  bool transfers_drawing_copies() const override { return true; }
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class Specify_Two_values : public CellValueDialog {
  Q_OBJECT

 public:
  Specify_Two_values(CellDialogContext ctx, QWidget* parent = nullptr);

 protected:
  void ok() override;
};

// The data editor's entries: the dialog for the current cell or the selected
// zone, shown modally with the information text; true when OK stored the
// values (DialogCancelled 0).
bool Run_Specify_One_Real(QWidget* parent, const CellDialogContext& ctx, const QString& information);
bool Run_Specify_Two_values(QWidget* parent, const CellDialogContext& ctx, const QString& information);

}  // namespace aq::forms
