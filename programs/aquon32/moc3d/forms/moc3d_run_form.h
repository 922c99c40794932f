#pragma once
// `AboutRunningMoc3d`: the MOC3D run dialog. On the flow run form without
// its version box (a MOC3D run takes MODFLOW-96): the MOC3D program, the
// flow and MOC3D input files of the run with a Generate tick per file, and
// on OK the files written while the progress frame shows which.
#include "aquon32/flow_writer/forms/run_forms.h"

namespace aq::forms {

class AboutRunningMoc3d : public FlowRunForm {
  Q_OBJECT

 public:
  explicit AboutRunningMoc3d(QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }

  void reject() override;

 protected:
  void ok() override;

 private:
  void choose_moc3d();

  QLineEdit* moc3d_path_ = nullptr;
  QCheckBox* regenerate_ = nullptr;
  QCheckBox* check_model_ = nullptr;
  QCheckBox* do_not_start_ = nullptr;
  QCheckBox* no_modpath_ = nullptr;
};

// Shows the dialog modally; true when it closed with OK.
bool Run_AboutRunningMoc3d(QWidget* parent);

}  // namespace aq::forms
