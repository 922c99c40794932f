#pragma once
// The cell dialogs of the flow packages over the family's `CellValueDialog`:
// each adds its labels, its own controls (option buttons, the stream
// options and segment grid, the reservoir connection option) and its OK.
#include <filesystem>
#include <functional>

#include "aquon32/flow_dialogs/forms/cell_forms.h"
#include "aquon32/flow_dialogs/package_dialogs.h"

class QButtonGroup;
class QCheckBox;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

namespace aq::forms {

// A member whose OK is a function of its boxes' texts. command_array: the
// buttons form one array `Command1` (0 OK, 1 Cancel, 2 Help) instead of
// `OK`, `Cancel` and `Help_Button`.
class PackageCellDialog : public CellValueDialog {
  Q_OBJECT

 public:
  using OkCheck = std::function<Check(const CellDialogContext&, const std::vector<std::string>&)>;
  PackageCellDialog(const char* name, const PackageDialogInfo& info, CellDialogContext ctx, OkCheck check,
                    bool command_array, QWidget* parent);

  std::vector<std::string> texts() const;

 protected:
  void ok() override;
  // Inserts a widget between the value boxes and the information box.
  void insert_above_information(QWidget* widget);
  // The layer-indicator switch: the label, box and ">>" of box `box`
  // enabled exactly while `on`.
  void enable_box(int box, bool on);

  OkCheck check_;
  // "List >>" (`PEST`): the calibration parameter list; hidden unless the
  // dialog serves a parameter-estimation data set.
  QPushButton* list_button_ = nullptr;

 private:
  void show_parameter_list();
};

class CHD_CBC : public PackageCellDialog {
  Q_OBJECT
 public:
  explicit CHD_CBC(CellDialogContext ctx, QWidget* parent = nullptr);
};
class GHB_CBC : public PackageCellDialog {
  Q_OBJECT
 public:
  explicit GHB_CBC(CellDialogContext ctx, QWidget* parent = nullptr);
};
class Drain_CBC : public PackageCellDialog {
  Q_OBJECT
 public:
  explicit Drain_CBC(CellDialogContext ctx, QWidget* parent = nullptr);
};
class River_cbc : public PackageCellDialog {
  Q_OBJECT
 public:
  explicit River_cbc(CellDialogContext ctx, QWidget* parent = nullptr);
};
class IBS_CBC : public PackageCellDialog {
  Q_OBJECT
 public:
  explicit IBS_CBC(CellDialogContext ctx, QWidget* parent = nullptr);
};

// Cell density and the model's reference density (`Model.DENSITY`).
class Density_cbc : public PackageCellDialog {
  Q_OBJECT
 public:
  explicit Density_cbc(CellDialogContext ctx, QWidget* parent = nullptr);

 protected:
  void ok() override;
};

// `RCH_CBC` and `EVT_CBC`: the values and the package option of the whole
// model (`Model.Record.RECHARGE`, `EVAPOTRANSPIRATION`).
class AreaOptionDialog : public PackageCellDialog {
  Q_OBJECT
 public:
  int selected_option() const;  // the selected button + 1

 protected:
  AreaOptionDialog(const char* name, const PackageDialogInfo& info, CellDialogContext ctx, bool command_array,
                   const char* frame, const char* button_name, const std::vector<const char*>& captions,
                   int stored_option, int indicator_box, QWidget* parent);
  void Enable_Layer_Indicator();
  QButtonGroup* options_ = nullptr;
  int indicator_box_;
};

class RCH_CBC : public AreaOptionDialog {
  Q_OBJECT
 public:
  RCH_CBC(CellDialogContext ctx, int NLAY, QWidget* parent = nullptr);

 protected:
  void ok() override;
  int nlay_;
};

class EVT_CBC : public AreaOptionDialog {
  Q_OBJECT
 public:
  EVT_CBC(CellDialogContext ctx, int NLAY, QWidget* parent = nullptr);

 protected:
  void ok() override;
  int nlay_;
};

// The barrier of the current cell; LAYCON: the type of the current layer.
class HFB_CBC : public PackageCellDialog {
  Q_OBJECT
 public:
  HFB_CBC(CellDialogContext ctx, int LAYCON, QWidget* parent = nullptr);
};

// The stream values with the options and segment table of one stress
// period, which it edits in a copy and writes to the stream table file on OK.
class STR_CBC : public PackageCellDialog {
  Q_OBJECT
 public:
  STR_CBC(CellDialogContext ctx, int period, std::filesystem::path sthPath, QWidget* parent = nullptr);
  QTableWidget* segment_grid() const { return grid_; }

 protected:
  void ok() override;

 private:
  void fill_grid();
  void apply_stage_switch();
  void shade_diversions();
  void grid_edited(QTableWidgetItem* item);

  int period_;
  std::filesystem::path sth_;
  StreamTable table_;
  QCheckBox* diversions_ = nullptr;
  QCheckBox* stages_ = nullptr;
  QTableWidget* grid_ = nullptr;
  bool filling_ = false;
};

// The reservoir values with the connection option (`Model.RES1.OPTION`).
class RES_CBC : public PackageCellDialog {
  Q_OBJECT
 public:
  RES_CBC(CellDialogContext ctx, int NLAY, std::filesystem::path modelIni, QWidget* parent = nullptr);
  int selected_option() const;

 protected:
  void ok() override;

 private:
  void Enable_Layer_Indicator();
  int nlay_;
  std::filesystem::path ini_;
  QButtonGroup* options_ = nullptr;
};

// "Stage-Time Table of Reservoirs": the stage-time tables of the 20
// reservoirs in `<model>.RES` and the [RES1] keys Make_Table and NPTS.
class ReservoirStageTimeTable : public FlowForm {
  Q_OBJECT
 public:
  // model_base: the model file path without ".aq5".
  ReservoirStageTimeTable(std::filesystem::path model_base, QWidget* parent = nullptr);
  const ReservoirTables& tables() const { return tables_; }
  QTableWidget* reservoir_grid() const { return reservoirs_; }
  QTableWidget* pair_grid() const { return pairs_; }

 protected:
  void ok() override;

 private:
  void fill_reservoirs();
  void fill_pairs();
  void load_file();
  void save_file();
  void clear_tables();
  void reservoir_edited(QTableWidgetItem* item);
  void pair_edited(QTableWidgetItem* item);
  void reservoir_row_changed(int row, int previous);

  std::filesystem::path base_;
  ReservoirTables tables_;
  int CurrentReservoir = 1;
  bool accept_ = true;
  bool filling_ = false;
  QTableWidget* reservoirs_ = nullptr;
  QTableWidget* pairs_ = nullptr;
  QCheckBox* make_table_ = nullptr;
};

}  // namespace aq::forms
