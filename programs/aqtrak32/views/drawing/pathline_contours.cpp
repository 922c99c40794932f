#include "aqtrak32/views/drawing/pathline_contours.h"

#include "aqtrak32/tracking/grid_helpers.h"
#include "platform/ui.h"

namespace aqtrak {

namespace {

void report(const std::string& problem) {
  platform::ui().message_box({problem, "AQTRAK", platform::Icon::Exclamation});
}

float grid_diagonal(const TrackModel& m) {
  const float width = m.X_EDGE.size() > std::size_t(m.NCOL()) ? m.X_EDGE[std::size_t(m.NCOL())] : 0.0f;
  const float height = m.Y_EDGE.size() > std::size_t(m.NROW()) ? m.Y_EDGE[std::size_t(m.NROW())] : 0.0f;
  return aq::Grid_Diagonal(width, height);
}

}  // namespace

aq::ContourLevels Default_Pathline_Contour_Levels(const TrackModel& m) {
  const std::int16_t source = m.Settings.CONTOUR_LABELS.DataSource;
  float low = 0, high = 0;
  if (source == 0) {
    low = m.HeadMin;
    high = m.HeadMax;
  } else if (source == 1 && m.DrawdownsLoaded) {
    low = m.DdownMin;
    high = m.DdownMax;
  }
  return aq::Default_Contour_Levels(low, high, grid_diagonal(m));
}

void Load_Contour_Levels(TrackModel& m) {
  const std::filesystem::path path = aq::Contour_Level_File_Path(m.OpenModelPath);
  if (!m.OpenModelPath.empty() && Check_File_Exists(path)) {
    const aq::ContourFileResult read =
        aq::Read_Contour_Level_File(path, m.ContourLevelTable, aq::kPathlineContourRecordBytes);
    if (read.ok) return;
    if (!read.problem.empty()) report(read.problem + " The default contour levels are used.");
  }
  m.ContourLevelTable = Default_Pathline_Contour_Levels(m);
}

bool Load_Contour_Level_File(TrackModel& m, const std::filesystem::path& path) {
  const aq::ContourFileResult read =
      aq::Read_Contour_Level_File(path, m.ContourLevelTable, aq::kPathlineContourRecordBytes);
  if (!read.ok) report(read.problem.empty() ? "The contour level file " + path.string() + " cannot be read."
                                            : read.problem);
  return read.ok;
}

bool Save_Contour_Level_File(const TrackModel& m, const std::filesystem::path& path) {
  const std::string problem =
      aq::Write_Contour_Level_File(path, m.ContourLevelTable, aq::kPathlineContourRecordBytes);
  if (!problem.empty()) report(problem);
  return problem.empty();
}

bool Save_Contour_Levels(const TrackModel& m) {
  if (m.OpenModelPath.empty()) return false;
  return Save_Contour_Level_File(m, aq::Contour_Level_File_Path(m.OpenModelPath));
}

}  // namespace aqtrak
