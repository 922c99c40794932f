#pragma once
// Maps Options: the eight vector map slots and the raster base map with its
// two reference points, picked in a zoomable view of the picture. Controls
// are named as the dialog names them (Dxf_Files_0.., ValueEdit_0.., ...).
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QWidget>

#include "aquon32/flow_dialogs/forms/flow_form.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace platform {
class CursorConfinement;
}

namespace aq::forms {

// The zoomable picture: its picture magnified by a zoom factor and scrolled
// by two offsets (screen pixels of the magnified picture at the left and top
// edges), a drawing scale in picture pixels, and white strokes over the
// picture that the next refresh removes.
class ZoomPicture final : public QWidget {
 public:
  explicit ZoomPicture(QWidget* parent = nullptr);

  // Loads the picture file; false (and empty) when it cannot be read.
  bool load(const QString& path);
  void clear_picture();
  int PicWidth() const { return image_.width(); }
  int PicHeight() const { return image_.height(); }

  double ZoomFactor() const { return zoom_; }
  void set_zoom(double zoom) { zoom_ = zoom; }
  int ImageLeft() const { return left_; }
  int ImageTop() const { return top_; }
  void set_offsets(int left, int top) {
    left_ = left;
    top_ = top;
  }
  void set_scale(double left, double top, double width, double height);
  double ScaleLeft() const { return scale_left_; }
  double ScaleTop() const { return scale_top_; }
  double ScaleWidth() const { return scale_width_; }
  double ScaleHeight() const { return scale_height_; }

  struct Stroke {
    QPointF from, to;
    int width;
  };
  // A stroke in scale coordinates.
  void line(QPointF from, QPointF to, int width);
  const std::vector<Stroke>& strokes() const { return strokes_; }
  // Repaints the picture alone: the strokes are gone.
  void refresh();

  // Mouse down: the button, the shift state (1 Shift, 2 Ctrl, 4 Alt, added)
  // and the position in the control's pixels.
  std::function<void(Qt::MouseButton, int, QPointF)> mouse_down;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  double zoom_ = 0;
  int left_ = 0, top_ = 0;
  double scale_left_ = 0, scale_top_ = 0, scale_width_ = 1, scale_height_ = 1;
  std::vector<Stroke> strokes_;
};

class maps final : public FlowForm {
 public:
  explicit maps(QWidget* parent = nullptr);
  ~maps() override;

  QTabWidget* SSTab1() const { return tabs_; }
  QLineEdit* Dxf_Files(int i) const { return files_.at(std::size_t(i)); }
  QCheckBox* DXF_check(int i) const { return checks_.at(std::size_t(i)); }
  QPushButton* DXF_color(int i) const { return colour_buttons_.at(std::size_t(i)); }
  QLineEdit* DXF_shift_X(int i) const { return shift_x_.at(std::size_t(i)); }
  QLineEdit* DXF_shift_Y(int i) const { return shift_y_.at(std::size_t(i)); }
  QLineEdit* DXF_factor(int i) const { return factor_.at(std::size_t(i)); }
  std::int32_t colour(int i) const { return colours_.at(std::size_t(i)); }
  QLineEdit* RasterFile() const { return raster_file_; }
  QToolButton* MapsOpenFile() const { return open_raster_; }
  QCheckBox* Basemap_visible_check() const { return visible_; }
  QLineEdit* ValueEdit(int i) const { return value_edit_.at(std::size_t(i)); }
  QPushButton* Command1(int i) const { return set_buttons_.at(std::size_t(i)); }
  ZoomPicture* CSPicture1() const { return picture_; }
  QLabel* ExtentLabel() const { return extent_label_; }
  QLabel* Extent() const { return extent_; }
  double SaveZoomFactor() const { return save_zoom_; }
  bool ReferenceOK() const { return reference_ok_; }

  void Display_Whole_Map();
  void Draw_Reference_Points();
  // A right click on a file name field.
  void choose_map_file(int i);
  void choose_colour(int i);
  void choose_raster();
  void set_point(int i);
  void picture_mouse_down(int shift, QPointF at);

 protected:
  void ok() override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* build_vector_tab();
  QWidget* build_raster_tab();
  void add_row(QGridLayout* grid, int row, int i);
  void show_colour(int i);
  void tab_changed(int index);
  void centre_on(double zoom, double px, double py);
  bool raster_tab_current() const;

  QTabWidget* tabs_ = nullptr;
  int current_tab_ = 0;
  std::array<QLineEdit*, 8> files_{}, shift_x_{}, shift_y_{}, factor_{};
  std::array<QCheckBox*, 8> checks_{};
  std::array<QPushButton*, 8> colour_buttons_{};
  std::array<std::int32_t, 8> colours_{};
  QLineEdit* raster_file_ = nullptr;
  QToolButton* open_raster_ = nullptr;
  QCheckBox* visible_ = nullptr;
  std::array<QLineEdit*, 4> value_edit_{};
  std::array<QPushButton*, 2> set_buttons_{};
  ZoomPicture* picture_ = nullptr;
  QLabel* extent_label_ = nullptr;
  QLabel* extent_ = nullptr;
  double save_zoom_ = 0;
  bool reference_ok_ = false;
  std::unique_ptr<platform::CursorConfinement> confinement_;
};

// Options > Maps: shows the dialog modally; true when cancelled.
bool Run_Maps_Options(QWidget* parent);

}  // namespace aq::forms
