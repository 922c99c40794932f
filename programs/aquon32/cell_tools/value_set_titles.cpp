/*
 * Builds the list of value set titles for the kind of data being edited and turns a picked list
 * entry back into its value set number. Kinds 1, 12, 15 and 16 assemble their entries from the
 * inputs, while the other known kinds take theirs from constant tables. The title functions read
 * no shared state: the edit session, model and species records are copied into a
 * ValueSetTitleInputs first. An index into the finished list has to be translated with that same
 * list, because some kinds leave gaps in the numbering.
 */
#include "aquon32/cell_tools/value_set_titles.h"

#include <array>
#include <initializer_list>

#include "aquon32/core/edit_session.h"
#include "aquon32/core/model_settings.h"
#include "aquon32/core/transport_side_files.h"

namespace aq {
namespace {

constexpr const char* kParameterNumber = "Parameter Number";

// The value sets of a fixed kind, in order from set 1; `last_is_parameter`
// marks a final "Parameter Number" set that only the full form lists.
struct FixedKind {
  // An initializer_list does not own its elements. The arrays behind these lists last because each
  // table is a static object; an automatic one would leave a returned pointer dangling.
  std::initializer_list<const char*> titles;
  bool last_is_parameter;
};

// Null stands for a kind without a fixed table. ValueSetTitles deals with 1, 12, 15 and 16 before
// it calls here, so for that caller null means an unknown kind.
const FixedKind* fixed_kind(int kind) {
  static const FixedKind drain{{"Drain Hydraulic Conductance", "Drain Elevation", kParameterNumber}, true};
  static const FixedKind ghb{{"GHB Hydraulic Conductance", "Head on the Boundary", kParameterNumber}, true};
  static const FixedKind rch{{"Recharge Flux", "Layer Indicator Array", kParameterNumber}, true};
  static const FixedKind river{
      {"River Hydraulic Conductance", "Head in the River", "Elevation of the Riverbed Bottom", kParameterNumber},
      true};
  static const FixedKind evt{{"Maximum ET Rate", "Elevation of ET Surface", "ET Extinction Depth",
                              "Layer Indicator Array", kParameterNumber},
                             true};
  static const FixedKind hfb{{"Barrier Direction", "Barrier Hydraulic Conductivity"}, false};
  static const FixedKind str{{"Stream Segment", "Stream Reach", "Streamflow", "Stream Stage",
                              "Stream Hydraulic Conductance", "Elevation of the Streambed Top",
                              "Elevation of the Streambed Bottom", "Stream Width", "Stream Slope",
                              "Manning's roughness coeff./C", kParameterNumber},
                             true};
  static const FixedKind ibs{{"Preconsolidation Head", "Elastic Storage Factor", "Inelastic Storage Factor",
                              "Starting Compaction", kParameterNumber},
                             true};
  static const FixedKind chd{{"Flag", "Start Head", "End Head"}, false};
  static const FixedKind res{{"Location and Number of the Reservoir", "Bottom Elevation of the Reservoir",
                              "Bed Conductivity of the Reservoir", "Bed Thickness of the Reservoir",
                              "Layer Indicator Array", kParameterNumber},
                             true};
  static const FixedKind tvsc{{"Flag", "Concentration"}, false};
  static const FixedKind density{{"Cell Density"}, false};
  switch (kind) {
    case 2: return &drain;
    case 3: return &ghb;
    case 4: return &rch;
    case 5: return &river;
    case 6: return &evt;
    case 7: return &hfb;
    case 8: return &str;
    case 9: return &ibs;
    case 10: return &chd;
    case 11: return &res;
    case 13: return &tvsc;
    case 14: return &density;
    default: return nullptr;
  }
}

// Set numbers are tied to the meaning of a value, so unused sets leave gaps. With ISOTHERM 1 and
// REACTION 1 the list holds sets 1, 2, 4 and 5; with ISOTHERM 0 and REACTION 1 it holds just 4 and
// 5.
void mt3d_reaction_titles(const ValueSetTitleInputs& in, std::vector<ValueSetTitle>& out) {
  if (in.ISOTHERM > 0) out.push_back({"Bulk Density of the porous medium", 1});
  switch (in.ISOTHERM) {
    case 1: out.push_back({"Distribution Coefficient (Kd)", 2}); break;
    case 2:
      out.push_back({"Freundlich Sorption Const.", 2});
      out.push_back({"Freundlich Exponent", 3});
      break;
    case 3:
      out.push_back({"Langmuir Sorption Const.", 2});
      out.push_back({"Max. Sorption Capcacity", 3});
      break;
    default: break;
  }
  if (in.REACTION != 0) {
    out.push_back({"First-order Rate of the dissolved phase", 4});
    out.push_back({"First-order Rate of the sorbed phase", 5});
  }
}

// Unlike the MT3D list, this one keeps unused sets and says so in parentheses. A sorption type
// from 0 to 6 therefore gives seven entries, with entry i holding set i + 1. Another type loses
// the first three, and the list then starts at set 4.
void mt3dms_reaction_titles(const ValueSetTitleInputs& in, std::vector<ValueSetTitle>& out) {
  constexpr const char* kNoSorption = "(not used because sorption is not simulated)";
  constexpr const char* kBulk = "Bulk Density of the porous medium";
  constexpr const char* kKd = "Distribution Coefficient";
  constexpr const char* kDomains = "Mass transfer rate between mobile and immobile domains";
  // Value sets 1 to 3 by sorption type 0..6.
  static const std::array<std::array<const char*, 3>, 7> sorption{{
      {kNoSorption, kNoSorption, kNoSorption},
      {kBulk, kKd, "(not used by linear sorption)"},
      {kBulk, "Freundlich equilibrium constant (Kf):", "Freundlich exponent (a):"},
      {kBulk, "Langmuir equilibrium constant", "Max. sorption capacity of the soil matrix"},
      {kBulk, kKd, "Mass transfer rate between dissolved and sorbed phases"},
      {kBulk, kNoSorption, kDomains},
      {kBulk, kKd, kDomains},
  }};
  const int type = in.SorptionType;
  if (type >= 0 && type <= 6)
    for (int k = 0; k < 3; ++k) out.push_back({sorption[std::size_t(type)][std::size_t(k)], k + 1});
  if (in.ReactionSwitch != 0) {
    out.push_back({"First-order Rate of the dissolved phase", 4});
    out.push_back({"First-order Rate of the sorbed phase", 5});
  } else {
    out.push_back({"(not used because reaction is not simulated)", 4});
    out.push_back({"(not used because reaction is not simulated)", 5});
  }
  const char* initial = "(Initial concentration is not used)";
  // Set 6 needs both IGETSC 1 and a sorption type from 4 to 6; types 0 to 3 keep the "not used"
  // title even when IGETSC is 1.
  if (in.IGETSC == 1 && type == 4) initial = "Initial concentration for the sorbed phase";
  if (in.IGETSC == 1 && (type == 5 || type == 6)) initial = "Initial concentration for the immobile liquid phase";
  out.push_back({initial, 6});
  const bool dual = type == 5 || type == 6;
  out.push_back({dual ? "Porosity of the immobile domain" : "(Porosity of the immobile domain is not used)", 7});
}

}  // namespace

std::vector<ValueSetTitle> ValueSetTitles(const ValueSetTitleInputs& in, TitleListForm form, TitleWording wording) {
  std::vector<ValueSetTitle> out;
  // The kinds handled in this switch return at once, so `form` and `wording` have no effect on
  // them. That is why kind 16 lists its parameter number in the short form too.
  switch (in.CellDialogKind) {
    case 1: out.push_back({in.EditShortName, 1}); return out;
    case 16:
      out.push_back({in.EditShortName, 1});
      out.push_back({kParameterNumber, 2});
      return out;
    case 12: mt3d_reaction_titles(in, out); return out;
    case 15: mt3dms_reaction_titles(in, out); return out;
    default: break;
  }
  const FixedKind* fixed = fixed_kind(in.CellDialogKind);
  if (!fixed) return out;
  int set = 0;
  const int count = static_cast<int>(fixed->titles.size());
  for (const char* title : fixed->titles) {
    ++set;
    // The parameter number can only be the last set, so leaving the loop drops nothing else. For
    // kind 2 in the short form, sets 1 and 2 are added and the loop stops at set 3. Kind 10 also
    // has three sets but no parameter number, and lists all of them.
    if (set == count && fixed->last_is_parameter && form == TitleListForm::Short) break;
    out.push_back({title, set});
  }
  // Entry 1 exists in both forms, since the short form removes just the third title of this kind.
  if (in.CellDialogKind == 3 && wording == TitleWording::HeadAtBoundary) out[1].title = "Head at the Boundary";
  return out;
}

ValueSetTitleInputs Current_Value_Set_Title_Inputs() {
  ValueSetTitleInputs in;
  in.CellDialogKind = Editor.CellDialogKind;
  in.EditShortName = Editor.EditShortName;
  in.ISOTHERM = Model.MTRCT2.ISOTHERM;
  in.REACTION = Model.MTRCT2.REACTION;
  in.SorptionType = Species.SorptionType;
  in.ReactionSwitch = Species.ReactionSwitch;
  // IGETSC is kept by the MT3DMS reaction cell dialog, which is not part of
  // the program yet: until then it is 0, as at every start.
  in.IGETSC = 0;
  return in;
}

int Value_Set_Of_Entry(const std::vector<ValueSetTitle>& titles, int index) {
  // The range is tested before the cast to an unsigned index, which would turn -1 into a huge one.
  // In a list of sets 1, 2, 4 and 5, index 2 gives set 4.
  if (index < 0 || index >= static_cast<int>(titles.size())) return 0;
  return titles[std::size_t(index)].value_set;
}

}  // namespace aq
