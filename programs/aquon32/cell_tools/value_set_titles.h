#pragma once
// The titles of the value sets of the data being edited, as the dialogs that
// pick one value set list them (search and modify, the modify-cell dialog,
// the matrix browser and the contour settings).
#include <cstdint>
#include <string>
#include <vector>

namespace aq {

struct ValueSetTitle {
  std::string title;
  int value_set = 0;  // from 1; an entry's place in the list is not its set
};

// Short: the "Parameter Number" entries left out (except for kind 16).
enum class TitleListForm { Short, Full };
// The modify-cell dialog says "Head at the Boundary" where the others say
// "Head on the Boundary".
enum class TitleWording { Standard, HeadAtBoundary };

// What the titles depend on.
struct ValueSetTitleInputs {
  int CellDialogKind = 1;
  std::string EditShortName;
  // MT3D reaction package 2: [MTRCT2] ISOTHERM (0 none, 1 linear,
  // 2 Freundlich, 3 Langmuir) and REACTION (0 none).
  int ISOTHERM = 0, REACTION = 0;
  // MT3DMS sorption type 0..6 and reaction flag of the species file, and
  // IGETSC of the MT3DMS reaction cell dialog.
  int SorptionType = 0, ReactionSwitch = 0, IGETSC = 0;
};

std::vector<ValueSetTitle> ValueSetTitles(const ValueSetTitleInputs& in, TitleListForm form,
                                          TitleWording wording = TitleWording::Standard);

// The inputs of the program's edit session and model.
ValueSetTitleInputs Current_Value_Set_Title_Inputs();

// The value set of list entry `index` (from 0), 0 when the list has none
// there: a dialog with an empty list uses no value set.
int Value_Set_Of_Entry(const std::vector<ValueSetTitle>& titles, int index);

}  // namespace aq
