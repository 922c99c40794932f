/*
 * Adapts a table of numbered slots to Qt's model interface without keeping a copy of any cell.
 * View row r is slot r + 1, and reads, edits and toggles go straight to the callbacks in Source,
 * so whatever those callbacks refer to must live as long as the model is used. The view reads
 * through data() and writes through setData(); code that changes the table by another route calls
 * redraw() afterwards so that the view asks again.
 */
#include "aquon32/calibration/forms/slot_grid.h"

#include <algorithm>

#include "aquon32/core/program_identity.h"
#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "platform/ui.h"

namespace aq::forms {

SlotGridModel::SlotGridModel(QStringList captions, Source source, int flag_column, std::vector<int> fixed_columns,
                             QObject* parent)
    : QAbstractTableModel(parent),
      captions_(std::move(captions)),
      source_(std::move(source)),
      flag_column_(flag_column),
      fixed_columns_(std::move(fixed_columns)) {}

int SlotGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : source_.rows(); }

int SlotGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(captions_.size()); }

QVariant SlotGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int slot = index.row() + 1;
  // The flag column carries no text: Qt draws its check box from CheckStateRole, and the empty
  // answer to the other roles leaves the cell without a caption.
  if (index.column() == flag_column_) {
    if (role == Qt::CheckStateRole) return source_.flag(slot) ? Qt::Checked : Qt::Unchecked;
    return {};
  }
  if (role == Qt::DisplayRole || role == Qt::EditRole) return to_q(source_.text(slot, index.column()));
  return {};
}

QVariant SlotGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return captions_.value(section);
  return section + 1;
}

Qt::ItemFlags SlotGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == flag_column_) return f | Qt::ItemIsUserCheckable;
  if (std::find(fixed_columns_.begin(), fixed_columns_.end(), index.column()) != fixed_columns_.end()) return f;
  return f | Qt::ItemIsEditable;
}

bool SlotGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  const int slot = index.row() + 1;
  if (index.column() == flag_column_) {
    if (role != Qt::CheckStateRole) return false;
    source_.toggle(slot);
    emit dataChanged(index, index);
    return true;
  }
  if (role != Qt::EditRole) return false;
  const auto refusal = source_.commit(slot, index.column(), from_q(value.toString()));
  // Sent after a refusal as well, so that the view reads the stored value back before the message
  // box opens.
  emit dataChanged(index, index);
  if (!refusal) return true;
  platform::ui().beep();
  if (!refusal->empty())
    platform::ui().message_box({*refusal, kProgramTitle, platform::Icon::Critical, platform::Buttons::Ok});
  return false;
}

void SlotGridModel::redraw() {
  // With no rows the lower corner would be row -1, which is no valid index, so nothing is sent.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

}  // namespace aq::forms
