#pragma once
// The form `convert` ("Convert Models"): turns an older-release model, a
// MODFLOW name file or a window of a model of this release into a new model
// in a folder "aq5_n" beside the source, opens it and refines its grid when
// asked. The conversions work on their own settings: a failed conversion
// leaves the open model as it was.
#include <QDialog>
#include <array>
#include <filesystem>
#include <string>

#include "aquon32/conversion/modflow_import.h"

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QLabel;
class QPushButton;
class QTabWidget;

namespace aq::forms {

class convert : public QDialog {
  Q_OBJECT

 public:
  explicit convert(QWidget* parent = nullptr);

  // The Convert button's work; public so that tests can press it.
  void convert_clicked();
  void open_clicked(int tab);

 protected:
  // Centred on the main window once its layout has given it its size.
  void showEvent(QShowEvent* event) override;

 private:
  void tab_changed(int tab);
  void progress(int tab, int done, int total);
  // Shows why a conversion failed; the open model is left as it was.
  void report_failure(const std::string& what, const std::vector<std::string>& problems);

  QTabWidget* tabs_ = nullptr;
  std::array<QLineEdit*, 3> path_{};
  std::array<QPlainTextEdit*, 3> label_{};
  std::array<QProgressBar*, 3> bar_{};
  std::array<QLabel*, 3> bar_label_{};
  std::array<QLineEdit*, 4> window_{};
  QLineEdit* columns_factor_ = nullptr;
  QLineEdit* rows_factor_ = nullptr;
  QPushButton* convert_ = nullptr;
  // What the last file choice of each tab gave.
  std::array<std::filesystem::path, 3> source_;
  std::array<std::filesystem::path, 3> destination_;
  std::string SourceFileTitle;
  PackageFileTable table_;
  bool centred_ = false;
};

// File > Convert Model...: shows the form modally.
void Run_Convert(QWidget* parent);

}  // namespace aq::forms
