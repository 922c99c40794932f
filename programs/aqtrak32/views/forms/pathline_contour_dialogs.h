#pragma once
// The pathline program's five contour dialogs (the main program's forms with
// the pathline rules) and what the Environment Options level grid does with
// their answers: one action per header and "Label Format".
#include <QWidget>

#include "aqtrak32/tracking/track_model.h"
#include "aqtrak32/views/forms/environment_dialog.h"

namespace aqtrak::forms {

// Each shows its dialog modally; true when it was accepted
// (ContourDialogs.ContourDialogCancelled 0), and then the table or the
// settings have taken its answer.
bool Level_Header(QWidget* parent, TrackModel& model);          // "Level": Contour Levels
bool Color_Header(QWidget* parent, TrackModel& model);          // "Color": Color Spectrum, AssignColor
bool Label_Header(QWidget* parent, TrackModel& model);          // "Label": Contour Labels
bool Label_Size_Header(QWidget* parent, TrackModel& model, bool height);  // "Label Height" / "Label Spacing"
bool Label_Format(QWidget* parent, TrackModel& model);          // the "Label Format" button

// The two colours of the ramp chosen in `ContourColors`, stored in
// COLOR.MinContour and COLOR.MaxContour; true when accepted (the pathlines
// dialog spreads them over its layers).
bool Choose_Contour_Colors(QWidget* parent, TrackModel& model);

}  // namespace aqtrak::forms
