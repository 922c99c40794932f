/*
 * Builds five small windows entirely in code: each constructor creates the widgets, fills them and
 * connects the buttons. Model data comes from the program's shared objects such as Model,
 * CurrentModel, Layers and Times, while the wording and the checking of values are left to
 * functions called from here. Text crosses between Qt strings and code page 1252 at this boundary.
 * Two windows hand something back: Model_information stores its title on OK, and OneValue leaves
 * its number and a cancelled mark in OneValueState, which the caller reads after the box has
 * closed.
 */
#include "aquon32/core/forms/information_windows.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "aquon32/core/forms/artwork.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/time_table.h"
#include "platform/cp1252.h"
#include "platform/ui.h"
#include "platform_widgets/path_label.h"

namespace aq {

namespace {

// The parent owns the button and deletes it; the object name lets the button be found among the
// window's children.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// The window has no parent, so whoever creates it must also delete it.
logo::logo() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName("logo");
  intro_ = new QLabel(this);
  intro_->setObjectName("intro");
  intro_->setPixmap(QPixmap::fromImage(Splash_Picture()));
  // The label must take the size of its picture before the window copies that size below;
  // otherwise the window would be fixed at the label's default size.
  intro_->adjustSize();
  intro_->move(0, 0);
  setFixedSize(intro_->size());
}

About_AQUON::About_AQUON(QWidget* parent) : CentredDialog(parent) {
  setObjectName("About_AQUON");
  setWindowTitle("About Aquiverse");
  auto* layout = new QGridLayout(this);
  auto* picture = new QLabel(this);
  picture->setPixmap(QPixmap::fromImage(Program_Icon(64)));
  // The picture spans rows 0 to 2 of the first column, beside the three lines of text in the
  // second; the rule and the distributor's text below run across both columns.
  layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
  auto* name = new QLabel("Aquiverse", this);
  QFont bold = name->font();
  bold.setPointSize(12);
  bold.setBold(true);
  name->setFont(bold);
  name->setStyleSheet("color: blue");
  layout->addWidget(name, 0, 1);
  auto* release = new QLabel(QString::fromStdString(Release_Name()), this);
  release->setObjectName("ReleaseName");
  layout->addWidget(release, 1, 1);
  layout->addWidget(new QLabel("Groundwater modelling on a layered finite-difference grid.\n"
                               "Free to use, copy and change.",
                               this),
                    2, 1);
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  layout->addWidget(rule, 3, 0, 1, 2);
  auto* distributor = new QLabel(platform::from_cp1252(Distributor_Text()), this);
  distributor->setObjectName("distributor");
  distributor->setWordWrap(true);
  // A wrapping label can shrink to a narrow column, so a least width keeps its lines readable.
  distributor->setMinimumWidth(380);
  layout->addWidget(distributor, 4, 0, 1, 2);
  auto* ok = Button(this, "OK", "OK");
  ok->setDefault(true);
  layout->addWidget(ok, 5, 1, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

Model_information::Model_information(QWidget* parent) : CentredDialog(parent) {
  setObjectName("Model_information");
  setWindowTitle("Model Information");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Simulation title:", this));
  text1_ = new QPlainTextEdit(this);
  text1_->setObjectName("Text1");
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text1_->setPlainText(platform::from_cp1252(Model.Record.DESCRIPTION));
  text1_->setFixedHeight(64);
  // Connected after the box has been filled, so the stored title does not run this handler. An
  // edit that makes the text too long is cut at the end: characters inserted in the middle push
  // out the last ones.
  connect(text1_, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = text1_->toPlainText();
    if (text.size() > static_cast<int>(ModelRecord::kDescriptionLength)) {
      // setPlainText would emit textChanged again and re-enter this handler. It also puts the
      // cursor at the start, which is why the cursor is moved to the end afterwards.
      QSignalBlocker block(text1_);
      text1_->setPlainText(text.left(ModelRecord::kDescriptionLength));
      text1_->moveCursor(QTextCursor::End);
    }
  });
  layout->addWidget(text1_);
  layout->addWidget(new QLabel("About this model:", this));
  text2_ = new platform::PathLabel(this);
  text2_->setObjectName("Text2");
  text2_->setFrameShape(QFrame::Box);
  text2_->setAutoFillBackground(true);
  text2_->setStyleSheet("background: white");
  text2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The summary is made once, when the window is built; typing another title above does not change
  // it.
  text2_->setText(platform::from_cp1252(
      Model_Summary_Text(CurrentModel.ModelPath.string(), Model.Record, Model.OPTIONS.SIMULATION_MODE, Times.ITMUNI)));
  layout->addWidget(text2_);
  auto* buttons = new QHBoxLayout;
  command1_[0] = Button(this, "Command1_0", "OK");
  command1_[0]->setDefault(true);
  command1_[1] = Button(this, "Command1_1", "Cancel");
  buttons->addStretch(1);
  buttons->addWidget(command1_[0]);
  buttons->addWidget(command1_[1]);
  layout->addLayout(buttons);
  connect(command1_[0], &QPushButton::clicked, this, [this] { ok(); });
  connect(command1_[1], &QPushButton::clicked, this, &QDialog::reject);
}

// The text goes back through the same code page it was read with. Cancel is connected straight to
// reject, so it never gets here.
void Model_information::ok() {
  Store_Model_Description(Model, platform::to_cp1252(text1_->toPlainText()), CurrentModel.ModelIniPath.string());
  accept();
}

// The context and the cell are kept as members because setText looks values up with them, both
// while the window is being built and when it is called later.
cell_info::cell_info(const FileContext& context, const CellInfoCell& cell, QWidget* parent)
    : CentredDialog(parent), context_(context), cell_(cell) {
  setObjectName("cell_info");
  setWindowTitle("Cell Information");
  auto* layout = new QGridLayout(this);
  label2_ = new QLabel(QString("Cell position: [%1, %2]").arg(cell.column).arg(cell.row), this);
  label2_->setObjectName("Label2");
  layout->addWidget(label2_, 0, 0, 1, 2);
  const auto labels = Cell_Info_Labels(Layers, cell.layer);
  for (int i = 0; i < 12; ++i) {
    label1_[i] = new QLabel(QString::fromStdString(labels[i]), this);
    label1_[i]->setObjectName(QString("Label1_%1").arg(i));
    text1_[i] = new QLineEdit(this);
    text1_[i]->setObjectName(QString("Text1_%1").arg(i));
    text1_[i]->setReadOnly(true);
    text1_[i]->setAlignment(Qt::AlignRight);
    layout->addWidget(label1_[i], i + 1, 0);
    layout->addWidget(text1_[i], i + 1, 1);
    // The box must exist by now, since setText writes into text1_[i]. Row 0 of the layout holds
    // the position, so box i stands in row i + 1 and the twelve boxes end at row 12, just above
    // the notes.
    setText(i, kCellInfoCodes[i]);
  }
  layout->addWidget(new QLabel("* only used by transient flow simulations ", this), 13, 0, 1, 2);
  layout->addWidget(new QLabel("** will not be used for the current layer", this), 14, 0, 1, 2);
  auto* close = Button(this, "Command1", "Close");
  close->setDefault(true);
  layout->addWidget(close, 15, 1, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// A box number outside 0 to 11 is ignored here, whereas the accessors Label1 and Text1 throw for
// one.
void cell_info::setText(int box, int code) {
  if (box < 0 || box > 11) return;
  text1_[box]->setText(QString::fromStdString(Cell_Info_Text(context_, cell_, code)));
}

OneValue::OneValue(QWidget* parent, CheckFunction check) : QDialog(parent), check_(check) {
  setObjectName("OneValue");
  setWindowTitle("OneValue");
  // The box counts as cancelled from the moment it is built; only an accepted number in ok()
  // changes that.
  OneValueState.OneValueCancelled = -1;
  auto* layout = new QGridLayout(this);
  label1_ = new QLabel(this);
  label1_->setObjectName("Label1");
  label1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  text1_ = new QLineEdit(this);
  text1_->setObjectName("Text1");
  layout->addWidget(label1_, 0, 0);
  layout->addWidget(text1_, 0, 1);
  command1_[0] = Button(this, "Command1_0", "OK");
  command1_[0]->setDefault(true);
  command1_[1] = Button(this, "Command1_1", "Cancel");
  layout->addWidget(command1_[0], 1, 0);
  layout->addWidget(command1_[1], 1, 1);
  connect(command1_[0], &QPushButton::clicked, this, [this] { ok(); });
  connect(command1_[1], &QPushButton::clicked, this, &OneValue::reject);
}

void OneValue::reject() {
  // Cancel, Esc and the window's close button end the box alike.
  OneValueState.OneValueCancelled = -1;
  QDialog::reject();
}

void OneValue::ok() {
  const OneValueCheck check = check_(platform::to_cp1252(text1_->text()));
  // A check may refuse a readable number; it is kept all the same.
  if (check.value) OneValueState.OneValueResult = *check.value;
  // Three outcomes are possible: no number, a number with an objection, or a number without one.
  // The first two leave the box open with the typed text for correction. As a refused number has
  // already been stored, a later Cancel leaves it in OneValueResult, so callers must look at
  // OneValueCancelled before they use the result.
  if (!check.value || !check.message.empty()) {
    platform::ui().beep();
    platform::ui().message_box({check.message, "", platform::Icon::Critical});
    text1_->setFocus();
    return;
  }
  OneValueState.OneValueResult = *check.value;
  // Set before accept(), so that code running when the dialog finishes already sees the outcome.
  OneValueState.OneValueCancelled = 0;
  accept();
}

}  // namespace aq
