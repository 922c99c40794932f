#pragma once
// The field generator front end's one window: the eight answers of the
// random field generator and a Generate button that starts it in the model
// folder.
#include <QDialog>
#include <filesystem>

class QFormLayout;
class QLineEdit;
class QPushButton;

namespace aqfgn {

class FieldGeneratorForm : public QDialog {
  Q_OBJECT

 public:
  explicit FieldGeneratorForm(const std::filesystem::path& model_path, QWidget* parent = nullptr);

 private slots:
  void generate();

 private:
  QLineEdit* add_field(const char* object_name, const QString& label, const QString& value);

  std::filesystem::path folder_;
  QLineEdit* base_name_ = nullptr;
  QLineEdit* realizations_ = nullptr;
  QLineEdit* mean_ = nullptr;
  QLineEdit* deviation_ = nullptr;
  QLineEdit* length_x_ = nullptr;
  QLineEdit* length_y_ = nullptr;
  QLineEdit* columns_ = nullptr;
  QLineEdit* rows_ = nullptr;
  QFormLayout* form_ = nullptr;
};

}  // namespace aqfgn
