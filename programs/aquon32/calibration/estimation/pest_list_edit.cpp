/*
 * Turns the records of the PEST lists into cell texts and takes typed texts back, with the rules
 * that tie the fields together. A typed text is converted and checked before the record is
 * touched, so a refused entry leaves the old value in place. The Active flags go through the
 * toggle functions instead of the cell functions. The central rule is that a parent parameter must
 * not itself be tied or fixed; it is checked from both ends, when a link is typed and when the
 * parent changes. Rows count from 1 and index the records directly, without a range check here.
 */
#include "aquon32/calibration/estimation/pest_list_edit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "aquon32/core/number_forms.h"

namespace aq {

// The position of a caption is its column number, so a new column needs its caption at the same
// place. A caption too few would still compile and leave a null pointer at the end.
const std::array<const char*, kParColumns> kPestParameterCaptions{
    "Number", "Active", "Description", "PARVAL1", "PARLBND", "PARUBND",
    "PARTRANS", "PARCHGLIM", "PARGP", "PARTIED", "SCALE", "OFFSET"};
const std::array<const char*, kGroupColumns> kPestGroupCaptions{
    "Number", "Description", "INCTYP", "DERINC", "DERINCLB", "FORCEN", "DERINCMUL", "DERMTHD"};
const std::array<const char*, kPriorColumns> kPriorCaptions{"Number", "Active", "Prior Information"};

namespace {

constexpr int kParameters = PestParameters::kParameters;

// A stored list text: line breaks dropped (a name or an equation is one line
// of the control file), cut to the record's length and padded with blanks.
std::string list_text(std::string_view typed) {
  std::string text;
  for (char c : typed)
    if (c != '\r' && c != '\n') text += c;
  // resize does both jobs: a longer text loses its tail, a shorter one is filled with blanks.
  text.resize(kListTextLength, ' ');
  return text;
}

// Reverse of list_text for display. A text of blanks alone comes out empty, and blanks typed at
// the end are not shown again.
std::string shown_text(const std::string& stored) {
  const auto end = stored.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : stored.substr(0, end + 1);
}

template <std::size_t N>
std::string choice_text(const std::array<const char*, N>& texts, std::int16_t code) {
  // A code outside the table, as a damaged file might hold, shows as an empty cell instead of
  // reading past the array.
  return code >= 0 && static_cast<std::size_t>(code) < N ? texts[static_cast<std::size_t>(code)] : std::string();
}

template <std::size_t N>
std::optional<std::int16_t> choice_code(const std::array<const char*, N>& texts, std::string_view text) {
  // The text must match a choice exactly, capitals included; the index found is the code that
  // choice_text turns back into the same text.
  for (std::size_t i = 0; i < N; ++i)
    if (text == texts[i]) return static_cast<std::int16_t>(i);
  return std::nullopt;
}

// A typed number as a single: empty when it lies beyond the single range.
std::optional<float> typed_single(std::string_view text) {
  // Empty as well when the text is not a number, so callers need one test for both cases.
  const auto value = box_number(text);
  if (!value) return std::nullopt;
  return to_single(*value);
}

// Like typed_single, but empty when the number does not fit 16 bits.
std::optional<std::int16_t> typed_whole(std::string_view text) {
  const auto value = box_number(text);
  if (!value) return std::nullopt;
  return to_int16(*value);
}

// Parameter p (1..150) is named as parent by another active tied parameter.
bool linked_by_active_tied(const PestParameters& list, int p) {
  // With parameter 5 active, Tied and PARTIED 3, the answer is true for p = 3. Were 5 inactive, it
  // would not count. A PARTIED beyond the 16-bit range gives an empty value, which equals no p.
  for (int i = 1; i <= kParameters; ++i) {
    if (i == p) continue;
    const PestParameterRecord& r = list.Parameters[static_cast<std::size_t>(i)];
    if (r.Active != 0 && r.PARTRANS == kPartransTied && to_int16(r.PARTIED) == p) return true;
  }
  return false;
}

CellVerdict taken() { return {true, {}, {}}; }

}  // namespace

std::string Pest_Parameter_Cell_Text(const PestParameters& list, int row, int column) {
  const PestParameterRecord& r = list.Parameters[static_cast<std::size_t>(row)];
  switch (column) {
    case kParNumber: return std::to_string(row);
    case kParName: return shown_text(r.description);
    case kPARVAL1: return number_text(r.PARVAL1);
    case kPARLBND: return number_text(r.PARLBND);
    case kPARUBND: return number_text(r.PARUBND);
    case kPARTRANS: return choice_text(kPartransTexts, r.PARTRANS);
    // Any code but 0 shows as the second choice, unlike the other choice columns, where an unknown
    // code shows nothing.
    case kPARCHGLIM: return choice_text(kParchglimTexts, r.PARCHGLIM == 0 ? 0 : 1);
    case kPARGP: return number_text(r.PARGP);
    case kPARTIED: return number_text(r.PARTIED);
    case kParSCALE: return number_text(r.SCALE);
    case kParOFFSET: return number_text(r.OFFSET);
    default: return {};
  }
}

std::string Pest_Group_Cell_Text(const PestParameters& list, int row, int column) {
  const PestGroupRecord& g = list.Groups[static_cast<std::size_t>(row)];
  switch (column) {
    case kGroupNumber: return std::to_string(row);
    case kGroupName: return shown_text(g.name);
    case kINCTYP: return choice_text(kInctypTexts, g.INCTYP);
    case kDERINC: return number_text(g.DERINC);
    case kDERINCLB: return number_text(g.DERINCLB);
    case kFORCEN: return choice_text(kForcenTexts, g.FORCEN);
    case kDERINCMUL: return number_text(g.DERINCMUL);
    case kDERMTHD: return choice_text(kDermthdTexts, g.DERMTHD);
    default: return {};
  }
}

std::string Prior_Cell_Text(const PriorTable& priors, int row, int column) {
  const PriorInformationRecord& p = priors[static_cast<std::size_t>(row)];
  // The Active column falls through to the empty text, as it does in the parameter list.
  if (column == kPriorNumber) return std::to_string(row);
  if (column == kPriorEquation) return shown_text(p.equation);
  return {};
}

CellVerdict Take_Pest_Parameter_Cell(PestParameters& list, int row, int column, std::string_view text) {
  PestParameterRecord& r = list.Parameters[static_cast<std::size_t>(row)];
  switch (column) {
    case kParName:
      r.description = list_text(text);
      return taken();
    case kPARVAL1: case kPARLBND: case kPARUBND: case kParSCALE: case kParOFFSET: {
      const auto value = typed_single(text);
      if (!value) return CellVerdict::refused();
      // Picks the field by column once the value is known to be good; OFFSET is what remains of
      // the five columns in this case.
      float& field = column == kPARVAL1 ? r.PARVAL1 : column == kPARLBND ? r.PARLBND
                   : column == kPARUBND ? r.PARUBND : column == kParSCALE ? r.SCALE : r.OFFSET;
      field = *value;
      return taken();
    }
    case kPARTRANS: {
      const auto code = choice_code(kPartransTexts, text);
      if (!code) return CellVerdict::refused();
      // Other active parameters may take their value from this one, so it must stay neither tied
      // nor fixed while they do.
      if (*code == kPartransTied || *code == kPartransFixed) {
        if (linked_by_active_tied(list, row))
          return CellVerdict::refused(
              "Could not change the current parameter to 'Tied' or 'Fixed', because it is linked by one or "
              "more parameters.");
      }
      CellVerdict v = taken();
      // Keeps the pair valid from this side: the PARCHGLIM case refuses code 0 for a
      // log-transformed parameter, so choosing the transformation moves it to 1.
      if (*code == kPartransLog) r.PARCHGLIM = 1;
      if (*code == kPartransTied) {
        // The change is accepted even without a valid parent, because PARTIED can only be checked
        // strictly once the parameter is Tied. With PARTIED still 0 the user gets the message and
        // fills it in next.
        const auto parent = to_int16(r.PARTIED);
        if (!parent || *parent < 1 || *parent > kParameters)
          v.information =
              "The parameter transformation has been changed to 'TIED'. Please enter a valid number for "
              "PARTIED (the 'parent' parameter).";
      }
      r.PARTRANS = *code;
      return v;
    }
    case kPARCHGLIM: {
      const auto code = choice_code(kParchglimTexts, text);
      if (!code) return CellVerdict::refused();
      // Counterpart of the PARTRANS case, which sets 1 by itself when the log transformation is
      // chosen.
      if (*code == 0 && r.PARTRANS == kPartransLog)
        return CellVerdict::refused("If PARTRANS is 'Log-transformed', PARCHGLIM must be 'Factor'.");
      r.PARCHGLIM = *code;
      return taken();
    }
    case kPARGP: {
      const auto group = typed_whole(text);
      if (!group || *group < 1 || *group > PestParameters::kGroups)
        return CellVerdict::refused("Valid range of the parameter group is 1 to 150");
      // The number has passed the range check, so it also fits a single and the optional cannot be
      // empty here.
      r.PARGP = *typed_single(text);
      return taken();
    }
    case kPARTIED: {
      const auto parent = typed_whole(text);
      // While the parameter is not Tied the number has no effect yet, so 0 for no parent is
      // allowed and the parent's own state is not looked at. First_Tied_To_Tied_Or_Fixed finds a
      // bad link that becomes live later.
      if (r.PARTRANS != kPartransTied) {
        if (!parent || *parent < 0 || *parent > kParameters) return CellVerdict::refused("Valid range 0 to 150");
      } else {
        if (!parent || *parent < 1 || *parent > kParameters)
          return CellVerdict::refused("Valid range of the 'parent parameter' is 1 to 150");
        const PestParameterRecord& p = list.Parameters[static_cast<std::size_t>(*parent)];
        if (p.Active == 0)
          return CellVerdict::refused("You have tried to link this parameter to an inactive 'parent parameter'.");
        // This also stops a parameter from being its own parent: with row 5 Tied and 5 typed, the
        // parent found is row 5 itself, which is Tied.
        if (p.PARTRANS == kPartransTied || p.PARTRANS == kPartransFixed)
          return CellVerdict::refused("Could not link this parameter to a 'TIED' or 'FIXED' parameter.");
      }
      r.PARTIED = *typed_single(text);
      return taken();
    }
    default: return CellVerdict::refused();
  }
}

CellVerdict Take_Pest_Group_Cell(PestParameters& list, int row, int column, std::string_view text) {
  PestGroupRecord& g = list.Groups[static_cast<std::size_t>(row)];
  // Generic in the table because the choice lists may differ in length; the field is written only
  // after the text is found.
  auto choose = [&](const auto& texts, std::int16_t& field) {
    const auto code = choice_code(texts, text);
    if (!code) return CellVerdict::refused();
    field = *code;
    return taken();
  };
  switch (column) {
    case kGroupName:
      g.name = list_text(text);
      return taken();
    case kINCTYP: return choose(kInctypTexts, g.INCTYP);
    case kFORCEN: return choose(kForcenTexts, g.FORCEN);
    case kDERMTHD: return choose(kDermthdTexts, g.DERMTHD);
    case kDERINC: case kDERINCLB: case kDERINCMUL: {
      const auto value = typed_single(text);
      if (!value) return CellVerdict::refused();
      (column == kDERINC ? g.DERINC : column == kDERINCLB ? g.DERINCLB : g.DERINCMUL) = *value;
      return taken();
    }
    default: return CellVerdict::refused();
  }
}

CellVerdict Take_Prior_Cell(PriorTable& priors, int row, int column, std::string_view text) {
  // The equation is the only column that can be typed; the number is fixed by the row and Active
  // has its own toggle.
  if (column != kPriorEquation) return CellVerdict::refused();
  priors[static_cast<std::size_t>(row)].equation = list_text(text);
  return taken();
}

std::string Toggle_Pest_Parameter(PestParameters& list, int row) {
  PestParameterRecord& r = list.Parameters[static_cast<std::size_t>(row)];
  // Switching off needs no check. An empty return means the flag was changed, a text is the reason
  // why it was not.
  if (r.Active != 0) {
    r.Active = 0;
    return {};
  }
  // PARTRANS is tested again here because the link may have been made while this parameter was not
  // tied or fixed, or not active. If 3 is inactive and Fixed and the active 5 is tied to it, 3
  // stays inactive.
  if ((r.PARTRANS == kPartransTied || r.PARTRANS == kPartransFixed) && linked_by_active_tied(list, row))
    return "Could not activate the current parameter, because it is 'Tied' or 'Fixed' and linked by one or "
           "more parameters.";
  r.Active = -1;
  return {};
}

void Toggle_Prior(PriorTable& priors, int row) {
  std::int16_t& flag = priors[static_cast<std::size_t>(row)].Active;
  // On is stored as -1, and any other non-zero value also counts as on and is switched to 0.
  flag = flag != 0 ? 0 : -1;
}

namespace {

struct ControlItem {
  // The name is what the dialog shows; the value is reached through the member pointer, so one
  // piece of code serves all the items.
  const char* name;
  float PestControlData::*field;
  bool whole;  // PEST reads an integer
};

// The order is the item number, counted from 1: item 5 is NUMLAM. Moving a line changes which
// value the callers of the three functions below get.
constexpr std::array<ControlItem, kPestControlItems> kControlItems{{
    {"RLAMDA1", &PestControlData::RLAMBDA1, false},
    {"RLAMFAC", &PestControlData::RLAMFAC, false},
    {"PHIRATSUF", &PestControlData::PHIRATSUF, false},
    {"PHIREDLAM", &PestControlData::PHIREDLAM, false},
    {"NUMLAM", &PestControlData::NUMLAM, true},
    {"RELPARMAX", &PestControlData::RELPARMAX, false},
    {"FACPARMAX", &PestControlData::FACPARMAX, false},
    {"FACORIG", &PestControlData::FACORIG, false},
    {"PHIREDSWH", &PestControlData::PHIREDSWH, false},
    {"NOPTMAX", &PestControlData::NOPTMAX, true},
    {"PHIREDSTP", &PestControlData::PHIREDSTP, false},
    {"NPHISTP", &PestControlData::NPHISTP, true},
    {"NPHINORED", &PestControlData::NPHINORED, true},
    {"RELPARSTP", &PestControlData::RELPARSTP, false},
    {"NRELPAR", &PestControlData::NRELPAR, true},
}};

}  // namespace

// item must lie in 1 to kPestControlItems; 0 would wrap round to a huge index.
const char* Pest_Control_Name(int item) { return kControlItems[static_cast<std::size_t>(item - 1)].name; }

float Pest_Control_Value(const PestControlData& control, int item) {
  return control.*(kControlItems[static_cast<std::size_t>(item - 1)].field);
}

CellVerdict Take_Pest_Control_Value(PestControlData& control, int item, std::string_view text) {
  const ControlItem& c = kControlItems[static_cast<std::size_t>(item - 1)];
  const auto value = typed_single(text);
  if (!value) return CellVerdict::refused("Value must be > 0");
  if (c.whole) {
    // Stored as the whole number PEST will read, never as 0.6.
    const auto whole = to_int32(*value);
    if (!whole || *whole < 1) return CellVerdict::refused("Value must be > 0");
    // The field is a single even for whole items, so the integer is converted back before it is
    // stored.
    control.*(c.field) = static_cast<float>(*whole);
  } else {
    // Written as a negated comparison so that a value that is not a number would be refused too.
    if (!(*value > 0)) return CellVerdict::refused("Value must be > 0");
    control.*(c.field) = *value;
  }
  return taken();
}

PestOptions Pest_Options_Of(const PestControlData& control) {
  PestOptions o;
  // The position of a tick is its meaning, in the same order as in Take_Pest_Options. The first
  // three count as ticked at exactly 1, the last two at any value but 0.
  o.ticked = {control.ICOV == 1, control.ICOR == 1, control.IEIG == 1, control.RSTFLE != 0, control.DPOINT != 0};
  return o;
}

void Take_Pest_Options(PestControlData& control, const PestOptions& o) {
  control.ICOV = o.ticked[0] ? 1.f : 0.f;
  control.ICOR = o.ticked[1] ? 1.f : 0.f;
  control.IEIG = o.ticked[2] ? 1.f : 0.f;
  // These two flags store a tick as -1, the three above as 1; the reading side accepts both forms
  // as they are written here.
  control.RSTFLE = o.ticked[3] ? -1 : 0;
  control.DPOINT = o.ticked[4] ? -1 : 0;
}

int First_Tied_To_Tied_Or_Fixed(const PestParameters& list) {
  for (int i = 1; i <= kParameters; ++i) {
    const PestParameterRecord& r = list.Parameters[static_cast<std::size_t>(i)];
    // Inactive parameters and those without a parent number are passed over, since they make no
    // link to check.
    if (r.Active == 0 || r.PARTRANS != kPartransTied || r.PARTIED == 0) continue;
    const auto parent = to_int16(r.PARTIED);
    // A number outside the list is not reported here, and it must not be used as an index below.
    if (!parent || *parent < 1 || *parent > kParameters) continue;
    const std::int16_t t = list.Parameters[static_cast<std::size_t>(*parent)].PARTRANS;
    // The result is the row of the child, not of the parent: with 4 tied to 7 and 7 Fixed it is 4.
    // A return of 0 means no such link.
    if (t == kPartransTied || t == kPartransFixed) return i;
  }
  return 0;
}

int Pest_Row_For_Zone(float zoneValue) {
  const auto row = to_int16(zoneValue);
  // A zone value of 7 selects row 7; 0, 200 or a value beyond 16 bits selects row 1, so the caller
  // gets a row that exists.
  return row && *row >= 1 && *row <= kParameters ? *row : 1;
}

}  // namespace aq
