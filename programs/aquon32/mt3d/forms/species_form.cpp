/*
 * Shows the species table as a grid in which names are typed and the Active, Mobile and Data cells
 * are switched by click or space bar. Changes go straight into the shared Species table, and
 * fill() redraws the grid from it after a switch. Close and Edit both end the dialog and set
 * Dialogs.DialogCancelled to 0, which Run_MT3DMS_Species reads as its result.
 */
#include "aquon32/mt3d/forms/species_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "aquon32/core/edit_session.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/mt3d/species_choice.h"
#include "aquon32/core/program_identity.h"
#include "platform/ui.h"

namespace aq::forms {

namespace {

constexpr int kRows = SpeciesTable::kSpecies;

// For Data, 0 reads "none", -2 "off" and any other value "used"; in the other columns any nonzero
// value, -1 included, reads "yes".
QString picture(SpeciesColumn column, std::int16_t value) {
  if (column == SpeciesColumn::Data) return value == 0 ? QString("none") : value == -2 ? QString("off") : QString("used");
  return value == 0 ? QString("no") : QString("yes");
}

// An empty text means there is nothing to tell, so callers can pass a result straight in.
void report(const std::string& problem) {
  if (!problem.empty())
    platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
}

}  // namespace

MT3DMS_Species::MT3DMS_Species(std::filesystem::path species_file, QWidget* parent)
    : QDialog(parent), species_file_(std::move(species_file)) {
  setObjectName("MT3DMS_Species");
  setWindowTitle(tr("Species and Initial Concentration"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  // Stays -1 unless Close or Edit sets it to 0, so leaving by the window's close box makes
  // Run_MT3DMS_Species return false.
  Dialogs.DialogCancelled = -1;
  auto* top = new QVBoxLayout(this);
  auto* label = new QLabel(tr("Select a species and click Edit to edit the concentration data. For single-species "
                              "simulation, activate only one species."),
                           this);
  label->setObjectName("Label1");
  label->setWordWrap(true);
  top->addWidget(label);
  grid_ = new QTableWidget(kRows, 5, this);
  grid_->setObjectName("TDBGrid1");
  grid_->setHorizontalHeaderLabels({tr("No."), tr("Description"), tr("Active"), tr("Mobile"), tr("Data")});
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  // The filter sees the grid's key presses before the table does, which lets it stop a key from
  // starting an edit.
  grid_->installEventFilter(this);
  top->addWidget(grid_);
  fill();
  grid_->setCurrentCell(0, 1);
  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) { switch_cell(row, column); });
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Placing items in fill() also raises itemChanged; without the flag each redraw would write
    // the trimmed names back into the table.
    if (filling_ || item->column() != 1) return;
    Set_Species_Name(Species.Species[static_cast<std::size_t>(item->row() + 1)], from_q(item->text()));
  });

  auto* row = new QHBoxLayout;
  row->addStretch();
  const char* captions[] = {"Close", "Edit", "Help"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(tr(captions[i]), this);
    b->setObjectName(QString("Command1_%1").arg(i));
    row->addWidget(b);
    if (i == 0) {
      b->setDefault(true);
      connect(b, &QPushButton::clicked, this, [this] { close_list(); });
    } else if (i == 1) {
      connect(b, &QPushButton::clicked, this, [this] { edit_species(); });
    } else {
      connect(b, &QPushButton::clicked, this, [] { Show_Dialog_Help(58); });
    }
  }
  top->addLayout(row);
  resize(560, 480);
}

// Rebuilds all cells from Species; grid row 0 is species 1, since element 0 of the table is not
// shown. setItem hands each item to the grid, which deletes the one it replaces.
void MT3DMS_Species::fill() {
  filling_ = true;
  const int data_set = SpeciesChoice.SpeciesDataSet;
  for (int r = 0; r < kRows; ++r) {
    SpeciesRecord& s = Species.Species[static_cast<std::size_t>(r + 1)];
    const std::int16_t* flag = Species_Data_Flag(s, data_set);
    std::string name = s.name;
    // Cuts trailing blanks only. For an all-blank name the search gives npos, npos + 1 wraps to 0,
    // and the name becomes empty.
    name.erase(name.find_last_not_of(' ') + 1);
    const QString texts[5] = {QString::number(r + 1), to_q(name), picture(SpeciesColumn::Active, s.Active),
                              picture(SpeciesColumn::Mobile, s.Mobile),
                              picture(SpeciesColumn::Data, flag ? *flag : 0)};
    for (int c = 0; c < 5; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (c == 1) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      grid_->setItem(r, c, item);
    }
  }
  filling_ = false;
}

// The grid column is cast directly to SpeciesColumn, so the column order must match that enum.
// Columns before Active are left alone, and the grid is redrawn only when the switch reports a
// change.
void MT3DMS_Species::switch_cell(int row, int column) {
  if (column < static_cast<int>(SpeciesColumn::Active)) return;
  if (Switch_Species_Cell(Species, row + 1, static_cast<SpeciesColumn>(column), SpeciesChoice.SpeciesDataSet,
                          SpeciesChoice))
    fill();
}

bool MT3DMS_Species::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Keys without text, such as the arrows, pass on to the table, so the cursor can still move
    // through these columns.
    const int column = grid_->currentColumn();
    // The picture columns take no typing: the space bar switches them, any
    // other key that would start an edit is swallowed.
    if (column >= static_cast<int>(SpeciesColumn::Active) && !key->text().isEmpty()) {
      if (key->key() == Qt::Key_Space) switch_cell(grid_->currentRow(), column);
      return true;
    }
    if (column == static_cast<int>(SpeciesColumn::Number) && !key->text().isEmpty()) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// A problem is shown first, but the dialog still closes and counts as confirmed.
void MT3DMS_Species::close_list() {
  report(Species_Close(Species, species_file_, SpeciesChoice));
  Dialogs.DialogCancelled = 0;
  done(QDialog::Accepted);
}

void MT3DMS_Species::edit_species() {
  const int row = grid_->currentRow();
  // With no current cell the row is -1 and species 1 is taken; otherwise row 4, for example, gives
  // species 5.
  report(Species_Edit(Species, species_file_, row < 0 ? 1 : row + 1, Editor.CurrentSpecies, SpeciesChoice));
  Dialogs.DialogCancelled = 0;
  done(QDialog::Accepted);
}

// The result comes from the shared flag, not from exec(). The constructor resets that flag to -1,
// so a 0 left by an earlier dialog cannot be mistaken for this one's.
bool Run_MT3DMS_Species(QWidget* parent, const std::string& caption, const std::filesystem::path& species_file) {
  MT3DMS_Species form(species_file, parent);
  form.setWindowTitle(to_q(caption));
  form.exec();
  return Dialogs.DialogCancelled == 0;
}

}  // namespace aq::forms
