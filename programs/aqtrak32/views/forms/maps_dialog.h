#pragma once
// The dialog "Maps Options" (`maps`) of the pathline program: file, shift,
// factor, colour and display flag of the eight map slots (five DXF maps,
// three line maps); OK stores them in the model file.
#include <QDialog>
#include <array>

#include "aqtrak32/tracking/track_model.h"
#include "platform/ui.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace aqtrak::forms {

class MapsOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  MapsOptionsDialog(TrackModel& model, QWidget* parent = nullptr);

  // OK's work: false (after the refusal, nothing stored) when a shown row
  // names no existing file. A model file that cannot be written is reported.
  bool accept_values();

  // The right mouse button on row i's file box: the file chooser.
  void choose_file(int i);
  void choose_colour(int i);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TrackModel& model_;
  std::array<QPushButton*, 8> colour_buttons_{};
  std::array<QCheckBox*, 8> checks_{};
  std::array<QLineEdit*, 8> files_{}, shift_x_{}, shift_y_{}, factor_{};
  std::array<platform::Colour, 8> colours_{};
  QPushButton* ok_ = nullptr;
};

}  // namespace aqtrak::forms
