// What the information windows show and store, and the one-value check.
#include <gtest/gtest.h>

#include <fstream>

#include "aquon32/core/information.h"
#include "aquon32/core/model_file.h"
#include "programs/aquon32/core/model_folder.h"

namespace {

TEST(ModelSummary, ListsTheModelAndNamesTheTimeUnit) {
  aq::ModelRecord r;
  r.NROW = 20;
  r.NCOL = 30;
  r.NLAY = 2;
  r.NPER = 1;
  // The last two arguments choose the words: flow type 2 is transient and 1 steady state, and time
  // unit 4 is days. Unit 7 has no name here, so its line stays with an empty value.
  EXPECT_EQ(aq::Model_Summary_Text("/m/M1.aq5", r, 2, 4),
            "Model: /m/M1.aq5\r\nNumber of Rows: 20\r\nNumber of Columns: 30\r\nNumber of Layers: 2\r\n"
            "Number of Stress Periods: 1\r\nSimulation Flow Type: Transient\r\nSimulation Time Unit: days\r\n");
  const std::string steady = aq::Model_Summary_Text("m", r, 1, 7);
  EXPECT_NE(steady.find("Simulation Flow Type: Steady State\r\n"), std::string::npos);
  EXPECT_NE(steady.find("Simulation Time Unit: \r\n"), std::string::npos);
}

// Holds a model in memory and the same model on disk, so a test can tell whether storing a title
// touched either of them.
class DescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = aq::Model_File_Defaults();
    model_.Record.DESCRIPTION = aq::Fixed_Description("Old title");
    // A flag other than 0 lets the tests see whether storing the title resets it.
    model_.Flags.BAS1 = -1;
    ASSERT_TRUE(aq::Write_Model_File(model_, ini()));
  }
  std::string ini() const { return (folder_.base().string() + ".aq5"); }
  aq::test::ModelFolder folder_;
  aq::ModelSettings model_;
};

TEST_F(DescriptionTest, UnchangedTitleWritesNothingAndKeepsTheFlag) {
  const auto before = std::filesystem::last_write_time(ini());
  // Sets the file's time back an hour, so that even a write within the same clock tick would show
  // as a changed time.
  std::filesystem::last_write_time(ini(), before - std::chrono::hours(1));
  EXPECT_FALSE(aq::Store_Model_Description(model_, model_.Record.DESCRIPTION, ini()));
  EXPECT_EQ(model_.Flags.BAS1, -1);
  EXPECT_EQ(std::filesystem::last_write_time(ini()), before - std::chrono::hours(1));
}

TEST_F(DescriptionTest, ChangedTitleIsStoredPaddedWithoutLineBreaksAndBasicFileIsStale) {
  // The CR LF pair becomes one blank, not two, and the title is padded to 132 characters. The flag
  // goes to 0 both in memory and in the file.
  EXPECT_TRUE(aq::Store_Model_Description(model_, "First line\r\nsecond line", ini()));
  EXPECT_EQ(model_.Record.DESCRIPTION, aq::Fixed_Description("First line second line"));
  EXPECT_EQ(model_.Record.DESCRIPTION.size(), 132u);
  EXPECT_EQ(model_.Flags.BAS1, 0);
  aq::ModelSettings read = aq::Model_File_Defaults();
  ASSERT_TRUE(aq::Read_Model_File(read, ini(), true).ok);
  EXPECT_EQ(read.Record.DESCRIPTION, model_.Record.DESCRIPTION);
  EXPECT_EQ(read.Flags.BAS1, 0);
}

// The modes are indexed by layer number. With the transmissivity mode at -1, transmissivity gets
// two asterisks and horizontal K none; with the leakance mode at 0, vertical K is marked and
// leakance is not. The storage mode of -1 marks both storage quantities, specific storage with a
// single asterisk.
TEST(CellInformation, LabelsMarkTheQuantitiesTheLayerDoesNotUse) {
  aq::LayerOptions options;
  options.TransmissivityMode[1] = -1;
  options.LeakanceMode[1] = 0;
  options.StorageMode[1] = -1;
  const auto labels = aq::Cell_Info_Labels(options, 1);
  EXPECT_EQ(labels[4], "Horizontal K:");
  EXPECT_EQ(labels[5], "Transmissivity:**");
  EXPECT_EQ(labels[6], "Vertical K:**");
  EXPECT_EQ(labels[7], "Vertical leakance:");
  EXPECT_EQ(labels[8], "Specific storage:*");
  EXPECT_EQ(labels[9], "Storage Coefficient:**");
}

TEST(CellInformation, ValuesComeFromMemoryForTheEditedCodeAndFromFilesOtherwise) {
  aq::test::ModelFolder folder;
  const aq::FileContext ctx = folder.context(3, 2, 1);
  // One layer of 3 by 2 cells, all with the same value, so the result does not depend on which
  // cell is read.
  std::vector<float> top(6, 12.5f);
  ASSERT_TRUE(aq::Write_Layer_Data(ctx, 3, 1, 1, top, aq::Report::Quiet).ok);
  aq::CellInfoCell cell{2, 1, 1, 0, std::nullopt};
  EXPECT_EQ(aq::Cell_Info_Text(ctx, cell, 3), " 12.5");
  // Nothing was written for code 41, and a missing file shows as dashes instead of an error.
  EXPECT_EQ(aq::Cell_Info_Text(ctx, cell, 41), "---");
  // Once the edited code matches the one asked for, the value in memory wins over the 12.5 in the
  // file.
  cell.editCode = 3;
  cell.editedValue = -4.0f;  // typed but not yet saved
  EXPECT_EQ(aq::Cell_Info_Text(ctx, cell, 3), "-4");
}

// Text without a leading number, the empty text included, counts as 0 and is accepted. 1E39 is too
// large for a float and 1E999 even for a double; both are refused with the same message.
TEST(OneValue, AcceptsLeadingNumbersOfAtLeastZero) {
  const struct {
    const char* text;
    std::optional<float> value;
    const char* message;
  } cases[] = {
      {"", 0.0f, ""},
      {"abc", 0.0f, ""},
      {"0", 0.0f, ""},
      {"2,5", 2.5f, ""},  // a decimal comma is the point
      {"-1", std::nullopt, "Value must be >= 0"},
      {"1E39", std::nullopt, "Please enter a valid value"},
      {"1E999", std::nullopt, "Please enter a valid value"},
  };
  for (const auto& c : cases) {
    const aq::OneValueCheck check = aq::Check_One_Value(c.text);
    // A refused text has no value at all, so it cannot be taken for an entered 0.
    EXPECT_EQ(check.value, c.value) << c.text;
    EXPECT_EQ(check.message, c.message) << c.text;
  }
}

}  // namespace
