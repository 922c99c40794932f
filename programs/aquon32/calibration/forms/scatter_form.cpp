/*
 * Plots calculated against observed values as coloured crosses, with a diagonal where the two
 * agree. Each change of option, time or range runs draw, which collects the points again, updates
 * the variance and repaints the square. min_ and max_ serve both axes and follow the four range
 * labels, which a click lets the user edit. The constructor builds the widgets, fills range and
 * times, then clears loading_ and draws once. Title and axis captions are read from the ini file
 * there and written back on Close. The objects behind the context's pointers must exist
 * throughout, as draw uses them each time.
 */
#include "aquon32/calibration/forms/scatter_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "aquon32/calibration/estimation/forms/label_capture.h"
#include "aquon32/calibration/scatter.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/standard_colours.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "platform/events.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "platform/pictures.h"

namespace aq::forms {

namespace {

constexpr int kSide = 300;  // the square plotting area in pixels

// A label that reports a click and may show its text turned upward.
class ClickLabel : public QLabel {
 public:
  // The callback must not be empty, since every mouse release calls it.
  ClickLabel(QWidget* parent, std::function<void()> clicked, bool vertical = false)
      : QLabel(parent), clicked_(std::move(clicked)), vertical_(vertical) {
    setCursor(Qt::IBeamCursor);
  }
  // Upward text needs the hint with width and height swapped: text 100 wide and 20 high asks the
  // layout for 20 by 100.
  QSize sizeHint() const override {
    const QSize s = QLabel::sizeHint();
    return vertical_ ? QSize(s.height(), s.width()) : s;
  }
  // Overridden as well, because QLabel's own minimum is for horizontal text and would hold the
  // column as wide as the caption is long.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { clicked_(); }
  void paintEvent(QPaintEvent* e) override {
    if (!vertical_) return QLabel::paintEvent(e);
    QPainter p(this);
    // Moving the origin to the bottom left and turning by -90 degrees makes the text run upward.
    // In the turned system the label's height is the text's width, hence the swapped rectangle.
    p.translate(0, height());
    p.rotate(-90);
    p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
  }

 private:
  std::function<void()> clicked_;
  bool vertical_;
};

// Drops the one leading blank that signed_text may put in front of a number, so that labels align.
QString number(float v) {
  std::string s = signed_text(v);
  if (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return QString::fromStdString(s);
}

// The text the user gives a label in the New Label dialog; empty when
// cancelled.
std::optional<std::string> new_label(QWidget* parent, const QString& current) {
  std::string text = current.toStdString();
  if (!Run_New_Label(parent, text)) return std::nullopt;
  return text;
}

}  // namespace

Scatter::Scatter(ScatterContext context, QWidget* parent) : QDialog(parent), c_(std::move(context)) {
  setObjectName("Scatter");
  setWindowTitle(tr("Scatter Diagram"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* top = new QVBoxLayout(this);
  figure_ = new QWidget(this);
  figure_->setObjectName("Pic2");
  figure_->setAutoFillBackground(true);
  QPalette white = figure_->palette();
  white.setColor(QPalette::Window, Qt::white);
  figure_->setPalette(white);
  auto* grid = new QGridLayout(figure_);
  title_ = new ClickLabel(figure_, [this] { edit_title(); });
  title_->setObjectName("Label2");
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  title_->setAlignment(Qt::AlignCenter);
  grid->addWidget(title_, 0, 0, 1, 4);
  // captions_[0] is the vertical axis (calculated) and captions_[1] the horizontal one (observed);
  // edit_caption and the ini keys rely on this order.
  captions_[0] = new ClickLabel(figure_, [this] { edit_caption(0); }, true);
  captions_[0]->setObjectName("Rotext1");
  grid->addWidget(captions_[0], 1, 0, 3, 1);
  // Labels 0 and 1 are the lower and upper end of the vertical axis, 2 and 3 those of the
  // horizontal axis. edit_label depends on this numbering.
  for (int i = 0; i < 4; ++i) {
    range_[i] = new ClickLabel(figure_, [this, i] { edit_label(i); });
    range_[i]->setObjectName(QString("Label1_%1").arg(i));
  }
  grid->addWidget(range_[1], 1, 1, Qt::AlignRight | Qt::AlignTop);
  grid->addWidget(range_[0], 3, 1, Qt::AlignRight | Qt::AlignBottom);
  pic1_ = new QLabel(figure_);
  pic1_->setObjectName("pic1");
  // The same size as the image painted in draw, so one image pixel is one pixel on screen.
  pic1_->setFixedSize(kSide, kSide);
  grid->addWidget(pic1_, 1, 2, 3, 2);
  grid->addWidget(range_[2], 4, 2, Qt::AlignLeft);
  grid->addWidget(range_[3], 4, 3, Qt::AlignRight);
  captions_[1] = new ClickLabel(figure_, [this] { edit_caption(1); });
  captions_[1]->setObjectName("Rotext2");
  captions_[1]->setAlignment(Qt::AlignCenter);
  grid->addWidget(captions_[1], 5, 2, 1, 2);
  variance_ = new QLabel(figure_);
  variance_->setObjectName("Label3");
  grid->addWidget(variance_, 6, 0, 1, 4);
  top->addWidget(figure_);

  const char* choices[] = {"Use results from all simulation time(s)", "Use results from the following simulation time:"};
  for (int i = 0; i < 2; ++i) {
    options_[i] = new QRadioButton(tr(choices[i]), this);
    options_[i]->setObjectName(QString("Option1_%1").arg(i));
    // clicked fires only on user action, not on setChecked, so setting the initial choice below
    // causes no drawing.
    connect(options_[i], &QRadioButton::clicked, this, [this] { draw(); });
    top->addWidget(options_[i]);
  }
  combo_ = new QComboBox(this);
  combo_->setObjectName("Combo1");
  connect(combo_, qOverload<int>(&QComboBox::activated), this, [this] { draw(); });
  top->addWidget(combo_);
  const char* checks[] = {"Display borehole name(s)", "Display simulation time(s)"};
  for (int i = 0; i < 2; ++i) {
    texts_[i] = new QCheckBox(tr(checks[i]), this);
    texts_[i]->setObjectName(QString("Draw_Text_Check_%1").arg(i));
    connect(texts_[i], &QCheckBox::clicked, this, [this] { draw(); });
    top->addWidget(texts_[i]);
  }
  auto* row = new QHBoxLayout;
  row->addStretch();
  const char* captions[] = {"Close", "Save Plot As...", "Help"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(tr(captions[i]), this);
    b->setObjectName(QString("Command1_%1").arg(i));
    row->addWidget(b);
    if (i == 0) connect(b, &QPushButton::clicked, this, [this] { close_form(); });
    else if (i == 1) {
      b->setDefault(true);
      connect(b, &QPushButton::clicked, this, [this] { save_plot(); });
    } else {
      connect(b, &QPushButton::clicked, this, [] { Show_Dialog_Help(22); });
    }
  }
  top->addLayout(row);

  // The starting range comes from the curve state; later edits change only the copies held here.
  min_ = c_.state->ValueMin;
  max_ = c_.state->ValueMax;
  range_[0]->setText(number(min_));
  range_[2]->setText(number(min_));
  range_[1]->setText(number(max_));
  range_[3]->setText(number(max_));
  {
    const platform::WaitCursor hourglass;
    times_ = Output_Time_List(*c_.times, c_.IPERIOD, c_.ISTEP);
    // Entries are added in the order of times_, so the combo box index can be used directly as an
    // index into it.
    for (float t : times_) combo_->addItem(number(t));
  }
  combo_->setCurrentIndex(0);
  options_[0]->setChecked(true);
  // draw returns at once while this is set, so it must be cleared before the first call.
  loading_ = false;
  draw();
  const std::string word = Scatter_Quantity_Word(c_.state->CurveQuantity);
  // Each label has its own fallback built from the quantity word, used when the ini file has no
  // entry for the key.
  auto read = [this](const char* key, const std::string& fallback) {
    return QString::fromStdString(platform::Profile_Get_String("LABEL", key, fallback, 300, c_.ini_path));
  };
  title_->setText(read("TITLE", "Comparison of Calculated and Observed " + word));
  captions_[1]->setText(read("XAXIS", "Observed " + word));
  captions_[0]->setText(read("YAXIS", "Calculated " + word));
}

void Scatter::draw() {
  if (loading_) return;
  const bool all = !options_[1]->isChecked();
  combo_->setEnabled(!all);
  // With no output time there is nothing to pick: the one-time choice draws
  // no point.
  const int k = combo_->currentIndex();
  // Checked before times_ is indexed; an empty combo box reports -1 as its current index.
  const bool one_time_without_time = !all && (k < 0 || std::size_t(k) >= times_.size());
  const std::vector<ScatterPoint> points =
      one_time_without_time ? std::vector<ScatterPoint>{}
                            : Scatter_Points(*c_.state, *c_.boreholes, all, all ? 0.0f : times_[std::size_t(k)]);
  float v = 0;
  // Takes all selected points, also those outside the axis range, so editing the range leaves the
  // variance unchanged.
  CalculateVariance(points, v);
  variance_->setText("Variance =" + QString::fromStdString(signed_text(v)));

  image_ = QImage(kSide, kSide, QImage::Format_RGB32);
  image_.fill(Qt::white);
  // Equal ends would divide by zero in the scale; the square then stays white and the variance is
  // still shown.
  if (max_ != min_) {
    QPainter p(&image_);
    const double scale = kSide / (double(max_) - min_);
    // Maps values to pixels, with y turned over because image rows count downward. For a range of
    // 10 to 40 the scale is 10 pixels per unit: observed 20 and calculated 30 land at (100, 100).
    auto at = [&](double x, double y) { return QPointF((x - min_) * scale, (max_ - y) * scale); };
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(at(min_, min_), at(max_, max_));
    // The arm of a cross is 1.5 % of the range, which is 4.5 pixels for any range, since the scale
    // divides by the same range.
    const double d = (double(max_) - min_) * 0.015;
    for (const ScatterPoint& pt : points) {
      p.setPen(QPen(Colour_Number_Colour(pt.colour), 2));
      p.drawLine(at(pt.observed - d, pt.calculated), at(pt.observed + d, pt.calculated));
      p.drawLine(at(pt.observed, pt.calculated - d), at(pt.observed, pt.calculated + d));
    }
    const bool names = texts_[0]->isChecked(), times = texts_[1]->isChecked();
    if (names || times) {
      const platform::WaitCursor hourglass;
      // The texts are drawn in a second pass, so that no cross is painted over them.
      p.setPen(Qt::black);
      for (const ScatterPoint& pt : points) {
        std::string text = names ? pt.name : std::string();
        if (names && times) text += "; ";
        if (times) text += signed_text(pt.time);
        // drawText places the baseline, so adding the ascent puts the top of the text at the
        // height of the point, just right of its cross.
        p.drawText(at(pt.observed + d, pt.calculated) + QPointF(0, p.fontMetrics().ascent()),
                   QString::fromStdString(text));
      }
    }
  }
  pic1_->setPixmap(QPixmap::fromImage(image_));
}

// Gives both axes the new end: editing label 0 or 2 sets both lower labels, 1 or 3 both upper
// ones.
void Scatter::edit_label(int index) {
  const auto text = new_label(this, range_[index]->text());
  if (!text) return;
  const bool lower = index == 0 || index == 2;
  range_[lower ? 0 : 1]->setText(QString::fromStdString(*text));
  range_[lower ? 2 : 3]->setText(QString::fromStdString(*text));
  // Both ends are read again from the labels, so the end not edited takes its value as displayed.
  // A text without a leading number counts as 0.
  min_ = float(leading_number(range_[0]->text().toStdString()).value_or(0));
  max_ = float(leading_number(range_[1]->text().toStdString()).value_or(0));
  draw();
}

void Scatter::edit_title() {
  if (const auto text = new_label(this, title_->text())) title_->setText(QString::fromStdString(*text));
}

void Scatter::edit_caption(int axis) {
  if (const auto text = new_label(this, captions_[axis]->text())) captions_[axis]->setText(QString::fromStdString(*text));
}

void Scatter::close_form() {
  const std::pair<const char*, QLabel*> keys[] = {{"TITLE", title_}, {"XAXIS", captions_[1]}, {"YAXIS", captions_[0]}};
  bool written = true;
  // The write stands before && written, so a failure on one key does not skip the others. One
  // message covers all failures.
  for (const auto& [key, label] : keys)
    written = platform::Profile_Write_String("LABEL", key, label->text().trimmed().toStdString(), c_.ini_path) && written;
  if (!written)
    platform::ui().message_box({"The labels could not be written to " + c_.ini_path.string() + ".", kProgramTitle,
                                platform::Icon::Exclamation, platform::Buttons::Ok});
  // The form closes even when the labels could not be written.
  accept();
}

void Scatter::save_plot() {
  const FileDialogOutcome file = Show_Save_Dialog("BMP", "Save Plot As", "Windows Bitmap (*.bmp)|*.bmp");
  if (!file.ok) return;
  // The figure with its frame, as the window shows it.
  const QImage figure = Capture_Window(figure_, false, QRect(QPoint(0, 0), figure_->size()));
  // Zero means the bitmap was saved; any other result is reported.
  if (platform::save_bitmap_file(figure, file.path) != 0)
    platform::ui().message_box({"The plot could not be saved as " + file.path.string() + ".", kProgramTitle,
                                platform::Icon::Exclamation, platform::Buttons::Ok});
}

}  // namespace aq::forms
