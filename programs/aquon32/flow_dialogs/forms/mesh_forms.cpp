/*
 * Runs two dialogs that change the model grid, one for its dimensions and one for the size and
 * refinement at the current column and row. Both read their boxes into texts, let a core routine
 * check them, and close through confirm only when nothing was refused. They work directly on the
 * program's Model, Grid and Layers, so a successful OK has already changed these when the Run
 * function returns. The first reports through Dialogs.DialogCancelled, the second through the
 * result of exec.
 */
#include "aquon32/flow_dialogs/forms/mesh_forms.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "aquon32/core/grid_geometry.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/worksheet/grid_designer.h"

namespace aq::forms {

Grid_Number::Grid_Number(const std::filesystem::path& model_base, QWidget* parent)
    : FlowForm(tr("Model Dimension"), 6, &Dialogs.DialogCancelled, parent), model_base_(model_base) {
  setObjectName("Grid_Number");
  auto* top = new QVBoxLayout(this);
  // A default MeshTexts supplies the texts the boxes start with.
  const MeshTexts initial;
  // Fields are numbered in the order OK checks them (MeshField).
  fields_.resize(5);
  // Each box is stored at its MeshField position, so the screen order can differ from the
  // numbering; add_box would number the boxes as they are added. The slots are null until filled,
  // so all five must be placed before text_of is used.
  auto place = [&](QFormLayout* frame, MeshField f, const char* name, const QString& label, const std::string& text) {
    auto* box = new QLineEdit(to_q(text), this);
    box->setObjectName(name);
    frame->addRow(label, box);
    fields_[f] = box;
  };
  place(add_frame(top, tr("Layers")), kNumberOfLayers, "Number_of_Layers", tr("Number:"), initial.Number_of_Layers);
  QFormLayout* columns = add_frame(top, tr("Columns"));
  place(columns, kNumberOfColumns, "Number_of_Columns", tr("Number:"), initial.Number_of_Columns);
  place(columns, kColumnSize, "Column_size", tr("Size:"), initial.Column_size);
  QFormLayout* rows = add_frame(top, tr("Rows"));
  place(rows, kNumberOfRows, "Number_of_Rows", tr("Number:"), initial.Number_of_Rows);
  place(rows, kRowSize, "Row_Size", tr("Size:"), initial.Row_Size);
  add_buttons(top, "Help");
}

void Grid_Number::ok() {
  MeshTexts t;
  t.Number_of_Columns = text_of(kNumberOfColumns);
  t.Number_of_Rows = text_of(kNumberOfRows);
  t.Number_of_Layers = text_of(kNumberOfLayers);
  t.Column_size = text_of(kColumnSize);
  t.Row_Size = text_of(kRowSize);
  MeshSize size;
  // size is an output of the check and is used only after it has passed.
  if (!passes(Check_Mesh_Size(t, size))) return;
  if (const auto question = Mesh_Memory_Question(size)) {
    platform::ui().beep();
    // Any answer but Yes goes back to the open dialog with nothing applied, so smaller numbers can
    // be entered.
    if (platform::ui().message_box(*question) != platform::Answer::Yes) return;
  }
  const std::string failure = Apply_Mesh_Size(size, model_base_, Model, Grid, Layers);
  if (!failure.empty()) {
    // A failure belongs to no single box, so field -1 shows the message without moving the focus;
    // the flag stays at -1.
    refuse(Refuse(-1, failure, "Error", platform::Icon::Exclamation));
    return;
  }
  confirm();
}

// No cancel flag is passed, so refusing, cancelling and confirming here leave the program's dialog
// flags alone.
GridSize::GridSize(GridSizeTarget target, QWidget* parent)
    : FlowForm(tr("Size of Column and Row"), 6, nullptr, parent), target_(target) {
  setObjectName("GridSize");
  auto* top = new QVBoxLayout(this);
  QFormLayout* size = add_frame(top, tr("Size"));
  add_box(size, "Grid_size_0", tr("Column:"));
  add_box(size, "Grid_size_1", tr("Row:"));
  // The frame is handed back through refinement_ so that the constructor can enable or disable its
  // three boxes together.
  QFormLayout* refine = add_frame(top, tr("Refinement"), &refinement_);
  refinement_->setObjectName("refinement");
  add_box(refine, "Grid_size_2", tr("Column:"));
  add_box(refine, "Grid_size_3", tr("Row:"));
  add_box(refine, "Grid_size_4", tr("Layer:"));
  label_ = new QLabel(this);
  label_->setObjectName("Label");
  label_->setFrameStyle(QFrame::Box);
  // The label's lines end in CR alone, which a Qt label would run together.
  label_->setText(to_q(Grid_Size_Label(Model.Record.NCOL, Model.Record.NROW, target.CurrentColumn, target.CurrentRow))
                      .replace('\r', '\n'));
  top->addWidget(label_);
  add_buttons(top);
  const auto texts = Grid_Size_Texts(Grid, target_);
  fill({texts.begin(), texts.end()});
  // Disabling the frame only blocks typing: its boxes keep their filled texts, and ok still reads
  // them.
  refinement_->setEnabled(Grid_Size_Refinement_Enabled(Model.Record.MenuState));
}

void GridSize::ok() {
  std::array<std::string, 5> texts;
  // Boxes 0 and 1 are the column and row size, 2 to 4 the refinement of column, row and layer, in
  // the order of the add_box calls; Grid_Size_OK relies on that order.
  for (int i = 0; i < 5; ++i) texts[static_cast<std::size_t>(i)] = text_of(i);
  if (!passes(Grid_Size_OK(texts, Grid, Model.GRIDPOSITION, target_))) return;
  confirm();
}

bool Run_Grid_Number(QWidget* parent, const std::filesystem::path& model_base) {
  Grid_Number form(model_base, parent);
  form.exec();
  return Dialogs.DialogCancelled == 0;
}

bool Run_Grid_Size(QWidget* parent, GridSizeTarget target) {
  GridSize form(target, parent);
  // The form keeps no flag, so the result of exec tells whether confirm was reached.
  return form.exec() == QDialog::Accepted;
}

}  // namespace aq::forms
