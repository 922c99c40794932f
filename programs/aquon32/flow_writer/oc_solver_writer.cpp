/*
 * Turns the model's output control and solver settings into the small fixed-column text files
 * MODFLOW reads, filling an EngineFile's text buffer and reporting the first failure as a
 * WriteResult. The output control part walks the active stress periods and their time steps and
 * writes a block of records for each step, with or without output. The solver part tests each
 * solver's menu cell on its own, so several files can come out of one call. MODFLOW reads these
 * values by position, so the order of the print calls is the file format.
 */
#include <cmath>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/flow_writer/package_writers.h"
#include "platform/profile.h"

namespace aq {

namespace {

// " LABEL: n " as the output control's comments write a number: one blank
// for its sign, the digits, one blank.
void labelled(std::string& out, const char* label, int n) {
  out += label;
  out += ' ';
  out += std::to_string(n);
  out += ' ';
}

}  // namespace

WriteResult Write_OC_File(const FlowInput& in) {
  EngineFile file(in.folder / "oc.dat");
  if (!file.is_open()) return {false, file.error()};
  std::string& out = file.text();
  const OutputControlSettings& oc = in.model.OutputControl;
  const int nper = in.times.NPER;
  const int nlay = in.NLAY();
  out += "         0         0        51        52";
  out += kLineEnd;
  int a = 0;
  for (int i = 1; i <= TimeTable::kPeriods; ++i) {
    const auto ii = static_cast<std::size_t>(i);
    if (in.times.PERIOD_ACTIVE[ii] == 0) continue;
    // Numbers the active periods without gaps: with periods 1 and 3 active, period 3 becomes a =
    // 2. Both Is_Output_Time and the PERIOD labels use this number, not the table index i.
    ++a;
    const float nstp = in.times.NSTP[ii];
    for (int s = 1; static_cast<float>(s) <= nstp; ++s) {
      if (Is_Output_Time(oc, a, nper, s, static_cast<float>(s) == nstp)) {
        // The leading 1 tells MODFLOW that one record per layer follows, so this step takes 1 +
        // nlay lines; with 3 layers, 4 lines. The layer loop below must keep to that count or
        // later steps are misread.
        Print_Field(out, 10, 1, 0);
        Print_Field(out, 10, 1, 0);
        Print_Field(out, 10, 1, 0);
        Print_Field(out, 10, oc.ICBCFL ? 1 : 0, 0);
        labelled(out, "   PERIOD:", a);
        labelled(out, "   TIME STEP:", s);
        out += kLineEnd;
        for (int k = 1; k <= nlay; ++k) {
          // The first two flags, printing heads and drawdowns to the listing, stay 0; only saving
          // follows the options.
          Print_Field(out, 10, 0, 0);
          Print_Field(out, 10, 0, 0);
          Print_Field(out, 10, oc.IHDSV ? 1 : 0, 0);
          Print_Field(out, 10, oc.IDDSV ? 1 : 0, 0);
          labelled(out, "   LAYER:", k);
          out += kLineEnd;
        }
      } else {
        // A leading 0 means a single record serves all layers, so a step without output takes two
        // lines however many layers there are. Steps are not skipped, because MODFLOW reads a
        // block for each one.
        out += "         0         0         0         0";
        labelled(out, "   PERIOD:", a);
        labelled(out, "   TIME STEP:", s);
        out += "   Output deactivated";
        out += kLineEnd;
        out += "         0         0         0         0";
        out += kLineEnd;
      }
      file.spill();
    }
  }
  if (!file.close()) return {false, file.error()};
  return {};
}

WriteResult Write_Solver_Files(const FlowInput& in) {
  const MenuState& m = in.model.Record.MenuState;
  auto write = [&](const char* name, auto&& body) -> WriteResult {
    EngineFile file(in.folder / name);
    if (!file.is_open()) return {false, file.error()};
    body(file.text());
    if (!file.close()) return {false, file.error()};
    return {};
  };
  WriteResult result;
  // Keeps the earliest failure but does not stop the work: the remaining solver files are still
  // attempted, and a later success cannot hide the error.
  auto keep_first_failure = [&](WriteResult r) {
    if (!r.ok && result.ok) result = r;
  };
  if (Is_On(m, cells::Sip)) {
    const SipSettings& s = in.model.SIP1;
    keep_first_failure(write("sip.dat", [&](std::string& out) {
      Print_Field(out, 10, static_cast<int>(s.MXITER), 0);
      Print_Field(out, 10, static_cast<int>(s.NPARM), 1);
      Print_Real_Field(out, 10, s.ACCL, 0);
      Print_Real_Field(out, 10, s.HCLOSE, 0);
      Print_Field(out, 10, static_cast<int>(s.IPCALC), 0);
      Print_Real_Field(out, 10, s.WSEED, 0);
      Print_Field(out, 10, static_cast<int>(s.IPRSIP), 1);
    }));
  }
  if (Is_On(m, cells::Ssor)) {
    const SsorSettings& s = in.model.SSOR1;
    // The model file keeps what was written into sor.dat.
    auto store = [&](const char* key, const std::string& value) {
      if (!platform::Profile_Write_String("SSOR1", key, value, in.ini_path))
        keep_first_failure({false, in.ini_path.string() + " cannot be written."});
    };
    // Drops the leading blanks, such as the one held for a sign, so " 50" is stored as "50". A
    // text of blanks alone is returned unchanged.
    auto trimmed = [](std::string t) { return t.substr(t.find_first_not_of(' ') == std::string::npos ? 0 : t.find_first_not_of(' ')); };
    // Without a model file path nothing is stored, yet sor.dat is still written.
    if (!in.ini_path.empty()) {
      store("MXITER", trimmed(signed_integer_text(s.MXITER)));
      store("ACCL", trimmed(signed_text(s.ACCL)));
      store("HCLOSE", trimmed(signed_text(s.HCLOSE)));
      store("IPRSOR", trimmed(signed_integer_text(s.IPRSOR)));
    }
    keep_first_failure(write("sor.dat", [&](std::string& out) {
      Print_Field(out, 10, static_cast<int>(s.MXITER), 1);
      Print_Real_Field(out, 10, s.ACCL, 0);
      Print_Real_Field(out, 10, s.HCLOSE, 0);
      Print_Field(out, 10, static_cast<int>(s.IPRSOR), 1);
    }));
  }
  if (Is_On(m, cells::Pcg2)) {
    const Pcg2Settings& s = in.model.PCG2;
    keep_first_failure(write("pcg2.dat", [&](std::string& out) {
      Print_Field(out, 10, static_cast<int>(s.MXITER), 0);
      Print_Field(out, 10, static_cast<int>(s.ITER1), 0);
      Print_Field(out, 10, static_cast<int>(s.NPCOND), 1);
      Print_Real_Field(out, 10, s.HCLOSE, 0);
      Print_Real_Field(out, 10, s.RCLOSE, 0);
      Print_Real_Field(out, 10, s.RELAX, 0);
      Print_Field(out, 10, static_cast<int>(s.NBPOL), 0);
      Print_Field(out, 10, static_cast<int>(s.IPRPCG), 0);
      Print_Field(out, 10, static_cast<int>(s.MUTPCG), 0);
      Print_Field(out, 10, s.DAMPING, 1);
    }));
  }
  if (Is_On(m, cells::De45)) {
    const De45Settings& s = in.model.DE45;
    keep_first_failure(write("de45.dat", [&](std::string& out) {
      Print_Field(out, 10, static_cast<int>(s.MXITER), 0);
      Print_Field(out, 10, s.MXUP, 0);
      Print_Field(out, 10, s.MXLOW, 0);
      Print_Field(out, 10, s.MXBW, 1);
      Print_Field(out, 10, static_cast<int>(s.IFREQ), 0);
      Print_Field(out, 10, static_cast<int>(s.MUTD4), 0);
      Print_Real_Field(out, 10, s.ACCL, 0);
      Print_Real_Field(out, 10, s.HCLOSE, 0);
      Print_Field(out, 10, static_cast<int>(s.IPRD4), 1);
    }));
  }
  return result;
}

}  // namespace aq
