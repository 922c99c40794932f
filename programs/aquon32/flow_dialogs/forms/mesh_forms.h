#pragma once
// `Grid_Number` ("Model Dimension") and `GridSize` ("Size of Column and
// Row").
#include <filesystem>

#include "aquon32/flow_dialogs/forms/flow_form.h"
#include "aquon32/flow_dialogs/mesh_dialogs.h"

class QGroupBox;
class QLabel;

namespace aq::forms {

class Grid_Number : public FlowForm {
  Q_OBJECT

 public:
  Grid_Number(const std::filesystem::path& model_base, QWidget* parent = nullptr);

 protected:
  void ok() override;

 private:
  std::filesystem::path model_base_;
};

class GridSize : public FlowForm {
  Q_OBJECT

 public:
  GridSize(GridSizeTarget target, QWidget* parent = nullptr);

 protected:
  void ok() override;

 private:
  GridSizeTarget target_;
  QGroupBox* refinement_ = nullptr;
  QLabel* label_ = nullptr;
};

// The Mesh Size command's dialog, shown modally: true when OK completed
// (DialogCancelled 0) and the model has its new mesh.
bool Run_Grid_Number(QWidget* parent, const std::filesystem::path& model_base);

// The grid designer's dialog for the current cell, shown modally: true when
// OK stored the sizes.
bool Run_Grid_Size(QWidget* parent, GridSizeTarget target);

}  // namespace aq::forms
