/*
 * Lets the user pick an export format, file and options, and stores them in the global Plot for
 * the export. The constructor loads the widgets from Plot; picking a format changes which boxes
 * are enabled and proposes a file name. accept_values runs its checks in a fixed order and touches
 * Plot and Track only when all have passed. No plot is written here: the file is merely tested for
 * writing.
 */
#include "aqtrak32/views/forms/save_plot_dialog.h"

#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "aqtrak32/output/pathline_file.h"
#include "aqtrak32/output/plot_primitives.h"
#include "aqtrak32/tracking/forms/dialog_buttons.h"
#include "aqtrak32/tracking/pathline_settings.h"
#include "platform/ui.h"

namespace aqtrak::forms {

namespace {
// These texts are also the keys: they are compared in enable_for, passed to Plot_File_For_Format
// and stored as Plot.SaveFormat. A changed caption must be changed in those places too.
const char* const kFormats[] = {"DXF", "HPGL", "MODPATH", "AQTRAK", "Windows bitmap (BMP)"};
}

SavePlotDialog::SavePlotDialog(bool sections_visible, QWidget* parent)
    : QDialog(parent), sections_visible_(sections_visible) {
  setObjectName("data_files_form");
  setWindowTitle("Save Plot As");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Format:", this));
  format_ = new QComboBox(this);
  format_->setObjectName("save_format");
  for (const char* f : kFormats) format_->addItem(f);
  layout->addWidget(format_);
  layout->addWidget(new QLabel("File:", this));
  file_ = new QLineEdit(this);
  file_->setObjectName("Save_file");
  file_->setContextMenuPolicy(Qt::NoContextMenu);
  file_->installEventFilter(this);
  layout->addWidget(file_);
  // Index 0 is the lower section and 1 the right one; loading and accept_values rely on this
  // order.
  const char* captions[2] = {"Include the lower cross-section ", "Include the right cross-section"};
  for (int k = 0; k < 2; ++k) {
    sections_[std::size_t(k)] = new QCheckBox(captions[k], this);
    sections_[std::size_t(k)]->setObjectName("IncludeXSection_" + QString::number(k));
    layout->addWidget(sections_[std::size_t(k)]);
  }
  polyline_ = new QCheckBox("Use polyline to save contours", this);
  polyline_->setObjectName("UsePolyline");
  layout->addWidget(polyline_);
  auto* note = new QLabel("Click the right mouse button on the file fields to select a file.", this);
  note->setObjectName("Label1");
  note->setFrameShape(QFrame::Box);
  layout->addWidget(note);
  Add_Ok_Cancel(this, layout, [this] { return accept_values(); });

  // Load and activation: the state of the export settings.
  sections_[0]->setChecked(Plot.IncludeLowerXsection != 0);
  sections_[1]->setChecked(Plot.IncludeRightXsection != 0);
  const int index = format_->findText(QString::fromStdString(Plot.SaveFormat));
  // findText gives -1 for a format not in the list, and the combo box then stays on its first
  // entry, DXF.
  if (index >= 0) format_->setCurrentIndex(index);
  enable_for(QString::fromStdString(Plot.SaveFormat));
  polyline_->setChecked((Plot.SaveFormat == "DXF" || index < 0) && Plot.UsePolyline);
  file_->setText(QString::fromLocal8Bit(Plot.SaveFile.string().c_str()));
  // The signal activated comes only from a choice by the user, so setting the index from code does
  // not rename the file.
  connect(format_, &QComboBox::activated, this, [this](int i) { format_picked(i); });
  // Comes last, because the size hint must count all the widgets added above.
  setFixedSize(sizeHint());
}

// Changes only whether the boxes can be used; their check marks stay, so going from DXF to HPGL
// and back brings the same choices. HPGL disables all three boxes.
void SavePlotDialog::enable_for(const QString& format) {
  const bool sections = (format == "DXF" || format == "Windows bitmap (BMP)") && sections_visible_;
  for (QCheckBox* b : sections_) b->setEnabled(sections);
  polyline_->setEnabled(format == "DXF");
}

void SavePlotDialog::format_picked(int index) {
  const QString format = format_->itemText(index);
  enable_for(format);
  // Names pass between Qt and the narrow strings of std::filesystem in the local 8-bit encoding.
  // Both directions must use the same one, or letters outside ASCII would change.
  file_->setText(QString::fromLocal8Bit(
      Plot_File_For_Format(format.toStdString(), file_->text().toLocal8Bit().toStdString(), Track.OpenModelPath)
          .c_str()));
}

void SavePlotDialog::choose_file() {
  platform::FileDialogRequest r;
  r.title = "Plot file";
  r.folder = Track.OpenModelPath.parent_path();
  r.filter = "AutoCAD DXF (*.dxf)|*.dxf|HP HPGL (*.pgl)|*.pgl|Windows Bitmap (*.bmp)|*.bmp|All files (*.*)|*.*";
  // An open dialog only fills the file box here; the question about replacing an existing file
  // follows in accept_values. The format in the list is not changed to match the file.
  if (const auto choice = platform::ui().open_file_dialog(r))
    file_->setText(QString::fromLocal8Bit(choice->path.string().c_str()));
}

bool SavePlotDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == file_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    choose_file();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool SavePlotDialog::accept_values() {
  const std::string path = file_->text().toLocal8Bit().toStdString();
  // Comes before the replace question and the test open, so a refused path is never opened here.
  if (Refuse_Model_File(Track, path, "Save Plot As")) {
    file_->setFocus();
    return false;
  }
  // The name proposed may be another export's (the main program's plot
  // file of the model has the same name): an existing file is replaced only
  // when the user says so.
  if (std::error_code ec; std::filesystem::is_regular_file(path, ec)) {
    if (!platform::confirm_replace(path, "Save Plot As")) {
      file_->setFocus();
      return false;
    }
  }
  {
    // The test open neither empties an existing file (an export that is
    // refused or fails later keeps it) nor leaves a new one behind.
    std::error_code ec;
    // Must be read before the open, because opening for append creates a missing file and the
    // answer would then be true in every case.
    const bool existed = std::filesystem::exists(path, ec);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const bool writable = out.is_open();
    // Closed before the removal, since Windows normally does not delete a file that is still open.
    out.close();
    if (!existed) std::filesystem::remove(path, ec);
    if (!writable) {
      platform::ui().beep();
      platform::ui().message_box({"The file " + path + " cannot be written.", "Save Plot As",
                                  platform::Icon::Exclamation});
      file_->setFocus();
      return false;
    }
  }
  Plot.SaveFormat = format_->currentText().toStdString();
  Plot.SaveFile = path;
  Plot.IncludeLowerXsection = sections_[0]->isChecked() ? 1 : 0;
  Plot.IncludeRightXsection = sections_[1]->isChecked() ? 1 : 0;
  Plot.UsePolyline = polyline_->isChecked();
  // The section flags are copied into the model settings before the write, so that the model file
  // receives them as well as Plot.
  Track.Settings.IncludeLowerXsection = Plot.IncludeLowerXsection;
  Track.Settings.IncludeRightXsection = Plot.IncludeRightXsection;
  Write_Model_Settings(Track);
  return true;
}

// After true, the accepted choices are in Plot, ready for the export.
bool Run_Save_Plot_Dialog(QWidget* parent, bool sections_visible) {
  SavePlotDialog dialog(sections_visible, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace aqtrak::forms
