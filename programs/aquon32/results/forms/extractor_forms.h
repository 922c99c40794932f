#pragma once
// The results extractor `results_extractor` ("Results Extractor"): one array
// of simulation results for a chosen time, shown as a plan view of a layer
// or a cross-section, saved as an ASCII matrix or a Surfer data file, and,
// when opened from the data editor, applied to a value set of the edited
// layer through `ApplyData`.
#include <QAbstractTableModel>
#include <QDialog>
#include <functional>
#include <vector>

#include "aquon32/cell_tools/forms/matrix_forms.h"
#include "aquon32/results/extraction/result_extraction.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace aq::forms {

// The grid's texts: the extracted values in the general form with the
// user's decimal separator, empty where nothing was read.
class ExtractionTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  ExtractionTableModel(const ExtractionGrid& grid, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void refresh();

 private:
  const ExtractionGrid& grid_;
  char separator_;
};

// What the extractor works on: the program's records, or a test's.
struct ExtractorContext {
  ExtractionModel model;
  int NPER = 0;
  const TimeTable* times = nullptr;
  const GridGeometry* geometry = nullptr;
  const OptionsSettings* options = nullptr;
  FileContext files;
  EditSession* editor = nullptr;             // the data editor's layer (Apply)
  std::vector<std::pair<std::string, int>> apply_titles;  // the Apply list: title and value set
  bool apply_allowed = false;                // opened from the data editor
};

class results_extractor : public CentredDialog {
  Q_OBJECT

 public:
  results_extractor(ExtractorContext ctx, QWidget* parent = nullptr);

  // Shows ApplyData modally; tests drive it instead.
  std::function<void(QDialog&)> run_modal = [](QDialog& d) { d.exec(); };
  const ExtractionGrid& grid() const { return grid_; }
  ExtractionTableModel* table() const { return model_; }
  // Clears the grid for the orientation's shape; Apply and Save disabled.
  void setup_table();

 private:
  void orientation_changed();
  void width_changed(int entry);
  void tab_changed(int tab);
  void load_times(ExtractorTab tab);
  void read();
  void save();
  void apply();
  ExtractionSource source() const;
  QComboBox* time_list(ExtractorTab tab) const;
  // Says once which file was read when other spellings of its name lie
  // beside it.
  void note_file_read(const std::filesystem::path& read);

  ExtractorContext ctx_;
  ExtractionGrid grid_;
  std::vector<float> times_;  // the times of the transport list loaded last
  std::vector<std::filesystem::path> noted_;  // the files note_file_read spoke of
  ExtractionTableModel* model_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QComboBox *modflow_ = nullptr, *moc3d_ = nullptr, *mt3d_ = nullptr, *species_ = nullptr;
  QComboBox *moc3d_times_ = nullptr, *mt3d_times_ = nullptr, *mt3dms_times_ = nullptr;
  QComboBox *orientation_ = nullptr, *widths_ = nullptr;
  QLineEdit *period_ = nullptr, *step_ = nullptr, *index_ = nullptr;
  QLabel* index_label_ = nullptr;
  QTableView* view_ = nullptr;
  QPushButton *apply_ = nullptr, *save_ = nullptr;
};

// The Apply target list: OK stores the chosen value set.
class ApplyData : public QDialog {
  Q_OBJECT

 public:
  ApplyData(const std::vector<std::pair<std::string, int>>& titles, QWidget* parent = nullptr);
  int chosen_set() const { return chosen_; }
  bool confirmed() const { return confirmed_; }

 private:
  std::vector<std::pair<std::string, int>> titles_;
  QComboBox* list_ = nullptr;
  int chosen_ = 0;
  bool confirmed_ = false;
};

}  // namespace aq::forms
