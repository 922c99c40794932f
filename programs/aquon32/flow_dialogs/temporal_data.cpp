/*
 * Carries out the actions of the dialog that chooses, edits and copies stress period data. Loading
 * resets the shared record and marks, then reads the marks of the edited data type. Toggling,
 * editing and copying change those marks in memory, and the edit, copy and leave actions save
 * them. The choice number in the record tells how the dialog ended. Periods count from 1 and index
 * the mark arrays directly.
 */
#include "aquon32/flow_dialogs/temporal_data.h"

#include <vector>

#include "aquon32/core/data_type_file.h"
#include "aquon32/core/program_identity.h"
#include "aquon32/core/time_table.h"
#include "aquon32/flow_writer/writer_helpers.h"
#include "aquon32/worksheet/editor_session.h"
#include "aquon32/worksheet/worksheet_state.h"
#include "platform/ui.h"

namespace aq {

TemporalDataRecord TemporalData;

int Temporal_Map_Code(const EditSession& session) {
  if (session.CurrentDataType != 54) return session.CurrentDataType;
  const int concentration = session.EditList[2];
  // EditList[2] counts as a species code only from 1031 to 1060: 1035 is returned as it is, while
  // 0 gives 55.
  return concentration >= 1031 && concentration <= 1060 ? concentration : 55;
}

namespace {

PeriodChoices& marks() { return TemporalDataChoices; }

// Saving passes all the codes that Edit_Codes returns for the session, whereas loading reads the
// map of a single code.
void save_marks() { Save_Period_Maps(Editor_File_Context(), Edit_Codes(Editor), marks()); }

}  // namespace

int Temporal_Data_Load() {
  Count_Active_Periods(Times);
  // The per-species MT3DMS commands show the species list first, unless
  // Edit Data brings them back for another period of the same species.
  Sheet.AskSpecies = -1;
  Dialogs.DialogCancelled = -1;
  TemporalData.TemporalDataChoice = 0;
  marks() = PeriodChoices{};
  Load_Period_Map(Editor_File_Context(), Temporal_Map_Code(Editor), marks());
  return Model.Record.NPER;
}

void Toggle_Period_Use(int period, bool by_key_other_than_space) {
  // The range test also guards the array access further down.
  if (by_key_other_than_space || period < 1 || period > kMaxPeriods) {
    platform::ui().beep();
    return;
  }
  if (period == 1) {
    platform::ui().beep();
    platform::ui().message_box({"The data of the first stress period must always be used!", kProgramTitle,
                                platform::Icon::Critical, platform::Buttons::Ok});
    return;
  }
  // Here -1 means used and -2 means switched off. Any other value, such as the 0 of a period with
  // no data, cannot be toggled and only beeps.
  std::int16_t& use = marks().PeriodUse[std::size_t(period)];
  if (use == -2) use = -1;
  else if (use == -1) use = -2;
  else platform::ui().beep();
}

void Temporal_Edit_Data(int period) {
  TemporalData.TemporalDataChoice = 1;
  Sheet.AskSpecies = 0;
  // This test must come before the next line, which marks the period as having data: Use is
  // switched on only for a period that had data before this call.
  if (marks().PeriodHasData[std::size_t(period)]) marks().PeriodUse[std::size_t(period)] = -1;
  marks().PeriodHasData[std::size_t(period)] = -1;
  Editor.CurrentPeriod = static_cast<std::int16_t>(period);
  save_marks();
}

void Temporal_Copy_Data(int period, const std::function<void()>& show_copy_dialog) {
  TemporalData.TemporalDataChoice = 2;
  save_marks();
  // Both start at the same period, so if the copy dialog ends without setting them, the from/to
  // comparison below stops the copy.
  TemporalData.CopyFromPeriod = TemporalData.CopyToPeriod = static_cast<std::int16_t>(period);
  if (show_copy_dialog) show_copy_dialog();
  Dialogs.DialogCancelled = 0;
  const int from = TemporalData.CopyFromPeriod, to = TemporalData.CopyToPeriod;
  if (to == from || to < 1 || to > kMaxPeriods || from < 1 || from > kMaxPeriods) return;
  if (marks().PeriodHasData[std::size_t(to)]) {
    const platform::Answer a = platform::ui().message_box(
        {"Data for the stress period" + Box_Text(std::int64_t(to)) + " already exists. Overwrite?", kProgramTitle,
         platform::Icon::Exclamation, platform::Buttons::YesNo});
    if (a != platform::Answer::Yes) return;
  }
  const std::vector<int> codes = Edit_Codes(Editor);
  // A failed copy returns before the target's marks change.
  if (!Copy_Period_Data(Editor_File_Context(), codes, from, to).ok) return;
  marks().PeriodHasData[std::size_t(to)] = -1;
  // The copied data are not used until the user switches them on.
  if (marks().PeriodUse[std::size_t(to)] == 0) marks().PeriodUse[std::size_t(to)] = -2;
}

void Temporal_Leave() {
  // Saving must come before the marks are cleared below, or zeros would be written.
  save_marks();
  TemporalData.TemporalDataChoice = 4;
  marks().PeriodUse.fill(0);
}

void Temporal_Cancel() { TemporalData.TemporalDataChoice = 3; }

void Temporal_Closed() {
  // Only a dialog in which nothing was chosen counts as cancelled; an earlier choice, such as a
  // copy, is kept.
  if (TemporalData.TemporalDataChoice == 0) TemporalData.TemporalDataChoice = 3;
}

Check Copy_Periods_OK(const std::array<std::string, 2>& texts, int NPER) {
  // Both numbers are held here until the two boxes pass, so a refused second box leaves the
  // record's periods unchanged.
  std::array<std::int16_t, 2> periods{};
  for (int box = 0; box < 2; ++box) {
    const std::optional<std::int16_t> n = Read_Whole(texts[std::size_t(box)]);
    if (!n || *n <= 0)
      return Refuse(box, "Please enter a positive integer!", "Copy Data", platform::Icon::Exclamation);
    if (*n > NPER)
      return Refuse(box, "The period number must be smaller than" + Box_Text(std::int64_t(NPER)), "Copy Data",
                    platform::Icon::Exclamation);
    periods[std::size_t(box)] = *n;
  }
  TemporalData.CopyFromPeriod = periods[0];
  TemporalData.CopyToPeriod = periods[1];
  return std::nullopt;
}

}  // namespace aq
