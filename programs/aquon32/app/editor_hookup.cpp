/*
 * Joins the data editor to the main window: menu entries, the worksheet's mouse and keys, and the
 * requests of the command routines all meet here. A menu command enters through connect_command
 * and runs a routine on shared state such as Editor, Model, Sheet and CurrentModel; that routine
 * calls back through MainEditorWindow for status texts, redraws and dialogs. Mouse and key events
 * go through WorksheetEvents, which translates them and hands them to one WorksheetInput over a
 * fresh scene. The handlers hold the main window by reference or raw pointer, so the window must
 * outlive them. Connect_Data_Editor has to run after the ShellDialogs entries are filled, since it
 * tests one of them while connecting.
 */
#include "aquon32/app/editor_hookup.h"

#include <memory>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>

#include "aquon32/cell_tools/forms/matrix_forms.h"
#include "aquon32/cell_tools/forms/search_forms.h"
#include "aquon32/cell_tools/search_modify.h"
#include "aquon32/display/forms/contour_forms.h"
#include "aquon32/cell_tools/matrix_browser.h"
#include "aquon32/cell_tools/reset_matrix.h"
#include "aquon32/cell_tools/value_files.h"
#include "aquon32/cell_tools/value_set_titles.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/time_table.h"
#include "aquon32/flow_writer/run_files.h"
#include "aquon32/moc3d/forms/moc3d_forms.h"
#include "aquon32/moc3d/moc3d_settings.h"
#include "aquon32/results/forms/extractor_forms.h"
#include "aquon32/results/forms/curve_form.h"
#include "aquon32/results/curve_results.h"
#include "aquon32/results/dry_cells.h"
#include "aquon32/results/result_names.h"
#include "aquon32/calibration/forms/curve_table.h"
#include "aquon32/calibration/forms/scatter_form.h"
#include "aquon32/worksheet/cell_cursor.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/layer_options.h"
#include "aquon32/core/menu_state.h"
#include "aquon32/core/side_files.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/core/zones.h"
#include "aquon32/core/forms/information_windows.h"
#include "aquon32/flow_dialogs/editor_cells.h"
#include "aquon32/flow_dialogs/forms/cell_forms.h"
#include "aquon32/flow_dialogs/forms/package_forms.h"
#include "aquon32/flow_dialogs/forms/solver_forms.h"
#include "aquon32/flow_dialogs/forms/table_forms.h"
#include "aquon32/flow_dialogs/forms/temporal_forms.h"
#include "aquon32/flow_dialogs/temporal_data.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/mt3d/forms/species_form.h"
#include "aquon32/mt3d/forms/transport_cell_forms.h"
#include "aquon32/mt3d/forms/transport_forms.h"
#include "aquon32/mt3d/species_choice.h"
#include "aquon32/worksheet/data_set_commands.h"
#include "aquon32/worksheet/forms/main_commands.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/worksheet_hookup.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "aquon32/worksheet/grid_commands.h"
#include "aquon32/worksheet/grid_designer.h"
#include "aquon32/worksheet/layer_drawing.h"
#include "aquon32/worksheet/model_backup.h"
#include "aquon32/worksheet/transport_commands.h"
#include "aquon32/worksheet/forms/digitize_value.h"
#include "aquon32/worksheet/worksheet_input.h"
#include "platform/cp1252.h"
#include "platform_widgets/center_window.h"

namespace aq {
namespace {

// The main window as the editor and the data set commands see it.
class MainEditorWindow final : public CommandWindow {
 public:
  // Holds just a reference to the window and no state of its own, so a short-lived instance works
  // as well as the shared one made in Connect_Data_Editor.
  explicit MainEditorWindow(aquon& w) : w_(w) {}

  void set_window_mode(int mode) override { w_.Set_Window_Mode(mode); }
  // A field without a label is passed over. The text arrives in code page 1252 and is converted
  // for Qt; setting it also shows the label, so a field hidden by hide_status_field comes back
  // with its next text.
  void set_status_text(int field, const std::string& text) override {
    if (QLabel* l = w_.status_edit(field)) {
      l->setText(platform::from_cp1252(text));
      l->show();
    }
  }
  void hide_status_field(int field) override {
    if (QLabel* l = w_.status_edit(field)) l->hide();
  }
  void show_meter() override { w_.meter()->show(); }
  void set_meter(int percent) override { w_.meter()->setValue(percent); }
  void hide_meter() override { w_.meter()->hide(); }
  // The hook takes a number for the flag: -1 asks for the reset, 0 for a plain redraw. Without the
  // hook nothing happens.
  void redraw_all(bool reset) override {
    if (w_.hooks.redraw_all) w_.hooks.redraw_all(reset ? -1 : 0);
  }
  // Wiping the canvas wipes the cell cursor drawn on it, so the flag is cleared as well. Were it
  // left set, cursor_shown() would report a cursor that is no longer in the picture.
  void clear_worksheet() override {
    w_.worksheet()->canvas().clear();
    Sheet.CursorShown = 0;
    w_.worksheet()->update();
  }
  bool cursor_shown() const override { return Sheet.CursorShown != 0; }
  void hide_cursor() override {
    if (w_.hooks.cursor_remove) w_.hooks.cursor_remove();
  }
  // The cursor is brought up by the move hook with both arguments 0, so the current cell stays as
  // it is.
  void show_cursor() override {
    if (w_.hooks.move_cell_cursor) w_.hooks.move_cell_cursor(0, 0);
  }
  void draw_all_zones() override {
    With_Main_Worksheet(w_, [](WorksheetScene& s) { s.window.draw_all_zones(); });
  }
  void focus_worksheet() override { w_.worksheet()->setFocus(); }
  void process_events() override { QApplication::processEvents(); }
  // The loop includes index 10, so value_display has to give a label for each of the eleven
  // indices 0 to 10.
  void hide_value_display() override {
    for (int i = 0; i <= 10; ++i) w_.value_display(i)->hide();
  }
  // The result of exec() is not used. The answer is TemporalDataChoice as it stands once the modal
  // table has closed.
  int show_period_table() override {
    forms::Transient_data table(&w_);
    table.exec();
    return TemporalData.TemporalDataChoice;
  }
  // The data set commands run directly: their menu entries are hidden while
  // the editor is open, and Leave Editor runs them again for another period.
  void run_command(const std::string& name) override {
    // Three routes are tried in this order: a model command, then a grid data set command, then
    // the menu entry of that name. The last one fires only if the entry exists and is enabled; a
    // name that fits none of them is dropped without a message.
    if (Run_Model_Command(name, *this)) return;
    if (const DataSetCommand* c = Find_Grid_Data_Set_Command(name)) {
      Run_Data_Set_Command(*c, *this);
      return;
    }
    if (QAction* a = w_.command(QString::fromStdString(name)); a && a->isEnabled()) a->trigger();
  }
  bool check_model_open() override { return Check_Model_Open() != 0; }
  // The grid designer's leave: its grid kept (refined when steps are set),
  // read again, or drawn again; the mesh display flag as it was before.
  void commit_grid_design() override {
    // The mesh flag goes back first, so the commit and the menu update already work with the
    // user's own setting. The backup is passed as a callback, which leaves the moment of making it
    // to Commit_Grid_Design, and the menu is updated last, when the grid is settled.
    Model.GRID_APPEARANCE.MESH = Sheet.SavedMeshFlag;
    if (w_.hooks.invalidate_raster_rotation) w_.hooks.invalidate_raster_rotation();
    Commit_Grid_Design([] { make_backup_of_model(); });
    Update_Menu_State();
  }
  // Drops the design by reading the grid file over Model and Grid. The mesh flag is set after the
  // read, because the read is given Model too and the saved flag has to be the one that stays.
  void restore_grid_design() override {
    Read_Grid_File(CurrentModel.base(), Model, Grid);
    Model.GRID_APPEARANCE.MESH = Sheet.SavedMeshFlag;
    // The grid may have been moved or turned in the designer.
    if (w_.hooks.invalidate_raster_rotation) w_.hooks.invalidate_raster_rotation();
  }
  // The overlay is cleared before the grid is drawn again, so lines of the abandoned design do not
  // remain beside the new ones.
  void redraw_grid_design() override {
    With_Main_Worksheet(w_, [](WorksheetScene& s) {
      Clear_Worksheet_Overlay(s);
      Draw_Model_Grid(s, s.edit.CurrentLayer, true, true);
    });
  }
  // The transport package dialogs that are built.
  bool has_dialog(const std::string& form) const {
    // Connect_Data_Editor asks this before it connects an entry of Transport_Dialog_Commands. A
    // transport form added to show_dialog must be named here too, or its menu entry stays
    // unconnected. The flow dialogs and MT3DMS_Species are absent because they are connected by
    // other lists and never tested here.
    for (const char* built : {"MTADV1_Form", "MT3DMS_ADV1", "MT3DMS_GCG1", "MT3D_OC", "MTDSP1_Form", "MTRCT1_Form",
                              "Moc3d_sub", "moc3d_particles", "moc3d_dispersion_reaction", "Moc3d_cfix",
                              "moc3d_outputcontrol", "MOC3D_CG1"})
      if (form == built) return true;
    return false;
  }
  // Maps a form name to its dialog and passes the dialog's own result back. The names are compared
  // exactly, including case, and an unknown name gives false without opening anything.
  bool show_dialog(const std::string& form) override {
    if (form == "SIP") return forms::Run_SIP(&w_);
    if (form == "SSOR1_Form") return forms::Run_SSOR1(&w_);
    if (form == "PCG2_Form") return forms::Run_PCG2(&w_);
    if (form == "de45_form") return forms::Run_DE45(&w_);
    if (form == "Output_Control") return forms::Run_Output_Control(&w_);
    if (form == "Wetdry_Dialog") return forms::Run_Wetdry(&w_, CurrentModel.base());
    if (form == "Temporal_Discretization") return forms::Run_Temporal_Discretization(&w_, CurrentModel.base());
    // One advection dialog serves two form names; the flag tells them apart, false for MTADV1_Form
    // and true for MT3DMS_ADV1.
    if (form == "MTADV1_Form") return forms::Run_Advection(&w_, false);
    if (form == "MT3DMS_ADV1") return forms::Run_Advection(&w_, true);
    if (form == "MT3DMS_GCG1") return forms::Run_MT3DMS_GCG1(&w_);
    if (form == "MT3D_OC") return forms::Run_MT3D_OC(&w_);
    if (form == "MTDSP1_Form") return forms::Run_MTDSP1(&w_);
    if (form == "MTRCT1_Form") return forms::Run_MTRCT1(&w_);
    if (form == "Moc3d_sub") return forms::Run_Moc3d_sub(&w_);
    if (form == "moc3d_particles") return forms::Run_Moc3d_Particles(&w_);
    if (form == "moc3d_dispersion_reaction") return forms::Run_Moc3d_Dispersion_Reaction(&w_);
    if (form == "Moc3d_cfix") return forms::Run_Moc3d_cfix(&w_);
    if (form == "moc3d_outputcontrol") return forms::Run_Moc3d_Output_Control(&w_);
    if (form == "MOC3D_CG1") return forms::Run_MOC3D_CG1(&w_);
    // The caption and the .spe path are worked out at the moment of opening, so they follow the
    // species data set and the model that are current then.
    if (form == "MT3DMS_Species")
      return forms::Run_MT3DMS_Species(&w_, Species_Dialog_Caption(SpeciesChoice.SpeciesDataSet),
                                       With_Suffix(CurrentModel.base(), ".spe"));
    return false;
  }

 private:
  aquon& w_;
};

// The cell dialog of a kind on the current cell, with the information text
// on its background and, when given, another caption; true after OK.
bool run_cell_dialog(aquon& w, int kind, const QString& text, const QColor& background,
                     const QString& caption = {}) {
  // The context is built over these cells and the dialog over the context. Locals are destroyed in
  // reverse order, so declaring cells and ctx before the dialog keeps them alive until the dialog
  // is gone.
  EditorLayerCells cells(Editor);
  CellDialogContext ctx = Editor_Cell_Dialog_Context(Editor, cells, CurrentZones, &Grid);
  // "List >>" edits the session's working copy of the parameter list, over
  // the cell dialog that is open at the click.
  if (ShellDialogs.Pest_list)
    ctx.ShowParameterList = [] { ShellDialogs.Pest_list(QApplication::activeModalWidget()); };
  const int nlay = Model.Record.NLAY;
  std::unique_ptr<forms::CellValueDialog> dialog;
  // The kind picks the dialog class. Some classes need more than the context: 4, 6 and 11 take the
  // number of layers, 7 the type of the current layer, and 8 the period and the .STH path. Any
  // other number beeps and returns false, which the caller sees just like a cancelled dialog.
  switch (kind) {
    case 1: dialog = std::make_unique<forms::Specify_One_Real>(ctx, &w); break;
    case 16: dialog = std::make_unique<forms::Specify_Two_values>(ctx, &w); break;
    case 2: dialog = std::make_unique<forms::Drain_CBC>(ctx, &w); break;
    case 3: dialog = std::make_unique<forms::GHB_CBC>(ctx, &w); break;
    case 4: dialog = std::make_unique<forms::RCH_CBC>(ctx, nlay, &w); break;
    case 5: dialog = std::make_unique<forms::River_cbc>(ctx, &w); break;
    case 6: dialog = std::make_unique<forms::EVT_CBC>(ctx, nlay, &w); break;
    case 7:
      // LAYCON is indexed with the layer number itself, with no 1 subtracted, so it needs an entry
      // at index CurrentLayer.
      dialog = std::make_unique<forms::HFB_CBC>(ctx, Layers.LAYCON[std::size_t(Editor.CurrentLayer)], &w);
      break;
    case 8:
      dialog = std::make_unique<forms::STR_CBC>(ctx, Editor.CurrentPeriod, With_Suffix(CurrentModel.base(), ".STH"),
                                                &w);
      break;
    case 9: dialog = std::make_unique<forms::IBS_CBC>(ctx, &w); break;
    case 10: dialog = std::make_unique<forms::CHD_CBC>(ctx, &w); break;
    case 11: dialog = std::make_unique<forms::RES_CBC>(ctx, nlay, CurrentModel.ModelIniPath, &w); break;
    case 12: dialog = std::make_unique<forms::MTRCT2_CBC>(ctx, &w); break;
    case 13: dialog = std::make_unique<forms::TVSC_CBC>(ctx, &w); break;
    case 14: dialog = std::make_unique<forms::Density_cbc>(ctx, &w); break;
    case 15: dialog = std::make_unique<forms::MT3DMS_RCT1_CBC>(ctx, &w); break;
    default: platform::ui().beep(); return false;
  }
  dialog->set_information(text, background);
  if (!caption.isEmpty()) dialog->setWindowTitle(caption);
  dialog->exec();
  // OK or Cancel is taken from the shared DialogCancelled flag, not from exec(). It is read
  // directly after the dialog closes, before another dialog can change it.
  return Dialogs.DialogCancelled == 0;
}

// The results extractor over the open model; Apply is offered only when the
// data editor opened it.
void run_results_extractor(aquon& w, bool from_editor) {
  const ModelRecord& m = Model.Record;
  // The MOC3D settings are loaded again at each opening, into the shared Moc3dSettings that the
  // context points to below. A problem is shown in a box, but the extractor opens all the same.
  const std::string problem =
      Load_Moc3d_Settings(Moc3dSettings, Moc3d_Settings_Path(CurrentModel.base()), m.NCOL, m.NROW, m.NLAY);
  if (!problem.empty()) platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation});
  // Most entries are pointers to the session's own objects, so the extractor works on the live
  // grid, times and editor values. It runs modally within this function, and the context is moved
  // into it.
  forms::ExtractorContext c;
  c.model = {CurrentModel.ModelFolder, m.NCOL, m.NROW, m.NLAY, &Moc3dSettings};
  c.NPER = m.NPER;
  c.times = &Times;
  c.geometry = &Grid;
  c.options = &Model.OPTIONS;
  c.files = File_Context(CurrentModel.base(), m);
  c.editor = &Editor;
  // The titles pair each value set's name with its number and are filled only for the data editor;
  // opened from the Tools menu, the list stays empty.
  c.apply_allowed = from_editor;
  if (from_editor)
    for (const ValueSetTitle& t : ValueSetTitles(Current_Value_Set_Title_Inputs(), TitleListForm::Full))
      c.apply_titles.emplace_back(t.title, t.value_set);
  forms::results_extractor extractor(std::move(c), &w);
  extractor.exec();
}

// A Graphs command: the boreholes read again, the simulated values of the
// quantity gathered at them, then the graph.
void run_curves(aquon& w, std::int16_t quantity) {
  // Two conditions must hold: Check_Model_Open gives exactly -1, and Check_Model_Running gives 0
  // for the model's folder. Otherwise the command ends before it touches any shared state.
  if (Check_Model_Open() != -1 || Check_Model_Running(CurrentModel.ModelFolder) != 0) return;
  Curves.CurveQuantity = quantity;
  // Only the MT3DMS concentration asks for a species. Declining ends the command before any file
  // is read, though CurveQuantity already holds the new quantity by then.
  if (quantity == kCurveMt3dmsConc && !forms::Run_Select_Active_Species(&w, CurrentModel.ModelFolder)) return;
  const std::filesystem::path pol = With_Suffix(CurrentModel.base(), ".pol");
  // An empty text means there is nothing to report. A problem is shown and the command goes on, so
  // the graph still opens after a failed borehole or settings read.
  const auto report = [](const std::string& problem) {
    if (!problem.empty()) platform::ui().message_box({problem, kProgramTitle, platform::Icon::Exclamation});
  };
  report(Read_Borehole_File(Boreholes, pol));
  const ModelRecord& m = Model.Record;
  if (quantity == kCurveMoc3dConc)
    report(Load_Moc3d_Settings(Moc3dSettings, Moc3d_Settings_Path(CurrentModel.base()), m.NCOL, m.NROW, m.NLAY));
  // The model for the reading mixes copies and pointers: sizes, position and options are copied,
  // while the grid, times, boreholes and MOC3D settings are the shared objects. The options have
  // to be a copy because HDRY is replaced below, and Model.OPTIONS must keep its own value.
  CurveModel model;
  model.folder = CurrentModel.ModelFolder;
  model.NCOL = m.NCOL;
  model.NROW = m.NROW;
  model.NLAY = m.NLAY;
  model.grid = &Grid;
  model.position = Model.GRIDPOSITION;
  // Dry cells hold the HDRY of the run that wrote the results: 1E+30 after
  // a calibration run, whatever the model's own.
  model.options = Model.OPTIONS;
  model.options.HDRY = Run_HDRY(model.folder, Model.OPTIONS.HDRY);
  model.times = &Times;
  model.boreholes = &Boreholes;
  model.moc3d = &Moc3dSettings;
  model.species = Editor.CurrentSpecies;
  CurveProgress progress;
  // A negative percentage hides the meter; 0 and above shows it and sets its value.
  progress.meter = [&w](int percent) {
    w.meter()->setVisible(percent >= 0);
    if (percent >= 0) w.meter()->setValue(percent);
  };
  // An empty text hides field 4. The label is repainted at once instead of waiting for the event
  // loop, so the text is visible while the reading is still at work.
  progress.status = [&w](const std::string& text) {
    w.status_edit(4)->setVisible(!text.empty());
    w.status_edit(4)->setText(QString::fromStdString(text));
    w.status_edit(4)->repaint();
  };
  Read_Curve_Results(quantity, model, Curves, progress);
  // The note on the result file is asked for after the reading and shown before the graph, so the
  // user knows of it when looking at the curves.
  if (const std::string note = Result_File_Note(Curve_Result_File(quantity, model)); !note.empty())
    platform::ui().message_box({note, kProgramTitle, platform::Icon::Information});
  // The graph gets the changed copy of the options, so it judges dry cells by the same HDRY as the
  // reading did.
  forms::CurveContext context{&Curves, &Model, &Boreholes, pol, CurrentModel.ModelIniPath, model.options};
  forms::Curve_Form graph(context, &w);
  graph.exec();
}

// Packs the modifier keys into one number: Shift 1, Ctrl 2, Alt 4. Ctrl and Shift together give 1
// + 2 = 3, and no modifier gives 0.
int shift_of(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) + (m & Qt::ControlModifier ? 2 : 0) + (m & Qt::AltModifier ? 4 : 0);
}

// Packs the mouse buttons the same way: left 1, right 2, middle 4. Left and middle held together
// give 1 + 4 = 5. A single Qt::MouseButton converts to the set type, so one button and a set of
// buttons both go through here.
int button_of(Qt::MouseButtons b) {
  return (b & Qt::LeftButton ? 1 : 0) + (b & Qt::RightButton ? 2 : 0) + (b & Qt::MiddleButton ? 4 : 0);
}

// Translates a Qt key to the worksheet's code. Keys outside this list give 0, which the callers
// treat differently: WorksheetEvents::key drops it, key_up passes it on.
int key_code_of(int qt_key) {
  switch (qt_key) {
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_F12: return kKeyF12;
    default: return 0;
  }
}

// The Cell Information window on the current cell, with the value being
// edited as it is in memory.
void show_cell_info(aquon& w) {
  // The value starts out empty and is filled only when at least one value set is loaded and the
  // cell lies inside it. Rows and columns count from 1, so row 0 or row nrow + 1 leaves it empty
  // and the layer array is not read.
  CellInfoCell cell{Editor.CurrentColumn, Editor.CurrentRow, Editor.CurrentLayer, Editor.EditList[1], std::nullopt};
  const LayerValueSets& v = Editor.LayerValues;
  if (v.sets >= 1 && cell.row >= 1 && cell.row <= v.nrow && cell.column >= 1 && cell.column <= v.ncol)
    cell.editedValue = v(1, cell.row, cell.column);
  cell_info info(Editor_File_Context(), cell, &w);
  info.exec();
}

// What the worksheet's mouse and keys open or ask of the main window.
WorksheetInputServices Main_Input_Services(aquon& w) {
  // Each service holds the window as a raw pointer and looks up the shared state when it is
  // called, so a service made at startup still acts on the model that is open at the click.
  WorksheetInputServices v;
  aquon* window = &w;
  // Ctrl+click in cell-by-cell input: the one-range search and modify on
  // the current layer, shading what it changed.
  v.modify_cell_values = [window](WorksheetScene& s) {
    // The target points into the scene and the shared search state. That holds because the dialog
    // is modal and closes before this call, and with it the scene, ends.
    forms::ModifyTarget t;
    t.values = &s.edit.LayerValues;
    t.current_row = s.edit.CurrentRow;
    t.current_column = s.edit.CurrentColumn;
    t.browse_set = &MatrixBrowser.BrowseSet;
    t.colour_index = &SearchModify.ModifyColorIndex;
    // The boundaries are handed over only when the first edit code is 5 and the layer's IBOUND
    // array fits the grid; in other cases drawn_ibound keeps its default.
    if (s.edit.EditList[1] == 5 && s.fits(s.boundaries.LayerIbound)) t.drawn_ibound = &s.boundaries;
    t.fill = [&s](int column, int row, std::int32_t colour) {
      // The switch object lives for a single fill, so it is in force for this cell only and not
      // for other drawing done while the dialog is open.
      PersistentSwitch on(s.d.canvas, true);
      Fill_Cell(s.d, column, row, colour);
    };
    forms::Modify_cell_value_form dialog(
        std::move(t),
        ValueSetTitles(Current_Value_Set_Title_Inputs(), TitleListForm::Full, TitleWording::HeadAtBoundary),
        window);
    dialog.exec();
    s.window.refresh_worksheet();
  };
  v.cell_info = [window] { show_cell_info(*window); };
  // A default QColor is invalid in Qt, which marks the case without a grey background; grey asks
  // for 192, 192, 192.
  v.cell_dialog = [window](int kind, const std::string& label, bool grey) {
    return run_cell_dialog(*window, kind, platform::from_cp1252(label), grey ? QColor(192, 192, 192) : QColor());
  };
  v.digitize_value = [window] {
    return forms::Run_Digitize_Value(window, Digitized, Sheet.PointUnderCursor, Sheet.DigitizedValue,
                                     Editor.EditPrompt);
  };
  v.process_events = [] { QApplication::processEvents(); };
  v.layer_edit_active = [window] { return window->Layer_Edit_Active(); };
  // A temporary adapter is enough, as it only refers to the window. The layer box gets the new
  // number before the change runs, while show_layer_number below writes the number and changes
  // nothing else.
  v.change_layer = [window](int layer) {
    MainEditorWindow editor(*window);
    window->layer_box()->setText(QString::number(layer));
    Change_Editor_Layer(layer, editor);
  };
  v.show_layer_number = [window](int layer) { window->layer_box()->setText(QString::number(layer)); };
  v.minimized = [window] { return window->isMinimized(); };
  v.center_window = [window] { platform::Center_Window(window); };
  return v;
}

// The worksheet's mouse and keys: their gesture state lives as long as the
// window; each event runs over a scene built for it.
struct WorksheetEvents {
  // Checks the services at construction, so a service left unset stops the program's start with
  // its name instead of failing at some later click or key.
  explicit WorksheetEvents(aquon& window) : w(window), services(Main_Input_Services(window)) {
    if (const auto missing = Missing_Services(services); !missing.empty())
      throw std::logic_error("The worksheet's input lacks the service " + missing.front());
  }
  aquon& w;
  WorksheetInputServices services;
  // Stays empty until the first event, because a WorksheetInput can only be built over a scene and
  // scenes exist only inside run().
  std::unique_ptr<WorksheetInput> input;

  // The first event builds the input and gives it the services; later events bind the same object
  // to the new scene. Rebinding, not rebuilding, is what carries a gesture across events: press,
  // moves and release come as three or more calls, each with its own scene. The handler must not
  // keep the scene or anything in it after it returns.
  template <class Handler>
  void run(Handler handler) {
    With_Main_Worksheet(w, [&](WorksheetScene& s) {
      if (!input) {
        input = std::make_unique<WorksheetInput>(s, CurrentZones, GridDrag);
        input->services = services;
      } else {
        input->rebind(s);
      }
      handler(*input);
    });
  }
  // The kind is 0 for a press, 1 for a move and anything else for a release. The position is
  // turned from picture to world coordinates before the scene is built.
  void mouse(QMouseEvent* e, int kind) {
    float x, y;
    w.worksheet()->canvas().to_world(e->position().x(), e->position().y(), x, y);
    const int shift = shift_of(e->modifiers());
    // Qt names no single button for a move, so the held buttons are used there. Dragging with the
    // left button gives button() 0 but buttons() 1; at a press or release, button() is the one
    // that changed.
    const int button = kind == 1 ? button_of(e->buttons()) : button_of(e->button());
    run([&](WorksheetInput& in) {
      if (kind == 0) in.Mouse_Down(button, shift, x, y);
      else if (kind == 1) in.Mouse_Move(button, shift, x, y);
      else in.Mouse_Up(button, shift, x, y);
    });
  }
  // Keys without a worksheet code, and keys pressed while EditorMode is negative, are dropped here
  // before a scene is built.
  void key(int qt_key, int shift) {
    const int code = key_code_of(qt_key);
    if (code == 0 || Editor.EditorMode < 0) return;
    run([&](WorksheetInput& in) { in.Key_Down(code, shift); });
  }
  // A released key; letting go of Ctrl, Shift or Alt themselves is no key
  // of the worksheet's.
  void key_up(int qt_key, int shift) {
    // Unlike key(), other keys are not filtered by their code: releasing a letter key reaches
    // Key_Up with code 0.
    if (Editor.EditorMode < 0 || qt_key == Qt::Key_Control || qt_key == Qt::Key_Shift || qt_key == Qt::Key_Alt ||
        qt_key == Qt::Key_Meta)
      return;
    run([&](WorksheetInput& in) { in.Key_Up(key_code_of(qt_key), shift); });
  }
};

}  // namespace

void Connect_Data_Editor(aquon& w) {
  // Each handler below that needs the adapter holds a copy of this shared pointer, so it lives as
  // long as the last of them, well beyond this function.
  auto editor = std::make_shared<MainEditorWindow>(w);
  // Names without a menu entry are skipped. The name is copied into the handler, which then does
  // not depend on the command list.
  for (const DataSetCommand& c : Data_Set_Commands())
    if (w.command(QString::fromStdString(c.name)))
      w.connect_command(QString::fromStdString(c.name), [editor, name = c.name] { Run_Model_Command(name, *editor); });
  // These commands open modal dialogs, so each run is set between Before_Modal and After_Modal;
  // the two must stay paired around it.
  for (const DialogCommand& c : Dialog_Commands())
    w.connect_command(QString::fromStdString(c.name), [&w, editor, name = c.name] {
      w.Before_Modal();
      Run_Model_Command(name, *editor);
      w.After_Modal();
    });
  // The transport commands: those of the data editor and the species, the
  // MOC3D entries that run the MT3D source commands, and the package
  // dialogs that are built.
  std::vector<std::string> transport{"packages_moc3d_Conc_ghb", "packages_moc3d_Conc_river",
                                     "packages_moc3d_Conc_well", "packages_moc3d_Conc_recharge"};
  for (const DataSetCommand& c : Transport_Data_Set_Commands()) transport.push_back(c.name);
  for (const SpeciesCommand& c : Species_Commands()) transport.push_back(c.name);
  for (const TransportDialogCommand& c : Transport_Dialog_Commands())
    if (editor->has_dialog(c.form)) transport.push_back(c.name);
  for (const std::string& name : transport)
    if (w.command(QString::fromStdString(name)))
      w.connect_command(QString::fromStdString(name), [editor, name] { Run_Model_Command(name, *editor); });
  // The handler keeps a reference to the table entry, not a copy, so the table behind
  // Grid_Data_Set_Commands must stay in place as long as the connections do.
  for (const DataSetCommand& c : Grid_Data_Set_Commands())
    w.connect_command(QString::fromStdString(c.name), [editor, &c] { Run_Data_Set_Command(c, *editor); });
  w.connect_command("File_Leave_Editor", [editor] { File_Leave_Editor(*editor); });
  // Value > Matrix: the current layer as a table, value set by value set.
  w.connect_command("value_matrix_browse", [&w] {
    // The worksheet is prepared and brought up to date in two separate scenes, with none open
    // while the browser runs. The inner block destroys the browser before After_Matrix_Browser
    // reads MatrixBrowser.
    With_Main_Worksheet(w, [](WorksheetScene& s) { Before_Matrix_Browser(s); });
    {
      forms::Matrix browser(Editor, MatrixBrowser,
                            ValueSetTitles(Current_Value_Set_Title_Inputs(), TitleListForm::Full),
                            Surfer_Placement(Grid, Model.OPTIONS), Sheet.LastSavePath, &w);
      browser.exec();
    }
    With_Main_Worksheet(w, [](WorksheetScene& s) { After_Matrix_Browser(s, MatrixBrowser, CurrentZones); });
  });
  // Tools > Graphs: the time-series graph of each quantity, with its value
  // tables.
  forms::CurveFormWindows.value_tables = [](QWidget* parent) {
    forms::Curve_table tables(Curves, Boreholes, parent);
    tables.exec();
  };
  // The period and step are copied when the window is opened, so a second opening picks up values
  // changed in between.
  forms::CurveFormWindows.scatter = [](QWidget* parent) {
    forms::ScatterContext context{&Curves, &Boreholes, &Times, Model.OutputControl.IPERIOD,
                                  Model.OutputControl.ISTEP, CurrentModel.ModelIniPath};
    forms::Scatter scatter(context, parent);
    scatter.exec();
  };
  const std::pair<const char*, std::int16_t> graphs[] = {
      {"run_curves_head_time", kCurveHead},
      {"run_curves_ddown_time", kCurveDrawdown},
      {"run_curves_compaction_time", kCurveCompaction},
      {"run_curves_preconsolidation_time", kCurvePreconsolidation},
      {"run_curves_subsidence_time", kCurveSubsidence},
      {"Tools_concentration_time_MOC3D", kCurveMoc3dConc},
      {"Tools_concentration_time_MT3D", kCurveMt3dConc},
      {"Tools_concentration_time_MT3DMS", kCurveMt3dmsConc}};
  // The quantity is copied into the handler, since the loop's own names are gone when the command
  // runs.
  for (const auto& [name, quantity] : graphs)
    w.connect_command(name, [&w, q = quantity] {
      w.Before_Modal();
      run_curves(w, q);
      w.After_Modal();
    });
  // Tools > Results Extractor and the data editor's Value > Results
  // Extractor, both after the run lock check.
  w.connect_command("run_results_extractor", [&w] {
    if (Check_Model_Open() != -1 || Check_Model_Running(CurrentModel.ModelFolder) != 0) return;
    run_results_extractor(w, false);
  });
  w.connect_command("Values_Results_Extractor", [&w] {
    w.Before_Modal();
    // A failed run lock check skips only the extractor. The steps after it still run, so the
    // cursor and the cell values are shown again either way.
    if (Check_Model_Running(CurrentModel.ModelFolder) == 0) run_results_extractor(w, true);
    With_Main_Worksheet(w, [](WorksheetScene& s) {
      if (!s.sheet.CursorShown) Show_Cell_Cursor(s);
      // Apply may have changed the current cell's values.
      s.window.show_cell_values();
    });
  });
  // Value > Reset Matrix: the edited data's cell dialog, relabelled in light
  // yellow, fills the whole layer.
  w.connect_command("value_matrix_reset", [&w] {
    With_Main_Worksheet(w, [&w](WorksheetScene& s) {
      // Value_Matrix_Reset decides the dialog's kind and the caution text and calls back for the
      // dialog. The callback gives true after OK, and what was typed is read from
      // CellValues.EnteredValues.
      Value_Matrix_Reset(
          s, CurrentZones,
          [&w](int kind, const std::string& caution) {
            return run_cell_dialog(w, kind, platform::from_cp1252(caution), QColor(255, 255, 128), "Reset Matrix");
          },
          CellValues.EnteredValues);
    });
  });
  // Value > Search And Modify: the ranges of the trace file shade and
  // change the current layer.
  w.connect_command("value_trace", [&w] {
    With_Main_Worksheet(w, [&w](WorksheetScene& s) {
      Value_Trace(s, CurrentZones, SearchModify, [&w, &s] {
        forms::TraceServices services;
        // The spectrum dialog returns true when it gave no new colours, and the caller then gets
        // an empty answer. Otherwise the pair is read from Model.COLOR, where the two trace
        // colours stand after the dialog.
        services.colour_spectrum = [&w]() -> std::optional<std::pair<std::int32_t, std::int32_t>> {
          if (forms::Run_Color_Spectrum(&w, 2)) return std::nullopt;
          return std::pair{Model.COLOR.MinTrace, Model.COLOR.MaxTrace};
        };
        services.maps = [&s] { s.window.maps_dialog(); };
        services.last_save_path = &Sheet.LastSavePath;
        // The dialog works directly on SearchModify and the inactive-cell switch, so edits land in
        // the shared state. Only an accepted dialog returns true to Value_Trace.
        forms::TraceCellValue dialog(SearchModify, Sheet.SearchIgnoreInactive,
                                     ValueSetTitles(Current_Value_Set_Title_Inputs(), TitleListForm::Short),
                                     Trace_File_Path(CurrentModel.base()), std::move(services), &w);
        return dialog.exec() == QDialog::Accepted;
      });
    });
  });
  // Value > Points, Zones and Load Grid: the text files of the current
  // layer's points and zones, and the grid designer's grid summary file.
  const std::pair<const char*, void (*)(WorksheetScene&, ZoneTable&)> zone_commands[] = {
      {"value_points_load", Value_Points_Load},     {"value_points_save_as", Value_Points_Save_As},
      {"value_zones_delete_all", Value_Zones_Delete_All}, {"value_zones_load", Value_Zones_Load},
      {"value_zones_save_as", Value_Zones_Save_As},
  };
  for (const auto& [name, routine] : zone_commands)
    w.connect_command(name, [&w, routine] {
      With_Main_Worksheet(w, [routine](WorksheetScene& s) { routine(s, CurrentZones); });
    });
  w.connect_command("value_points_delete_all", [&w] {
    With_Main_Worksheet(w, [](WorksheetScene& s) { Value_Points_Delete_All(s); });
  });
  // Value > Boreholes and Observations, once the borehole list is there.
  if (ShellDialogs.ObservationList)
    w.connect_command("Value_Boreholes", [&w] {
      With_Main_Worksheet(w, [&w](WorksheetScene& s) {
        Value_Boreholes(s, CurrentZones, [&w] { return ShellDialogs.ObservationList(&w); });
      });
    });
  w.connect_command("value_load_grid", [&w] {
    With_Main_Worksheet(w, [](WorksheetScene& s) { Value_Load_Grid(s, RefinementSteps); });
  });
  // The water budget's Zones button hands the editor the subregions.
  RunCommands.Edit_data_for = [editor](const std::string& title, float default_value) {
    Edit_data_for(title, default_value, *editor);
  };
  w.hooks.change_layer = [editor](int layer) { Change_Editor_Layer(layer, *editor); };
  // Returns true when the user stayed in the editor, so the caller knows not to close.
  // LeaveCancelled is meaningful only after File_Leave_Editor has run, hence the order.
  w.hooks.leave_editor_for_close = [editor] {
    File_Leave_Editor(*editor);
    return Editor.LeaveCancelled != 0;
  };

  // One object serves the picture's handlers and the window's key hook together; with one for
  // each, a move would know nothing of the press before it.
  auto events = std::make_shared<WorksheetEvents>(w);
  WorksheetPicture* picture = w.worksheet();
  picture->mouse_down = [events](QMouseEvent* e) { events->mouse(e, 0); };
  picture->mouse_move = [events](QMouseEvent* e) { events->mouse(e, 1); };
  picture->mouse_up = [events](QMouseEvent* e) { events->mouse(e, 2); };
  picture->double_click = [events](QMouseEvent*) { events->run([](WorksheetInput& in) { in.Dbl_Click(); }); };
  picture->key_down = [events](QKeyEvent* e) { events->key(e->key(), shift_of(e->modifiers())); };
  picture->key_up = [events](QKeyEvent* e) { events->key_up(e->key(), shift_of(e->modifiers())); };
  // Keys caught by the main window arrive as plain numbers. They take the same path as the
  // picture's own keys, so the same filter on code and editor mode applies.
  w.hooks.key_down = [events](int key, int modifiers) {
    events->key(key, shift_of(Qt::KeyboardModifiers(modifiers)));
  };
}

}  // namespace aq
