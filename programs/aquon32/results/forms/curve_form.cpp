/*
 * Shows time curves of boreholes as a plot beside a borehole list, axis limits and options, and
 * lets the user pick a species. User actions write straight into the caller's curve state,
 * settings and borehole table; limits are then recomputed where needed and the plot is painted
 * afresh into an image kept for saving. Changed settings reach disk through the Close button,
 * which writes the borehole file and the Curve section. The species picker reports through the
 * shared Dialogs and Editor objects, which its caller reads after it has closed.
 */
#include "aquon32/results/forms/curve_form.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/standard_colours.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/results/curve_plot.h"
#include "aquon32/results/result_names.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "platform/pictures.h"

namespace aq::forms {

CurveWindows CurveFormWindows;

namespace {

// At 15 twips to a pixel, 5772 / 15 = 384.8 and 3972 / 15 = 264.8 round to 385 by 265. Label and
// image share this size, so the picture is shown unscaled.
constexpr int kPlotWidth = 385, kPlotHeight = 265;  // 5772 x 3972 twips
const QColor kInactive(0xC0, 0xC0, 0xC0);

QString limit_text(double v) { return QString::fromStdString(signed_text(float(v))); }

}  // namespace

QString Curve_Caption(std::int16_t quantity) {
  switch (quantity) {
    case kCurveHead: return "Head-Time Curves";
    case kCurveDrawdown: return "Drawdown-Time Curves";
    case kCurveCompaction: return "Compaction-Time Curves";
    case kCurvePreconsolidation: return "Preconsolidation-Time Curves";
    case kCurveSubsidence: return "Subsidence-Time Curves";
    // Any number outside the five named ones is captioned as concentration.
    default: return "Concentration-Time Curves";
  }
}

// The state, settings and boreholes pointers must be set and outlive the form. loading_ starts out
// true and holds back drawing until the controls are filled and the limits found.
Curve_Form::Curve_Form(CurveContext context, QWidget* parent) : QDialog(parent), c_(std::move(context)) {
  setObjectName("Curve_Form");
  setWindowTitle(Curve_Caption(c_.state->CurveQuantity));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  pic1_ = new QLabel(this);
  pic1_->setObjectName("pic1");
  pic1_->setFixedSize(kPlotWidth, kPlotHeight);
  left->addWidget(pic1_);
  grid_ = new QTableWidget(BoreholeTable::kBoreholes, 3, this);
  grid_->setObjectName("TDBGrid1");
  grid_->setHorizontalHeaderLabels({tr("Name"), tr("Plot"), tr("Color")});
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->installEventFilter(this);
  for (int r = 0; r < BoreholeTable::kBoreholes; ++r) fill_row(r);
  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) { click_borehole(row, column); });
  auto* caption = new QLabel(tr("Boreholes"), this);
  left->addWidget(caption);
  left->addWidget(grid_);
  top->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  const char* frames[] = {"X-Axis (Time)", "Y-Axis"};
  const char* labels[] = {"Min. time:", "Max. time:", "Ticks:", "Min. value:", "Max. value:", "Ticks:"};
  for (int f = 0; f < 2; ++f) {
    auto* frame = new QGroupBox(tr(frames[f]), this);
    auto* form = new QGridLayout(frame);
    for (int k = 0; k < 3; ++k) {
      const int i = f * 3 + k;
      auto* label = new QLabel(tr(labels[i]), frame);
      label->setObjectName(QString("Label_%1").arg(i));
      if (i == 2) ticks_label_ = label;
      limits_[i] = new QLineEdit(frame);
      limits_[i]->setObjectName(QString("ValueEdit_%1").arg(i));
      // textEdited comes from typing and not from setText, so show_limits can refill the boxes
      // without calling back into limit_edited.
      connect(limits_[i], &QLineEdit::textEdited, this, [this, i](const QString& t) { limit_edited(i, t); });
      form->addWidget(label, k, 0);
      form->addWidget(limits_[i], k, 1);
    }
    right->addWidget(frame);
  }
  const char* boxes[] = {"Calculated", "Observation", "Draw horizontal grid", "Draw vertical grid",
                         "Auto Adjust Min/Max"};
  auto* types = new QGroupBox(tr("Data Types"), this);
  auto* types_layout = new QVBoxLayout(types);
  auto* options = new QGroupBox(tr("Options"), this);
  auto* options_layout = new QVBoxLayout(options);
  for (int i = 0; i < 5; ++i) {
    options_[i] = new QCheckBox(tr(boxes[i]), i < 2 ? types : options);
    options_[i]->setObjectName(QString("PlotLineOption_%1").arg(i));
    (i < 2 ? types_layout : options_layout)->addWidget(options_[i]);
    // clicked is not sent by setChecked. Setting the boxes from the stored flags below therefore
    // does not run read_flags, which would copy half-set boxes over the settings.
    connect(options_[i], &QCheckBox::clicked, this, [this, i] { read_flags(i); });
  }
  right->addWidget(types);
  right->addWidget(options);
  auto* style = new QGroupBox(tr("Graph Style"), this);
  auto* style_layout = new QHBoxLayout(style);
  const char* styles[] = {"Linear", "Semi-Log"};
  for (int i = 0; i < 2; ++i) {
    styles_[i] = new QRadioButton(tr(styles[i]), style);
    styles_[i]->setObjectName(QString("GraphTypeOption_%1").arg(i));
    style_layout->addWidget(styles_[i]);
    connect(styles_[i], &QRadioButton::clicked, this, [this, i] { graph_style(i); });
  }
  right->addWidget(style);
  const std::pair<int, const char*> buttons[] = {
      {1, "Save Plot As..."}, {0, "Data >>"}, {4, "Scatter Diagram >>"}, {3, "Help"}, {2, "Close"}};
  // The pairs set the layout order, while the number fixes the object name and the action, so a
  // button can move without changing what it does.
  for (const auto& [index, text] : buttons) {
    auto* b = new QPushButton(tr(text), this);
    b->setObjectName(QString("Command1_%1").arg(index));
    // Dialog buttons are auto-default in Qt; without this, Enter in a limit box would press one of
    // them.
    b->setAutoDefault(false);
    right->addWidget(b);
    switch (index) {
      case 0:
        b->setEnabled(bool(CurveFormWindows.value_tables));
        connect(b, &QPushButton::clicked, this, [this] {
          // Calling an empty std::function throws, so the handler is tested again at the click,
          // even though the button was enabled for a set one.
          if (CurveFormWindows.value_tables) CurveFormWindows.value_tables(this);
        });
        break;
      case 1: connect(b, &QPushButton::clicked, this, [this] { save_plot(); }); break;
      case 2: connect(b, &QPushButton::clicked, this, [this] { close_form(); }); break;
      case 3: connect(b, &QPushButton::clicked, this, [] { Show_Dialog_Help(22); }); break;
      case 4:
        b->setEnabled(bool(CurveFormWindows.scatter));
        connect(b, &QPushButton::clicked, this, [this] {
          if (CurveFormWindows.scatter) CurveFormWindows.scatter(this);
        });
        break;
    }
  }
  right->addStretch();
  top->addLayout(right);

  const CurveSettings& flags = c_.settings->Curve;
  const std::int16_t values[] = {flags.Plot_Calculated, flags.Plot_Observed, flags.Plot_H_Gird, flags.Plot_V_Gird,
                                 flags.AutoAdjustMinMax};
  // Set flags are stored as -1 and a box is ticked for exactly that value, so a stored 1 shows as
  // unticked.
  for (int i = 0; i < 5; ++i) options_[i]->setChecked(values[i] == -1);
  // Types other than 1 fall back to linear, and graph_style stores the resulting 0 or 1 in the
  // settings.
  const int type = flags.GraphType == 1 ? 1 : 0;
  styles_[type]->setChecked(true);
  graph_style(type);
  // The first redraw needs the limits, so they are found before loading_ is cleared. Drawing may
  // move them again, hence show_limits comes last.
  Find_Curve_Limits(*c_.state, flags, *c_.boreholes, markers());
  loading_ = false;
  redraw();
  show_limits();
}

void Curve_Form::fill_row(int row) {
  // Grid rows count from 0 and borehole records from 1, so row 0 shows record 1.
  const BoreholeRecord& b = c_.boreholes->Boreholes[std::size_t(row) + 1];
  const bool active = b.Active != 0;
  auto item = [&](int column) {
    QTableWidgetItem* cell = grid_->item(row, column);
    if (!cell) {
      cell = new QTableWidgetItem;
      // Without Qt::ItemIsUserCheckable the table does not toggle the tick itself; click_borehole
      // changes the record and fill_row then shows it.
      cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      grid_->setItem(row, column, cell);
    }
    return cell;
  };
  item(0)->setText(QString::fromLatin1(b.name.c_str()));
  item(1)->setCheckState(b.CurveFlag != 0 ? Qt::Checked : Qt::Unchecked);
  for (int column : {0, 1}) item(column)->setBackground(active ? QBrush() : QBrush(kInactive));
  item(2)->setBackground(active ? Colour_Number_Colour(b.Colour) : kInactive);
}

void Curve_Form::redraw() {
  if (loading_) return;
  image_ = QImage(kPlotWidth, kPlotHeight, QImage::Format_RGB32);
  bool moved = false;
  {
    const platform::WaitCursor hourglass;
    QPainter p(&image_);
    moved = Draw_Curve_Plot(p, kPlotWidth, kPlotHeight, *c_.state, c_.settings->Curve, *c_.boreholes,
                            markers());
  }
  pic1_->setPixmap(QPixmap::fromImage(image_));
  // The boxes are refilled just when drawing moved the limits, so an ordinary redraw leaves text
  // being typed alone.
  if (moved) show_limits();
}

void Curve_Form::recompute_limits() {
  Find_Curve_Limits(*c_.state, c_.settings->Curve, *c_.boreholes, markers());
  show_limits();
}

void Curve_Form::show_limits() {
  const CurveState& s = *c_.state;
  // This order is shared with limit_edited: 0 to 2 are minimum, maximum and ticks for time, 3 to 5
  // the same for the value axis.
  const double values[] = {s.TimeMin, s.TimeMax, double(s.XTicks), s.ValueMin, s.ValueMax, double(s.YTicks)};
  for (int i = 0; i < 6; ++i) limits_[i]->setText(limit_text(values[i]));
}

void Curve_Form::limit_edited(int index, const QString& text) {
  const auto v = leading_number(text.toStdString());
  // Text without a leading number leaves state and plot as they were, so the user can clear a box
  // and go on typing.
  if (!v) {
    limits_[index]->setFocus();
    return;
  }
  CurveState& s = *c_.state;
  if (index == 2 || index == 5) {
    const auto ticks = to_int16(*v);
    if (ticks) (index == 2 ? s.XTicks : s.YTicks) = *ticks;
  } else {
    const auto single = to_single(*v);
    if (single) {
      // The null in slot 2 keeps box numbers equal to array positions, so box 4 reaches ValueMax.
      // Boxes 2 and 5 took the branch above, so the null is not used and no sixth slot is needed.
      float* limits[] = {&s.TimeMin, &s.TimeMax, nullptr, &s.ValueMin, &s.ValueMax};
      *limits[index] = *single;
    }
  }
  redraw();
}

void Curve_Form::read_flags(int index) {
  CurveSettings& f = c_.settings->Curve;
  std::int16_t* flags[] = {&f.Plot_Calculated, &f.Plot_Observed, &f.Plot_H_Gird, &f.Plot_V_Gird, &f.AutoAdjustMinMax};
  for (int i = 0; i < 5; ++i) *flags[i] = options_[i]->isChecked() ? -1 : 0;
  // Grid lines do not bear on the limits, but data types and the auto box do. With auto adjust
  // off, typed limits stay.
  if ((index == 0 || index == 1 || index == 4) && options_[4]->isChecked()) recompute_limits();
  redraw();
}

void Curve_Form::graph_style(int index) {
  c_.settings->Curve.GraphType = std::int16_t(index);
  ticks_label_->setVisible(index == 0);
  limits_[2]->setVisible(index == 0);
  redraw();
  if (!loading_) show_limits();
}

void Curve_Form::plot_flag_changed() {
  if (c_.settings->Curve.AutoAdjustMinMax != 0) recompute_limits();
  redraw();
}

void Curve_Form::click_borehole(int row, int column) {
  BoreholeRecord& b = c_.boreholes->Boreholes[std::size_t(row) + 1];
  if (b.Active == 0) {
    // Inactive boreholes cannot be edited: a click on the tick or colour beeps, one on the name
    // passes silently.
    if (column != 0) platform::ui().beep();
    return;
  }
  if (column == 1) {
    b.CurveFlag = b.CurveFlag != 0 ? 0 : -1;
  } else if (column == 2) {
    const auto chosen = platform::ui().colour_dialog(b.Colour);
    if (!chosen) return;
    b.Colour = *chosen;
  } else {
    return;
  }
  fill_row(row);
  plot_flag_changed();
}

bool Curve_Form::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const QModelIndex at = grid_->currentIndex();
  // Arrow keys and Tab give no printable text and go on to the table, so moving about still works.
  const bool typed = !key->text().isEmpty() && key->text().at(0).isPrint();
  if (!at.isValid() || !typed) return QDialog::eventFilter(watched, event);
  const BoreholeRecord& b = c_.boreholes->Boreholes[std::size_t(at.row()) + 1];
  if (b.Active == 0) platform::ui().beep();
  else if (key->key() == Qt::Key_Space && at.column() == 1) click_borehole(at.row(), 1);
  // Printable keys stop here even when they did nothing; otherwise the table would use them for
  // its search by typed letters.
  return true;
}

void Curve_Form::save_plot() {
  const FileDialogOutcome file = Show_Save_Dialog("BMP", "Save Plot As", "Windows Bitmap (*.bmp)|*.bmp");
  if (!file.ok) return;
  redraw();
  if (platform::save_bitmap_file(image_, file.path) != 0)
    platform::ui().message_box({"The plot could not be saved as " + file.path.string() + ".", kProgramTitle,
                                platform::Icon::Exclamation, platform::Buttons::Ok});
}

void Curve_Form::close_form() {
  // accept hides the form before the files are written; the object and its members still exist.
  accept();
  const platform::WaitCursor hourglass;
  std::string problem = Write_Borehole_File(*c_.boreholes, c_.borehole_file);
  // The section is written even if the borehole file failed, and the messages are joined by a line
  // break into one box.
  if (!Write_Model_Section(*c_.settings, "Curve", c_.ini_path))
    problem += (problem.empty() ? "" : "\n") + Write_Failed_Message(c_.ini_path);
  if (!problem.empty())
    platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
}

Select_Active_Species::Select_Active_Species(std::filesystem::path folder, QWidget* parent) : QDialog(parent) {
  setObjectName("Select_Active_Species");
  setWindowTitle(tr("Species"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Counts as cancelled until ok sets 0, so Cancel, Esc and the close box need no code of their
  // own.
  Dialogs.DialogCancelled = -1;
  auto* top = new QVBoxLayout(this);
  top->addWidget(new QLabel(
      tr("Select a species, whose Result flag is checked, and click OK to display the curves."), this));
  grid_ = new QTableWidget(SpeciesTable::kSpecies, 3, this);
  grid_->setObjectName("array1");
  grid_->setHorizontalHeaderLabels({tr("Species"), tr("Result"), tr("Description")});
  grid_->verticalHeader()->hide();
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  with_results_ = Species_With_Results(folder);
  problem_ = Species_Files_Problem(folder);
  // Grid row i - 1 holds species i: species 3 stands in row 2, and ok adds 1 to get back.
  for (int i = 1; i <= SpeciesTable::kSpecies; ++i) {
    grid_->setItem(i - 1, 0, new QTableWidgetItem(QString::number(i)));
    auto* result = new QTableWidgetItem;
    const bool exists = std::find(with_results_.begin(), with_results_.end(), i) != with_results_.end();
    result->setCheckState(exists ? Qt::Checked : Qt::Unchecked);
    result->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grid_->setItem(i - 1, 1, result);
    grid_->setItem(i - 1, 2,
                   new QTableWidgetItem(QString::fromLatin1(std::string(Trim_Blanks(Species.Species[std::size_t(i)].name)).c_str())));
  }
  grid_->selectRow(0);
  top->addWidget(grid_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok_button = new QPushButton(tr("OK"), this);
  ok_button->setObjectName("Command1_0");
  ok_button->setDefault(true);
  connect(ok_button, &QPushButton::clicked, this, [this] { ok(); });
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName("Command1_1");
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  row->addWidget(ok_button);
  row->addWidget(cancel);
  top->addLayout(row);
  resize(420, 420);
}

void Select_Active_Species::ok() {
  // With no current cell currentRow is -1, giving 0, a number that no row here has.
  const int n = grid_->currentRow() + 1;
  // Only a species the last run simulated has results, whether or not it
  // is active now.
  if (std::find(with_results_.begin(), with_results_.end(), n) == with_results_.end()) {
    platform::ui().beep();
    platform::ui().message_box({problem_.empty() ? "The result file of the select species does not exist." : problem_,
                                kProgramTitle, platform::Icon::Critical, platform::Buttons::Ok});
    return;
  }
  Editor.CurrentSpecies = std::int16_t(n);
  Dialogs.DialogCancelled = 0;
  accept();
}

bool Run_Select_Active_Species(QWidget* parent, const std::filesystem::path& folder) {
  Select_Active_Species dialog(folder, parent);
  dialog.exec();
  // ok decides the result through the flag, not exec's return value; cancelling leaves
  // Editor.CurrentSpecies untouched.
  return Dialogs.DialogCancelled == 0;
}

}  // namespace aq::forms
