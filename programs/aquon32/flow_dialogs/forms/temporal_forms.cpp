/*
 * Lets the user pick a stress period to edit, mark periods as used or unused, and copy data
 * between periods. Transient_data shows one row per period from TemporalDataChoices; its buttons
 * and keys call functions such as Temporal_Copy_Data() and Toggle_Period_Use(), after which
 * fill_table() renews the symbols. The small CopyTransientData dialog is opened through
 * show_copy_dialog, which is handed to Temporal_Copy_Data(). Table rows count from 0 and periods
 * from 1.
 */
#include "aquon32/flow_dialogs/forms/temporal_forms.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/flow_dialogs/temporal_data.h"
#include "platform_widgets/center_window.h"

namespace aq::forms {

QString Period_Data_Symbol(std::int16_t has_data) { return has_data ? QStringLiteral("\u25A0") : QString(); }

QString Period_Use_Symbol(std::int16_t use) {
  if (use == -1) return QStringLiteral("\u2714");  // used
  if (use == -2) return QStringLiteral("\u2716");  // has data, not used
  return QString();                                // no data
}

CopyTransientData::CopyTransientData(QWidget* parent)
    : FlowForm("Copy Data", 0, &Dialogs.DialogCancelled, parent) {
  setObjectName("CopyTransientData");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // Both boxes start with the periods held in TemporalData. Their order gives index 0 to the
  // source and 1 to the target, as ok() expects.
  add_box(form, "ValueEdit_0", "From Stress Period:", to_q(Box_Text(std::int64_t(TemporalData.CopyFromPeriod))));
  add_box(form, "ValueEdit_1", "To Stress Period:", to_q(Box_Text(std::int64_t(TemporalData.CopyToPeriod))));
  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  ok_button_ = new QPushButton("OK", this);
  ok_button_->setObjectName("OK");
  ok_button_->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("Cancel");
  row->addWidget(ok_button_);
  row->addWidget(cancel);
  connect(ok_button_, &QPushButton::clicked, this, [this] { ok(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CopyTransientData::ok() {
  // NPER is passed along so that the typed periods can be judged against the number of periods in
  // the model.
  if (!passes(Copy_Periods_OK({text_of(0), text_of(1)}, Model.Record.NPER))) return;
  confirm();
}

Transient_data::Transient_data(QWidget* parent) : QDialog(parent) {
  setObjectName("Transient_data");
  setWindowTitle("Temporal Data");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Has to run before the table is created, since its result is the number of rows.
  const int rows = Temporal_Data_Load();
  auto* layout = new QVBoxLayout(this);
  auto* guide = new QLabel(to_q(kTemporalDataGuide), this);
  guide->setWordWrap(true);
  layout->addWidget(guide);
  table_ = new QTableWidget(rows, 3, this);
  table_->setObjectName("TDBGrid1");
  table_->setHorizontalHeaderLabels({"Period", "Data", "Use"});
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setStyleSheet("color: rgb(100, 100, 100)");
  layout->addWidget(table_);
  fill_table();
  // CurrentPeriod counts from 1, so period 3 selects row 2. The lower bound turns a period of 0
  // into row 0 instead of -1.
  table_->setCurrentCell(std::max(0, Editor.CurrentPeriod - 1), 0);
  // Only the Use column reacts to a click. Key 0 stands for the mouse, and change_use() treats it
  // like the space bar.
  connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
    if (column == 2) change_use(row, 0);
  });

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  auto add = [&](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default, so Enter would press the one with the focus.
    // With this off, Enter stays with Leave Editor, the default button.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  QPushButton* edit = add("Edit_data", "Edit Data");
  QPushButton* copy = add("copy_button", "Copy Data");
  QPushButton* leave = add("OK", "Leave Editor");
  QPushButton* cancel = add("Cancel", "Cancel");
  QPushButton* help = add("Help", "Help");
  leave->setDefault(true);
  // Kept in a member and passed as a callable, so the copy dialog opens only if and when
  // Temporal_Copy_Data() calls it.
  show_copy_dialog = [this] {
    CopyTransientData dialog(this);
    dialog.exec();
  };
  connect(edit, &QPushButton::clicked, this, [this] {
    Temporal_Edit_Data(current_period());
    accept();
  });
  connect(copy, &QPushButton::clicked, this, [this] {
    Temporal_Copy_Data(current_period(), show_copy_dialog);
    // A copy can alter the marks of other rows, so the whole table is filled again.
    fill_table();
  });
  connect(leave, &QPushButton::clicked, this, [this] {
    Temporal_Leave();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });
  connect(help, &QPushButton::clicked, this, [] { Show_Dialog_Help(kTemporalDataHelp); });
}

// Without a current row currentRow() is -1, which gives period 1; row 4 gives period 5.
int Transient_data::current_period() const { return std::max(0, table_->currentRow()) + 1; }

void Transient_data::change_use(int row, int key) {
  if (row < 0 || row >= table_->rowCount()) return;
  // The second argument is true only for a key other than the space bar: a click (0) and
  // Qt::Key_Space give false, a letter gives true.
  Toggle_Period_Use(row + 1, key != 0 && key != Qt::Key_Space);
  fill_table();
}

// Runs both for the first display and after each change. Items are created once and afterwards
// only get new text, so the current row and the selection survive a refresh.
void Transient_data::fill_table() {
  for (int row = 0; row < table_->rowCount(); ++row) {
    const std::size_t p = std::size_t(row + 1);
    const QString texts[3] = {QString::number(row + 1), Period_Data_Symbol(TemporalDataChoices.PeriodHasData[p]),
                              Period_Use_Symbol(TemporalDataChoices.PeriodUse[p])};
    for (int column = 0; column < 3; ++column) {
      auto* item = table_->item(row, column);
      if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        table_->setItem(row, column, item);
      }
      item->setText(texts[column]);
    }
  }
}

// Temporal_Cancel() runs before reject(), so the cancellation is already in effect when exec()
// returns.
void Transient_data::cancel() {
  Temporal_Cancel();
  reject();
}

void Transient_data::keyPressEvent(QKeyEvent* event) {
  // Esc is Cancel: back to the editor with the marks as they were. The
  // dialog's own Esc would only close it, leaving the choice at "not yet",
  // which Leave Editor takes for going on to save.
  if (event->matches(QKeySequence::Cancel)) {
    cancel();
    return;
  }
  // In the Use column the space bar switches the mark; other keys beep
  // (navigation keys move the current row as the table does).
  if (table_->hasFocus() && table_->currentColumn() == 2 && event->key() != Qt::Key_Up &&
      event->key() != Qt::Key_Down && event->key() != Qt::Key_Return && event->key() != Qt::Key_Escape &&
      !event->text().isEmpty()) {
    // Keys without text, such as Home or Page Down, do not get here and go on to QDialog, as do
    // the four keys excluded by name.
    change_use(table_->currentRow(), event->key());
    return;
  }
  QDialog::keyPressEvent(event);
}

void Transient_data::closeEvent(QCloseEvent* event) {
  // Comes before the base class, whose closeEvent() may reject the dialog and so let exec()
  // return.
  Temporal_Closed();
  QDialog::closeEvent(event);
}

void Transient_data::showEvent(QShowEvent* event) {
  // A show event can arrive more than once, for example after the window was hidden. Centring only
  // the first time leaves the window where the user moved it.
  if (!centred_) {
    centred_ = true;
    platform::Center_Window(this);
  }
  QDialog::showEvent(event);
}

}  // namespace aq::forms
