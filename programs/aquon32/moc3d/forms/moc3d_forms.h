#pragma once
// The MOC3D package dialogs: `Moc3d_sub` (transport subgrid and the
// concentration outside it), `moc3d_dispersion_reaction`, `Moc3d_cfix`
// (fixed-head zone concentrations), `moc3d_particles` (advection),
// `MOC3D_CG1` (conjugate-gradient solver) and `moc3d_outputcontrol`.
#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabWidget;

namespace aq::forms {

class Moc3d_sub : public FlowForm {
  Q_OBJECT

 public:
  explicit Moc3d_sub(QWidget* parent = nullptr);
  GridTable* table() const { return table_; }

 protected:
  void ok() override;

 private:
  QTabWidget* tabs_ = nullptr;
  GridTable* table_ = nullptr;
};

class moc3d_dispersion_reaction : public FlowForm {
  Q_OBJECT

 public:
  explicit moc3d_dispersion_reaction(QWidget* parent = nullptr);
  GridTable* table() const { return table_; }
  // A click on a column header: the whole column from the one-value box.
  void fill_column(int column);

 protected:
  void ok() override;

 private:
  QCheckBox* simulate_ = nullptr;
  GridTable* table_ = nullptr;
};

class Moc3d_cfix : public FlowForm {
  Q_OBJECT

 public:
  explicit Moc3d_cfix(QWidget* parent = nullptr);
  GridTable* table() const { return table_; }

 protected:
  void ok() override;

 private:
  GridTable* table_ = nullptr;
};

class moc3d_particles : public FlowForm {
  Q_OBJECT

 public:
  explicit moc3d_particles(QWidget* parent = nullptr);
  GridTable* table() const { return table_; }
  // The NPTPND box losing the focus.
  bool leave_nptpnd();

 protected:
  void ok() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int dimensions_ = 2;
  QComboBox* interpolation_ = nullptr;
  GridTable* table_ = nullptr;
  bool checking_ = false;
};

class MOC3D_CG1 : public FlowForm {
  Q_OBJECT

 public:
  explicit MOC3D_CG1(QWidget* parent = nullptr);

 protected:
  void ok() override;

 private:
  QComboBox* direction_ = nullptr;
};

class moc3d_outputcontrol : public FlowForm {
  Q_OBJECT

 public:
  explicit moc3d_outputcontrol(QWidget* parent = nullptr);
  QTabWidget* tabs() const { return tabs_; }

 protected:
  void ok() override;

 private:
  // One tab's controls: the two save boxes (the dispersion tab has one),
  // the frequency choice and its list.
  struct Group {
    QCheckBox* ascii = nullptr;
    QCheckBox* binary = nullptr;
    QRadioButton* listed = nullptr;
    QRadioButton* every = nullptr;
    QComboBox* times = nullptr;
  };
  QTabWidget* tabs_ = nullptr;
  Group groups_[4];  // concentration, velocity, particle locations, dispersion coefficients
};

// The menu commands' entries: true when the dialog was left with OK.
bool Run_Moc3d_sub(QWidget* parent);
bool Run_Moc3d_Dispersion_Reaction(QWidget* parent);
bool Run_Moc3d_cfix(QWidget* parent);
bool Run_Moc3d_Particles(QWidget* parent);
bool Run_MOC3D_CG1(QWidget* parent);
bool Run_Moc3d_Output_Control(QWidget* parent);

}  // namespace aq::forms
