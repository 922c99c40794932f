/*
 * Starts the program: Main sets paths and drawing defaults, shows the splash, fills the tables of
 * callbacks, builds the main window, connects its commands and opens the model named on the
 * command line. The callback tables (ShellDialogs, SheetServices, Services) let other parts open
 * dialogs and draw without knowing the forms, and they must be filled before the commands are
 * connected. Connect_Run_Commands ties the model runs to menu entries, and File_Animation makes
 * and plays frames on the worksheet's canvas. The callbacks read CurrentModel, Editor and the
 * other session objects when they are called, so they follow a change of model.
 */
#include "aquon32/cell_tools/search_modify.h"
#include "aquon32/app/startup.h"
#include "aquon32/app/editor_hookup.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include "aqrun/batch_launch.h"
#include "aquon32/calibration/estimation/forms/pest_list_form.h"
#include "aquon32/calibration/estimation/forms/ucode_list_form.h"
#include "aquon32/calibration/forms/observation_list.h"
#include "aquon32/calibration/estimation/forms/pest_run_form.h"
#include "aquon32/core/common_helpers.h"
#include "aquon32/calibration/estimation/pest_generation.h"
#include "aquon32/calibration/estimation/forms/ucode_run_form.h"
#include "aquon32/calibration/estimation/ucode_generation.h"
#include "aquon32/conversion/forms/convert_form.h"
#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/forms/information_windows.h"
#include "aquon32/core/model_identity.h"
#include "aquon32/core/model_session.h"
#include "aquon32/display/contour_drawing.h"
#include "aquon32/display/map_drawing.h"
#include "aquon32/display/forms/environment_form.h"
#include "aquon32/cell_tools/search_modify.h"
#include "aquon32/core/edit_session.h"
#include "aquon32/display/animation.h"
#include "aquon32/display/forms/animation_form.h"
#include "aquon32/display/forms/maps_form.h"
#include "aquon32/display/forms/plot_forms.h"
#include "aquon32/display/plot_export.h"
#include "aquon32/core/zones.h"
#include "aquon32/worksheet/forms/worksheet_picture.h"
#include "aquon32/flow_dialogs/dialog_common.h"
#include "aquon32/flow_dialogs/forms/mesh_forms.h"
#include "aquon32/flow_dialogs/forms/table_forms.h"
#include "aquon32/flow_writer/forms/run_forms.h"
#include "aquon32/flow_writer/run_commands.h"
#include "aquon32/flow_writer/water_budget.h"
#include "aquon32/moc3d/forms/moc3d_run_form.h"
#include "aquon32/moc3d/writer/moc3d_run.h"
#include "aquon32/mt3d/forms/transport_run_form.h"
#include "aquon32/mt3d/writer/transport_run.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/user_settings.h"
#include "aquon32/worksheet/forms/main_commands.h"
#include "aquon32/worksheet/environment_defaults.h"
#include "aquon32/worksheet/grid_designer.h"
#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/refinement_display.h"
#include "aquon32/worksheet/forms/worksheet_hookup.h"
#include "aquon32/worksheet/worksheet_graphics.h"
#include "aquon32/worksheet/worksheet_scene.h"
#include "platform/events.h"
#include "platform/pictures.h"

namespace aq {

namespace {

// File > Animation: the dialog, the frames made from the result file through
// full redraws, then the play until Esc; the period and the values shown
// before come back afterwards.
void File_Animation(aquon& w) {
  // Static, because the play can go on after this function has returned. The test below ignores
  // the command while frames are playing, so a player is replaced only when it has stopped.
  static std::unique_ptr<forms::FramePlayer> player;
  if (player && player->playing()) return;
  // A true result ends the command here, before any state is changed.
  if (forms::Run_Animation_Dialog(&w)) return;
  w.repaint();
  // The period and a full copy of the layer values are kept, because making frames overwrites both
  // in the shared Editor.
  const std::int16_t period = Editor.CurrentPeriod;
  const LayerValueSets kept = Editor.LayerValues;
  ImageCanvas& canvas = w.worksheet()->canvas();
  // Without CreateFrames this part is skipped, and the player shows the frames already stored
  // under FrameBase.
  if (PlannedAnimation.CreateFrames) {
    FrameServices services;
    services.show = [&w](std::span<const float> values, int frame_period) {
      Editor.CurrentPeriod = static_cast<std::int16_t>(frame_period);
      LayerValueSets& layer = Editor.LayerValues;
      // The values are taken over only if their number matches the layer's rows times columns;
      // otherwise the frame is drawn with the values already there. The source runs row by row
      // from 0 while the layer counts from 1: with 10 columns, row 3 and column 4 read index (3 -
      // 1) * 10 + 3 = 23.
      if (layer.sets >= 1 && std::size_t(layer.nrow) * std::size_t(layer.ncol) == values.size())
        for (int r = 1; r <= layer.nrow; ++r)
          for (int c = 1; c <= layer.ncol; ++c) layer(1, r, c) = values[std::size_t(r - 1) * layer.ncol + (c - 1)];
      if (w.hooks.redraw_all) w.hooks.redraw_all(0);
    };
    services.save = [&canvas](const std::filesystem::path& frame) {
      // save_bitmap_file gives 0 on success, which is turned into true here.
      return platform::save_bitmap_file(canvas.persistent_image(), frame) == 0;
    };
    services.escape = Escape_Pressed;
    platform::WaitCursor hourglass;
    QApplication::processEvents();
    // The grid gets the period saved above, not Editor.CurrentPeriod, which changes with each
    // frame shown.
    const FrameGrid grid{Model.Record.NCOL, Model.Record.NROW, Model.Record.NLAY, Model.Record.NPER, period,
                         Editor.CurrentSpecies};
    Make_Animation_Frames(PlannedAnimation, CurrentModel.ModelFolder, grid, services);
  }
  // The state can go back before the play starts, as the player shows stored pictures and needs no
  // values.
  Editor.CurrentPeriod = period;
  Editor.LayerValues = kept;
  for (int i = 0; i < 4; ++i) w.status_edit(i)->setVisible(false);
  w.status_edit(4)->setText("Animation; Press ESC to Break");
  w.status_edit(4)->setVisible(true);
  // The callbacks refer to the window and its canvas, which both have to exist for as long as the
  // play goes on.
  player = std::make_unique<forms::FramePlayer>(
      PlannedAnimation.FrameBase, PlannedAnimation.DisplayTime,
      [&w, &canvas](const QImage& frame, int n) {
        // The frame is set as the background before the canvas is cleared, so the cleared canvas
        // comes out showing it. repaint draws it at once.
        canvas.set_background_picture(frame);
        canvas.clear();
        w.value_display(0)->setText(QString::fromStdString(" " + std::to_string(n)));
        w.worksheet()->repaint();
      },
      [&w, &canvas] {
        // An empty image takes the last frame away; it must go before the redraw, or the model
        // would be drawn over that frame. The status fields are switched back to the state from
        // before the play.
        canvas.set_background_picture(QImage());
        for (int i = 0; i < 4; ++i) w.status_edit(i)->setVisible(true);
        w.status_edit(4)->setVisible(false);
        if (w.hooks.redraw_all) w.hooks.redraw_all(0);
      });
  player->start();
}

// The run commands of the Models and Tools menus: MODFLOW, MT3D, MT3DMS and
// the water budget engine run through the batch runner, the companion
// programs start on their own.
void Connect_Run_Commands(aquon& window, const std::filesystem::path& programFolder) {
  // The batch runner and the run dialogs are installed before any command is connected, so a run
  // command finds them ready at its first use.
  platform::Install_Batch_Runner(programFolder);
  forms::Install_Run_Dialogs(&window);
  RunCommands.Check_Model_Open = [] { return Check_Model_Open(); };
  TransportRuns.Show_Mt3d_Run_Dialog = [p = &window] { return forms::Run_AboutRunningMT3D(p); };
  TransportRuns.Show_Mt3dms_Run_Dialog = [p = &window] { return forms::Run_AboutRunningMT3DMS(p); };
  Moc3dRuns.Show_Moc3d_Run_Dialog = [p = &window] { return forms::Run_AboutRunningMoc3d(p); };
  EstimationRuns.Show_Pest_Run_Dialog = [p = &window] { return forms::Run_AboutRunningPEST(p); };
  UcodeRuns.Show_Ucode_Run_Dialog = [p = &window] { return forms::Run_AboutRunningUcode(p); };
  aquon* w = &window;
  // The commands are plain functions without arguments. They get what they need from the shared
  // session objects and from the callbacks set above.
  const std::pair<const char*, void (*)()> commands[] = {
      {"run_modflow", run_modflow},
      {"run_mt3d", run_mt3d},
      {"run_mt3dms", run_mt3dms},
      {"run_moc3d", run_moc3d},
      {"run_pest", run_pest},
      {"models_ucode_run", models_ucode_run},
      {"run_AQTRAK", run_AQTRAK},
      {"run_field_interpolator", run_field_interpolator},
      {"run_field_generator", run_field_generator},
      {"run_water_budget", run_water_budget},
  };
  // The function pointer is copied into the handler, and each command runs between Before_Modal
  // and After_Modal.
  for (const auto& [name, command] : commands)
    window.connect_command(name, [w, command] {
      w->Before_Modal();
      command();
      w->After_Modal();
    });
}

}  // namespace

// Blocks the calling thread and handles no events, so a window must be painted before the call.
// The steady clock is not moved by changes of the system time. The sleeps come in steps of 10 ms:
// a wait of 25 ms takes at least three of them, so about 30 ms, while 0 returns at once.
void Wait_Without_Messages(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// Needs a running QApplication, since it makes windows. The caller receives the window and must
// keep it, as the commands and hooks refer to it. An incomplete set of hooks or services ends in a
// std::logic_error before the window is shown.
std::unique_ptr<aquon> Main(const std::string& commandLine, const StartupOptions& options) {
  ProgramFiles.HelpFilePath = options.programFolder / "Aquon.hlp";
  ProgramContext.programFolder = options.programFolder;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The screen size is stored as pixels times 15: a width of 1024 gives 15360. Without a primary
    // screen both fields keep their former values.
    ProgramContext.screenWidth = screen->size().width() * 15;
    ProgramContext.screenHeight = screen->size().height() * 15;
  }
  DataTypeExt(0);
  Set_Default_Environment(nullptr);
  Init_DXF_Palette(Palette);
  Load_Screen_Font(ScreenFont, options.programFolder / "SCREEN.FON");
  {
    // The splash exists only inside this block and closes at its end, before the main window is
    // built.
    logo splash;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      splash.move(screen->geometry().center() - splash.rect().center());
    splash.show();
    // Lets the splash be painted now, because the wait that follows handles no events.
    QApplication::processEvents();
    {
      platform::WaitCursor hourglass;
      Wait_Without_Messages(options.splashMilliseconds);
    }
    splash.intro()->clear();
  }
  // The dialog's result is negated for this entry and for Layer_Type, while the parameter lists
  // below pass theirs on unchanged. Keep that difference when adding an entry.
  ShellDialogs.Grid_Number = [](QWidget* parent) {
    return !forms::Run_Grid_Number(parent, CurrentModel.base());
  };
  ShellDialogs.Layer_Type = [](QWidget* parent) { return !forms::Run_Layer_Type(parent, CurrentModel.base()); };
  ShellDialogs.Pest_list = [](QWidget* parent) {
    return forms::Run_Pest_list(parent, With_Suffix(CurrentModel.base(), ".{P}"));
  };
  // PEST and UCODE lists work on the same file, the one with the suffix .{P}, so what one saves
  // the other reads.
  ShellDialogs.Ucode_list = [](QWidget* parent) {
    return forms::Run_Ucode_list(parent, With_Suffix(CurrentModel.base(), ".{P}"));
  };
  ShellDialogs.ObservationList = [](QWidget* parent) {
    return forms::Run_ObservationList(parent, With_Suffix(CurrentModel.base(), ".pol"));
  };
  SheetServices.draw_contours = [](WorksheetScene& s) { Draw_Contours(s, s.edit.LayerValues, true); };
  // The converter's result does not count: the entry answers false whatever the user did.
  ShellDialogs.convert = [](QWidget* parent) {
    forms::Run_Convert(parent);
    return false;
  };
  SheetServices.draw_dxf_maps = [](WorksheetScene& s) { Draw_DXF_Maps(s); };
  SheetServices.draw_raster_map = [](WorksheetScene& s) { Draw_Raster_Map(s); };
  SheetServices.environment_dialog = [](QWidget* parent) { return forms::Run_Environment_Options(parent); };
  SheetServices.maps_dialog = [](QWidget* parent) { return forms::Run_Maps_Options(parent); };
  SheetServices.save_plot_dialog = [](QWidget* parent) { return forms::Run_Save_Plot_Dialog(parent); };
  SheetServices.save_plot_as = [](WorksheetScene& s) { File_Save_Plot_As(s, CurrentZones); };
  // Save Plot As draws the search-and-modify shading into the plot file.
  SheetServices.draw_trace_shading = [](WorksheetScene& s) {
    s.window.begin_progress(100, "Saving shaded Cells; Please Wait");
    // A trace set of 0 becomes 1 before drawing. The change is made in the shared SearchModify, so
    // it still holds after the plot is saved.
    if (SearchModify.TraceSet == 0) SearchModify.TraceSet = 1;
    Draw_Trace_Shading(s, SearchModify.TraceLevel, SearchModify.TraceSet);
    s.window.end_progress();
  };
  Services.OneValue = [](const std::string& caption, const std::string& label, const std::string& text) {
    return forms::Program_Environment_Dialogs().one_value(caption, label, text);
  };
  ShellDialogs.prepare_grid_designer = [] { Prepare_Grid_Designer(); };
  ShellDialogs.Grid_Size = [](QWidget* parent) {
    // Returns the place of a refinement step and lengthens the list first if it is too short, with
    // 1 in each new entry. A list of 3 asked for index 5 grows to 6, and entries 3 to 5 become 1.
    // Growing can move a list's storage, so the pointers stay good only because each list is asked
    // once for each target.
    const auto step = [](std::vector<std::int16_t>& steps, int index) {
      if (steps.size() <= std::size_t(index)) steps.resize(std::size_t(index) + 1, 1);
      return &steps[std::size_t(index)];
    };
    GridSizeTarget target{Editor.CurrentColumn, Editor.CurrentRow, Editor.CurrentLayer,
                          step(RefinementSteps.Columns, Editor.CurrentColumn),
                          step(RefinementSteps.Rows, Editor.CurrentRow),
                          step(RefinementSteps.Layers, Editor.CurrentLayer),
                          &Sheet.CellCopyWidth, &Sheet.CellCopyHeight};
    forms::Run_Grid_Size(parent, target);
  };
  auto window = std::make_unique<aquon>();
  // The data editor comes last of the five, though what matters most is that the callback tables
  // above are already filled: Connect_Data_Editor leaves out the boreholes command when
  // ObservationList is empty.
  Connect_Main_Commands(*window);
  Connect_Run_Commands(*window, options.programFolder);
  Connect_Worksheet(*window);
  Connect_Refinement_Display(*window);
  Connect_Data_Editor(*window);
  // The presentation layer of the editor offers File > Animation.
  window->hooks.current_data_type = [] { return int(Editor.CurrentDataType); };
  // The digitizer's data set shows its own tool and the Points menu.
  window->hooks.first_edit_code = [] { return int(Editor.EditList[1]); };
  window->hooks.hide_contours = [] { Contours.ContourVisible = 0; };
  // The handler holds the raw pointer. Returning the unique_ptr hands over ownership without
  // moving the window itself, so the pointer stays good.
  window->connect_command("file_animation", [w = window.get()] { File_Animation(*w); });
  window->connect_command("file_print_plot", [w = window.get()] {
    forms::Run_Print_Plot(w, w->worksheet()->canvas().persistent_image());
  });
  // Placed after the last hook is set and before the window is shown, so a forgotten hook stops
  // the start and is named in the error.
  if (const auto missing = Missing_Hooks(window->hooks); !missing.empty())
    throw std::logic_error("The main window lacks the hook " + missing.front());
  // The window is visible before the command line is run, so opening a model draws into a window
  // that is already on the screen.
  window->show();
  Run_Command_Line(commandLine);
  return window;
}

}  // namespace aq
