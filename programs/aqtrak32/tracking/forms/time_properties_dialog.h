#pragma once
// The dialog "Particle Tracking (Time) Properties" (`pathlines`): the flow
// time step, the tracking step and its unit, time marks, simulation mode,
// stop conditions, layer colours and the recharge and ET faces.
#include <QDialog>
#include <array>
#include <functional>

#include "aqtrak32/tracking/time_properties.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace aqtrak::forms {

class TimePropertiesDialog : public QDialog {
  Q_OBJECT

 public:
  // choose_ramp_colours: the colour-spectrum dialog that the layer table's
  // header opens; true when it set COLOR.MinContour and COLOR.MaxContour,
  // which are then spread over the layers.
  TimePropertiesDialog(TrackModel& model, QWidget* parent = nullptr,
                       std::function<bool(QWidget* dialog)> choose_ramp_colours = {});

  // The OK button's work: false (after the refusal) when a box is wrong.
  bool accept_values();

 private:
  void load();
  void unit_changed(int index);
  void mode_changed();
  void refresh_layer_table();
  void pick_layer_color(int row, int column);
  void pick_color_ramp();
  TimeProperties properties() const;

  TrackModel& model_;
  std::function<bool(QWidget*)> choose_ramp_colours_;
  std::int16_t current_unit_ = 0;
  QTabWidget* tabs_ = nullptr;
  QLineEdit *stress_period_ = nullptr, *time_step_ = nullptr, *step_length_ = nullptr, *maximum_steps_ = nullptr,
            *mark_interval_ = nullptr, *arrow_size_ = nullptr, *v_size_ = nullptr;
  QComboBox* time_unit_ = nullptr;
  QCheckBox *draw_mark_ = nullptr, *v_draw_mark_ = nullptr, *use_layer_colors_ = nullptr;
  std::array<QRadioButton*, 2> mode_{};
  std::array<QCheckBox*, 2> stop_{};
  std::array<QRadioButton*, 4> recharge_{};
  std::array<QRadioButton*, 2> et_{};
  QGroupBox *recharge_frame_ = nullptr, *et_frame_ = nullptr;
  QTableWidget* layer_table_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace aqtrak::forms
