#pragma once
// The "Temporal Data" dialog `Transient_data` that Leave Editor shows for
// data that vary by stress period, and its "Copy Data" dialog
// `CopyTransientData`: which period has data of its own, which uses them,
// the next period to edit, and the copy of one period's data onto another.
// The marks are the core's TemporalDataChoices (PeriodHasData, PeriodUse);
// they reach the data type files through Save_Period_Maps.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "aquon32/core/edit_session.h"
#include "aquon32/flow_dialogs/dialog_common.h"

namespace aq {

struct TemporalDataRecord {
  // How the dialog ended: 0 not yet, 1 Edit Data, 2 Copy Data was the last
  // action, 3 Cancel, 4 Leave Editor.
  std::int16_t TemporalDataChoice = 0;
  std::int16_t CopyFromPeriod = 0, CopyToPeriod = 0;
};

// The program's record (one per program).
extern TemporalDataRecord TemporalData;

inline constexpr long kTemporalDataHelp = 10;
inline constexpr const char* kTemporalDataGuide =
    "To edit the model data for a specific stress period, select a period from the table below then press "
    "\"Edit Data\".";

// The code whose period map the dialog shows: the edited code, except for
// the time-variant specified concentration cells (54), whose map is that of
// the concentrations (EditList(2) for an MT3DMS species, else 55).
int Temporal_Map_Code(const EditSession& session);

// Load: the active periods counted, the flags reset and the marks read from
// the edited data type. Returns the number of rows (stress periods).
int Temporal_Data_Load();

// A change of the Use mark of a period, started by the space bar or a mouse
// click (by_key_other_than_space: another key, which only beeps).
void Toggle_Period_Use(int period, bool by_key_other_than_space);

// Edit Data with the period of the current row: it becomes CurrentPeriod.
void Temporal_Edit_Data(int period);

// Copy Data from the period of the current row: the marks so far are
// stored, the copy dialog (modal; it sets CopyFromPeriod and CopyToPeriod)
// is shown, and a target with data of its own needs a Yes to "Overwrite?".
void Temporal_Copy_Data(int period, const std::function<void()>& show_copy_dialog);

// Leave Editor: the marks stored, then cleared.
void Temporal_Leave();
void Temporal_Cancel();
// The dialog closed by its window frame.
void Temporal_Closed();

// OK of the copy dialog: both boxes read as positive whole numbers up to
// NPER; on success CopyFromPeriod and CopyToPeriod take them.
Check Copy_Periods_OK(const std::array<std::string, 2>& texts, int NPER);

}  // namespace aq
