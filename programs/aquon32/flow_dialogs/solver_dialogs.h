#pragma once
// The solver dialogs' checks and stores: `SIP`, `SSOR1_Form`, `PCG2_Form`
// (iterative solvers, each with a cancel flag of its own) and `de45_form`
// (the direct solver, whose band sizes the grid bounds). Whole-number
// settings are stored rounded (halves to even), so no engine file receives
// a fraction where its program reads an integer.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "aquon32/core/model_settings.h"
#include "aquon32/flow_dialogs/dialog_common.h"

namespace aq {

// The captions, which also title the SIP and SSOR messages.
inline constexpr char kSipCaption[] = "Strongly Implicit Procedure Package";
inline constexpr char kSsorCaption[] = "Slice-Successive Overrelaxation Package";
inline constexpr char kPcg2Caption[] = "Preconditioned Conjugate Gradient Package 2";
inline constexpr char kDe45Caption[] = "Direct Solution (DE45)";

// `ValueEdit`(i) at Load.
std::vector<std::string> Sip_Texts(const SipSettings& s);
std::vector<std::string> Ssor_Texts(const SsorSettings& s);
std::vector<std::string> Pcg2_Texts(const Pcg2Settings& s);
std::vector<std::string> De45_Texts(const De45Settings& s);

// The choices of PCG2 and DE45 beside their boxes.
struct Pcg2Choices {
  int PCMethod = 0;      // 0 Modified Incomplete Cholesky, 1 Neuman Series Polynomial
  bool CheckG = true;    // calculate the upper bound on the maximum eigenvalue
  int PrintOption = -1;  // 0..2, -1 none selected
};
Pcg2Choices Pcg2_Load_Choices(const Pcg2Settings& s);

struct De45Choices {
  int PrintOption = -1;   // 0..2, -1 none selected
  int Problem_type = 1;   // 0 Linear, 1 Non-linear
};
De45Choices De45_Load_Choices(const De45Settings& s);

// OK: every box checked in index order (the first failure is refused and
// nothing is stored), then the settings stored. The model file is written by
// the Write_* routines.
Check Sip_OK(const std::vector<std::string>& texts, SipSettings& s);
Check Ssor_OK(const std::vector<std::string>& texts, SsorSettings& s);
Check Pcg2_OK(const std::vector<std::string>& texts, const Pcg2Choices& choices, Pcg2Settings& s);
Check De45_OK(const std::vector<std::string>& texts, const De45Choices& choices, int NCOL, int NROW,
              int NLAY, De45Settings& s);

// The limits of MXUP and MXLOW (NCOL × NROW × NLAY / 2 in singles) and of
// MXBW (the smallest of the three layer products + 1).
float De45_Equation_Limit(int NCOL, int NROW, int NLAY);
std::int32_t De45_Band_Limit(int NCOL, int NROW, int NLAY);

// The section's keys written into the model file, one key at a time.
bool Write_Solver_Section(const ModelSettings& model, const char* section,
                          const std::filesystem::path& iniPath);

}  // namespace aq
