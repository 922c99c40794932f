#pragma once
// The pathline program's "Environment Options" (`Environment_options`):
// colour and visibility of the twelve model components, the cross-section
// settings, the velocity vectors and the contour options, on four tabs.
// OK checks the boxes, stores the settings and rewrites the model file;
// Cancel keeps the settings as they were.
#include <QDialog>
#include <array>
#include <functional>

#include "aqtrak32/tracking/track_model.h"
#include "aqtrak32/views/environment.h"
#include "aqtrak32/views/main_state.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace aq::forms {
class GridTable;
}

namespace aqtrak::forms {

// What the level grid's header clicks and "Label Format" open: the contour
// dialogs, each changing the level table only when it is accepted. The
// program's are the real ones; tests put in their own.
struct ContourGridActions {
  std::function<void(QWidget* dialog, int column)> header;
  std::function<void(QWidget* dialog)> label_format;
};
ContourGridActions Program_Contour_Grid_Actions();

class Environment_options : public QDialog {
 public:
  Environment_options(TrackModel& model, MainWindowState& state, QWidget* parent = nullptr,
                      ContourGridActions actions = Program_Contour_Grid_Actions());

  QTabWidget* SSTab1() const { return tabs_; }
  aq::forms::GridTable* TDBGrid1() const { return grid1_; }
  aq::forms::GridTable* TDBGrid2() const { return grid2_; }
  QPushButton* Command1(int i) const { return command1_[std::size_t(i)]; }
  QLineEdit* box(const char* name) const;
  QCheckBox* check(const char* name) const;
  QRadioButton* Option1(int i) const { return option1_[std::size_t(i)]; }
  QPushButton* WaterTableColor() const { return water_table_color_; }
  QPushButton* velocity_vector_color() const { return vector_color_; }
  const ComponentTable& components() const { return components_; }

  // OK: false (after the refusal, nothing stored) when a box is refused.
  bool accept_values();
  // The two colour buttons: 0 the groundwater surface, 1 the vectors.
  void choose_colour(int button);
  // The level grid's header clicked: its dialog, then the grid shown anew.
  void level_header(int column);

 protected:
  void done(int result) override;
  void showEvent(QShowEvent* event) override;

 private:
  void build_appearance(QWidget* page);
  void build_sections(QWidget* page);
  void build_vectors(QWidget* page);
  void build_contours(QWidget* page);
  QPushButton* colour_button(QWidget* frame, const char* name, int button);
  void refresh_levels();
  void save_levels();
  void load_levels();
  void restore_defaults();

  TrackModel& model_;
  MainWindowState& state_;
  ContourGridActions actions_;
  ComponentTable components_;
  std::array<std::int32_t, 2> colours_{};
  bool centred_ = false;
  QTabWidget* tabs_ = nullptr;
  aq::forms::GridTable* grid1_ = nullptr;
  aq::forms::GridTable* grid2_ = nullptr;
  std::array<QPushButton*, 4> command1_{};
  QPushButton* water_table_color_ = nullptr;
  QPushButton* vector_color_ = nullptr;
  std::array<QRadioButton*, 2> option1_{};
  QPushButton* ok_ = nullptr;
};

}  // namespace aqtrak::forms
