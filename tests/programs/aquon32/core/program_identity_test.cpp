/*
 * Checks the main window caption with and without a model file name.
 */
#include "aquon32/core/program_identity.h"

#include <gtest/gtest.h>

TEST(MainWindowCaption, NamesTheModelInUpperCase) {
  EXPECT_EQ(aq::Main_Window_Caption(""), "Aquiverse");
  EXPECT_EQ(aq::Main_Window_Caption("model.aq5"), "Aquiverse - [MODEL.AQ5]");
}
