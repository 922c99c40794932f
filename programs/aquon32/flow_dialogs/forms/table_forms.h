#pragma once
// The grid-table dialogs of the flow model: `Layer_Type` ("Layer Options")
// and `Temporal_Discretization` ("Time Parameters"). Each accepted cell is
// written at once into the model's arrays; after a Cancel the entries read
// the side file again, which discards the edits.
#include <filesystem>

#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_dialogs/forms/grid_table.h"
#include "aquon32/flow_dialogs/time_parameters.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace aq::forms {

class Layer_Type : public FlowForm {
  Q_OBJECT

 public:
  Layer_Type(const std::filesystem::path& model_base, QWidget* parent = nullptr);
  GridTable* table() const { return table_; }

 protected:
  void ok() override;

 private:
  std::filesystem::path model_base_;
  GridTable* table_ = nullptr;
};

class Temporal_Discretization : public FlowForm {
  Q_OBJECT

 public:
  Temporal_Discretization(const std::filesystem::path& model_base, QWidget* parent = nullptr);
  GridTable* table() const { return table_; }

 protected:
  void ok() override;

 private:
  void show_totals();
  void unit_chosen(int item);
  void header_clicked(int column);
  void load_table();
  void save_table();

  std::filesystem::path model_base_;
  GridTable* table_ = nullptr;
  QComboBox* unit_ = nullptr;
  QCheckBox* auto_update_ = nullptr;
  QRadioButton* steady_ = nullptr;
  QRadioButton* transient_ = nullptr;
  QLabel* label_ = nullptr;
  ActivePeriods active_;
  bool selecting_ = false;  // the dialog itself selects the unit item
};

// Grid > Layer Type...: true after OK; after Cancel the layer options are
// read again from their file.
bool Run_Layer_Type(QWidget* parent, const std::filesystem::path& model_base);
// Parameters > Time...: true after OK; after Cancel the time file is read
// again (and NPER with it).
bool Run_Temporal_Discretization(QWidget* parent, const std::filesystem::path& model_base);

}  // namespace aq::forms
