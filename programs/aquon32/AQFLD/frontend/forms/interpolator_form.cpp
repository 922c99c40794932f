/*
 * Builds the interpolator's main window and moves values between its boxes and the shared
 * Interpolation settings. The constructor resets the settings, creates and connects the widgets,
 * and fills the boxes from the settings, after reading the model when a command line names one. A
 * file picked in a dialog, a search method or a gridding method goes into the settings at once.
 * Typed text waits for GO: Validate_Input_Settings checks the boxes and commits the numbers, and
 * go() then hands the input and output boxes to Run_Interpolation. The order of the entries in
 * file_text_, value_edit_ and the two method lists is relied on by index throughout.
 */
#include "aquon32/AQFLD/frontend/forms/interpolator_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "aquon32/AQFLD/frontend/forms/variogram_form.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/number_forms.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "platform/help.h"
#include "platform/ui.h"
#include "platform_widgets/center_window.h"

namespace aqfld {

namespace fs = std::filesystem;

namespace {

constexpr long kHelpContext = 22;

// The settings hold paths as cp1252 bytes and the widgets hold Unicode, so path text is converted
// on its way into a box and box text on its way out.
QString from_text(const std::string& text) { return platform::from_cp1252(text); }
std::string to_text(const QLineEdit* edit) { return platform::to_cp1252(edit->text()); }

void warn(const std::string& text, const std::string& title, bool beep) {
  if (beep) platform::ui().beep();
  platform::Message box;
  box.text = text;
  box.title = title;
  box.icon = platform::Icon::Exclamation;
  platform::ui().message_box(box);
}

// The fixed sketch of the grid position: the real-world axes, a grid turned
// by A about its top-left corner (Xo, Yo), J along its top edge and I along
// its left edge.
class GridPositionSketch : public QWidget {
 public:
  explicit GridPositionSketch(QWidget* parent) : QWidget(parent) {
    setObjectName("Frame3D3");
    setFixedSize(260, 200);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    p.setPen(palette().text().color());
    const QPointF origin(20, 180);
    p.drawLine(origin, QPointF(245, 180));
    p.drawLine(origin, QPointF(20, 15));
    p.drawText(QPointF(248, 184), "X");
    p.drawText(QPointF(16, 12), "Y");
    const QPointF corner(70, 60);
    // The widget's y grows downward, so a turn that looks anticlockwise needs the minus sign on
    // the sine. At 25 degrees along is about (0.906, -0.423) and down about (0.423, 0.906), which
    // are at right angles.
    const double a = 25.0 * M_PI / 180.0;
    const QPointF along(std::cos(a), -std::sin(a)), down(std::sin(a), std::cos(a));
    // Five lines each way make four cells each way. The steps end on the outer edges: 4 * 22 = 88
    // is the length of the J-direction lines' spread down, and 4 * 32.5 = 130 the spread along the
    // top edge.
    for (int k = 0; k <= 4; ++k) {
      p.drawLine(corner + down * (22.0 * k), corner + down * (22.0 * k) + along * 130.0);
      p.drawLine(corner + along * (32.5 * k), corner + along * (32.5 * k) + down * 88.0);
    }
    p.drawText(corner + QPointF(-50, 4), "(Xo,Yo)");
    p.drawText(corner + along * 142.0, "J");
    p.drawText(corner + down * 102.0 + QPointF(-4, 0), "I");
    p.drawLine(corner, corner + QPointF(70, 0));
    p.drawText(corner + QPointF(74, 10), "A");
    p.drawText(corner + QPointF(-3, 4), "+");
    p.drawText(QPointF(60, 196), "(A=Rotation angle in degree)");
  }
};

}  // namespace

InterpolatorForm::InterpolatorForm(const std::string& command_line, fs::path program_folder, QWidget* parent)
    : QDialog(parent), program_folder_(std::move(program_folder)) {
  setObjectName("aqm");
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The settings are one global object, so they are reset before any box is filled from them;
  // values left by an earlier window would show up otherwise.
  Reset_Interpolation_Defaults(Interpolation);
  setWindowTitle(kProgramTitle);
  // exec() returns when the dialog is closed. The dialog works directly on the shared settings, so
  // there is no result to copy back here.
  show_variogram = [this] {
    Variogram_form dialog(Interpolation, this);
    dialog.exec();
  };

  auto* layout = new QVBoxLayout(this);
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName("tabs");
  layout->addWidget(tabs);

  auto* files = new QWidget(tabs);
  auto* files_layout = new QGridLayout(files);
  const char* file_captions[] = {"AQUON Model:", "Input File:", "Output File:"};
  // The row number k is the index open_file takes: 0 the model, 1 the input, 2 the output. It is
  // captured by value because the loop variable is gone when a button is clicked.
  for (int k = 0; k < 3; ++k) {
    auto* label = new QLabel(file_captions[k], files);
    label->setObjectName(QString("Label2_%1").arg(k));
    auto* edit = new QLineEdit(files);
    edit->setObjectName(QString("FileText_%1").arg(k));
    edit->setMinimumWidth(320);
    auto* open = new QPushButton("Open", files);
    open->setObjectName(QString("Open_button_%1").arg(k));
    // Without this a focused Open button would become the dialog's default, and Return would open
    // a file dialog instead of pressing GO.
    open->setAutoDefault(false);
    files_layout->addWidget(label, k, 0);
    files_layout->addWidget(edit, k, 1);
    files_layout->addWidget(open, k, 2);
    file_text_.push_back(edit);
    connect(open, &QPushButton::clicked, this, [this, k] { open_file(k); });
  }
  // This is ordinary text in the box, not a path. It does no harm in the checks because they look
  // at Interpolation.model_path and do not read this box.
  file_text_[0]->setText("Open a model first");
  tabs->addTab(files, "Files");

  auto* position = new QWidget(tabs);
  auto* position_layout = new QHBoxLayout(position);
  auto* position_boxes = new QGridLayout;
  // The number in a label's object name is independent of the box beside it. The boxes follow the
  // loop: value_edit_[0] is Xo, [1] is Yo and [2] is A, the order show_grid_position and
  // Validate_Input_Settings use.
  const std::pair<int, const char*> position_captions[] = {{3, "Xo="}, {1, "Yo="}, {2, "A="}};
  for (int k = 0; k < 3; ++k) {
    auto* label = new QLabel(position_captions[k].second, position);
    label->setObjectName(QString("Label1_%1").arg(position_captions[k].first));
    auto* edit = new QLineEdit(position);
    edit->setObjectName(QString("ValueEdit_%1").arg(k));
    position_boxes->addWidget(label, k, 0);
    position_boxes->addWidget(edit, k, 1);
    value_edit_.push_back(edit);
  }
  position_layout->addLayout(position_boxes);
  position_layout->addWidget(new GridPositionSketch(position));
  tabs->addTab(position, "Grid Position");

  auto* methods = new QWidget(tabs);
  auto* methods_layout = new QVBoxLayout(methods);
  auto* search_frame = new QGroupBox("Search Method", methods);
  auto* search_layout = new QGridLayout(search_frame);
  search_method_ = new QComboBox(search_frame);
  search_method_->setObjectName("Search_method");
  // The entry number is stored as search_method and selects the row of the range and sector
  // tables, so Simple, Quadrant and Octant must stay 0, 1 and 2.
  search_method_->addItems({"Simple", "Quadrant", "Octant"});
  auto* per_sector_label = new QLabel("Data Per Sector:", search_frame);
  per_sector_label->setObjectName("Label1_0");
  auto* per_sector = new QLineEdit(search_frame);
  per_sector->setObjectName("ValueEdit_3");
  // Becomes value_edit_[3]. The position boxes must have been added before it, and the exponent
  // box after it, for the fixed indices to hold.
  value_edit_.push_back(per_sector);
  search_layout->addWidget(search_method_, 0, 0, 1, 2);
  search_layout->addWidget(per_sector_label, 1, 0);
  search_layout->addWidget(per_sector, 1, 1);
  methods_layout->addWidget(search_frame);

  auto* gridding_frame = new QGroupBox("Gridding Method", methods);
  auto* gridding_layout = new QGridLayout(gridding_frame);
  gridding_method_ = new QComboBox(gridding_frame);
  gridding_method_->setObjectName("gridding_method");
  // The entry number is stored as gridding_method, which also picks the engine name in
  // Batch_File_Text, so this order must match the order of the names there.
  gridding_method_->addItems({"Shepard's Inverse Distance", "Akima's Bivariate", "Renka's Triangulation", "Kriging"});
  exponent_label_ = new QLabel("Weighting Exponent:", gridding_frame);
  exponent_label_->setObjectName("Exponent_Label");
  auto* exponent = new QLineEdit(gridding_frame);
  exponent->setObjectName("ValueEdit_4");
  value_edit_.push_back(exponent);
  variogram_button_ = new QPushButton("Variogram", gridding_frame);
  variogram_button_->setObjectName("gridding_method_options");
  variogram_button_->setAutoDefault(false);
  gridding_layout->addWidget(gridding_method_, 0, 0, 1, 2);
  gridding_layout->addWidget(exponent_label_, 1, 0);
  gridding_layout->addWidget(exponent, 1, 1);
  gridding_layout->addWidget(variogram_button_, 2, 0, 1, 2);
  methods_layout->addWidget(gridding_frame);
  methods_layout->addStretch();
  tabs->addTab(methods, "Search/Gridding Method");

  auto* buttons = new QHBoxLayout;
  const char* button_captions[] = {"GO", "Help", "Close"};
  std::vector<QPushButton*> button_row;
  for (int k = 0; k < 3; ++k) {
    auto* button = new QPushButton(button_captions[k], this);
    button->setObjectName(QString("AQFLD_BUTTON_%1").arg(k));
    button->setAutoDefault(false);
    buttons->addWidget(button);
    button_row.push_back(button);
  }
  button_row[0]->setDefault(true);
  layout->addLayout(buttons);
  connect(button_row[0], &QPushButton::clicked, this, &InterpolatorForm::go);
  connect(button_row[1], &QPushButton::clicked, this, &InterpolatorForm::help);
  connect(button_row[2], &QPushButton::clicked, this, &QDialog::reject);
  connect(gridding_method_, &QComboBox::currentIndexChanged, this, &InterpolatorForm::gridding_method_chosen);
  connect(search_method_, &QComboBox::currentIndexChanged, this,
          [](int entry) { Interpolation.search_method = entry; });
  connect(variogram_button_, &QPushButton::clicked, this, &InterpolatorForm::variogram);

  // QComboBox signals only a change of index, and adding the entries has already selected the
  // first one. The handler is therefore also called directly, so that the setting and the visible
  // controls are right even when no signal comes.
  gridding_method_->setCurrentIndex(kShepard);
  gridding_method_chosen(kShepard);
  // Octant is the starting search. The setting is written as well as the list, so it does not
  // depend on the signal.
  search_method_->setCurrentIndex(2);
  Interpolation.search_method = 2;

  if (!command_line.empty()) {
    file_text_[0]->setText(from_text(command_line));
    Interpolation.model_path = command_line;
    // The last four characters of the argument are replaced, so the position is read from the .aq5
    // file beside whatever file was named. If that file does not exist, the defaults set above
    // remain.
    Read_Model_Position(Interpolation, Model_Companion(command_line, ".aq5"));
    Derive_Default_Paths(Interpolation);
    show_paths();
  }
  show_grid_position();
  value_edit_[3]->setText(QString::fromStdString(aq::signed_text(Interpolation.data_per_sector)));
  value_edit_[4]->setText(QString::fromStdString(aq::signed_text(Interpolation.weighting_exponent)));
  adjustSize();
  // The size is taken after gridding_method_chosen has hidden the controls that do not belong to
  // the starting method, and it stays fixed when another method is chosen.
  setFixedSize(sizeHint());
  platform::Center_Window(this);
}

// Overwrites the three position boxes with the settings, so anything typed there since the last
// successful check is lost.
void InterpolatorForm::show_grid_position() {
  const float values[] = {Interpolation.Xo, Interpolation.Yo, Interpolation.A};
  for (int k = 0; k < 3; ++k) value_edit_[static_cast<std::size_t>(k)]->setText(QString::fromStdString(aq::signed_text(values[k])));
}

// Covers the input and output boxes. The model box is set by the callers, since it may show a
// prompt while model_path is still empty.
void InterpolatorForm::show_paths() {
  file_text_[1]->setText(from_text(Interpolation.input_path));
  file_text_[2]->setText(from_text(Interpolation.output_path));
}

// Lets the user pick the file of one row and stores the choice in both the box and the settings. A
// model choice also refreshes the position and the default data paths. Cancelling changes nothing.
void InterpolatorForm::open_file(int index) {
  platform::FileDialogRequest request;
  // The data files of a model are kept beside it.
  request.folder = Interpolation.model_folder;
  std::optional<platform::FileChoice> choice;
  if (index == 0) {
    request.title = "AQUON Models";
    request.filter = "AQ Models (*.aq5)|*.aq5";
    request.defaultExt = "aq5";
    request.fileMustExist = true;
    choice = platform::ui().open_file_dialog(request);
  } else if (index == 1) {
    request.title = "Input Data Files";
    request.filter = "Input Data Files (*.dat; *.xyz)|*.dat;*.xyz|All Files (*.*)|*.*";
    request.fileMustExist = true;
    choice = platform::ui().open_file_dialog(request);
  } else {
    request.title = "Output Data Files";
    request.filter = "Output Data Files (*.dat)|*.dat|All Files (*.*)|*.*";
    request.pathMustExist = true;
    request.overwritePrompt = true;
    // Screens an output name picked in the dialog against the model's files. A typed name does not
    // pass through here, so Validate_Input_Settings screens the box again.
    request.refuse = aq::Model_File_Guard(Interpolation.model_path, request.title);
    choice = platform::ui().save_file_dialog(request);
  }
  if (!choice) return;
  const std::string path = choice->path.string();
  file_text_[static_cast<std::size_t>(index)]->setText(from_text(path));
  if (index == 1) {
    Interpolation.input_path = path;
  } else if (index == 2) {
    Interpolation.output_path = path;
  } else {
    Interpolation.model_path = path;
    // A file without a version number counts as 4000 and is read. For 3999 or lower the position
    // is not read, and Xo, Yo and A keep the values they had.
    if (Model_File_Version(path) > 3999) Read_Model_Position(Interpolation, path);
    show_grid_position();
    // Fills in only paths that are still empty, so an input or output chosen earlier survives a
    // change of model. It needs the new model_path, which is set above.
    Derive_Default_Paths(Interpolation);
    show_paths();
  }
}

void InterpolatorForm::gridding_method_chosen(int entry) {
  // QComboBox reports -1 when no entry is selected; that must not reach the settings as a method.
  if (entry < 0) return;
  Interpolation.gridding_method = entry;
  // The Variogram button belongs to Kriging and the exponent to Shepard's method. Hiding the
  // exponent box keeps its text, which GO still checks.
  variogram_button_->setVisible(entry == kKriging);
  exponent_label_->setVisible(entry == kShepard);
  value_edit_[4]->setVisible(entry == kShepard);
}

void InterpolatorForm::variogram() {
  if (!platform::file_exists(Interpolation.input_path)) {
    warn("You must specify an existing input file first", kProgramTitle, false);
    return;
  }
  show_variogram();
}

// Runs the checks in order and stops at the first failure. Numbers are collected in a local array
// and copied to the settings after the last check, so a refused GO leaves the settings as they
// were.
int InterpolatorForm::Validate_Input_Settings() {
  if (Interpolation.model_path.empty()) {
    warn("Please select a AQ Model.", kProgramTitle, true);
    return 0;
  }
  // The paths GO will use are those in the boxes, which may have been typed.
  const std::string input = to_text(file_text_[1]);
  if (!platform::file_exists(input)) {
    warn("Could not find the input file " + input, kProgramTitle, true);
    return 0;
  }
  // An empty name is refused before the next check, which compares the name with the model's own
  // files.
  if (to_text(file_text_[2]).empty()) {
    warn("Please specify the name of the output data file", kProgramTitle, true);
    return 0;
  }
  if (aq::Refuse_Model_Own_File(Interpolation.model_path, to_text(file_text_[2]), kProgramTitle)) {
    file_text_[2]->setFocus();
    return 0;
  }
  float values[5];
  // Reads box k into values[k]. A box that holds no usable number gets a beep and the focus,
  // without a message, and the caller must stop.
  const auto read = [&](std::size_t k) {
    const auto v = Box_Number(to_text(value_edit_[k]));
    if (!v) {
      platform::ui().beep();
      value_edit_[k]->setFocus();
      return false;
    }
    values[k] = *v;
    return true;
  };
  for (std::size_t k = 0; k < 4; ++k)
    if (!read(k)) return 0;
  // The allowed range depends on the selected search: 5 is accepted for Quadrant, which takes 1 to
  // 7, and refused for Octant, which takes 1 to 3.
  if (const auto refusal = Data_Per_Sector_Refusal(values[3], search_method_->currentIndex())) {
    warn(*refusal, "Error", true);
    value_edit_[3]->setFocus();
    return 0;
  }
  // The exponent is checked whatever the method, also while its box is hidden.
  if (!read(4)) return 0;
  // The exponent must be above 0 and at most 10. As with an unreadable number, the user gets a
  // beep and the focus.
  if (!Exponent_OK(values[4])) {
    platform::ui().beep();
    value_edit_[4]->setFocus();
    return 0;
  }
  // From here nothing can fail, so the five numbers reach the settings together.
  Interpolation.Xo = values[0];
  Interpolation.Yo = values[1];
  Interpolation.A = values[2];
  Interpolation.data_per_sector = values[3];
  Interpolation.weighting_exponent = values[4];
  return -1;
}

// Hands over the texts of the boxes, not the stored paths, so a path typed after the last file
// dialog is the one used. The number boxes have already been committed by the validation.
void InterpolatorForm::go() {
  if (Validate_Input_Settings() != -1) return;
  const GoOutcome outcome =
      Run_Interpolation(Interpolation, to_text(file_text_[1]), to_text(file_text_[2]), program_folder_);
  // After a successful start the window stays open without a message, ready for another run.
  if (outcome.started) return;
  // The outcome decides the title: "Error" for the failures flagged with error_title, the program
  // title for the rest.
  warn(outcome.message, outcome.error_title ? "Error" : kProgramTitle, true);
}

void InterpolatorForm::help() { platform::show_help_context(program_folder_ / "AQUON.HLP", kHelpContext); }

}  // namespace aqfld
