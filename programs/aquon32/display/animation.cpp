/*
 * Turns the output times of one model layer's result into numbered frame files, and holds the
 * checks and questions that come before that. Make_Animation_Frames reads one grid of values at a
 * time into a single buffer and hands it to the caller's show and save functions. The frame number
 * ties the rest together: Frame_Path writes it into a file name, frame_number reads it back, and
 * listing, counting and deleting frames all rest on Frame_Files. Active_Periods and Period_Of_Time
 * find the stress period for results that are listed by time alone.
 */
#include "aquon32/display/animation.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/time_table.h"
#include "aquon32/moc3d/moc3d_settings.h"
#include "aquon32/results/laheyin95.h"
#include "aquon32/results/moc3d_results.h"
#include "aquon32/results/result_names.h"
#include "aquon32/results/result_time_lists.h"

namespace aq {

AnimationPlan PlannedAnimation;

namespace {

// Accepts the stem, a dot and digits, nothing else: for the stem "run", "run.12" gives 12, while
// "run.", "run.bmp" and "run.0" give nothing. Leading zeros pass, so "run.007" is frame 7.
std::optional<int> frame_number(const std::string& name, const std::string& stem) {
  if (name.size() <= stem.size() + 1 || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.')
    return std::nullopt;
  const std::string digits = name.substr(stem.size() + 1);
  // Nine digits always fit an int, so std::stoi cannot throw. The cast is needed because isdigit
  // is undefined for negative char values.
  if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    return std::nullopt;
  const int n = std::stoi(digits);
  if (n <= 0) return std::nullopt;
  return n;
}

Refusal warning(int field, std::string text, bool beep) {
  Refusal r = Refuse(field, std::move(text), kProgramTitle, platform::Icon::Exclamation);
  r.beep = beep;
  return r;
}

}  // namespace

// Only type 3 uses the species. An unknown type gives an empty path, which Animation_Check treats
// like a missing file.
std::filesystem::path Animation_Result_File(const std::filesystem::path& folder, int result_type, int species) {
  switch (result_type) {
    case 0: return Find_Result_File(folder, "heads.dat");
    case 1: return Find_Result_File(folder, "ddown.dat");
    case 2: return Find_Result_File(folder, "mt3d.ucn");
    case 3: return Species_Result_File(folder, species);
    case 4: return Find_Result_File(folder, kMoc3dConcFile);
    default: return {};
  }
}

std::filesystem::path Frame_Path(const std::string& base, int n) { return base + "." + std::to_string(n); }

std::vector<std::pair<int, std::filesystem::path>> Frame_Files(const std::string& base) {
  std::vector<std::pair<int, std::filesystem::path>> frames;
  const std::filesystem::path b(base);
  std::filesystem::path folder = b.parent_path();
  // An empty path cannot be iterated, so a bare base name is looked up in the current directory.
  if (folder.empty()) folder = ".";
  const std::string stem = b.filename().string();
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing; the loop ends and the
  // frames found so far are returned.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (const auto n = frame_number(it->path().filename().string(), stem)) frames.push_back({*n, it->path()});
  }
  // Pairs compare by number first, so frame 10 follows frame 9, which an order by file name would
  // not give.
  std::sort(frames.begin(), frames.end());
  return frames;
}

// Takes the last entry of the sorted list, so gaps are counted too: frames 1, 2 and 5 give 5, not
// 3.
int Count_Frames(const std::string& base) {
  const auto frames = Frame_Files(base);
  return frames.empty() ? 0 : frames.back().first;
}

bool Same_Folder(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ea, eb;
  const auto ca = std::filesystem::weakly_canonical(a, ea), cb = std::filesystem::weakly_canonical(b, eb);
  if (ea || eb) return a == b;
  // Appending an empty component ends both paths with a separator, so "/m/road" and "/m/road/"
  // compare equal.
  return ca == cb || ca / "" == cb / "";
}

// The first failure is returned, in the order result file, frame base, display time, frame folder.
// display_time is written as soon as the time is in range, so it can change even when the folder
// is then refused.
Check Animation_Check(const AnimationEntry& e, const std::filesystem::path& model_folder, float& display_time) {
  const std::filesystem::path result = Animation_Result_File(model_folder, e.result_type, e.species);
  std::error_code ec;
  if (result.empty() || !std::filesystem::is_regular_file(result, ec)) {
    // An MT3DMS species has no file when the last run did not simulate it
    // or its files cannot be matched to the species.
    std::string text = "Could not find the result file " + result.string();
    if (e.result_type == 3 && result.empty()) {
      text = Species_Files_Problem(model_folder);
      if (text.empty())
        text = "The last MT3DMS run did not simulate species " + std::to_string(e.species) +
               ": no concentration file holds it.";
    }
    return Refuse(kResultTypeField, text, kProgramTitle, platform::Icon::Critical);
  }
  if (e.frame_base == kNoFrameFile || e.frame_base.empty()) return warning(-1, kNoFrameFile, false);
  // Text without a leading number becomes 0 and fails the range test, so it needs no check of its
  // own.
  const double t = leading_number(e.display_time).value_or(0);
  if (t < 0.1 || t > 10) return warning(kDisplayTimeField, "Valid range of Display Time is 0.1 to 10)", false);
  display_time = static_cast<float>(t);
  // Frames that are only played back may lie in any folder; the restriction is for new ones.
  if (e.create_frames) return Frame_Folder_Check(e.frame_base, model_folder);
  return std::nullopt;
}

Check Frame_Folder_Check(const std::string& frame_base, const std::filesystem::path& model_folder) {
  std::filesystem::path folder = std::filesystem::path(frame_base).parent_path();
  if (folder.empty()) folder = model_folder;
  if (!Same_Folder(folder, model_folder)) return std::nullopt;
  Refusal r = Refuse(-1, "File(s) for the animation cannot be saved in the same folder containing the model data.",
                     kProgramTitle, platform::Icon::Critical);
  r.beep = false;
  return r;
}

std::filesystem::path Frame_Dialog_Folder(const std::string& last_base, const std::filesystem::path& model_folder) {
  std::error_code ec;
  const std::filesystem::path last = std::filesystem::path(last_base).parent_path();
  if (!last.empty() && std::filesystem::is_directory(last, ec) && !Same_Folder(last, model_folder)) return last;
  std::filesystem::path model = model_folder;
  if (!model.has_filename()) model = model.parent_path();  // "/models/road/" is "/models/road"
  const std::filesystem::path parent = model.parent_path();
  // A root folder is its own parent and a bare relative name has an empty one; in both cases the
  // dialog starts in the model folder itself.
  return parent.empty() || Same_Folder(parent, model) ? model_folder : parent;
}

std::optional<platform::Message> Contours_Off_Question(const ContourState& contours,
                                                       const GridAppearanceSettings& g) {
  // Contours count as visible only at -1, the value Draw_Contours tests for as well; any other
  // value brings up the question.
  if (contours.ContourVisible == -1 && (g.Contour_lines != 0 || g.Fill_CONTOURS != 0)) return std::nullopt;
  platform::Message m;
  m.text = "Contours are switched off (Options > Environment, Contours): all frames will look the same. "
           "Make the frames anyway?";
  m.title = kProgramTitle;
  m.icon = platform::Icon::Exclamation;
  m.buttons = platform::Buttons::YesNo;
  return m;
}

std::optional<platform::Message> Old_Frames_Question(const std::string& base) {
  const auto frames = Frame_Files(base);
  if (frames.empty()) return std::nullopt;
  platform::Message m;
  m.text = "There are files(s) with the same base name in the selected folder, e.g. " +
           frames.front().second.filename().string() + " Delete the existing files?";
  m.title = kProgramTitle;
  m.icon = platform::Icon::Exclamation;
  m.buttons = platform::Buttons::YesNo;
  return m;
}

// The list is complete before the first removal, so the folder is not changed while it is being
// read. A failure does not end the loop, and the remaining frames are still deleted.
bool Delete_Frames(const std::string& base) {
  bool all = true;
  for (const auto& [n, path] : Frame_Files(base)) {
    std::error_code ec;
    // remove returns false without an error when the file is already gone; that is reported as a
    // failure too.
    if (!std::filesystem::remove(path, ec) || ec) all = false;
  }
  return all;
}

// Inactive periods take no time. With lengths 10, 20 and 5 and the second one inactive, period 1
// is [0, 10) and period 3 is [10, 15).
std::vector<PeriodSpan> Active_Periods() {
  std::vector<PeriodSpan> spans;
  double start = 0;
  for (int k = 1; k <= TimeTable::kPeriods; ++k) {
    if (!Times.PERIOD_ACTIVE[std::size_t(k)]) continue;
    const double end = start + Times.PERLEN[std::size_t(k)];
    spans.push_back({k, start, end});
    start = end;
  }
  return spans;
}

// The end is excluded: with the spans [0, 10) and [10, 15), time 10 belongs to the second, and
// time 15 matches none and returns kept.
int Period_Of_Time(const std::vector<PeriodSpan>& periods, double t, int kept) {
  for (const PeriodSpan& p : periods)
    if (p.start <= t && t < p.end) return p.period;
  return kept;
}

int Make_Animation_Frames(const AnimationPlan& plan, const std::filesystem::path& folder, const FrameGrid& g,
                          const FrameServices& services) {
  // One buffer serves all frames and the next read writes over it, so show must use or copy the
  // values before it returns.
  std::vector<float> values(std::size_t(g.ncol) * std::size_t(g.nrow), 0.0f);
  const std::filesystem::path file = Animation_Result_File(folder, plan.ResultType, g.species);
  int made = 0;
  // One frame of the values as they are now; false when Esc stops the making.
  auto frame = [&](int number, int period) {
    services.show(values, period);
    // A frame that cannot be written (a full disk) ends the making: the
    // play would show the frames before it and stop there without a word.
    if (const auto path = Frame_Path(plan.FrameBase, number); services.save && !services.save(path)) {
      platform::ui().message_box({"The frame " + path.string() + " could not be written; the animation ends before it.",
                                  kProgramTitle, platform::Icon::Exclamation});
      return false;
    }
    // Set after the save and before Esc is asked: a failed save leaves the previous number, while
    // the frame at which Esc was pressed still counts.
    made = number;
    return !(services.escape && services.escape());
  };
  switch (plan.ResultType) {
    case 0:
    case 1: {
      const std::int16_t kind = plan.ResultType == 0 ? HEAD_KIND : DRAWDOWN_KIND;
      ResultFile open;
      int number = 0;
      for (int k = 1; k <= g.nper; ++k) {
        const int steps = static_cast<int>(round_half_even(Times.NSTP[std::size_t(k)]));
        for (int s = 1; s <= steps; ++s) {
          // A step that cannot be read is skipped without using up a number. If only steps 5 and
          // 10 are in the file, they become frames 1 and 2.
          if (!Read_Head_Drawdown(s, k, plan.Layer, file, g.ncol, g.nrow, values, false, kind, true, &open).success)
            continue;
          if (!frame(++number, k)) return made;
        }
      }
      break;
    }
    case 2:
    case 3: {
      // The times are listed first and then read one by one, so the frame number is the time's
      // place in the list, counted from 1.
      const TimeListing times = List_Concentration_Times(file, g.ncol, g.nrow, g.nlay, false);
      const auto periods = Active_Periods();
      ResultFile open;
      for (int i = 1; i <= times.count; ++i) {
        const float t = times.times[std::size_t(i)];
        // The listing is used by time alone, so the period comes from the active spans, or stays
        // kept_period for a time outside them.
        const int period = Period_Of_Time(periods, t, g.kept_period);
        Read_Concentration(t, plan.Layer, file, g.ncol, g.nrow, g.nlay, values, true, false, &open);
        if (!frame(i, period)) return made;
      }
      break;
    }
    case 4: {
      const TimeListing times = List_Moc3d_Conc_Times(file, false);
      const auto periods = Active_Periods();
      for (int i = 1; i <= times.count; ++i) {
        const float t = times.times[std::size_t(i)];
        Read_Moc3d_Conc(t, plan.Layer, file, Moc3dSettings, g.ncol, g.nrow, values, true);
        if (!frame(i, Period_Of_Time(periods, t, g.kept_period))) return made;
      }
      break;
    }
    default: break;
  }
  return made;
}

}  // namespace aq
