/*
 * Gives fixed answers to the calls that return something, so scene code can run without a real
 * window. A derived fake overrides the calls its test looks at, and the rest stay without effect.
 */
#pragma once
// A worksheet window for tests that does nothing when asked: the fakes that
// log some calls build on it and provide the rest as nothing.
#include <cerrno>

#include "aquon32/worksheet/worksheet_scene.h"

namespace aq::test {

struct QuietWindow : WorksheetWindow {
  WindowMetrics metrics() const override { return {}; }
  void place_worksheet(const WorksheetPlacement&) override {}
  void layout_status_bar(const std::string&) override {}
  void show_worksheet() override {}
  void refresh_worksheet() override {}
  void focus_worksheet() override {}
  void set_pointer(WorksheetPointer) override {}
  void set_window_pointer(WorksheetPointer) override {}
  void set_status_text(int, const std::string&) override {}
  void set_value_display(int, const std::string&) override {}
  void begin_progress(int, const std::string&) override {}
  void step_progress() override {}
  void end_progress() override {}
  void toolbar_changed() override {}
  void draw_raster_map() override {}
  void draw_contours() override {}
  void draw_dxf_maps() override {}
  void draw_all_zones() override {}
  void draw_trace_shading() override {}
  // Zero stands for a saved picture, as in RecordingWindow, so the quiet answer is a failure: no
  // file was written.
  int save_picture(const std::filesystem::path&) override { return EIO; }
  void show_cell_values() override {}
  void open_model() override {}
  void leave_editor() override {}
  // True means cancelled, as the members RecordingWindow returns here show, so by default the
  // dialogs leave nothing to carry out.
  bool environment_dialog() override { return true; }
  bool maps_dialog() override { return true; }
  bool save_plot_dialog() override { return true; }
  void grid_size_dialog(const std::string&) override {}
  QRect worksheet_screen_area() const override { return {}; }
};

}  // namespace aq::test
