/*
 * Shows and edits eight vector map slots and one raster base map in a modal dialog. The
 * constructor copies Model into the controls, and ok() checks them, writes them back and saves the
 * model file. Slot values stay in the controls until then, but a newly chosen picture and the
 * picked pixel positions go straight into Model.GeoReference, which is why done() rereads that
 * part after a cancel. A click travels from ZoomPicture through its mouse_down callback to
 * picture_mouse_down(), which zooms, pans or stores a point. Strokes are lost at each refresh(),
 * so Draw_Reference_Points() has to follow it.
 */
#include "aquon32/display/forms/maps_form.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "aquon32/cell_tools/matrix_files.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/display/maps_options.h"
#include "aquon32/display/raster_map.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/events.h"
#include "platform/ui.h"

namespace aq::forms {

namespace {

constexpr long kMapsHelp = 80;
constexpr int kShortMax = 32767;

// The keys are added as bits, so Shift with Ctrl gives 3. That matches none of the zoom cases in
// picture_mouse_down(), which handles 1, 2 and 4 alone.
int shift_state(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

char decimal_separator() {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? '.' : point.at(0).toLatin1();
}

std::string general_form(float value) { return General_Form(value, decimal_separator()); }

double box_value(const QLineEdit* box) { return box_number(from_q(box->text())).value_or(0); }

// Tests the path held in Model, not the text of the file name field. The two differ after
// choose_raster() was given a name that does not exist.
bool basemap_exists() { return !Model.GeoReference.Basemap.empty() && File_Exists(Model.GeoReference.Basemap); }

// A 16-bit offset of the view, rounded.
int offset_of(double value) {
  // The clamp comes before the cast, so a large offset such as 40000.0 becomes 32767 and the
  // conversion to int stays in range.
  const double r = round_half_even(value);
  return static_cast<int>(std::clamp(r, -32768.0, 32767.0));
}

}  // namespace

// ---------------------------------------------------------------- ZoomPicture

ZoomPicture::ZoomPicture(QWidget* parent) : QWidget(parent) {
  // Qt no longer erases the background with this attribute, so paintEvent() must cover the whole
  // widget itself. Its first fill does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(240, 180);
}

// Replaces the picture even when reading fails, since read() then returns a null image. Zoom,
// offsets and scale keep their old values, so the caller has to fit the new picture with
// Display_Whole_Map().
bool ZoomPicture::load(const QString& path) {
  QImageReader reader(path);
  image_ = reader.read();
  strokes_.clear();
  update();
  return !image_.isNull();
}

// A zoom of 0 marks the view as empty: paintEvent() stops after the background and
// picture_mouse_down() ignores clicks.
void ZoomPicture::clear_picture() {
  image_ = QImage();
  zoom_ = 0;
  strokes_.clear();
  update();
}

// Lays the given rectangle, in picture pixels, over the whole widget. Strokes alone are placed by
// it; the picture goes by zoom and offsets, so both must be set to match. No repaint is requested
// here.
void ZoomPicture::set_scale(double left, double top, double width, double height) {
  scale_left_ = left;
  scale_top_ = top;
  scale_width_ = width;
  scale_height_ = height;
}

// The ends are kept in scale coordinates and converted at painting time, so a later set_scale()
// moves the strokes too. The width stays in screen pixels at any zoom.
void ZoomPicture::line(QPointF from, QPointF to, int width) {
  strokes_.push_back({from, to, width});
  update();
}

void ZoomPicture::refresh() {
  strokes_.clear();
  update();
}

void ZoomPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  if (image_.isNull() || zoom_ <= 0) return;
  // The offsets are subtracted: with left_ at 100 the picture starts 100 pixels left of the
  // widget, hiding that much of it.
  painter.drawImage(QRectF(-left_, -top_, image_.width() * zoom_, image_.height() * zoom_), image_);
  if (scale_width_ == 0 || scale_height_ == 0) return;
  // Screen pixels for each scale unit. A widget 400 wide showing a scale width of 800 gives 0.5,
  // so a stroke at x = 200 with the scale starting at 0 lands on screen pixel 100.
  const double kx = width() / scale_width_, ky = height() / scale_height_;
  auto screen = [&](QPointF p) { return QPointF((p.x() - scale_left_) * kx, (p.y() - scale_top_) * ky); };
  for (const Stroke& s : strokes_) {
    painter.setPen(QPen(Qt::white, s.width));
    painter.drawLine(screen(s.from), screen(s.to));
  }
}

void ZoomPicture::mousePressEvent(QMouseEvent* event) {
  if (mouse_down) mouse_down(event->button(), shift_state(event->modifiers()), event->position());
}

// ---------------------------------------------------------------- maps

maps::maps(QWidget* parent) : FlowForm("Maps Options", kMapsHelp, &MapsDialog.MapsCancelled, parent) {
  setObjectName("maps");
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  tabs_->addTab(build_vector_tab(), "Vector Graphics");
  tabs_->addTab(build_raster_tab(), "Raster Graphics");
  layout->addWidget(tabs_);
  auto* extent_row = new QHBoxLayout;
  extent_label_ = new QLabel("Extent of the map (in real-world coordinates):", this);
  extent_label_->setObjectName("ExtentLabel");
  extent_ = new QLabel(this);
  extent_->setObjectName("Extent");
  extent_row->addWidget(extent_label_);
  extent_row->addWidget(extent_, 1);
  layout->addLayout(extent_row);
  add_buttons(layout);

  // Load.
  extent_label_->hide();
  extent_->hide();
  for (int i = 0; i < 8; ++i) {
    const MapSlot& slot = Model.DXF_MAPS[std::size_t(i)];
    files_[std::size_t(i)]->setText(to_q(slot.FILE));
    shift_x_[std::size_t(i)]->setText(to_q(signed_text(slot.SHIFT_X)));
    shift_y_[std::size_t(i)]->setText(to_q(signed_text(slot.SHIFT_Y)));
    factor_[std::size_t(i)]->setText(to_q(signed_text(slot.FACTOR)));
    // The colour has no text field of its own. It is kept in colours_, which must be filled before
    // show_colour() reads it.
    colours_[std::size_t(i)] = slot.COLOR;
    show_colour(i);
    // Any non-zero value ticks the box, while ok() writes back -1 or 0.
    checks_[std::size_t(i)]->setChecked(slot.DISPLAY != 0);
  }
  const GeoReferenceSettings& geo = Model.GeoReference;
  const float reals[4] = {geo.P1.RealX, geo.P1.RealY, geo.P2.RealX, geo.P2.RealY};
  for (int i = 0; i < 4; ++i) value_edit_[std::size_t(i)]->setText(to_q(general_form(reals[i])));
  raster_file_->setText(to_q(geo.Basemap));
  visible_->setChecked(geo.basemap_visible == 1);
  visible_->setEnabled(basemap_exists());
  // ok() compares the path with this one to see whether the picture was changed while the dialog
  // was open.
  MapsDialog.BasemapAtLoad = geo.Basemap;
  // The dialog opens on the vector tab: the picture is fitted when the
  // raster tab is first entered.
  if (!geo.Basemap.empty()) picture_->load(to_q(geo.Basemap));

  // Connected after loading, so filling the fields above starts no drawing.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { tab_changed(index); });
  for (int i = 0; i < 4; ++i)
    connect(value_edit_[std::size_t(i)], &QLineEdit::textChanged, this, [this] {
      // On the vector tab the picture may not be fitted yet. tab_changed() draws the points when
      // the raster tab is entered.
      if (raster_tab_current()) Draw_Reference_Points();
    });
}

// Defined here because the header only declares CursorConfinement, and destroying the unique_ptr
// needs the complete type.
maps::~maps() = default;

QWidget* maps::build_vector_tab() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto frame = [&](const char* name, const char* caption) {
    auto* group = new QGroupBox(caption, page);
    group->setObjectName(name);
    auto* grid = new QGridLayout(group);
    const char* headers[] = {"Filename", "X", "Y", "Factor"};
    // Columns 0 and 1 stay without a heading, since add_row() puts the colour button and the check
    // box there.
    for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(headers[c], group), 0, c + 2);
    layout->addWidget(group);
    return grid;
  };
  QGridLayout* dxf = frame("Frame4", "DXF File");
  for (int i = 0; i < 5; ++i) add_row(dxf, i + 1, i);
  QGridLayout* lines = frame("Frame3", "Line Map File");
  // Slots 8, 7 and 6 from top to bottom.
  for (int k = 0; k < 3; ++k) add_row(lines, k + 1, 7 - k);
  auto* note = new QLabel("Right-click on the filename fields to select files", page);
  note->setObjectName("Label1");
  layout->addWidget(note);
  return page;
}

// Builds one line for slot i at the given grid row. The controls are stored by slot, not by row,
// so the reversed order of the line maps does not affect loading or saving. The grid must already
// belong to a group box, which becomes the parent; i must be 0 to 7.
void maps::add_row(QGridLayout* grid, int row, int i) {
  QWidget* parent = grid->parentWidget();
  const std::size_t k = std::size_t(i);
  colour_buttons_[k] = new QPushButton(parent);
  colour_buttons_[k]->setObjectName(QString("DXF_color_%1").arg(i));
  colour_buttons_[k]->setFixedSize(22, 22);
  connect(colour_buttons_[k], &QPushButton::clicked, this, [this, i] { choose_colour(i); });
  checks_[k] = new QCheckBox(parent);
  checks_[k]->setObjectName(QString("DXF_check_%1").arg(i));
  files_[k] = new QLineEdit(parent);
  files_[k]->setObjectName(QString("Dxf_Files_%1").arg(i));
  files_[k]->setMinimumWidth(260);
  // Without a context menu the right press reaches the field as an ordinary mouse event, which
  // eventFilter() turns into the file choice.
  files_[k]->setContextMenuPolicy(Qt::NoContextMenu);
  files_[k]->installEventFilter(this);
  auto box = [&](std::array<QLineEdit*, 8>& boxes, const char* name) {
    boxes[k] = new QLineEdit(parent);
    boxes[k]->setObjectName(QString("%1_%2").arg(name).arg(i));
    boxes[k]->setMaximumWidth(80);
    return boxes[k];
  };
  grid->addWidget(colour_buttons_[k], row, 0);
  grid->addWidget(checks_[k], row, 1);
  grid->addWidget(files_[k], row, 2);
  grid->addWidget(box(shift_x_, "DXF_shift_X"), row, 3);
  grid->addWidget(box(shift_y_, "DXF_shift_Y"), row, 4);
  grid->addWidget(box(factor_, "DXF_factor"), row, 5);
}

QWidget* maps::build_raster_tab() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(new QLabel("Filename:", page));
  raster_file_ = new QLineEdit(page);
  raster_file_->setObjectName("RasterFile");
  // Read-only, so a path can enter only through choose_raster(), which updates the model and the
  // points along with it.
  raster_file_->setReadOnly(true);
  file_row->addWidget(raster_file_, 1);
  open_raster_ = new QToolButton(page);
  open_raster_->setObjectName("MapsOpenFile");
  open_raster_->setText("...");
  open_raster_->setToolTip("Load Raster Map");
  connect(open_raster_, &QToolButton::clicked, this, [this] { choose_raster(); });
  file_row->addWidget(open_raster_);
  layout->addLayout(file_row);
  visible_ = new QCheckBox("Raster Graphic Visible", page);
  visible_->setObjectName("Basemap_visible_check");
  layout->addWidget(visible_);
  auto* points = new QHBoxLayout;
  for (int p = 0; p < 2; ++p) {
    auto* group = new QGroupBox(p == 0 ? "Point 1" : "Point 2", page);
    group->setObjectName(p == 0 ? "Frame2" : "Frame1");
    auto* grid = new QGridLayout(group);
    for (int k = 0; k < 2; ++k) {
      // Boxes 0 and 1 are X and Y of the first point, 2 and 3 those of the second: p = 1, k = 1
      // gives 3.
      const int i = 2 * p + k;
      grid->addWidget(new QLabel(k == 0 ? "X=" : "Y=", group), k, 0);
      value_edit_[std::size_t(i)] = new QLineEdit(group);
      value_edit_[std::size_t(i)]->setObjectName(QString("ValueEdit_%1").arg(i));
      grid->addWidget(value_edit_[std::size_t(i)], k, 1);
    }
    set_buttons_[std::size_t(p)] = new QPushButton("Set", group);
    set_buttons_[std::size_t(p)]->setObjectName(QString("Command1_%1").arg(p));
    connect(set_buttons_[std::size_t(p)], &QPushButton::clicked, this, [this, p] { set_point(p); });
    grid->addWidget(set_buttons_[std::size_t(p)], 0, 2, 2, 1);
    points->addWidget(group);
  }
  layout->addLayout(points);
  picture_ = new ZoomPicture(page);
  picture_->setObjectName("CSPicture1");
  // The button is dropped, so a right click acts like a left one.
  picture_->mouse_down = [this](Qt::MouseButton, int shift, QPointF at) { picture_mouse_down(shift, at); };
  layout->addWidget(picture_, 1);
  return page;
}

// Red is in the low byte, then green, then blue: 255 shows as rgb(255, 0, 0) and 65280 as rgb(0,
// 255, 0).
void maps::show_colour(int i) {
  const std::int32_t c = colours_[std::size_t(i)];
  colour_buttons_[std::size_t(i)]->setStyleSheet(
      QString("background-color: rgb(%1, %2, %3);").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
}

bool maps::raster_tab_current() const { return tabs_->currentIndex() == 1; }

// The signal brings only the new index, so current_tab_ keeps the one being left. Entering the
// raster tab fits the whole picture again, dropping an earlier zoom; leaving it hides the extent
// line, which sits below both tabs.
void maps::tab_changed(int index) {
  const int previous = current_tab_;
  current_tab_ = index;
  if (previous == 0 && index == 1) {
    Display_Whole_Map();
    Draw_Reference_Points();
  } else if (previous == 1) {
    extent_label_->hide();
    extent_->hide();
  }
}

bool maps::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (int i = 0; i < 8; ++i)
      if (watched == files_[std::size_t(i)] && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        choose_map_file(i);
        // Handled here, so the field itself never sees the right press.
        return true;
      }
  }
  return FlowForm::eventFilter(watched, event);
}

void maps::choose_map_file(int i) {
  platform::FileDialogRequest r;
  r.title = "Map Files";
  r.folder = CurrentModel.ModelFolder;
  r.filter = "AutoCAD DXF (*.dxf)|*.dxf|Line Map (*.bln)|*.bln|All Files (*.*)|*.*";
  r.fileMustExist = true;
  r.pathMustExist = true;
  // The path keeps its letter case: on this file system another case names
  // another file.
  if (const auto choice = platform::ui().open_file_dialog(r))
    files_[std::size_t(i)]->setText(to_q(choice->path.string()));
}

void maps::choose_colour(int i) {
  if (const auto c = platform::ui().colour_dialog(colours_[std::size_t(i)])) {
    colours_[std::size_t(i)] = *c;
    show_colour(i);
  }
  // The focus moves to OK even when the colour dialog was cancelled.
  ok_button_->setFocus();
}

void maps::choose_raster() {
  platform::FileDialogRequest r;
  r.title = "Raster Graphics";
  r.folder = CurrentModel.ModelFolder;
  r.filter = Raster_Map_Filter();
  r.fileMustExist = true;
  r.pathMustExist = true;
  const auto choice = platform::ui().open_file_dialog(r);
  if (!choice) return;
  const std::string path = choice->path.string();
  raster_file_->setText(to_q(path));
  if (!File_Exists(path)) {
    visible_->setEnabled(false);
  } else {
    visible_->setEnabled(true);
    GeoReferenceSettings& geo = Model.GeoReference;
    // Choosing the same file again keeps its points and coordinates.
    if (path != geo.Basemap) {
      // Another picture: its points are to be picked again; the worksheet's
      // corners are proposed as their coordinates.
      geo.Basemap = path;
      const ModelRecord& rec = Model.Record;
      const float corners[4] = {rec.SHEET_X1, rec.SHEET_Y1, rec.SHEET_X2, rec.SHEET_Y2};
      for (int k = 0; k < 4; ++k) value_edit_[std::size_t(k)]->setText(to_q(general_form(corners[k])));
      // A point at 0, 0 counts as not placed, so the extent stays hidden until both are picked.
      // Filling the boxes above may have drawn marks at the old positions; load() below removes
      // them.
      geo.P1.PixelX = geo.P1.PixelY = geo.P2.PixelX = geo.P2.PixelY = 0;
      picture_->set_scale(0, 0, picture_->PicWidth(), picture_->PicHeight());
      Sheet.RasterRotationPrepared = false;
    }
    if (!picture_->load(to_q(geo.Basemap))) return;
  }
  if (picture_->PicWidth() != 0 && picture_->PicHeight() != 0) {
    Display_Whole_Map();
    Draw_Reference_Points();
  }
}

void maps::set_point(int i) {
  const QRect area(picture_->mapToGlobal(QPoint(0, 0)), picture_->size());
  // The old confinement is ended before the next one is made. A plain assignment would create the
  // new one first and destroy the old one after it, which could undo the new.
  confinement_.reset();
  confinement_ = std::make_unique<platform::CursorConfinement>(area);
  picture_->setCursor(Qt::CrossCursor);
  Sheet.RasterRotationPrepared = false;
  // 1 or 2 names the point being picked, and 0 means that no pick is pending, hence the added one.
  MapsDialog.PickingPoint = static_cast<std::int16_t>(i + 1);
}

void maps::Display_Whole_Map() {
  if (!basemap_exists() || picture_->PicWidth() == 0 || picture_->PicHeight() == 0) return;
  const double wc = picture_->width(), hc = picture_->height();
  const double zx = wc / picture_->PicWidth(), zy = hc / picture_->PicHeight();
  // The smaller ratio lets the whole picture fit. A widget of 400 by 300 and a picture of 800 by
  // 400 give 0.5 and 0.75, so z is 0.5 and the scale spans 800 by 600 picture pixels.
  const double z = zx < zy ? zx : zy;
  picture_->set_zoom(z);
  picture_->set_offsets(0, 0);
  picture_->set_scale(0, 0, wc / z, hc / z);
  // The fitted zoom is also the unit for zooming: picture_mouse_down() changes the zoom by half of
  // it.
  save_zoom_ = z;
  // Queued events are handled here, so other slots of the dialog may run before this call returns.
  QApplication::processEvents();
}

void maps::centre_on(double zoom, double px, double py) {
  const double wc = picture_->width(), hc = picture_->height();
  picture_->set_zoom(zoom);
  // Puts picture pixel px, py in the middle of the widget. With zoom 2, px 300 and width 400 the
  // offset is 600 - 200 = 400, and the pixel shows at 600 - 400 = 200. Near an edge the offset
  // turns negative and background shows.
  picture_->set_offsets(offset_of(zoom * px - wc / 2), offset_of(zoom * py - hc / 2));
  picture_->refresh();
  // Taken from the stored offsets, which were rounded and clamped, so the strokes line up with the
  // picture as it is painted.
  picture_->set_scale(picture_->ImageLeft() / zoom, picture_->ImageTop() / zoom, wc / zoom, hc / zoom);
  QApplication::processEvents();
  Draw_Reference_Points();
}

// Shift zooms in, Ctrl zooms out and Alt shows the whole picture. These return early, so a pending
// pick survives them and the user can zoom before placing the point. A plain click places the
// point, or recentres the view when no pick is pending.
void maps::picture_mouse_down(int shift, QPointF at) {
  const double z = picture_->ZoomFactor();
  if (z == 0) return;
  // Undoes the painting: screen x 200 with offset 400 and zoom 2 is picture pixel 300.
  const double px = (at.x() + picture_->ImageLeft()) / z, py = (at.y() + picture_->ImageTop()) / z;
  const double wc = picture_->width(), hc = picture_->height();
  switch (shift) {
    case 1: {
      const double zoom = z + 0.5 * save_zoom_;
      // The limit is on the widget size times the zoom. For a widget 400 wide, zoom 82 gives 32800
      // and is refused with a beep.
      if (!std::isfinite(zoom) || wc * zoom >= kShortMax || hc * zoom >= kShortMax) {
        platform::ui().beep();
        return;
      }
      centre_on(zoom, px, py);
      return;
    }
    case 2: {
      // The picture cannot shrink to nothing: the last step out beeps.
      const double zoom = z - 0.5 * save_zoom_;
      // From a fitted zoom of 0.5 one step gives 0.25 and the next gives 0, which is refused.
      // Written as a negation, the test also catches a zoom that is not a number.
      if (!(zoom > 0)) {
        platform::ui().beep();
        return;
      }
      centre_on(zoom, px, py);
      return;
    }
    case 4:
      picture_->set_zoom(save_zoom_);
      picture_->set_offsets(0, 0);
      picture_->refresh();
      Display_Whole_Map();
      Draw_Reference_Points();
      return;
    default: break;
  }
  // With no pick pending, a click with several keys held does nothing.
  if (shift == 0 && MapsDialog.PickingPoint == 0) centre_on(z, px, py);
  if (MapsDialog.PickingPoint == 0) return;
  confinement_.reset();
  picture_->unsetCursor();
  GeoReferencePoint& p = MapsDialog.PickingPoint == 1 ? Model.GeoReference.P1 : Model.GeoReference.P2;
  // Stored in the model at once, before OK. done() restores the saved points when the dialog is
  // cancelled.
  p.PixelX = static_cast<std::int32_t>(round_half_even(px));
  p.PixelY = static_cast<std::int32_t>(round_half_even(py));
  picture_->refresh();
  Draw_Reference_Points();
  MapsDialog.PickingPoint = 0;
}

void maps::Draw_Reference_Points() {
  GeoReferenceSettings& geo = Model.GeoReference;
  const double a1 = geo.P1.PixelX, b1 = geo.P1.PixelY, a2 = geo.P2.PixelX, b2 = geo.P2.PixelY;
  // Marks appear only when the points differ in both directions. With the first at 120, 80 and the
  // second still at 0, 0, the first alone is marked.
  if (a1 != a2 && b1 != b2) {
    // The arm length is a hundredth of the larger visible side, so marks keep about the same size
    // on screen at any zoom: a scale of 800 by 600 gives arms of 8 picture pixels.
    const double s = std::max(picture_->ScaleWidth() / 100, picture_->ScaleHeight() / 100);
    auto cross = [&](double x, double y) {
      picture_->line({x - s, y}, {x + s, y}, 1);
      picture_->line({x, y - s}, {x, y + s}, 1);
    };
    if (a1 != 0 && b1 != 0) {
      cross(a1, b1);
      // Two strokes form the digit 1 below and to the right of the cross; the five for the second
      // point form a 2.
      picture_->line({a1 + s, b1 + s}, {a1 + s, b1 + 3 * s}, 2);
      picture_->line({a1 + s, b1 + s}, {a1, b1 + 2 * s}, 2);
    }
    if (a2 != 0 && b2 != 0) {
      cross(a2, b2);
      const double x = a2, y = b2;
      picture_->line({x + s, y + s}, {x + s, y + 1.5 * s}, 2);
      picture_->line({x + s, y + s}, {x + 2 * s, y + s}, 2);
      picture_->line({x + 2 * s, y + s}, {x + 2 * s, y + 1.5 * s}, 2);
      picture_->line({x + 2 * s, y + 1.5 * s}, {x + s, y + 3 * s}, 2);
      picture_->line({x + s, y + 3 * s}, {x + 2 * s, y + 3 * s}, 2);
    }
  }
  const auto placed = [](const GeoReferencePoint& p) { return p.PixelX != 0 || p.PixelY != 0; };
  if (!placed(geo.P1) || !placed(geo.P2)) {
    extent_label_->hide();
    extent_->hide();
    return;
  }
  // The extent of the typed coordinates, the points themselves unchanged.
  GeoReferencePoint p1 = geo.P1, p2 = geo.P2;
  p1.RealX = static_cast<float>(box_value(value_edit_[0]));
  p1.RealY = static_cast<float>(box_value(value_edit_[1]));
  p2.RealX = static_cast<float>(box_value(value_edit_[2]));
  p2.RealY = static_cast<float>(box_value(value_edit_[3]));
  const Georeference g = Georeference_Raster_Map(p1, p2, picture_->PicWidth(), picture_->PicHeight());
  reference_ok_ = g.valid;
  if (g.valid) {
    extent_->setText(to_q(Map_Extent_Text(g.extent())));
    extent_label_->show();
    extent_->show();
  } else {
    extent_label_->hide();
    extent_->hide();
  }
}

void maps::ok() {
  // All files are checked before the first slot is written, so a refusal here leaves the slots in
  // the model as they were. A missing file is accepted while its box is not ticked.
  for (int i = 0; i < 8; ++i) {
    const std::string file = from_q(files_[std::size_t(i)]->text());
    if (checks_[std::size_t(i)]->isChecked() && !File_Exists(file)) {
      Show_Refusal(Missing_Map_File(file, i));
      files_[std::size_t(i)]->setFocus();
      return;
    }
  }
  for (int i = 0; i < 8; ++i) {
    MapSlot& slot = Model.DXF_MAPS[std::size_t(i)];
    slot.FILE = from_q(files_[std::size_t(i)]->text());
    slot.SHIFT_X = static_cast<float>(box_value(shift_x_[std::size_t(i)]));
    slot.SHIFT_Y = static_cast<float>(box_value(shift_y_[std::size_t(i)]));
    slot.FACTOR = static_cast<float>(box_value(factor_[std::size_t(i)]));
    slot.COLOR = colours_[std::size_t(i)];
    slot.DISPLAY = checks_[std::size_t(i)]->isChecked() ? -1 : 0;
  }
  GeoReferenceSettings& geo = Model.GeoReference;
  // Without an existing base map the typed coordinates are neither checked nor stored.
  if (basemap_exists()) {
    const double x1 = box_value(value_edit_[0]), y1 = box_value(value_edit_[1]), x2 = box_value(value_edit_[2]),
                 y2 = box_value(value_edit_[3]);
    if (!passes(Georeference_Points_Check(x1, y1, x2, y2, geo.P1, geo.P2))) return;
    const float reals[4] = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                            static_cast<float>(y2)};
    // Compared before the new values are stored, as afterwards they would be equal. Both sides are
    // float, so a number lost in narrowing does not count as a change. New pixel positions need no
    // test here, since set_point() has already cleared the flag.
    if (geo.Basemap != MapsDialog.BasemapAtLoad || reals[0] != geo.P1.RealX || reals[1] != geo.P1.RealY ||
        reals[2] != geo.P2.RealX || reals[3] != geo.P2.RealY)
      Sheet.RasterRotationPrepared = false;
    geo.P1.RealX = reals[0];
    geo.P1.RealY = reals[1];
    geo.P2.RealX = reals[2];
    geo.P2.RealY = reals[3];
    const Georeference g = Georeference_Raster_Map(geo.P1, geo.P2, picture_->PicWidth(), picture_->PicHeight());
    if (g.valid) {
      // Any answer but Yes keeps the dialog open for corrections.
      if (const auto question = Sheet_Beyond_Map_Question(Model.Record, g.extent()))
        if (platform::ui().message_box(*question) != platform::Answer::Yes) return;
    }
  }
  geo.Basemap = from_q(raster_file_->text());
  geo.basemap_visible = visible_->isChecked() ? 1 : 0;
  // A failed write is reported, but the dialog still closes and the settings stay in effect in
  // memory.
  if (!Write_Map_Sections(Model, CurrentModel.ModelIniPath)) {
    platform::Message m;
    m.text = "The maps could not be written into " + CurrentModel.ModelIniPath.string();
    m.icon = platform::Icon::Critical;
    m.title = "Error";
    platform::ui().message_box(m);
  }
  picture_->clear_picture();
  confirm();
}

void maps::done(int result) {
  // Closing ends a pending pick; without OK the raster settings go back to
  // what the model file holds.
  confinement_.reset();
  MapsDialog.PickingPoint = 0;
  if (MapsDialog.MapsCancelled != 0) Reread_GeoReference(Model, CurrentModel.ModelIniPath);
  FlowForm::done(result);
}

bool Run_Maps_Options(QWidget* parent) {
  maps d(parent);
  d.exec();
  // The answer comes from the shared MapsDialog state, not from the value exec() returns.
  return MapsDialog.MapsCancelled != 0;
}

}  // namespace aq::forms
