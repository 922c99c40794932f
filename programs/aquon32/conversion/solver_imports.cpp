// The solver packages: their two lines become the solver settings, and the
// solver is switched on.
#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/flow_writer/writer_helpers.h"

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

}  // namespace

void Import_SIP(ModflowImport& im) {
  SipSettings& s = im.model.SIP1;
  import_solver(im, ImportPackage::SIP, cells::Sip, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    s.NPARM = a.int16(2);
    s.ACCL = b.real(1);
    s.HCLOSE = b.real(2);
    s.IPCALC = b.int16(3);
    s.WSEED = b.real(4);
    s.IPRSIP = b.int16(5);
  }, im.FreeFormat);
}

void Import_SOR(ModflowImport& im) {
  SsorSettings& s = im.model.SSOR1;
  import_solver(im, ImportPackage::SOR, cells::Ssor, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    s.ACCL = b.real(1);
    s.HCLOSE = b.real(2);
    s.IPRSOR = b.int16(3);
  }, im.FreeFormat);
}

void Import_PCG(ModflowImport& im) {
  Pcg2Settings& s = im.model.PCG2;
  import_solver(im, ImportPackage::PCG, cells::Pcg2, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    s.ITER1 = a.int16(2);
    s.NPCOND = a.int16(3);
    s.HCLOSE = b.real(1);
    s.RCLOSE = b.real(2);
    s.RELAX = b.real(3);
    s.NBPOL = b.int16(4);
    s.IPRPCG = b.int16(5);
    s.MUTPCG = b.int16(6);
    s.DAMPING = b.real(7);
  }, im.FreeFormat);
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

bool Import_OC(ModflowImport& im) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(im.table.output_control_file, ec)) return false;
  const int nlay = im.NLAY(), nper = im.NPER();
  std::vector<SavedTerms> steps;      // every time step of every period, in order
  std::vector<std::pair<int, int>> when;  // its period and step
  std::vector<char> last;                 // whether it is its period's last
  try {
    PackageFile f(im.table.output_control_file);
    const ItemLine first(f.line("its first line"), im.FreeFormat);
    // The words form (PERIOD, HEAD, ...) sets output by keywords the model
    // has no counterpart for.
    const std::size_t start = first.text().find_first_not_of(" \t");
    if (start != std::string::npos && std::isalpha(static_cast<unsigned char>(first.text()[start]))) return false;
    const bool head_unit = first.int16(3) > 0, drawdown_unit = first.int16(4) > 0;
    std::vector<std::array<int, 4>> flags(static_cast<std::size_t>(std::max(nlay, 1)));
    for (int p = 1; p <= nper; ++p) {
      const int nstp = static_cast<int>(im.times.NSTP[static_cast<std::size_t>(p)]);
      for (int s = 1; s <= nstp; ++s) {
        const ItemLine codes(f.line("a time step"), im.FreeFormat);
        const int INCODE = codes.int16(1), IHDDFL = codes.int16(2), ICBCFL = codes.int16(4);
        const int layer_lines = INCODE < 0 ? 0 : INCODE == 0 ? 1 : nlay;
        for (int k = 0; k < layer_lines; ++k) {
          const ItemLine l(f.line("the layer flags"), im.FreeFormat);
          for (int m = 0; m < 4; ++m) flags[static_cast<std::size_t>(k)][static_cast<std::size_t>(m)] = l.int16(m + 1);
        }
        if (INCODE == 0)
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
        if (!all_or_none(0, head_unit, t.heads) || !all_or_none(1, drawdown_unit, t.drawdowns)) return false;
        t.budget = ICBCFL != 0;
        steps.push_back(t);
        when.emplace_back(p, s);
        last.push_back(s == nstp);
      }
    }
  } catch (const ImportError&) {
    return false;
  }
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
