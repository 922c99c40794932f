#pragma once
// The transport package dialogs: `MTADV1_Form` and `MT3DMS_ADV1` (advection),
// `MT3DMS_GCG1` (the GCG solver), `MT3D_OC` with `MinMaxInterval` (output
// control and output times), `MTDSP1_Form` (dispersion layer table) and
// `MTRCT1_Form` (reaction layer table).
#include <filesystem>

#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "aquon32/mt3d/dialogs/transport_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace aq::forms {

// The advection dialog of MT3D (mt3dms false) or MT3DMS.
class AdvectionForm : public FlowForm {
  Q_OBJECT

 public:
  AdvectionForm(bool mt3dms, QWidget* parent = nullptr);
  GridTable* table() const { return table_; }
  // A click on the scheme list.
  void choose_scheme(int entry);

 protected:
  void ok() override;

 private:
  AdvectionSettings& settings() const;
  bool mt3dms_;
  QComboBox* solution_ = nullptr;
  QComboBox* tracking_ = nullptr;
  QComboBox* weighting_ = nullptr;
  QLabel* algorithm_label_ = nullptr;
  QLabel* weighting_label_ = nullptr;
  GridTable* table_ = nullptr;
};

class MT3DMS_GCG1 : public FlowForm {
  Q_OBJECT

 public:
  explicit MT3DMS_GCG1(QWidget* parent = nullptr);

 protected:
  void ok() override;

 private:
  QComboBox* preconditioner_ = nullptr;
  QCheckBox* tensor_ = nullptr;
};

class MinMaxInterval : public FlowForm {
  Q_OBJECT

 public:
  MinMaxInterval(double total_time, QWidget* parent = nullptr);
  TimeRange range;

 protected:
  void ok() override;
};

class MT3D_OC : public FlowForm {
  Q_OBJECT

 public:
  explicit MT3D_OC(QWidget* parent = nullptr);
  GridTable* table() const { return table_; }
  const OutputTimes& times() const { return times_; }
  // The header of "Output Time...": the times from MinMaxInterval.
  void fill_times();

 protected:
  void ok() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool take_field(int field);
  OutputTimes times_;
  OcChoices choices_;
  std::vector<QCheckBox*> terms_;
  GridTable* table_ = nullptr;
};

class MTDSP1_Form : public FlowForm {
  Q_OBJECT

 public:
  explicit MTDSP1_Form(QWidget* parent = nullptr);
  GridTable* table() const { return table_; }

 protected:
  void ok() override;

 private:
  GridTable* table_ = nullptr;
};

class MTRCT1_Form : public FlowForm {
  Q_OBJECT

 public:
  explicit MTRCT1_Form(QWidget* parent = nullptr);
  GridTable* table() const { return table_; }

 protected:
  void ok() override;

 private:
  void setup();
  QComboBox* sorption_ = nullptr;
  QCheckBox* reaction_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  GridTable* table_ = nullptr;
  ReactionTableSetup setup_;
};

// The menu commands' entries: true when the dialog was left with OK.
bool Run_Advection(QWidget* parent, bool mt3dms);
bool Run_MT3DMS_GCG1(QWidget* parent);
bool Run_MT3D_OC(QWidget* parent);
bool Run_MTDSP1(QWidget* parent);
bool Run_MTRCT1(QWidget* parent);

}  // namespace aq::forms
