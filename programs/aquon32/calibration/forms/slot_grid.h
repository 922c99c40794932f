#pragma once
// An unbound grid over a table of numbered slots: the view asks for the rows
// it draws, each accepted cell goes into the table at once, and a refused
// cell beeps (with the reason, where there is one) and shows the stored
// value again. One column may be a flag shown as a check picture, toggled by
// a click or the space bar.
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <string>

namespace aq::forms {

class SlotGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Source {
    std::function<int()> rows;
    std::function<std::string(int slot, int column)> text;
    // The flag column's state; the column is given by flag_column.
    std::function<bool(int slot)> flag;
    std::function<void(int slot)> toggle;
    // Stores a typed cell: empty when stored, otherwise refused; a refusal
    // with a text shows it.
    std::function<std::optional<std::string>(int slot, int column, const std::string& text)> commit;
  };

  SlotGridModel(QStringList captions, Source source, int flag_column, std::vector<int> fixed_columns,
                QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The table changed behind the grid (loaded, cleared, rows moved).
  void redraw();

 private:
  QStringList captions_;
  Source source_;
  int flag_column_;
  std::vector<int> fixed_columns_;
};

}  // namespace aq::forms
