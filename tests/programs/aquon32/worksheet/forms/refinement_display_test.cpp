// The main window's status bar during a refinement: the progress bar over
// the codes with the caption, and afterwards the status fields back or
// hidden as the refinement's flag asks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include "aquon32/worksheet/forms/main_window.h"
#include "aquon32/worksheet/forms/refinement_display.h"
#include "programs/platform/qt_app.h"

namespace {

TEST(MainRefinementDisplay, TheBarCountsTheCodesAndTheFlagDecidesTheStatusFields) {
  qt_app<QApplication>();
  for (bool shown : {false, true}) {
    aq::aquon window;
    QProgressBar* meter = window.meter();
    meter->setRange(0, 100);
    aq::MainRefinementDisplay display(window);
    display.begin(1300, "Preparing data for the new grid; Please Wait...");
    EXPECT_EQ(meter->maximum(), 1300);
    EXPECT_FALSE(meter->isHidden());
    EXPECT_EQ(window.status_edit(4)->text(), "Preparing data for the new grid; Please Wait...");
    EXPECT_TRUE(window.status_edit(0)->isHidden());
    display.progress(700);
    EXPECT_EQ(meter->value(), 700);
    display.end(shown);
    EXPECT_TRUE(meter->isHidden());
    EXPECT_EQ(meter->maximum(), 100);
    EXPECT_TRUE(window.status_edit(4)->isHidden());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(window.status_edit(i)->isHidden(), !shown) << i;
  }
}

}  // namespace
