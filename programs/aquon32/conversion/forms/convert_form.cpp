/*
 * Drives the modal Convert Models dialog from the choice of a file to the opened model. Choosing a
 * usable file on a tab stores its path and a proposed destination folder under the tab's number
 * and unlocks the shared Convert button. Pressing that button checks the refinement factors and,
 * on the third tab, the column and row window; then it creates the folder, runs the tab's
 * conversion and reports the outcome. A converted model is opened and, when a factor exceeds 1,
 * refined. The tab number 0, 1 or 2 indexes the per-tab arrays, so their orders must agree.
 */
#include "aquon32/conversion/forms/convert_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "aquon32/conversion/convert_choices.h"
#include "aquon32/conversion/old_model.h"
#include "aquon32/conversion/submodel.h"
#include "aquon32/core/model_file.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/worksheet/grid_refinement.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/events.h"
#include "platform/help.h"
#include "platform/text_case.h"
#include "platform/ui.h"
#include "platform_widgets/center_window.h"

namespace aq::forms {

namespace fs = std::filesystem;

namespace {

constexpr long kHelpContext = 12;

// Indexed by tab number, so the order must stay that of the captions and object names in the
// constructor.
const char* const kInstructions[3] = {"Click the open file button to select a AQUON4.x model.",
                                      "Click the open file button to select a Name File.",
                                      "Click the open file button to select a AQ5 model."};

// The test on the last character keeps a path that already ends in a separator, such as a file
// system root, from getting a second one. An empty path becomes the separator alone.
std::string with_separator(const fs::path& folder) {
  std::string s = folder.string();
  if (s.empty() || s.back() != fs::path::preferred_separator) s += fs::path::preferred_separator;
  return s;
}

// A text with CR LF line ends in a multi-line box.
void set_text(QPlainTextEdit* box, const std::string& text) {
  QString t = QString::fromStdString(text);
  t.replace("\r\n", "\n");
  box->setPlainText(t);
}

void show_error(const std::string& text) {
  platform::ui().message_box({text, Main_Window_Caption(""), platform::Icon::Critical, platform::Buttons::Ok});
}

}  // namespace

convert::convert(QWidget* parent) : QDialog(parent) {
  setObjectName("convert");
  setWindowTitle("Convert Models");
  auto* top = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("SSTab1");
  top->addWidget(tabs_);

  const char* captions[3] = {"AQUON 4.x", "MODFLOW-88/96", "Telescoping Flow Model"};
  const char* path_names[3] = {"ModelName", "NameFile88", "AQ5_ModelName"};
  const char* path_labels[3] = {"AQUON 4.x Model (*.mdl):", "Name File:", "AQ Model (*.aq5)"};
  const char* label_names[3] = {"AQ_Label", "MODFLOW88_Label", "AQ_Label2"};
  const char* bar_names[3] = {"ProgressBar1", "ProgressBar2", "ProgressBar3"};
  const char* bar_label_names[3] = {"AQUON_Lable", "Label2", "Label4"};
  // Each pass builds one page. The widgets stored under t are found again by the same number in
  // open_clicked, progress and convert_clicked.
  for (int t = 0; t < 3; ++t) {
    auto* page = new QWidget(tabs_);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(path_labels[t], page), 0, 0, 1, 2);
    path_[t] = new QLineEdit(page);
    path_[t]->setObjectName(path_names[t]);
    path_[t]->setReadOnly(true);
    auto* open = new QPushButton("...", page);
    open->setObjectName(QString("OpenButton_%1").arg(t));
    grid->addWidget(path_[t], 1, 0);
    grid->addWidget(open, 1, 1);
    // t is captured by value because the loop variable is gone by the time a click arrives.
    connect(open, &QPushButton::clicked, this, [this, t] { open_clicked(t); });
    label_[t] = new QPlainTextEdit(page);
    label_[t]->setObjectName(label_names[t]);
    label_[t]->setReadOnly(true);
    label_[t]->setPlainText(kInstructions[t]);
    grid->addWidget(label_[t], 2, 0, 1, 2);
    if (t == 2) {
      auto* box = new QGridLayout;
      const char* window_labels[4] = {"Starting Column:", "Ending Column:", "Starting Row:", "Ending Row:"};
      for (int k = 0; k < 4; ++k) {
        window_[k] = new QLineEdit(page);
        window_[k]->setObjectName(QString("Text1_%1").arg(k));
        box->addWidget(new QLabel(window_labels[k], page), k / 2, 2 * (k % 2));
        box->addWidget(window_[k], k / 2, 2 * (k % 2) + 1);
      }
      grid->addLayout(box, 3, 0, 1, 2);
    }
    bar_label_[t] = new QLabel("Progress Indicator", page);
    bar_label_[t]->setObjectName(bar_label_names[t]);
    bar_[t] = new QProgressBar(page);
    bar_[t]->setObjectName(bar_names[t]);
    bar_label_[t]->hide();
    bar_[t]->hide();
    grid->addWidget(bar_label_[t], 4, 0, 1, 2);
    grid->addWidget(bar_[t], 5, 0, 1, 2);
    tabs_->addTab(page, captions[t]);
  }

  auto* factors = new QGridLayout;
  factors->addWidget(new QLabel("Refinement factor for columns:", this), 0, 0);
  // The factors stand below the tabs and serve all three conversions; the initial 1 leaves the
  // grid unrefined.
  columns_factor_ = new QLineEdit("1", this);
  columns_factor_->setObjectName("Text2");
  factors->addWidget(columns_factor_, 0, 1);
  factors->addWidget(new QLabel("Refinement factor for rows:", this), 1, 0);
  rows_factor_ = new QLineEdit("1", this);
  rows_factor_->setObjectName("Text3");
  factors->addWidget(rows_factor_, 1, 1);
  top->addLayout(factors);

  auto* buttons = new QHBoxLayout;
  convert_ = new QPushButton("Convert", this);
  convert_->setObjectName("Command2");
  // The button is shared by the tabs, so its being enabled does not prove that the current tab has
  // a source; convert_clicked checks that itself.
  convert_->setEnabled(false);
  auto* close = new QPushButton("Close", this);
  close->setObjectName("Command1");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("Help_button");
  buttons->addWidget(convert_);
  buttons->addWidget(close);
  buttons->addWidget(help);
  top->addLayout(buttons);
  connect(convert_, &QPushButton::clicked, this, [this] { convert_clicked(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { platform::show_help_context(ProgramFiles.HelpFilePath, kHelpContext); });
  // Connected after the pages were added, since adding the first one changes the current index and
  // would already call tab_changed.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int t) { tab_changed(t); });
}

void convert::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A later show event leaves the window where the user has moved it.
  if (centred_) return;
  centred_ = true;
  platform::Center_Window(this);
}

// Puts the instruction back only while no file was chosen on the tab. After a choice the box holds
// the text about that file, which must survive a switch of tabs.
void convert::tab_changed(int tab) {
  if (tab >= 0 && tab <= 1 && path_[tab]->text().isEmpty()) label_[tab]->setPlainText(kInstructions[tab]);
}

void convert::open_clicked(int tab) {
  platform::FileDialogRequest request;
  request.fileMustExist = true;
  if (tab == 0) {
    request.filter = "AQUON4x Models (*.mdl)|*.mdl";
    request.defaultExt = "mdl";
  } else if (tab == 1) {
    request.filter = "MODFLOW Name File (*.nam)|*.nam|All Files (*.*)|*.*";
  } else {
    request.filter = "AQ5 Models (*.aq5)|*.aq5";
    request.defaultExt = "aq5";
  }
  const auto choice = platform::ui().open_file_dialog(request);
  // A cancelled dialog leaves the tab's earlier choice in force.
  if (!choice || choice->path.empty()) return;
  // Paths are kept as chosen: on this file system the letter case matters.
  const fs::path path = choice->path;
  path_[tab]->setText(QString::fromStdString(path.string()));
  source_[tab] = path;
  // Only a proposal for the text: the folder is not created before convert_clicked, which first
  // looks whether the name is still free.
  destination_[tab] = Next_Destination_Folder(path.parent_path());
  const std::string dest = with_separator(destination_[tab]);
  const std::string title = platform::fold_case(path.filename().string());
  if (tab == 1) {
    // -1 stands for true: all files were found. The text is set in either case, so the user also
    // sees the result for an incomplete name file.
    const bool all = Read_Modflow_Name_File(path, table_) == -1;
    set_text(label_[tab], Name_File_Text(dest, table_, all));
    if (!all) return;
  } else {
    set_text(label_[tab], Model_Chosen_Text(dest, tab == 2));
  }
  SourceFileTitle = title;
  convert_->setEnabled(true);
}

// The maximum goes first: a progress bar ignores a value outside its range, so a step beyond the
// old maximum would be lost.
void convert::progress(int tab, int done, int total) {
  bar_[tab]->setMaximum(total);
  bar_[tab]->setValue(done);
}

// Each problem goes on a line of its own below the message; with an empty list the message stands
// alone.
void convert::report_failure(const std::string& what, const std::vector<std::string>& problems) {
  std::string text = what;
  for (const std::string& p : problems) text += "\r\n" + p;
  show_error(text);
}

// What can be refused from the boxes is checked before a folder is created, and such a refusal
// returns with the form still open for a correction. Once the folder exists, the method runs on to
// accept() whether or not the conversion succeeds.
void convert::convert_clicked() {
  const int tab = tabs_->currentIndex();
  QLineEdit* boxes[2] = {columns_factor_, rows_factor_};
  int factors[2] = {1, 1};
  for (int k = 0; k < 2; ++k) {
    const auto f = Refinement_Factor(boxes[k]->text().toStdString());
    if (!f) {
      show_error(kRefinementRange);
      boxes[k]->setFocus();
      return;
    }
    factors[k] = *f;
  }
  if (source_[tab].empty()) return;

  SubmodelWindow window;
  if (tab == 2) {
    // The source is read into local settings to learn its column and row counts for the window
    // check.
    ModelSettings source = Model_File_Defaults();
    // Refused: the reader has said why; the form stays open.
    if (!Read_Model_File(source, source_[tab], true).ok) return;
    int* fields[4] = {&window.FirstColumn, &window.LastColumn, &window.FirstRow, &window.LastRow};
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A box without a number
    // gives 0 and is left to the check below.
    for (int k = 0; k < 4; ++k)
      *fields[k] = static_cast<int>(round_half_even(box_number(window_[k]->text().toStdString()).value_or(0)));
    if (!Submodel_Window_OK(window, source.Record.NCOL, source.Record.NROW)) {
      platform::ui().beep();
      show_error(Submodel_Window_Message(source.Record.NCOL, source.Record.NROW));
      return;
    }
  }

  // A folder made since the file was chosen is not written into.
  std::error_code ec;
  if (fs::exists(destination_[tab], ec)) destination_[tab] = Next_Destination_Folder(source_[tab].parent_path());
  // create_directories returns true only when it made a folder, so a name taken in the meantime is
  // refused here too. After this line the folder is known to be this run's own, which the removal
  // further down depends on.
  if (!fs::create_directories(destination_[tab], ec)) {
    show_error("The folder " + destination_[tab].string() + " cannot be created.");
    return;
  }
  convert_->setEnabled(false);
  bar_[tab]->show();
  bar_label_[tab]->show();
  const auto step = [this, tab](int done, int total) { progress(tab, done, total); };

  bool ok = false;
  fs::path model_path;
  if (tab == 0) {
    platform::WaitCursor hourglass;
    const OldModelResult r = Convert_Old_Model(source_[tab], destination_[tab], SourceFileTitle, step);
    // The converters report success as -1; it becomes a bool for the steps that the three branches
    // share.
    ok = r.ok == -1;
    model_path = r.model_path;
    if (!ok) show_error(r.problem);
  } else if (tab == 1) {
    const ImportResult r = Import_Modflow_Model(source_[tab], table_, destination_[tab], step);
    ok = r.ok == -1;
    model_path = r.model_path;
    // Built before the outcome is examined because both a failed import and one with omissions
    // point the user to it.
    const std::string protocol = (destination_[tab] / "protocol.cvt").string();
    if (!ok) {
      report_failure("The MODFLOW model could not be imported, and no model was made. The conversion protocol is "
                     "saved in " + protocol + ".",
                     r.problems);
    } else if (!r.omissions.empty()) {
      // The new model opens, but the user must know it is not the whole model.
      std::string text = "The new model does not hold the whole MODFLOW model: the conversion protocol " + protocol +
                         " names what was not imported.";
      for (const std::string& what : r.omissions) text += "\r\n" + what;
      platform::ui().message_box(
          {text, Main_Window_Caption(""), platform::Icon::Exclamation, platform::Buttons::Ok});
    }
  } else if (tab == 2) {
    const SubmodelResult r = Extract_Submodel(source_[tab], destination_[tab], SourceFileTitle, window, step);
    ok = r.ok == -1;
    model_path = r.model_path;
    // A failure without a problem text ends without a message.
    if (!ok && !r.problem.empty()) report_failure("The submodel could not be made.", {r.problem});
  }
  bar_[tab]->hide();
  bar_label_[tab]->hide();
  // The folder this try made goes again when it is left empty: a failed
  // conversion has removed what it wrote, and a failed import keeps its
  // protocol there.
  if (!ok) fs::remove(destination_[tab], ec);

  if (ok) {
    // Open_Model answers through opened. The refinement takes its sizes from the global Model, so
    // it may only follow an opening that gave -1.
    std::int16_t opened = 0;
    std::string title = model_path.filename().string();
    Open_Model(model_path.string(), title, opened);
    if (opened == -1 && (factors[0] > 1 || factors[1] > 1)) {
      const ModelRecord& r = Model.Record;
      // The lists have one entry more than the grid has columns, rows or layers, which makes the
      // indexes 1 to the count valid. With 20 columns and factor 3, Columns holds 21 entries of 3.
      // Layers get 1, as the form offers no factor for them.
      RefinementSteps.Columns.assign(static_cast<std::size_t>(r.NCOL) + 1, static_cast<std::int16_t>(factors[0]));
      RefinementSteps.Rows.assign(static_cast<std::size_t>(r.NROW) + 1, static_cast<std::int16_t>(factors[1]));
      RefinementSteps.Layers.assign(static_cast<std::size_t>(r.NLAY) + 1, 1);
      std::int16_t flag = 0;
      Refine_Grid(flag);
    }
  }
  accept();
}

void Run_Convert(QWidget* parent) {
  // The form is built anew for each call, so no earlier file choice carries over; exec() returns
  // when it is closed.
  convert form(parent);
  form.exec();
}

}  // namespace aq::forms
