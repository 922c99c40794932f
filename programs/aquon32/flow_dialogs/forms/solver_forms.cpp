/*
 * Builds the solver, output control and wetting dialogs on the FlowForm base and stores their
 * input when OK is pressed. Each constructor lays out boxes and option groups and then loads them
 * from the global Model. Each ok() gathers the texts by box index, hands them to a checking
 * function through passes(), and calls confirm() only when nothing was refused. The Run_ functions
 * at the end show a dialog modally and then read its cancel flag in Dialogs. The order of the
 * boxes matters, because the texts travel as plain lists without names.
 */
#include "aquon32/flow_dialogs/forms/solver_forms.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/flow_dialogs/output_wetting.h"
#include "aquon32/flow_dialogs/solver_dialogs.h"

namespace aq::forms {

namespace {

// Option buttons named name_0, name_1, ... in a frame; exclusive.
std::vector<QRadioButton*> add_options(QWidget* owner, QBoxLayout* parent, const QString& caption,
                                       const char* name, const QStringList& texts) {
  // The frame is a child of owner and the parent of the button group and the buttons, so Qt
  // deletes them together with the dialog and the returned pointers are not to be freed.
  auto* frame = new QGroupBox(caption, owner);
  auto* layout = new QVBoxLayout(frame);
  auto* group = new QButtonGroup(frame);
  std::vector<QRadioButton*> buttons;
  for (int i = 0; i < texts.size(); ++i) {
    auto* b = new QRadioButton(texts[i], frame);
    b->setObjectName(QString("%1_%2").arg(name).arg(i));
    // The group id, the number in the object name and the position in the returned vector are the
    // same: the third text gives name_2, id 2 and buttons[2].
    group->addButton(b, i);
    layout->addWidget(b);
    buttons.push_back(b);
  }
  parent->addWidget(frame);
  return buttons;
}

// Checks the button at index. An index outside the list, such as -1 or 3 for three buttons, leaves
// the group without a choice, which selected() reads back as -1.
void select(const std::vector<QRadioButton*>& buttons, int index) {
  if (index < 0 || index >= static_cast<int>(buttons.size())) {
    // No option selected: clear them all.
    if (!buttons.empty()) {
      auto* group = buttons.front()->group();
      // An exclusive QButtonGroup ignores setChecked(false) on its checked button, so exclusivity
      // is lifted while clearing and restored afterwards. Without this the old choice would stay
      // checked.
      if (group) group->setExclusive(false);
      for (auto* b : buttons) b->setChecked(false);
      if (group) group->setExclusive(true);
    }
    return;
  }
  buttons[static_cast<std::size_t>(index)]->setChecked(true);
}

// Position of the checked button, or -1 when none is. Callers that need a definite choice map -1
// themselves: PCMethod and Problem_type compare with 0, so -1 becomes 1, while the wetting
// equation compares with 1, so -1 becomes 0.
int selected(const std::vector<QRadioButton*>& buttons) {
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

// Shared by the PCG2 and DE45 dialogs. The position in this list is the PrintOption number handed
// to their checks, so reordering the texts would change what a choice means.
const QStringList kPrintOptions{"All available information", "The number of iterations only", "None"};

}  // namespace

// The boxes are created in the order MXITER, IPRSIP, NPARM, ACCL, head change. That order has to
// match the list from Sip_Texts() and the indexes 0 to 4 read in ok().
SIP::SIP(QWidget* parent) : FlowForm(kSipCaption, 36, &Dialogs.SipCancelled, parent) {
  setObjectName("SIP");
  auto* top = new QVBoxLayout(this);
  add_box(add_frame(top, tr("Allowed Iteration Number")), "ValueEdit_0", tr("MXITER:"));
  add_box(add_frame(top, tr("Printout From the Solver")), "ValueEdit_1", tr("Interval (IPRSIP):"));
  add_box(add_frame(top, tr("No. of Iteration Parameters")), "ValueEdit_2", tr("NPARM:"));
  add_box(add_frame(top, tr("Acceleration Parameter ")), "ValueEdit_3", tr("ACCL:"));
  add_box(add_frame(top, tr("Convergence Criterion")), "ValueEdit_4", tr("Head Change [L]:"));
  add_buttons(top, "Command1_2", "Command1_0", "Command1_1");
  fill(Sip_Texts(Model.SIP1));
}

void SIP::ok() {
  std::vector<std::string> texts;
  for (int i = 0; i < 5; ++i) texts.push_back(text_of(i));
  // The check works on a copy of the settings, and Model.SIP1 is replaced only once passes() has
  // accepted the result. A refused value therefore leaves the stored settings and the model file
  // as they were.
  SipSettings s = Model.SIP1;
  if (!passes(Sip_OK(texts, s))) return;
  Model.SIP1 = s;
  // The section is written from Model, not from s, so the assignment has to come first.
  Write_Solver_Section(Model, "SIP1", CurrentModel.ModelIniPath);
  confirm();
}

// One box fewer than SIP, as there is no NPARM: ACCL is index 2 and the head change index 3. The
// order must agree with Ssor_Texts() and with the four texts gathered in ok().
SSOR1_Form::SSOR1_Form(QWidget* parent) : FlowForm(kSsorCaption, 37, &Dialogs.SsorCancelled, parent) {
  setObjectName("SSOR1_Form");
  auto* top = new QVBoxLayout(this);
  add_box(add_frame(top, tr("Allowed Iteration Number")), "ValueEdit_0", tr("MXITER:"));
  add_box(add_frame(top, tr("Printout From the Solver")), "ValueEdit_1", tr("Interval (IPRSOR):"));
  add_box(add_frame(top, tr("Acceleration Parameter ")), "ValueEdit_2", tr("ACCL:"));
  add_box(add_frame(top, tr("Convergence Criterion")), "ValueEdit_3", tr("Head Change [L]:"));
  add_buttons(top);
  fill(Ssor_Texts(Model.SSOR1));
}

void SSOR1_Form::ok() {
  std::vector<std::string> texts;
  for (int i = 0; i < 4; ++i) texts.push_back(text_of(i));
  // Again a copy, so that a refusal cannot leave Model.SSOR1 half changed.
  SsorSettings s = Model.SSOR1;
  if (!passes(Ssor_OK(texts, s))) return;
  Model.SSOR1 = s;
  Write_Solver_Section(Model, "SSOR1", CurrentModel.ModelIniPath);
  confirm();
}

// Seven boxes are numbered across several frames: 0 and 1 iterations, 2 printout, 3 and 4
// convergence, 5 relaxation, 6 damping. The number follows the order of creation, so a box
// inserted in the middle shifts the later indexes used in ok() and method_clicked().
PCG2_Form::PCG2_Form(QWidget* parent) : FlowForm(kPcg2Caption, 38, &Dialogs.PcgCancelled, parent) {
  setObjectName("PCG2_Form");
  auto* top = new QVBoxLayout(this);
  QFormLayout* iterations = add_frame(top, tr("Allowed Iteration Numbers:"));
  add_box(iterations, "ValueEdit_0", tr("Outer Iteration (MXITER):"));
  add_box(iterations, "ValueEdit_1", tr("Inner Iteration (ITER1):"));
  add_box(add_frame(top, tr("Printout From the Solver")), "ValueEdit_2", tr("Printout Interval:"));
  QFormLayout* criteria = add_frame(top, tr("Convergence Criteria"));
  add_box(criteria, "ValueEdit_3", tr("Head Change [L]:"));
  add_box(criteria, "ValueEdit_4", tr("Residual [L^3/T]:"));
  QFormLayout* method = add_frame(top, tr("Preconditioning Method"));
  method_ = add_options(this, top, QString(), "PCMethod", {tr("Modified Incomplete Cholesky"), tr("Neuman Series Polynomial")});
  relax_label_ = new QLabel(tr("Relaxation Parameter:"), this);
  relax_label_->setObjectName("Label2");
  // Built here rather than with add_box() so that the label pointer is at hand: method_clicked()
  // greys the label together with its box.
  auto* relax = new QLineEdit(this);
  relax->setObjectName("ValueEdit_5");
  method->addRow(relax_label_, relax);
  // A box built by hand has to be appended to fields_ explicitly. It must happen after ValueEdit_4
  // and before ValueEdit_6, because method_clicked() expects the relaxation box at fields_[5].
  fields_.push_back(relax);
  check_g_ = new QCheckBox(tr("Calculate the upper bound on the maximum eigenvalue"), this);
  check_g_->setObjectName("CheckG");
  method->addRow(check_g_);
  add_box(add_frame(top, tr("Damping")), "ValueEdit_6", tr("Damping Parameter:"));
  print_ = add_options(this, top, tr("Printout From the Solver"), "PrintOption", kPrintOptions);
  add_buttons(top);
  for (int i = 0; i < 2; ++i) connect(method_[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { method_clicked(i); });
  // Load.
  fill(Pcg2_Texts(Model.PCG2));
  const Pcg2Choices c = Pcg2_Load_Choices(Model.PCG2);
  select(method_, c.PCMethod);
  // Called directly because setChecked() does not emit clicked, so select() alone would leave the
  // enabled states out of step with the loaded method.
  method_clicked(c.PCMethod);
  check_g_->setChecked(c.CheckG);
  select(print_, c.PrintOption);
}

// The relaxation parameter goes with option 0 and the eigenvalue check box with the other option.
// Index 0 enables the label and fields_[5] and disables check_g_; index 1 does the reverse.
// Disabled inputs keep their contents, and ok() still passes them to the check.
void PCG2_Form::method_clicked(int index) {
  relax_label_->setEnabled(index == 0);
  fields_[5]->setEnabled(index == 0);
  check_g_->setEnabled(index != 0);
}

void PCG2_Form::ok() {
  std::vector<std::string> texts;
  for (int i = 0; i < 7; ++i) texts.push_back(text_of(i));
  Pcg2Settings s = Model.PCG2;
  // The method is reduced to 0 or 1, but the print option goes through unmapped and is -1 when no
  // button is checked.
  if (!passes(Pcg2_OK(texts, Pcg2Choices{selected(method_) == 0 ? 0 : 1, check_g_->isChecked(), selected(print_)}, s)))
    return;
  Model.PCG2 = s;
  Write_Solver_Section(Model, "PCG2", CurrentModel.ModelIniPath);
  confirm();
}

// The first six boxes share one frame, and the printout interval follows as index 6. The order
// must match De45_Texts() and the seven texts gathered in ok().
de45_form::de45_form(QWidget* parent) : FlowForm(kDe45Caption, 85, &Dialogs.DialogCancelled, parent) {
  setObjectName("de45_form");
  auto* top = new QVBoxLayout(this);
  QFormLayout* iteration = add_frame(top, tr("Iteration Parameters"));
  add_box(iteration, "ValueEdit_0", tr("Maximum Iterations (external or internal):"));
  add_box(iteration, "ValueEdit_1", tr("Max. equations in upper part of [A]:"));
  add_box(iteration, "ValueEdit_2", tr("Max. equations in lower part of [A]:"));
  add_box(iteration, "ValueEdit_3", tr("Max. band width of [AL]:"));
  add_box(iteration, "ValueEdit_4", tr("Head change closure criterion [L]:"));
  add_box(iteration, "ValueEdit_5", tr("Relaxation-Acceleration Parameter:"));
  add_box(add_frame(top, tr("Printout from the Solver")), "ValueEdit_6", tr("Printout Interval:"));
  print_ = add_options(this, top, QString(), "PrintOption", kPrintOptions);
  problem_ = add_options(this, top, tr("Problem Type"), "Problem_type", {tr("Linear"), tr("Non-linear")});
  add_buttons(top, "Command1_2", "Command1_0", "Command1_1");
  fill(De45_Texts(Model.DE45));
  const De45Choices c = De45_Load_Choices(Model.DE45);
  select(print_, c.PrintOption);
  select(problem_, c.Problem_type);
}

void de45_form::ok() {
  std::vector<std::string> texts;
  for (int i = 0; i < 7; ++i) texts.push_back(text_of(i));
  De45Settings s = Model.DE45;
  // Only index 0 gives 0, so an unanswered problem type counts as 1, the non-linear option. The
  // print option is not mapped and may be -1.
  const De45Choices c{selected(print_), selected(problem_) == 0 ? 0 : 1};
  // The grid dimensions go along with the texts, so the verdict can depend on the size of the
  // model as well as on what was typed.
  if (!passes(De45_OK(texts, c, Model.Record.NCOL, Model.Record.NROW, Model.Record.NLAY, s))) return;
  Model.DE45 = s;
  Write_Solver_Section(Model, "DE45", CurrentModel.ModelIniPath);
  confirm();
}

Output_Control::Output_Control(QWidget* parent)
    : FlowForm(tr("Modflow Output Control"), 39, &Dialogs.DialogCancelled, parent) {
  setObjectName("Output_Control");
  auto* top = new QVBoxLayout(this);
  auto* terms = new QGroupBox(tr("Output Terms"), this);
  auto* terms_layout = new QVBoxLayout(terms);
  // The position of a caption is the number of its output term: it names the check box and indexes
  // both the flags from Output_Terms() and the array in ok(). That array holds eight flags, so a
  // ninth caption would need a larger one.
  const QStringList captions{tr("Hydraulic Heads"), tr("Drawdowns"), tr("Cell-by-cell Flow Terms"),
                             tr("Subsidence (from IBS1)"), tr("Compaction of Individual Layers (from IBS1)"),
                             tr("Preconsolidation Heads (from IBS1)"), tr("Echo Print of Input Values"),
                             tr("Interface file to MT3D")};
  for (int i = 0; i < captions.size(); ++i) {
    auto* box = new QCheckBox(captions[i], terms);
    box->setObjectName(QString("Output_terms_%1").arg(i));
    terms_layout->addWidget(box);
    terms_.push_back(box);
  }
  top->addWidget(terms);
  QFormLayout* frequency = add_frame(top, tr("Output Frequency"));
  add_box(frequency, "valueEdit_0", tr("Stress period:"));
  add_box(frequency, "valueEdit_1", tr("Time step:"));
  QFormLayout* heads = add_frame(top, tr("Predefined Head Values"));
  add_box(heads, "valueEdit_2", tr("For no-flow cells:"));
  add_box(heads, "valueEdit_3", tr("For cells, which went dry:"));
  add_buttons(top, "Help");
  const auto on = Output_Terms(Model.OutputControl);
  for (std::size_t i = 0; i < terms_.size(); ++i) terms_[i]->setChecked(on[i]);
  const auto texts = Output_Control_Texts(Model);
  fill({texts.begin(), texts.end()});
}

// Unlike the solver dialogs, this one hands Model itself to the check instead of a copy and writes
// no section of the model file afterwards.
void Output_Control::ok() {
  std::array<std::string, 4> texts;
  for (int i = 0; i < 4; ++i) texts[static_cast<std::size_t>(i)] = text_of(i);
  std::array<bool, 8> on{};
  for (std::size_t i = 0; i < terms_.size(); ++i) on[i] = terms_[i]->isChecked();
  if (!passes(Output_Control_OK(texts, on, Model))) return;
  confirm();
}

// The base path is kept as a member because ok() has to pass it to Wetting_OK(). The two equation
// options are numbered 0 and 1, as Wetting_Equation() and ok() expect.
Wetdry_Dialog::Wetdry_Dialog(const std::filesystem::path& model_base, QWidget* parent)
    : FlowForm(tr("Wetting Capability"), 34, &Dialogs.DialogCancelled, parent), model_base_(model_base) {
  setObjectName("Wetdry_Dialog");
  auto* top = new QVBoxLayout(this);
  QFormLayout* boxes = add_frame(top, QString());
  add_box(boxes, "wet_par_0", tr("Iteration Interval for Attempting to Wet Cells:"));
  add_box(boxes, "wet_par_1", tr("Wetting Factor (WETFCT):"));
  equation_ = add_options(this, top, tr("Initial Heads at Rewetted Cells"), "equation_opt",
                          {tr("h = BOT + WETFCT (hn - BOT) "), tr("h = BOT + WETFCT * |THRESH|")});
  auto* label = new QLabel(to_q(Wetting_Label()), this);
  label->setObjectName("Label");
  label->setFrameStyle(QFrame::Box);
  top->addWidget(label);
  add_buttons(top);
  const auto texts = Wetting_Texts(Model.WETDRY);
  fill({texts.begin(), texts.end()});
  select(equation_, Wetting_Equation(Model.WETDRY));
}

void Wetdry_Dialog::ok() {
  // Only the second equation gives 1; the first one, or no choice at all, gives 0. Model and the
  // base path go into the call, so nothing is left to store here before confirm().
  if (!passes(Wetting_OK({text_of(0), text_of(1)}, selected(equation_) == 1 ? 1 : 0, Model, model_base_))) return;
  confirm();
}

namespace {
// Shows a dialog and reports whether OK was accepted. The flag must be the same Dialogs member
// that the Form constructor hands to FlowForm, otherwise the answer would come from another
// dialog. It is read right after exec(), since DialogCancelled is shared by several dialogs and
// the next one may change it.
template <class Form, class... Args>
bool run(std::int16_t& flag, Args&&... args) {
  Form form(std::forward<Args>(args)...);
  form.exec();
  return flag == 0;
}
}  // namespace

bool Run_SIP(QWidget* parent) { return run<SIP>(Dialogs.SipCancelled, parent); }
bool Run_SSOR1(QWidget* parent) { return run<SSOR1_Form>(Dialogs.SsorCancelled, parent); }
bool Run_PCG2(QWidget* parent) { return run<PCG2_Form>(Dialogs.PcgCancelled, parent); }
bool Run_DE45(QWidget* parent) { return run<de45_form>(Dialogs.DialogCancelled, parent); }
bool Run_Output_Control(QWidget* parent) { return run<Output_Control>(Dialogs.DialogCancelled, parent); }
bool Run_Wetdry(QWidget* parent, const std::filesystem::path& model_base) {
  // The arguments are forwarded in the given order, so model_base stands before parent as in the
  // Wetdry_Dialog constructor.
  return run<Wetdry_Dialog>(Dialogs.DialogCancelled, model_base, parent);
}

}  // namespace aq::forms
