// The solver packages: their two lines become the solver settings, and the
// solver is switched on.
#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/writer_helpers.h"

#include <array>
#include <cctype>

namespace aq {

namespace {

// Reads the two lines of a solver file into the settings, then switches the
// solver on; a failure leaves the settings of line 1 and the solver off.
// The lines are words when freeFormat says so, else fixed columns.
template <class Read>
void import_solver(ModflowImport& im, ImportPackage package, MenuCell cell, Read read, bool freeFormat) {
  PackageFile f = im.open(package);
  const ItemLine line1(f, "its first line", freeFormat);
  const ItemLine line2(f, "its second line", freeFormat);
  read(line1, line2);
  im.set_menu(cell.i, cell.j, 2);
}

// A solver setting with which MODFLOW-96 cannot solve: the line it stands
// on, its value and what MODFLOW needs.
[[noreturn]] void refuse(const ItemLine& line, const std::string& what, const std::string& value,
                         const std::string& needed) {
  throw ImportError(line.place() + ": " + what + " is " + value + "; MODFLOW-96 " + needed + ".");
}

// An iteration count below 1: MODFLOW runs no iteration and stops at the
// first time step as not converged.
void refuse_no_iterations(const ItemLine& line, const std::string& what, int value) {
  if (value < 1) refuse(line, what, std::to_string(value), "needs at least 1, or no time step converges");
}

}  // namespace

void Import_SIP(ModflowImport& im) {
  SipSettings& s = im.model.SIP1;
  import_solver(im, ImportPackage::SIP, cells::Sip, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    s.NPARM = a.int16(2);
    refuse_no_iterations(a, "The maximum number of iterations MXITER", s.MXITER);
    // MODFLOW cycles through the parameters by MOD(KITER-1,NPARM) and
    // spreads them by powers of 1/(NPARM-1).
    if (s.NPARM < 2)
      refuse(a, "The number of iteration parameters NPARM", std::to_string(s.NPARM),
             "needs at least 2 to compute its iteration parameters");
    s.ACCL = b.real(1);
    s.HCLOSE = b.real(2);
    s.IPCALC = b.int16(3);
    s.WSEED = b.real(4);
    s.IPRSIP = b.int16(5);
    // A given seed is raised to the powers 1/(NPARM-1), 2/(NPARM-1), ...,
    // which a negative number does not have.
    if (s.IPCALC == 0 && s.WSEED < 0 && s.NPARM > 2)
      refuse(b, "The iteration parameter seed WSEED", number_text(s.WSEED),
             "raises it to fractional powers and needs a seed of 0 or more");
  }, im.FreeFormat);
}

void Import_SOR(ModflowImport& im) {
  SsorSettings& s = im.model.SSOR1;
  import_solver(im, ImportPackage::SOR, cells::Ssor, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    refuse_no_iterations(a, "The maximum number of iterations MXITER", s.MXITER);
    s.ACCL = b.real(1);
    s.HCLOSE = b.real(2);
    s.IPRSOR = b.int16(3);
  }, im.FreeFormat);
}

// MODFLOW reads the conjugate-gradient solver's lines in fixed columns
// whatever the options say.
void Import_PCG(ModflowImport& im) {
  Pcg2Settings& s = im.model.PCG2;
  import_solver(im, ImportPackage::PCG, cells::Pcg2, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    s.ITER1 = a.int16(2);
    s.NPCOND = a.int16(3);
    refuse_no_iterations(a, "The maximum number of outer iterations MXITER", s.MXITER);
    refuse_no_iterations(a, "The maximum number of inner iterations ITER1", s.ITER1);
    s.HCLOSE = b.real(1);
    s.RCLOSE = b.real(2);
    s.RELAX = b.real(3);
    s.NBPOL = b.int16(4);
    s.IPRPCG = b.int16(5);
    s.MUTPCG = b.int16(6);
    s.DAMPING = b.real(7);
  }, false);
}

// MODFLOW reads the direct solver's lines as words whatever the options say.
void Import_DE4(ModflowImport& im) {
  De45Settings& s = im.model.DE45;
  import_solver(im, ImportPackage::DE4, cells::De45, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    // MODFLOW reads the three sizes into integers.
    s.MXUP = static_cast<float>(a.int32(2));
    s.MXLOW = static_cast<float>(a.int32(3));
    s.MXBW = static_cast<float>(a.int32(4));
    s.IFREQ = b.int16(1);
    s.MUTD4 = b.int16(2);
    s.ACCL = b.real(3);
    s.HCLOSE = b.real(4);
    s.IPRD4 = b.int16(5);
    if (s.IFREQ < 1 || s.IFREQ > 3)
      refuse(b, "The frequency of coefficient changes IFREQ", std::to_string(s.IFREQ), "takes 1 to 3");
  }, true);
}

}  // namespace aq

namespace aq {

namespace {

// What one time step of a MODFLOW output control puts out.
struct SavedTerms {
  bool heads = false, drawdowns = false, budget = false;
};

}  // namespace

namespace {

// The first word of a line as MODFLOW takes it from its 80 columns (the
// last of which its word reader blanks), in upper case.
std::string First_Word(std::string_view line) {
  const std::vector<std::string> words = Modflow_Words(line.substr(0, 79));
  return words.empty() ? std::string() : Upper_Word(words.front());
}

// Four integers of the output control: a line of four I10 fields, or in a
// free-format model a list that may run over several lines.
std::array<std::int32_t, 4> Output_Flags(PackageFile& f, bool freeFormat, const std::string& what) {
  std::array<std::int32_t, 4> flags{};
  if (freeFormat) {
    std::array<float, 4> values{};
    f.read_free(values, 0, what, NumberKind::Integer);
    for (std::size_t m = 0; m < 4; ++m) flags[m] = static_cast<std::int32_t>(values[m]);
  } else {
    const ItemLine line(f, what, false);
    for (int m = 1; m <= 4; ++m) flags[static_cast<std::size_t>(m - 1)] = line.int32(m);
  }
  return flags;
}

}  // namespace

bool Import_OC(ModflowImport& im) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(im.table.output_control_file, ec)) return false;
  const int nlay = im.NLAY(), nper = im.NPER();
  std::vector<SavedTerms> steps;      // every time step of every period, in order
  std::vector<std::pair<int, int>> when;  // its period and step
  std::vector<char> last;                 // whether it is its period's last
  bool holdable = true;
  // MODFLOW reads every step's flags, whatever the model can hold of them.
  PackageFile f(im.table.output_control_file);
  const std::string heading = f.line("its first line");
  // The words form (PERIOD, HEAD, ...) sets output by keywords the model
  // has no counterpart for. Any other first word starts the numeric form.
  const std::string word = First_Word(heading);
  if (word == "PERIOD" || word == "HEAD" || word == "DRAWDOWN" || word == "COMPACT") return false;
  // The numeric form's first line is read from its 80 columns.
  const ItemLine first(heading.substr(0, 80), im.FreeFormat, f.where(), "the print formats and save units",
                       FreeItems::Words);
  first.int32(1);  // IHEDFM
  first.int32(2);  // IDDNFM
  const bool head_unit = first.int32(3) > 0, drawdown_unit = first.int32(4) > 0;
  std::vector<std::array<std::int32_t, 4>> flags(static_cast<std::size_t>(std::max(nlay, 1)));
  for (int p = 1; p <= nper; ++p) {
    const int nstp = static_cast<int>(im.times.NSTP[static_cast<std::size_t>(p)]);
    for (int s = 1; s <= nstp; ++s) {
      const std::string step = " of stress period " + std::to_string(p) + ", time step " + std::to_string(s);
      const auto codes = Output_Flags(f, im.FreeFormat, "INCODE, IHDDFL, IBUDFL and ICBCFL" + step);
      const int INCODE = codes[0], IHDDFL = codes[1], ICBCFL = codes[3];
      // A cross section gives one line of flags for all its layers.
      const int layer_lines = INCODE < 0 ? 0 : INCODE == 0 || im.XSection ? 1 : nlay;
      for (int k = 0; k < layer_lines; ++k)
        flags[static_cast<std::size_t>(k)] =
            Output_Flags(f, im.FreeFormat,
                         (layer_lines == 1 ? std::string("the output flags") : "the output flags of layer " +
                                                                                    std::to_string(k + 1)) +
                             step);
      if (layer_lines == 1)
        for (auto& layer : flags) layer = flags.front();
      // The model prints no arrays: what its source prints or saves, it
      // saves, in every layer or in none.
      auto all_or_none = [&](std::size_t print, bool unit, bool& saved) {
        std::size_t on = 0;
        for (const auto& layer : flags) on += layer[print] != 0 || (unit && layer[print + 2] != 0);
        saved = IHDDFL != 0 && on == flags.size();
        return IHDDFL == 0 || on == 0 || on == flags.size();
      };
      SavedTerms t;
      if (!all_or_none(0, head_unit, t.heads) || !all_or_none(1, drawdown_unit, t.drawdowns)) holdable = false;
      t.budget = ICBCFL != 0;
      steps.push_back(t);
      when.emplace_back(p, s);
      last.push_back(s == nstp);
    }
  }
  if (!holdable) return false;
  // The model saves all its terms at the same steps: each term the source
  // saves must be saved at the steps of every other.
  OutputControlSettings oc = im.model.OutputControl;
  bool any_heads = false, any_drawdowns = false, any_budget = false;
  for (const SavedTerms& t : steps) any_heads |= t.heads, any_drawdowns |= t.drawdowns, any_budget |= t.budget;
  std::vector<char> saved(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const SavedTerms& t = steps[i];
    const bool some = t.heads || t.drawdowns || t.budget;
    if (some && ((any_heads && !t.heads) || (any_drawdowns && !t.drawdowns) || (any_budget && !t.budget)))
      return false;
    saved[i] = some;
  }
  oc.IHDSV = any_heads ? -1 : 0;
  oc.IDDSV = any_drawdowns ? -1 : 0;
  oc.ICBCFL = any_budget ? -1 : 0;
  int widest = 1;
  for (int p = 1; p <= nper; ++p) widest = std::max(widest, static_cast<int>(im.times.NSTP[static_cast<std::size_t>(p)]));
  auto fits = [&](int period, int step) {
    oc.IPERIOD = static_cast<std::int16_t>(period);
    oc.ISTEP = static_cast<std::int16_t>(step);
    for (std::size_t i = 0; i < steps.size(); ++i)
      if (Is_Output_Time(oc, when[i].first, nper, when[i].second, last[i] != 0) != (saved[i] != 0)) return false;
    return true;
  };
  // Saving nothing needs no interval.
  const bool none = !any_heads && !any_drawdowns && !any_budget;
  // A period saves at some step exactly when the period interval picks it
  // (step 1 or the last step is always picked): most intervals fail here.
  std::vector<char> period_saves(static_cast<std::size_t>(std::max(nper, 0)) + 1);
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (saved[i]) period_saves[static_cast<std::size_t>(when[i].first)] = 1;
  auto period_fits = [&](int period) {
    oc.IPERIOD = static_cast<std::int16_t>(period);
    oc.ISTEP = 1;
    for (int a = 1; a <= nper; ++a)
      if (Is_Output_Time(oc, a, nper, 1, false) != (period_saves[static_cast<std::size_t>(a)] != 0)) return false;
    return true;
  };
  for (int period = 0; period <= std::min(nper, 32767) && !none; ++period) {
    if (!period_fits(period)) continue;
    for (int step = 0; step <= std::min(widest, 32767); ++step)
      if (fits(period, step)) {
        im.model.OutputControl = oc;
        return true;
      }
  }
  if (!none) return false;
  im.model.OutputControl.IHDSV = im.model.OutputControl.IDDSV = im.model.OutputControl.ICBCFL = 0;
  return true;
}

}  // namespace aq
