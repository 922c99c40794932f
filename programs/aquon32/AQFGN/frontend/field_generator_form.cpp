/*
 * Shows the generator's eight answers in text boxes and starts a run from them. The constructor
 * fixes the run folder and fills the boxes from Default_Answers; generate() reads them back,
 * checks them and hands them with that folder to Start_Generator. A refused answer or a failed
 * start is shown in a message box and leaves the window open with what was typed; only a
 * successful start closes it. Text is converted between Qt strings and Windows-1252 bytes at the
 * boxes, so the code behind them works on byte strings.
 */
#include "aquon32/AQFGN/frontend/field_generator_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "aquon32/AQFGN/frontend/field_generator_run.h"
#include "aquon32/core/number_forms.h"
#include "platform/cp1252.h"
#include "platform/ui.h"

namespace aqfgn {

namespace {

constexpr const char* kTitle = "Random Field Generator";

QString number_text(double value) { return QString::fromStdString(aq::number_text(value)); }

// Text that box_number gives no value for becomes NaN, which the finite test in generate() catches
// for the real answers and read_integer turns into 0.
double read_number(const QLineEdit* edit) {
  return aq::box_number(platform::to_cp1252(edit->text())).value_or(std::numeric_limits<double>::quiet_NaN());
}

// A whole number typed into a box; values that are not whole numbers in the
// 32-bit range read as 0, which the checks then refuse.
int32_t read_integer(const QLineEdit* edit) {
  const double v = aq::round_half_even(read_number(edit));
  // The range is tested while the value is still a double, because casting one outside the 32-bit
  // range is undefined behaviour. NaN and infinities stop at the first test.
  if (!std::isfinite(v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return 0;
  return static_cast<int32_t>(v);
}

void show_problem(const std::string& text) {
  platform::ui().beep(platform::BeepKind::Default);
  platform::Message box;
  box.text = text;
  box.title = kTitle;
  box.icon = platform::Icon::Exclamation;
  platform::ui().message_box(box);
}

}  // namespace

FieldGeneratorForm::FieldGeneratorForm(const std::filesystem::path& model_path, QWidget* parent)
    : QDialog(parent), folder_(Run_Folder(model_path)) {
  setObjectName("Field_Generator");
  setWindowTitle(kTitle);
  const aquonmc::FieldParameters d = Default_Answers(model_path);
  auto* layout = new QVBoxLayout(this);
  form_ = new QFormLayout;
  layout->addLayout(form_);
  base_name_ = add_field("BaseName", "Base name of the output files", platform::from_cp1252(d.base_name));
  realizations_ = add_field("Realizations", "Number of realizations (1 to 999)", QString::number(d.N));
  mean_ = add_field("Mean", "Mean of the base-10 logarithm", number_text(d.mean));
  deviation_ = add_field("Deviation", "Standard deviation of the base-10 logarithm", number_text(d.sd));
  length_x_ = add_field("LengthX", "Correlation length along the columns (x)", number_text(d.lx));
  length_y_ = add_field("LengthY", "Correlation length along the rows (y)", number_text(d.ly));
  columns_ = add_field("Columns", "Number of columns (1 to 500)", QString::number(d.NCOL));
  rows_ = add_field("Rows", "Number of rows (1 to 500)", QString::number(d.NROW));
  auto* note = new QLabel(
      "Correlation lengths are fractions of the field's width and height; 0 in either gives an "
      "uncorrelated field. Realization k is written to the file <base name>.k in " +
          platform::from_cp1252(folder_.string()) + ".",
      this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* buttons = new QDialogButtonBox(this);
  auto* generate = buttons->addButton("Generate", QDialogButtonBox::AcceptRole);
  generate->setObjectName("Generate");
  generate->setDefault(true);
  auto* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName("Cancel");
  layout->addWidget(buttons);
  // The click is connected directly to generate() and the button box's accepted signal is left
  // unconnected, so pressing Generate cannot close the window before the answers pass.
  connect(generate, &QPushButton::clicked, this, &FieldGeneratorForm::generate);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs form_ to exist, so the constructor creates the layout before the first call. The box is a
// child of the window, which deletes it.
QLineEdit* FieldGeneratorForm::add_field(const char* object_name, const QString& label, const QString& value) {
  auto* edit = new QLineEdit(value, this);
  edit->setObjectName(object_name);
  form_->addRow(label, edit);
  return edit;
}

void FieldGeneratorForm::generate() {
  aquonmc::FieldParameters p;
  p.base_name = platform::to_cp1252(base_name_->text().trimmed());
  p.N = read_integer(realizations_);
  p.mean = read_number(mean_);
  p.sd = read_number(deviation_);
  p.lx = read_number(length_x_);
  p.ly = read_number(length_y_);
  p.NCOL = read_integer(columns_);
  p.NROW = read_integer(rows_);
  // This comes before the sign tests because a comparison with NaN is false: a NaN deviation would
  // pass "p.sd < 0.0".
  for (double v : {p.mean, p.sd, p.lx, p.ly})
    if (!std::isfinite(v)) return show_problem("A number is too large.");
  if (p.sd < 0.0) return show_problem("The standard deviation cannot be negative.");
  if (p.lx < 0.0 || p.ly < 0.0) return show_problem("A correlation length cannot be negative.");
  if (const auto why = aquonmc::refusal(p)) {
    std::string text = *why;
    // The cast to unsigned char is needed because toupper is undefined for negative char values,
    // which bytes above 127 can be.
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return show_problem(text + ".");
  }
  std::string error;
  if (!Start_Generator(p, folder_, error)) return show_problem(error);
  accept();
}

}  // namespace aqfgn
