/*
 * Builds the rows for eight map slots and moves their values between the widgets and
 * model_.Settings.MapSlot. The constructor fills the widgets from the slots, and the choosers
 * change only the widgets and colours_. The slots themselves change in accept_values, which checks
 * the rows, stores them and then writes the model file. The arrays here run from 0 to 7 while
 * MapSlot is used from 1 to 8, so row i belongs to MapSlot[i + 1].
 */
#include "aqtrak32/views/forms/maps_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "aqtrak32/tracking/forms/dialog_buttons.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/display/maps_options.h"

namespace aqtrak::forms {

namespace {

QString to_q(const std::string& s) { return QString::fromStdString(s); }
std::string from_q(const QString& s) { return s.toStdString(); }

// Spaces are removed before parsing, so "1 250.5" is read as 1250.5 and does not end at the gap.
// Text without a leading number gives 0.
float box_value(const QLineEdit* box) {
  std::string text = from_q(box->text());
  std::erase(text, ' ');
  return static_cast<float>(aq::leading_number(text).value_or(0.0));
}

}  // namespace

MapsOptionsDialog::MapsOptionsDialog(TrackModel& model, QWidget* parent) : QDialog(parent), model_(model) {
  setObjectName("maps");
  setWindowTitle("Maps Options");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  auto frame = [&](const char* caption) {
    auto* group = new QGroupBox(caption, this);
    auto* grid = new QGridLayout(group);
    const char* headers[] = {"Filename:", "X:", "Y:", "Factor:"};
    // Columns 0 and 1 hold the colour button and the check box and get no caption, so the four
    // headers start at column 2. They fill row 0, which is why the callers number their rows from
    // 1.
    for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(headers[c], group), 0, c + 2);
    layout->addWidget(group);
    return grid;
  };
  // Here row is the place in the grid and i the slot index; they differ in the line maps, where
  // row 1 shows i = 7. The index i also ends the object names and picks the array element.
  auto add_row = [&](QGridLayout* grid, int row, int i) {
    QWidget* parent_widget = grid->parentWidget();
    const std::size_t k = std::size_t(i);
    const MapSlotSettings& slot = model_.Settings.MapSlot[k + 1];
    colour_buttons_[k] = new QPushButton(parent_widget);
    colour_buttons_[k]->setObjectName(QString("DXF_color_%1").arg(i));
    colour_buttons_[k]->setFixedSize(22, 22);
    // A working copy: choose_colour changes this one, and the slot keeps its old colour until
    // accept_values stores the new one.
    colours_[k] = slot.COLOR;
    Show_Button_Colour(colour_buttons_[k], slot.COLOR);
    connect(colour_buttons_[k], &QPushButton::clicked, this, [this, i] { choose_colour(i); });
    checks_[k] = new QCheckBox(parent_widget);
    checks_[k]->setObjectName(QString("DXF_check_%1").arg(i));
    checks_[k]->setChecked(slot.DISPLAY != 0);
    files_[k] = new QLineEdit(to_q(slot.FILE), parent_widget);
    files_[k]->setObjectName(QString("DXF_Files_%1").arg(i));
    files_[k]->setMinimumWidth(260);
    // The context menu comes as an event of its own, so without this policy the line edit's menu
    // could open on top of the file chooser.
    files_[k]->setContextMenuPolicy(Qt::NoContextMenu);
    files_[k]->installEventFilter(this);
    auto box = [&](std::array<QLineEdit*, 8>& boxes, const char* name, float value) {
      boxes[k] = new QLineEdit(to_q(aq::signed_text(value)), parent_widget);
      boxes[k]->setObjectName(QString("%1_%2").arg(name).arg(i));
      boxes[k]->setMaximumWidth(80);
      return boxes[k];
    };
    grid->addWidget(colour_buttons_[k], row, 0);
    grid->addWidget(checks_[k], row, 1);
    grid->addWidget(files_[k], row, 2);
    grid->addWidget(box(shift_x_, "DXF_shift_X", slot.SHIFT_X), row, 3);
    grid->addWidget(box(shift_y_, "DXF_shift_Y", slot.SHIFT_Y), row, 4);
    grid->addWidget(box(factor_, "DXF_factor", slot.FACTOR), row, 5);
  };
  QGridLayout* dxf = frame("DXF File");
  for (int i = 0; i < 5; ++i) add_row(dxf, i + 1, i);
  QGridLayout* lines = frame("Line Map");
  // Slots 8, 7 and 6 from top to bottom.
  for (int k = 0; k < 3; ++k) add_row(lines, k + 1, 7 - k);
  layout->addWidget(new QLabel("Click the right mouse button on the DXF or LINE MAP file fields to open files", this));
  ok_ = Add_Ok_Cancel(this, layout, [this] { return accept_values(); });
}

bool MapsOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
  // The event type is tested before the cast, because only a mouse event may be read as a
  // QMouseEvent. Returning true for a file box keeps the press from the line edit; other events go
  // on to QDialog.
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    for (int i = 0; i < 8; ++i)
      if (watched == files_[std::size_t(i)]) {
        choose_file(i);
        return true;
      }
  return QDialog::eventFilter(watched, event);
}

void MapsOptionsDialog::choose_file(int i) {
  platform::FileDialogRequest r;
  // Indexes 0 to 4 are the DXF rows; 5 to 7 are line maps and get no filter by extension.
  r.filter = i < 5 ? "AutoCAD DXF (*.dxf)|*.dxf|ALL FILES (*.*)|*.*" : "ALL FILES (*.*)|*.*";
  r.folder = model_.OpenModelPath.parent_path();
  // The path keeps its letter case: on this file system another case names
  // another file.
  if (const auto choice = platform::ui().open_file_dialog(r)) files_[std::size_t(i)]->setText(to_q(choice->path.string()));
}

void MapsOptionsDialog::choose_colour(int i) {
  // A cancelled colour dialog returns no value, and then the button, colours_ and the focus stay
  // as they were.
  if (const auto c = platform::ui().colour_dialog(colours_[std::size_t(i)])) {
    colours_[std::size_t(i)] = *c;
    Show_Button_Colour(colour_buttons_[std::size_t(i)], *c);
    ok_->setFocus();
  }
}

bool MapsOptionsDialog::accept_values() {
  // All rows are checked before the second loop stores anything; with one loop, a refusal at row 3
  // would leave rows 0 to 2 already changed. Unchecked rows are not tested and may name a missing
  // file.
  for (int i = 0; i < 8; ++i) {
    const std::string file = from_q(files_[std::size_t(i)]->text());
    if (checks_[std::size_t(i)]->isChecked() && !aq::File_Exists(file)) {
      aq::Show_Refusal(aq::Missing_Map_File(file, i, " dose not exist!"));
      files_[std::size_t(i)]->setFocus();
      return false;
    }
  }
  for (int i = 0; i < 8; ++i) {
    const std::size_t k = std::size_t(i);
    MapSlotSettings& slot = model_.Settings.MapSlot[k + 1];
    slot.FILE = from_q(files_[k]->text());
    slot.SHIFT_X = box_value(shift_x_[k]);
    slot.SHIFT_Y = box_value(shift_y_[k]);
    slot.FACTOR = box_value(factor_[k]);
    slot.COLOR = colours_[k];
    // A shown map is stored as -1, but the constructor takes every nonzero value as shown.
    slot.DISPLAY = checks_[k]->isChecked() ? -1 : 0;
  }
  // A failed write still counts as accepted: the new values stay in model_ and the user gets a
  // message.
  if (!Write_Model_Settings(model_))
    platform::ui().message_box({"The maps could not be written into the model file " + model_.OpenModelPath.string(),
                                "AQTRAK", platform::Icon::Exclamation});
  return true;
}

}  // namespace aqtrak::forms
