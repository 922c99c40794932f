#pragma once
// `Curve_Form`: the time-series graph of one quantity at the observation
// boreholes, with the borehole list (plot flag and colour), the axis limits,
// the graph style and the buttons to the value tables and the scatter
// diagram. `Select_Active_Species` picks the MT3DMS species first.
#include <QDialog>
#include <QImage>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/results/curve_results.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace aq::forms {

// The windows of the calibration subsystem that the graph opens ("Data >>"
// and "Scatter Diagram >>"); their buttons stay disabled until set.
struct CurveWindows {
  std::function<void(QWidget*)> value_tables;
  std::function<void(QWidget*)> scatter;
};
extern CurveWindows CurveFormWindows;

struct CurveContext {
  CurveState* state = nullptr;
  ModelSettings* settings = nullptr;  // [Curve] flags and the no-value options
  BoreholeTable* boreholes = nullptr;
  std::filesystem::path borehole_file;  // written by Close
  std::filesystem::path ini_path;       // the model file, [Curve] written by Close
  // The no-value markers of the results read (the dry-cell head of the run
  // that wrote them); without them the model's own.
  std::optional<OptionsSettings> markers;
};

class Curve_Form : public QDialog {
  Q_OBJECT

 public:
  explicit Curve_Form(CurveContext context, QWidget* parent = nullptr);

  const QImage& plot() const { return image_; }
  QTableWidget* boreholes() const { return grid_; }

  void redraw();
  void recompute_limits();
  void show_limits();
  void close_form();  // "Close"
  void save_plot();   // "Save Plot As..."
  void click_borehole(int row, int column);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fill_row(int row);
  void read_flags(int index);
  void limit_edited(int index, const QString& text);
  void graph_style(int index);
  void plot_flag_changed();

  const OptionsSettings& markers() const { return c_.markers ? *c_.markers : c_.settings->OPTIONS; }

  CurveContext c_;
  QImage image_;
  QLabel* pic1_ = nullptr;
  QTableWidget* grid_ = nullptr;
  QLineEdit* limits_[6] = {};
  QLabel* ticks_label_ = nullptr;
  QCheckBox* options_[5] = {};
  QRadioButton* styles_[2] = {};
  bool loading_ = true;
};

// The window's caption for a quantity.
QString Curve_Caption(std::int16_t quantity);

// The species list; true when a species with a result was chosen (it
// becomes the editor's current species).
class Select_Active_Species : public QDialog {
  Q_OBJECT

 public:
  Select_Active_Species(std::filesystem::path folder, QWidget* parent = nullptr);
  QTableWidget* species() const { return grid_; }
  void ok();

 private:
  QTableWidget* grid_ = nullptr;
  std::vector<int> with_results_;  // the species the last run wrote
  std::string problem_;            // why its files are not read, if they are not
};
bool Run_Select_Active_Species(QWidget* parent, const std::filesystem::path& folder);

}  // namespace aq::forms
