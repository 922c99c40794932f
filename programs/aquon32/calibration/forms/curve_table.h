#pragma once
// `Curve_table` ("Value Tables"): the observed values and the calculated
// values of the graph side by side; Save As writes the calculated values in
// the observation table layout or as a plain list.
#include <QDialog>

#include "aquon32/core/borehole_file.h"
#include "aquon32/results/curve_results.h"

class QTableView;

namespace aq::forms {

class Curve_table : public QDialog {
  Q_OBJECT

 public:
  Curve_table(const CurveState& state, const BoreholeTable& table, QWidget* parent = nullptr);
  QTableView* observed() const { return observed_; }
  QTableView* calculated() const { return calculated_; }
  void save_as();  // Curves_Button(2)

 private:
  const CurveState& state_;
  const BoreholeTable& table_;
  QTableView* observed_ = nullptr;
  QTableView* calculated_ = nullptr;
};

}  // namespace aq::forms
