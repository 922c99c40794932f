/*
 * Turns solver settings into box texts and reads them back. The text functions and the matching OK
 * functions address boxes by position, so a change to one order must be made in both. The
 * iterative solvers share one checker that collects every number before a setting is touched,
 * while the direct solver tests its boxes itself against limits worked out from the grid size. An
 * empty Check means the values were accepted and stored in memory; otherwise it carries the
 * refusal for the first box that failed. Writing the model file is a separate call.
 */
#include "aquon32/flow_dialogs/solver_dialogs.h"

#include <algorithm>
#include <functional>

#include "aquon32/core/model_file.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/program_identity.h"

namespace aq {

namespace {

using FieldRefusal = std::function<Refusal(int field, bool integer)>;

// The iterative solvers' rule: boxes [0, integers) whole numbers of at
// least 1, the others numbers greater than 0.
Check Check_Solver_Boxes(const std::vector<std::string>& texts, int integers, const FieldRefusal& refusal,
                         std::vector<double>& values) {
  // On success this list holds one number per box, in box order, which is what lets the callers
  // pick settings by index. After a refusal it is only partly filled and must not be used.
  values.clear();
  for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
    const std::string& t = texts[static_cast<std::size_t>(i)];
    if (i < integers) {
      const auto n = Read_Whole(t);
      if (!n || *n < 1) return refusal(i, true);
      values.push_back(*n);
    } else {
      const auto v = Read_Real(t);
      if (!v || *v <= 0) return refusal(i, false);
      values.push_back(*v);
    }
  }
  return std::nullopt;
}

// The caption is captured as a pointer, not copied, so it must outlive the returned function. The
// constants passed here do.
FieldRefusal Titled_Refusal(const char* caption) {
  return [caption](int field, bool integer) {
    return Refuse(field, integer ? "Please enter a positive integer!" : "Please enter a positive real number!",
                  caption, platform::Icon::Exclamation);
  };
}

std::int16_t I16(double v) { return static_cast<std::int16_t>(v); }
float F32(double v) { return static_cast<float>(v); }

std::vector<std::string> Texts(std::initializer_list<std::string> items) { return items; }
// The field's type picks the overload: floats get the real number form, 16-bit integers the whole
// number form. A double or a plain int would be ambiguous and not compile.
std::string T(float v) { return number_text(v); }
std::string T(std::int16_t v) { return integer_text(v); }

}  // namespace

std::vector<std::string> Sip_Texts(const SipSettings& s) {
  return Texts({T(s.MXITER), T(s.IPRSIP), T(s.NPARM), T(s.ACCL), T(s.HCLOSE)});
}
std::vector<std::string> Ssor_Texts(const SsorSettings& s) {
  return Texts({T(s.MXITER), T(s.IPRSOR), T(s.ACCL), T(s.HCLOSE)});
}
std::vector<std::string> Pcg2_Texts(const Pcg2Settings& s) {
  return Texts({T(s.MXITER), T(s.ITER1), T(s.IPRPCG), T(s.HCLOSE), T(s.RCLOSE), T(s.RELAX), T(s.DAMPING)});
}
std::vector<std::string> De45_Texts(const De45Settings& s) {
  return Texts({T(s.MXITER), T(s.MXUP), T(s.MXLOW), T(s.MXBW), T(s.HCLOSE), T(s.ACCL), T(s.IPRD4)});
}

Pcg2Choices Pcg2_Load_Choices(const Pcg2Settings& s) {
  Pcg2Choices c;
  // Loading folds other stored numbers into the two choices, and OK writes back only 1 or 2. An
  // NBPOL of 0, for example, shows as checked and is stored as 1.
  c.PCMethod = s.NPCOND == 1 ? 0 : 1;
  c.CheckG = s.NBPOL != 2;
  // An option outside 0 to 2 selects no button. Pcg2_OK then skips the store, so a MUTPCG of 3
  // survives an OK unless the user picks a button.
  c.PrintOption = s.MUTPCG >= 0 && s.MUTPCG <= 2 ? s.MUTPCG : -1;
  return c;
}

De45Choices De45_Load_Choices(const De45Settings& s) {
  De45Choices c;
  c.PrintOption = s.MUTD4 >= 0 && s.MUTD4 <= 2 ? s.MUTD4 : -1;
  // De45_OK reverses this mapping: linear is stored as 2, non-linear as 3.
  c.Problem_type = s.IFREQ == 3 ? 1 : 0;
  return c;
}

Check Sip_OK(const std::vector<std::string>& texts, SipSettings& s) {
  std::vector<double> v;
  // The count 3 must match the number of leading whole-number boxes in Sip_Texts.
  if (auto r = Check_Solver_Boxes(texts, 3, Titled_Refusal(kSipCaption), v)) return r;
  s.MXITER = I16(v[0]);
  s.IPRSIP = I16(v[1]);
  s.NPARM = I16(v[2]);
  s.ACCL = F32(v[3]);
  s.HCLOSE = F32(v[4]);
  return std::nullopt;
}

Check Ssor_OK(const std::vector<std::string>& texts, SsorSettings& s) {
  std::vector<double> v;
  if (auto r = Check_Solver_Boxes(texts, 2, Titled_Refusal(kSsorCaption), v)) return r;
  s.MXITER = I16(v[0]);
  s.IPRSOR = I16(v[1]);
  s.ACCL = F32(v[2]);
  s.HCLOSE = F32(v[3]);
  return std::nullopt;
}

Check Pcg2_OK(const std::vector<std::string>& texts, const Pcg2Choices& c, Pcg2Settings& s) {
  // A plain box with the program's title; only the real fields beep.
  const FieldRefusal refusal = [](int field, bool integer) {
    Refusal r = Refuse(field, "Value must be > 0", kProgramTitle, platform::Icon::None);
    r.beep = !integer;
    return r;
  };
  std::vector<double> v;
  if (auto r = Check_Solver_Boxes(texts, 3, refusal, v)) return r;
  s.MXITER = I16(v[0]);
  s.ITER1 = I16(v[1]);
  s.IPRPCG = I16(v[2]);
  s.HCLOSE = F32(v[3]);
  s.RCLOSE = F32(v[4]);
  s.RELAX = F32(v[5]);
  s.DAMPING = F32(v[6]);
  // No box or choice covers IPCGCD, so an accepted OK sets it to 0 whatever it held before.
  s.IPCGCD = 0;
  s.NPCOND = c.PCMethod == 0 ? 1 : 2;
  s.NBPOL = c.CheckG ? 1 : 2;
  if (c.PrintOption >= 0 && c.PrintOption <= 2) s.MUTPCG = static_cast<std::int16_t>(c.PrintOption);
  return std::nullopt;
}

float De45_Equation_Limit(int NCOL, int NROW, int NLAY) {
  // Each factor becomes a float before multiplying, which keeps a large grid from overflowing int.
  // A grid of 10 columns, 20 rows and 3 layers gives 300.
  return static_cast<float>(NCOL) * static_cast<float>(NROW) * static_cast<float>(NLAY) / 2.0f;
}

std::int32_t De45_Band_Limit(int NCOL, int NROW, int NLAY) {
  // For 10 columns, 20 rows and 3 layers the products are 200, 30 and 60, so the limit is 31.
  return std::min({NCOL * NROW, NCOL * NLAY, NROW * NLAY}) + 1;
}

Check De45_OK(const std::vector<std::string>& texts, const De45Choices& c, int NCOL, int NROW, int NLAY,
              De45Settings& s) {
  auto refuse = [](int field, std::string text) {
    return Refuse(field, std::move(text), kProgramTitle, platform::Icon::Exclamation);
  };
  const char* kInteger = "Please enter a positive integer.";
  const float equations = De45_Equation_Limit(NCOL, NROW, NLAY);
  const std::int32_t band = De45_Band_Limit(NCOL, NROW, NLAY);
  const auto mxiter = Read_Whole(texts[0]);
  if (!mxiter || *mxiter < 1) return refuse(0, kInteger);
  // Accepted reals wait here until the last box has passed, so field i sits at index i - 1 and a
  // late refusal leaves the settings alone.
  std::array<float, 5> reals{};  // fields 1 to 5
  for (int i = 1; i <= 5; ++i) {
    const auto v = Read_Real(texts[static_cast<std::size_t>(i)]);
    bool ok = v.has_value();
    std::string message;
    switch (i) {
      case 1:
      case 2:
        // Testing ok first keeps an empty v from being dereferenced; an unreadable box gets the
        // same range message as a number out of range.
        ok = ok && *v >= 0 && *v <= equations;
        message = "Valid range is 0 to " + number_text(equations);
        break;
      case 3:
        ok = ok && *v >= 0 && *v <= static_cast<float>(band);
        message = "Valid range is 0 to " + integer_text(band);
        break;
      case 4:
        ok = ok && *v > 0;
        message = "The head change closure criterion must be greater than 0";
        break;
      default:
        ok = ok && *v >= 1 && *v <= 10000;
        message = "Valid range is 1 to 10000.";
        break;
    }
    if (!ok) return refuse(i, message);
    reals[static_cast<std::size_t>(i - 1)] = *v;
  }
  const auto iprd4 = Read_Whole(texts[6]);
  if (!iprd4 || *iprd4 < 1) return refuse(6, kInteger);
  // Cleared only after the last check, so a refused OK does not change the cancel flag.
  Dialogs.DialogCancelled = 0;
  s.MXITER = *mxiter;
  s.IPRD4 = *iprd4;
  s.MXUP = reals[0];
  s.MXLOW = reals[1];
  s.MXBW = reals[2];
  s.HCLOSE = reals[3];
  s.ACCL = reals[4];
  if (c.PrintOption >= 0 && c.PrintOption <= 2) s.MUTD4 = static_cast<std::int16_t>(c.PrintOption);
  s.IFREQ = c.Problem_type == 0 ? 2 : 3;
  return std::nullopt;
}

bool Write_Solver_Section(const ModelSettings& model, const char* section, const std::filesystem::path& iniPath) {
  // The key table holds each solver section in the order its dialog writes.
  return Write_Model_Section(model, section, iniPath);
}

}  // namespace aq
