#pragma once
// `MT3DMS_Species`: the list of the model's 30 MT3DMS species (name, active,
// mobile and whether data of the served data set were entered), where the
// user picks the species whose data a per-species command edits.
#include <QDialog>
#include <filesystem>
#include <string>

class QTableWidget;

namespace aq::forms {

class MT3DMS_Species : public QDialog {
  Q_OBJECT

 public:
  // species_file: where Close and Edit write the species table.
  MT3DMS_Species(std::filesystem::path species_file, QWidget* parent = nullptr);
  QTableWidget* grid() const { return grid_; }

  void close_list();  // Close
  void edit_species();  // Edit

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Closed by its window's button, the dialog counts as Close.
  void reject() override { close_list(); }

 private:
  void fill();
  void switch_cell(int row, int column);

  std::filesystem::path species_file_;
  QTableWidget* grid_ = nullptr;
  bool filling_ = false;
};

// Shows the dialog for the data set SpeciesChoice.SpeciesDataSet with its
// caption; true when it was left with Close or Edit (DialogCancelled 0).
bool Run_MT3DMS_Species(QWidget* parent, const std::string& caption, const std::filesystem::path& species_file);

}  // namespace aq::forms
