#pragma once
// The dialog "Add New Particles" (`Particle_placement`): how many particles
// to lay on each cell face, in a lattice within the cell and on circles
// around its centre, with the retardation factor and colour of the new
// particles.
#include <QDialog>
#include <array>

#include "aqtrak32/tracking/placement.h"

class QLineEdit;
class QPushButton;

namespace aqtrak::forms {

// What the dialog edits; kept between placements.
struct PlacementChoice {
  PlacementTable table{};
  double retardation = 1;
  std::int32_t color = 255;
};

class PlacementDialog : public QDialog {
  Q_OBJECT

 public:
  PlacementDialog(PlacementChoice& choice, QWidget* parent = nullptr);

  // The OK button's work: false (after the refusal) when a box is wrong.
  bool accept_values();
  void pick_color();

 private:
  void show_color();

  PlacementChoice& choice_;
  std::int32_t color_;
  std::array<QLineEdit*, 18> boxes_{};
  QLineEdit* retardation_ = nullptr;
  QPushButton* color_button_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// The whole placement after a frame was drawn on the plan view: nothing
// when no active cell centre lies in the frame; otherwise the dialog, and
// on OK the new particles (all dropped with the limit message when they
// would pass the limit). False when the dialog was cancelled or no cell was
// framed. The particles are back at their starts afterwards.
bool Place_Particles_In_Window(const TrackModel& model, ParticleSet& set, const SelectionBox& box, int layer,
                               PlacementChoice& choice, QWidget* parent = nullptr);

}  // namespace aqtrak::forms
