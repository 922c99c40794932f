#pragma once
// A dialog that centres itself on its parent window when it first shows.
#include <QDialog>

namespace platform {

class CentredDialog : public QDialog {
  Q_OBJECT

 public:
  using QDialog::QDialog;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool centred_ = false;
};

}  // namespace platform
