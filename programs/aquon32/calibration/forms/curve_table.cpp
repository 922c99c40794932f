/*
 * Shows observed and calculated values in two read-only grids and saves the calculated ones to a
 * text file. Each grid asks a callback for its cells, which reads the borehole table or the curve
 * state when a cell is shown, so nothing is copied up front. The dialog keeps only references to
 * both, and they must outlive it. Saving builds the text from the curve state, not from the grid.
 */
#include "aquon32/calibration/forms/curve_table.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

#include "aquon32/calibration/forms/slot_grid.h"
#include "aquon32/calibration/value_tables.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/side_file_io.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "platform/events.h"
#include "platform/ui.h"

namespace aq::forms {

namespace {

// Seven significant digits are about what a 32-bit real carries; more would show conversion noise,
// such as 0.1 as 0.1000000015.
std::string regional(float v) { return QLocale().toString(double(v), 'g', 7).toStdString(); }

// Builds one grid over a row callback. The callback makes a whole ValueRow for each cell asked
// for, and the number of rows is fixed when the grid is built.
QTableView* value_grid(QWidget* parent, const char* name, std::function<ValueRow(int)> row, int rows) {
  SlotGridModel::Source source;
  source.rows = [rows] { return rows; };
  source.text = [row](int slot, int column) {
    const ValueRow r = row(slot);
    return column == 0 ? r.name : column == 1 ? r.time : r.value;
  };
  // An engaged result means the text was refused, where an empty optional would mean stored;
  // nothing typed can reach the data this way.
  source.commit = [](int, int, const std::string&) { return std::optional<std::string>(std::string()); };
  // The model is given the dialog as parent because setModel does not take ownership.
  auto* model = new SlotGridModel({QObject::tr("Borehole"), QObject::tr("Time"), QObject::tr("Value")},
                                  std::move(source), -1, {0, 1, 2}, parent);
  auto* view = new QTableView(parent);
  view->setObjectName(name);
  view->setModel(model);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return view;
}

}  // namespace

Curve_table::Curve_table(const CurveState& state, const BoreholeTable& table, QWidget* parent)
    : QDialog(parent), state_(state), table_(table) {
  setObjectName("Curve_table");
  setWindowTitle(tr("Value Tables"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* top = new QGridLayout(this);
  auto* observed_label = new QLabel(tr("Observed Values"), this);
  observed_label->setObjectName("Label1");
  auto* calculated_label = new QLabel(tr("Calculated Values"), this);
  calculated_label->setObjectName("Label2");
  const std::int16_t quantity = state_.CurveQuantity;
  // quantity is captured by value: it is a local of the constructor, and the callback runs long
  // after that has returned.
  observed_ = value_grid(this, "array2",
                         [this, quantity](int slot) { return Observed_Row(table_, slot, quantity, regional); },
                         table_.MaxObservations());
  calculated_ = value_grid(this, "array1", [this](int slot) { return Calculated_Row(state_, slot); },
                           state_.MaxObservations());
  top->addWidget(observed_label, 0, 0);
  top->addWidget(calculated_label, 0, 1);
  top->addWidget(observed_, 1, 0);
  top->addWidget(calculated_, 1, 1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  // The array order gives the position from left to right; the number gives the object name and
  // selects the action.
  const std::pair<int, const char*> buttons[] = {{2, "Save As..."}, {1, "Help"}, {0, "Close"}};
  for (const auto& [index, text] : buttons) {
    auto* b = new QPushButton(tr(text), this);
    b->setObjectName(QString("Curves_Button_%1").arg(index));
    row->addWidget(b);
    if (index == 0) {
      b->setDefault(true);
      connect(b, &QPushButton::clicked, this, [this] { accept(); });
    } else if (index == 1) {
      // Without this, the button would become the default when it has the focus, and Enter would
      // press it instead of Close.
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [] { Show_Dialog_Help(22); });
    } else {
      b->setAutoDefault(false);
      connect(b, &QPushButton::clicked, this, [this] { save_as(); });
    }
  }
  top->addLayout(row, 2, 0, 1, 2);
  resize(720, 480);
}

void Curve_table::save_as() {
  const FileDialogOutcome file = Show_Save_Dialog("OBS", "Save Calculated Data As",
                                                  "Observation files (*.obs)|*.obs|Data files (*.dat)|*.dat");
  if (!file.ok) return;
  std::string problem;
  {
    // The inner block ends the wait cursor before a message box can appear.
    const platform::WaitCursor hourglass;
    // The layout follows the filter chosen, not the file's extension.
    const std::string text = file.filterIndex == 2 ? Calculated_Values_Text(state_)
                                                   : Calculated_Observation_Text(state_, state_.CurveQuantity);
    problem = Replace_File(file.path, text);
  }
  // An empty text from Replace_File means there is nothing to report.
  if (!problem.empty())
    platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation, platform::Buttons::Ok});
}

}  // namespace aq::forms
