#pragma once
// `ObservationList` ("Boreholes and Observations"): the model's observation
// boreholes and their observed values in two unbound grids, each table saved
// to and loaded from a text table of its own, and the choice of the
// observed quantity the inverse runs compare.
#include <QDialog>
#include <filesystem>

#include "aquon32/core/borehole_file.h"

class QTableView;
class QRadioButton;

namespace aq::forms {

class SlotGridModel;

class ObservationList : public QDialog {
  Q_OBJECT

 public:
  // borehole_file: the model's <model>.pol, read on opening and written by OK.
  ObservationList(BoreholeTable& table, std::filesystem::path borehole_file, QWidget* parent = nullptr);

  QTableView* grid(int index) const { return index == 0 ? boreholes_ : observations_; }

  void clear_table(int index);  // Clear_Button(index)
  void load_table(int index);   // Load_Button(index)
  void save_table(int index);   // Save_Button(index)
  void ok();                    // Command1(0)

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void redraw(int index);

  BoreholeTable& table_;
  std::filesystem::path borehole_file_;
  QTableView* boreholes_ = nullptr;
  QTableView* observations_ = nullptr;
  SlotGridModel* models_[2] = {nullptr, nullptr};
  QRadioButton* options_[2] = {nullptr, nullptr};
};

// Shows the dialog modally over the open model's borehole file; true when it
// was cancelled (DialogCancelled).
bool Run_ObservationList(QWidget* parent, const std::filesystem::path& borehole_file);

}  // namespace aq::forms
