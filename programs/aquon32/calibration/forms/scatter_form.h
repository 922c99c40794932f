#pragma once
// `Scatter` ("Scatter Diagram"): calculated against observed values at the
// observation boreholes, for all output times or one, with the variance,
// editable title, axis captions and range, and a bitmap of the figure.
#include <QDialog>
#include <QImage>
#include <filesystem>
#include <vector>

#include "aquon32/core/borehole_file.h"
#include "aquon32/core/time_table.h"
#include "aquon32/results/curve_results.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace aq::forms {

struct ScatterContext {
  const CurveState* state = nullptr;
  const BoreholeTable* boreholes = nullptr;
  const TimeTable* times = nullptr;
  std::int16_t IPERIOD = 1, ISTEP = 1;
  std::filesystem::path ini_path;  // [LABEL] of the model file
};

class Scatter : public QDialog {
  Q_OBJECT

 public:
  explicit Scatter(ScatterContext context, QWidget* parent = nullptr);

  const QImage& plot() const { return image_; }
  const std::vector<float>& output_times() const { return times_; }
  float axis_min() const { return min_; }
  float axis_max() const { return max_; }

  void draw();                 // with the option that is ticked
  void edit_label(int index);  // Label1(index) clicked
  void edit_title();           // Label2
  void edit_caption(int axis); // Rotext1 (0, vertical) or Rotext2 (1, horizontal)
  void close_form();           // Close
  void save_plot();            // Save Plot As...

 private:

  ScatterContext c_;
  std::vector<float> times_;
  float min_ = 0, max_ = 0;
  QImage image_;
  QWidget* figure_ = nullptr;
  QLabel* pic1_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* captions_[2] = {};
  QLabel* range_[4] = {};
  QLabel* variance_ = nullptr;
  QRadioButton* options_[2] = {};
  QComboBox* combo_ = nullptr;
  QCheckBox* texts_[2] = {};
  bool loading_ = true;
};

}  // namespace aq::forms
