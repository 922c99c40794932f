#pragma once
// The "Field Interpolator" window: the model, the scattered data and output
// files, the grid position, the search and gridding methods, and GO, which
// writes the engine files into the model folder and starts the engine.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "aquon32/AQFLD/frontend/interpolation_input.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace aqfld {

class InterpolatorForm : public QDialog {
  Q_OBJECT

 public:
  // command_line: the model file path, or empty; program_folder: where the
  // engines and the help file are.
  InterpolatorForm(const std::string& command_line, std::filesystem::path program_folder,
                   QWidget* parent = nullptr);

  // -1 when every check of GO passes (the boxes' numbers are then in the
  // settings), else 0.
  int Validate_Input_Settings();

  // Shows the variogram dialog; tests put a stand-in here.
  std::function<void()> show_variogram;

 private slots:
  void open_file(int index);
  void gridding_method_chosen(int entry);
  void variogram();
  void go();
  void help();

 private:
  void show_grid_position();
  void show_paths();

  std::filesystem::path program_folder_;
  std::vector<QLineEdit*> file_text_;
  std::vector<QLineEdit*> value_edit_;
  QComboBox* search_method_ = nullptr;
  QComboBox* gridding_method_ = nullptr;
  QLabel* exponent_label_ = nullptr;
  QPushButton* variogram_button_ = nullptr;
};

}  // namespace aqfld
