#pragma once
// The transport cell dialogs of the data editor: `MTRCT2_CBC` (kind 12),
// `MT3DMS_RCT1_CBC` (kind 15) and `TVSC_CBC` (kind 13), members of the cell
// dialog family.
#include "aquon32/flow_dialogs/forms/cell_forms.h"
#include "aquon32/mt3d/dialogs/reaction_dialogs.h"

class QCheckBox;
class QComboBox;

namespace aq::forms {

// The chemical reaction dialogs: the value sets and the model-wide options
// (sorption type, reaction, and for MT3DMS the initial sorbed or immobile
// concentrations) that enable them.
class ReactionCellDialog : public CellValueDialog {
  Q_OBJECT

 public:
  ReactionOptions options() const;

 protected:
  ReactionCellDialog(ReactionDialog which, const QString& caption, long help_context, CellDialogContext ctx,
                     QWidget* parent);
  void ok() override;
  void transfer(int box) override;
  // Enables the value sets and sets their captions for the options shown.
  void option_setup();
  std::vector<std::string> texts() const;
  static ReactionStores stores();

  ReactionDialog which_;
  QComboBox* sorption_ = nullptr;
  QCheckBox* reaction_ = nullptr;
  QCheckBox* igetsc_ = nullptr;
};

class MTRCT2_CBC : public ReactionCellDialog {
  Q_OBJECT

 public:
  MTRCT2_CBC(CellDialogContext ctx, QWidget* parent = nullptr);
};

class MT3DMS_RCT1_CBC : public ReactionCellDialog {
  Q_OBJECT

 public:
  MT3DMS_RCT1_CBC(CellDialogContext ctx, QWidget* parent = nullptr);
};

class TVSC_CBC : public CellValueDialog {
  Q_OBJECT

 public:
  TVSC_CBC(CellDialogContext ctx, QWidget* parent = nullptr);

 protected:
  void ok() override;
};

}  // namespace aq::forms
