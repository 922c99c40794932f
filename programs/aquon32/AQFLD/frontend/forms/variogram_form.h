#pragma once
// The variogram of the kriging engine: its model and four parameters, kept
// in the interpolator's settings when OK is pressed.
#include <QDialog>
#include <vector>

#include "aquon32/AQFLD/frontend/interpolation_input.h"

class QComboBox;
class QLineEdit;

namespace aqfld {

class Variogram_form : public QDialog {
  Q_OBJECT

 public:
  explicit Variogram_form(InterpolationSettings& settings, QWidget* parent = nullptr);

  // The five models, entries 0 to 4 of the model list.
  static const std::vector<const char*>& Model_Names();

 private slots:
  void ok();

 private:
  InterpolationSettings& settings_;
  QComboBox* variogram_model_ = nullptr;
  std::vector<QLineEdit*> parameters_;
};

}  // namespace aqfld
