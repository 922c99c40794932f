/*
 * Holds two dialogs for the plot: one settles the format and file path to save to, the other
 * places a picture on a page and prints it. The first leaves its choices in the shared Plot state
 * and writes no plot file itself. The second keeps size and margins in layout_; check boxes, typed
 * numbers, a new picture or a new printer setup change that, after which show_values() and
 * SetupPreview() bring boxes and preview into line. Size is always settled before centring,
 * because centring reads the size from layout_.
 */
#include "aquon32/display/forms/plot_forms.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "aquon32/core/common_helpers.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/display/plot_export.h"
#include "aquon32/worksheet/worksheet_graphics.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/events.h"
#include "platform/ui.h"
#include "platform_widgets/qt_ui.h"

namespace aq::forms {

namespace {

constexpr long kPlotHelp = 12;

void show_error(const std::string& text, const std::string& title = kProgramTitle) {
  platform::Message m;
  m.text = text;
  m.title = title;
  m.icon = platform::Icon::Critical;
  platform::ui().message_box(m);
}

}  // namespace

// ---------------------------------------------------------------- Save Plot As

Save_Worksheet_Plot::Save_Worksheet_Plot(QWidget* parent)
    : FlowForm("Save Plot As", kPlotHelp, &Dialogs.DialogCancelled, parent) {
  setObjectName("Save_Worksheet_Plot");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  format_ = new QComboBox(this);
  format_->setObjectName("save_format");
  // Entries are added in table order, so the index in the list is also the index into
  // kPlotFormats. format_picked() and browse() rely on that.
  for (const PlotFormatChoice& c : kPlotFormats) format_->addItem(c.entry);
  form->addRow("Format:", format_);
  auto* file_row = new QHBoxLayout;
  auto* file = new QLineEdit(this);
  file->setObjectName("Save_file");
  file->setMinimumWidth(300);
  fields_.push_back(file);
  browse_ = new QToolButton(this);
  browse_->setObjectName("SavePlotAs");
  browse_->setText("...");
  file_row->addWidget(file, 1);
  file_row->addWidget(browse_);
  form->addRow("File:", file_row);
  add_buttons(layout, "SavePlotButton_2", "SavePlotButton_0", "SavePlotButton_1");

  // Only bitmaps are offered in the real-world view.
  const bool real_world = View.mode == DisplayMode::RealWorld;
  const int entry = real_world ? kBitmapEntry : 0;
  format_->setCurrentIndex(entry);
  format_->setEnabled(!real_world);
  // Set by hand, because activated is sent only for a choice made by the user, not for
  // setCurrentIndex().
  Plot.PlotFormat = kPlotFormats[std::size_t(entry)].format;
  file->setText(to_q(Proposed_Plot_Path(CurrentModel.ModelPath.string(), entry)));
  connect(format_, &QComboBox::activated, this, [this](int index) { format_picked(index); });
  connect(browse_, &QToolButton::clicked, this, [this] { browse(); });
}

// Finds the button by the object name given to add_buttons(). The result is null when no button
// has that name.
QPushButton* Save_Worksheet_Plot::SavePlotButton(int i) const {
  return findChild<QPushButton*>(QString("SavePlotButton_%1").arg(i));
}

void Save_Worksheet_Plot::format_picked(int entry) {
  if (entry < 0 || entry >= int(kPlotFormats.size())) return;
  Plot.PlotFormat = kPlotFormats[std::size_t(entry)].format;
  // The proposed path replaces whatever is in the field, including a name the user typed.
  Save_file()->setText(to_q(Proposed_Plot_Path(CurrentModel.ModelPath.string(), entry)));
}

void Save_Worksheet_Plot::browse() {
  // An empty selection has index -1, which is raised to the first entry.
  const PlotFormatChoice& c = kPlotFormats[std::size_t(std::max(0, format_->currentIndex()))];
  platform::FileDialogRequest r;
  r.title = "Save Plot As";
  r.filter = c.filter;
  r.folder = CurrentModel.ModelFolder;
  r.defaultExt = c.default_ext;
  r.overwritePrompt = false;  // asked at OK, also for a typed name
  r.pathMustExist = true;
  r.refuse = Model_File_Guard(CurrentModel.ModelIniPath, r.title);
  // The path keeps its letter case: on this file system another case names
  // another file.
  if (const auto choice = platform::ui().save_file_dialog(r)) {
    // Remembered as soon as a file is chosen, even if this dialog is cancelled afterwards.
    Sheet.LastSavePath = choice->path;
    Save_file()->setText(to_q(choice->path.string()));
  }
}

// The checks run from cheap to interactive: a path that is empty or cannot be written beeps, then
// the model's own file is refused, and only then is the user asked about replacing a file. Each
// failure returns to the field with the dialog open, and Plot.PlotFilePath is set only after all
// have passed.
void Save_Worksheet_Plot::ok() {
  const std::filesystem::path path = from_q(Save_file()->text());
  if (path.empty() || !Plot_File_Writable(path)) {
    platform::ui().beep();
    Save_file()->setFocus();
    return;
  }
  if (Refuse_Model_Own_File(CurrentModel.ModelIniPath, path, "Save Plot As") || !Plot_File_Replace_Confirmed(path)) {
    Save_file()->setFocus();
    return;
  }
  Plot.PlotFilePath = path;
  confirm();
}

bool Run_Save_Plot_Dialog(QWidget* parent) {
  Save_Worksheet_Plot d(parent);
  d.exec();
  return Dialogs.DialogCancelled != 0;
}

// ---------------------------------------------------------------- Print Plot

namespace {

// The main program prints the worksheet, with no choice of pictures.
PrintPlotSetup worksheet_setup(const QImage& picture) {
  PrintPlotSetup s;
  s.pictures.push_back(picture);
  return s;
}

}  // namespace

PrintPlot::PrintPlot(const QImage& picture, QPrinter& printer, QWidget* parent)
    : PrintPlot(worksheet_setup(picture), printer, parent) {}

PrintPlot::PrintPlot(PrintPlotSetup setup, QPrinter& printer, QWidget* parent)
    : FlowForm("Print Plot", kPlotHelp, nullptr, parent),
      pictures_(std::move(setup.pictures)),
      layout_(*setup.layout),
      printed_(setup.printed),
      title_(setup.title),
      pdf_file_(std::move(setup.pdf_file)),
      refuse_(setup.refuse_pdf ? std::move(setup.refuse_pdf)
                               : Model_File_Guard(CurrentModel.ModelIniPath, "Print to PDF File")),
      printer_(printer) {
  // The printer is held by reference, since a QPrinter cannot be copied, so it must outlive the
  // dialog. setup.layout is dereferenced above and must not be null.
  setObjectName("PrintPlot");
  auto* layout = new QHBoxLayout(this);
  paper_ = new QFrame(this);
  paper_->setObjectName("Paper");
  paper_->setStyleSheet("background-color: rgb(192, 192, 192);");
  // The largest size of the drawn sheet. printer_setup() returns to it before fitting a new page
  // shape.
  paper_design_ = QSize(240, 300);
  paper_->setFixedSize(paper_design_);
  preview_ = new QFrame(paper_);
  preview_->setObjectName("Preview");
  preview_->setStyleSheet("background-color: white;");
  image1_ = new QLabel(preview_);
  image1_->setObjectName("Image1");
  // The label stretches its pixmap, so setting the geometry in SetupPreview() is enough to show
  // the printed size.
  image1_->setScaledContents(true);
  layout->addWidget(paper_);

  auto* side = new QVBoxLayout;
  layout->addLayout(side);
  auto* options = new QGroupBox("Options", this);
  options->setObjectName("Frame1");
  auto* options_layout = new QVBoxLayout(options);
  const char* captions[2] = {"Use full page", "Center on page"};
  for (int i = 0; i < 2; ++i) {
    check1_[std::size_t(i)] = new QCheckBox(captions[i], options);
    check1_[std::size_t(i)]->setObjectName(QString("Check1_%1").arg(i));
    options_layout->addWidget(check1_[std::size_t(i)]);
  }
  side->addWidget(options);
  QGroupBox* size = nullptr;
  QGroupBox* margins = nullptr;
  QFormLayout* size_form = add_frame(side, "Image Size (millimeters)", &size);
  size->setObjectName("Frame2_0");
  // The order of these calls fixes the meaning of fields_: 0 width, 1 height, 2 left margin, 3 top
  // margin. typed() and show_values() use the same order.
  add_box(size_form, "Text1_0", "Width:");
  add_box(size_form, "Text1_1", "Height:");
  QFormLayout* margin_form = add_frame(side, "Margins (millimeters)", &margins);
  margins->setObjectName("Frame2_1");
  add_box(margin_form, "Text1_2", "Left:");
  add_box(margin_form, "Text1_3", "Top:");
  if (!setup.choices.empty()) {
    pic_option_ = new QListWidget(this);
    pic_option_->setObjectName("PicOption");
    for (const QString& entry : setup.choices) pic_option_->addItem(entry);
    side->addWidget(pic_option_);
  }
  auto* buttons = new QHBoxLayout;
  const char* names[4] = {"Print", "Close", "Printer...", "Help"};
  const int button_count = setup.help_button ? 4 : 3;
  for (int i = 0; i < button_count; ++i) {
    command1_.push_back(new QPushButton(names[i], this));
    command1_.back()->setObjectName(QString("Command1_%1").arg(i));
    buttons->addWidget(command1_.back());
  }
  // With a Help button present Enter opens the help; otherwise it prints.
  command1_[setup.help_button ? 3 : 0]->setDefault(true);
  side->addLayout(buttons);
  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(1000);
  // Each key press starts the second anew, so the preview is redrawn once typing pauses rather
  // than at every key.
  timer1_->setSingleShot(true);
  connect(timer1_, &QTimer::timeout, this, [this] { settle(); });
  connect(command1_[0], &QPushButton::clicked, this, [this] { print(); });
  connect(command1_[1], &QPushButton::clicked, this, [this] { close_dialog(); });
  connect(command1_[2], &QPushButton::clicked, this, [this] { printer_setup(); });
  if (setup.help_button)
    connect(command1_[3], &QPushButton::clicked, this, [] { Show_Dialog_Help(kPlotHelp); });
  // clicked is not sent by setChecked(), so the loading code below calls the two handlers itself.
  connect(check1_[0], &QCheckBox::clicked, this, [this] { full_page_clicked(); });
  connect(check1_[1], &QCheckBox::clicked, this, [this] { centre_clicked(); });
  for (QLineEdit* box : fields_) box->installEventFilter(this);

  // Load: the picture first, since the first fitting goes by its shape.
  choice_ = std::clamp(setup.choice, 0, std::max(0, int(pictures_.size()) - 1));
  // The row is set before the signal is connected, so picture_chosen() does not run while the
  // dialog is still loading.
  if (pic_option_) {
    pic_option_->setCurrentRow(choice_);
    pic_option_->setEnabled(setup.choice_enabled);
    connect(pic_option_, &QListWidget::currentRowChanged, this, [this](int row) { picture_chosen(row); });
  }
  // A first opening fits the image to the page and centres it.
  PrintSettings& p = layout_;
  if (p.PrintImageWidth == 0) {
    p.PrintUseFullPage = 1;
    p.PrintCenterOnPage = 1;
    UseFullPage();
    CenterOnpage();
  }
  check1_[0]->setChecked(p.PrintUseFullPage == 1);
  if (p.PrintUseFullPage == 1) full_page_clicked();
  check1_[1]->setChecked(p.PrintCenterOnPage == 1);
  if (p.PrintCenterOnPage == 1) centre_clicked();
  for (QLineEdit* box : fields_) box->setEnabled(true);
  // Width and height are fixed by the page while the first box is ticked, and the margins while
  // the second is.
  fields_[0]->setEnabled(!check1_[0]->isChecked());
  fields_[1]->setEnabled(!check1_[0]->isChecked());
  fields_[2]->setEnabled(!check1_[1]->isChecked());
  fields_[3]->setEnabled(!check1_[1]->isChecked());
  // The remembered height may belong to a picture of another shape, so it is worked out again. A
  // width of 180 with a picture of 800 by 600 gives 135.
  p.PrintImageHeight = static_cast<float>(p.PrintImageWidth * aspect());
  show_values();
  SetupPreview();
}

// Returns a static empty image when there is nothing to show, so the reference stays valid and
// callers need no null test.
const QImage& PrintPlot::picture() const {
  static const QImage none;
  if (choice_ < 0 || choice_ >= int(pictures_.size())) return none;
  return pictures_[std::size_t(choice_)];
}

// Height over width, 0.75 for 800 by 600. An empty picture counts as square, which keeps the
// divisions in typed() and UseFullPage() away from zero.
double PrintPlot::aspect() const {
  const QImage& shown = picture();
  if (shown.width() <= 0 || shown.height() <= 0) return 1;
  return double(shown.height()) / shown.width();
}

// The units are mixed: the full page is in twips, 20 to a point, and the printable area in
// millimetres. A page of 595 by 842 points becomes 11900 by 16840.
PageGeometry PrintPlot::page() const {
  const QPageLayout layout = printer_.pageLayout();
  const QRectF full = layout.fullRect(QPageLayout::Point);
  const QRectF printable = layout.paintRect(QPageLayout::Millimeter);
  return {full.width() * 20, full.height() * 20, printable.width(), printable.height()};
}

// Use_Full_Page() is given width over height, the inverse of aspect().
void PrintPlot::UseFullPage() { Use_Full_Page(layout_, page(), 1 / aspect()); }
void PrintPlot::CenterOnpage() { Center_On_Page(layout_, page()); }

// Fits the drawn sheet to the page shape, then places the printable area and the picture on it.
// One side is only ever reduced, never enlarged, so the sheet must be set back to paper_design_
// when the page shape changes.
void PrintPlot::SetupPreview() {
  const PageGeometry g = page();
  if (g.page_width <= 0 || g.page_height <= 0) return;
  const double r = g.page_width / g.page_height;
  QSize paper = paper_->size();
  // Starting from 240 by 300, a page twice as wide as tall becomes 240 by 120, and one half as
  // wide as tall becomes 150 by 300.
  if (r > double(paper.width()) / paper.height()) paper.setHeight(int(paper.width() / r));
  else paper.setWidth(int(r * paper.height()));
  paper_->setFixedSize(paper);
  // Preview pixels for each twip. The printable size is in millimetres and has to be converted to
  // twips before this applies.
  scale_ = paper.width() / g.page_width;
  const int pw = int(g.printable_width * kTwipsPerMillimetre * scale_);
  const int ph = int(g.printable_height * kTwipsPerMillimetre * scale_);
  preview_->setGeometry((paper.width() - pw) / 2, (paper.height() - ph) / 2, pw, ph);
  // Image1 counts from the printable area's corner, the margins from the sheet's edges.
  const PrintSettings& p = layout_;
  const double mm = kTwipsPerMillimetre * scale_;  // preview pixels a millimetre
  // At one pixel a millimetre, with the printable area starting 5 pixels in, a margin of 20 gives
  // 15 inside that area, which is 20 from the edge of the sheet.
  const double left = p.PrintLeftMargin - preview_->x() / mm;
  const double top = p.PrintTopMargin - preview_->y() / mm;
  image1_->setGeometry(int(left * mm), int(top * mm), int(p.PrintImageWidth * mm),
                       int(p.PrintImageWidth * aspect() * mm));
  image1_->setPixmap(QPixmap::fromImage(picture()));
}

bool PrintPlot::unnamed_pdf() const {
  return printer_.outputFormat() == QPrinter::PdfFormat && printer_.outputFileName().isEmpty();
}

// Asks for the file with pdf_file_ as the proposal and gives the name to the printer. False means
// the user cancelled and the printer is left without a name.
bool PrintPlot::name_pdf_file() {
  platform::FileDialogRequest r;
  r.title = "Print to PDF File";
  r.filter = "PDF Files (*.pdf)|*.pdf";
  r.defaultExt = "pdf";
  r.folder = pdf_file_.parent_path();
  r.fileName = pdf_file_.filename().string();
  r.overwritePrompt = true;
  r.pathMustExist = true;
  r.refuse = refuse_;
  const auto chosen = platform::ui().save_file_dialog(r);
  if (!chosen) return false;
  printer_.setOutputFileName(to_q(chosen->path.string()));
  return true;
}

bool PrintPlot::Print_Picture() {
  // Without a printer the page goes to a PDF file: the user names it first.
  if (unnamed_pdf() && !name_pdf_file()) return false;
  // Starts after the file question, so the wait cursor does not cover that dialog.
  platform::WaitCursor hourglass;
  const QRectF place = Printed_Image(layout_, page());
  QPainter painter;
  if (!painter.begin(&printer_)) {
    show_error("The " + printed_ + " could not be printed: no printer is ready.", title_);
    return false;
  }
  // At 300 dots an inch this is about 11.8, so a picture 100 mm wide covers about 1181 dots.
  const double dots = printer_.resolution() / 25.4;  // device pixels a millimetre
  painter.drawImage(QRectF(place.left() * dots, place.top() * dots, place.width() * dots, place.height() * dots),
                    picture());
  // The page is finished only here, so a drawing that began well can still fail, and success is
  // not reported before this.
  if (!painter.end()) {
    show_error("The " + printed_ + " could not be printed: the page did not reach the printer.", title_);
    return false;
  }
  return true;
}

void PrintPlot::remember_options() {
  layout_.PrintUseFullPage = check1_[0]->isChecked() ? 1 : 0;
  layout_.PrintCenterOnPage = check1_[1]->isChecked() ? 1 : 0;
}

void PrintPlot::print() {
  timer1_->stop();
  // A page that failed keeps the dialog open.
  if (!Print_Picture()) return;
  // The check boxes are stored only after a successful print or on closing. Sizes and margins are
  // already in layout_ by then.
  remember_options();
  printed();
  accept();
}

void PrintPlot::close_dialog() {
  // Stopped so that no delayed settle() runs while the dialog is closing.
  timer1_->stop();
  remember_options();
  closed();
  accept();
}

void PrintPlot::printer_setup() {
  timer1_->stop();
  platform::PrintRequest request;
  request.landscape = printer_.pageLayout().orientation() == QPageLayout::Landscape;
  request.setup = true;
  // Cancelled, the printer stays as it was; the page is laid out again
  // either way. A PDF file not yet named is proposed beside the model.
  const bool proposed = unnamed_pdf() && !pdf_file_.empty();
  if (proposed) printer_.setOutputFileName(to_q(pdf_file_.string()));
  // A cancelled setup takes the proposed name away again, so printing still asks where the PDF
  // file should go.
  if (!platform::ui().print_dialog(request) && proposed) printer_.setOutputFileName(QString());
  // Without this the sheet would shrink from one setup to the next: a sheet left at 150 by 300
  // would become 150 by 75 for a wide page instead of 240 by 120.
  paper_->setFixedSize(paper_design_);
  if (check1_[0]->isChecked()) UseFullPage();
  if (check1_[1]->isChecked()) CenterOnpage();
  show_values();
  SetupPreview();
}

// Unticking the box leaves the fitted size in place as a starting point for typing. A new size
// moves the middle of the picture, so centring is repeated when it is on.
void PrintPlot::full_page_clicked() {
  const bool on = check1_[0]->isChecked();
  fields_[0]->setEnabled(!on);
  fields_[1]->setEnabled(!on);
  if (on) UseFullPage();
  if (check1_[1]->isChecked()) CenterOnpage();
  show_values();
  SetupPreview();
}

void PrintPlot::centre_clicked() {
  if (check1_[0]->isChecked()) UseFullPage();
  const bool on = check1_[1]->isChecked();
  fields_[2]->setEnabled(!on);
  fields_[3]->setEnabled(!on);
  if (on) CenterOnpage();
  show_values();
  SetupPreview();
}

void PrintPlot::picture_chosen(int choice) {
  // A list without a current row reports -1; the picture shown then stays.
  if (choice < 0) return;
  choice_ = choice;
  PrintSettings& p = layout_;
  // The width is kept and the height follows the new shape, unless the full page setting below
  // fits both again.
  p.PrintImageHeight = static_cast<float>(p.PrintImageWidth * aspect());
  if (check1_[0]->isChecked()) UseFullPage();
  if (check1_[1]->isChecked()) CenterOnpage();
  show_values();
  SetupPreview();
}

void PrintPlot::show_values() {
  const PrintSettings& p = layout_;
  const float values[4] = {p.PrintImageWidth, p.PrintImageHeight, p.PrintLeftMargin, p.PrintTopMargin};
  // Setting the text does not lead back into typed(), which runs on key releases and not on
  // changes of the text.
  for (int i = 0; i < 4; ++i) fields_[std::size_t(i)]->setText(to_q(number_text(values[i])));
}

// Takes one box into layout_ and keeps the picture's proportions by rewriting the partner box:
// with aspect 0.75, a width of 200 sets the height to 150. The box being typed in is not
// rewritten, so the cursor stays put. Text without a leading number counts as 0, and "12,5" as 12.
void PrintPlot::typed(int box) {
  // A decimal comma ends the number.
  const float v = static_cast<float>(leading_number(text_of(box)).value_or(0));
  PrintSettings& p = layout_;
  switch (box) {
    case 0:
      p.PrintImageWidth = v;
      p.PrintImageHeight = static_cast<float>(v * aspect());
      fields_[1]->setText(to_q(number_text(p.PrintImageHeight)));
      break;
    case 1:
      p.PrintImageHeight = v;
      p.PrintImageWidth = static_cast<float>(v / aspect());
      fields_[0]->setText(to_q(number_text(p.PrintImageWidth)));
      break;
    case 2: p.PrintLeftMargin = v; break;
    case 3: p.PrintTopMargin = v; break;
    default: break;
  }
}

// Runs when typing pauses or when a box loses the focus. In the second case the timer may still be
// running, so it is stopped to avoid a second redraw.
void PrintPlot::settle() {
  if (check1_[1]->isChecked()) CenterOnpage();
  SetupPreview();
  timer1_->stop();
}

bool PrintPlot::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 4; ++i) {
    if (watched != fields_[std::size_t(i)]) continue;
    switch (event->type()) {
      case QEvent::KeyPress: timer1_->start(); break;
      // The number is read at the release because the filter sees a key press before the field has
      // changed its text. Every event is still passed on, so the field works as usual.
      case QEvent::KeyRelease: typed(i); break;
      case QEvent::FocusOut: settle(); break;
      default: break;
    }
  }
  return FlowForm::eventFilter(watched, event);
}

void Run_Print_Plot(QWidget* parent, const QImage& picture) {
  PrintPlotSetup setup = worksheet_setup(picture);
  // Without a model path pdf_file stays empty and no name is proposed. Otherwise the model's own
  // name is used with the ending .pdf.
  if (!CurrentModel.ModelPath.empty())
    setup.pdf_file = std::filesystem::path(CurrentModel.ModelPath).replace_extension(".pdf");
  PrintPlot d(std::move(setup), platform::program_printer(), parent);
  d.exec();
}

}  // namespace aq::forms
