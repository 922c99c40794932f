/*
 * Drives the readers that fetch one layer of head, drawdown, budget, interbed, concentration or
 * mass results into an array. The tests build small files in a temporary folder, ask for one layer
 * and compare array_ with numbers computed from period, step and layer, so a wrong record or
 * offset shows up as a wrong value. Layouts 0, 1 and 2 hold the same records unframed, between
 * four-byte markers, and in segmented framing. Failures are judged by success, by the optional
 * message and by whether array_ kept its fill value. The last two tests hand one ResultFile
 * through several calls, so there the order of calls matters.
 */
#include "aquon32/results/laheyin95.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "platform/scripted_ui.h"
#include "result_fixture.h"

namespace {

using aqtest::ResultFileWriter;

constexpr int NCOL = 3, NROW = 2, NLAY = 5;
constexpr size_t CELLS = NCOL * NROW;
// value() gives no negative number for the periods, steps and layers used here, so a cell still at
// -777 was not written by a reader.
constexpr float kUntouched = -777.0f;

// Encodes a cell's place in its number: period 1, step 2, layer 3, cell 4 gives 1000 + 200 + 30 +
// 0.5 = 1230.5. The sums are small multiples of 0.125, which a float holds exactly, so the tests
// compare for equality without a tolerance. Steps and layers must stay below 10, or two places
// could share a number.
float value(int kper, int kstp, int layer, size_t cell) {
  return static_cast<float>(kper * 1000 + kstp * 100 + layer * 10) + 0.125f * static_cast<float>(cell);
}

std::vector<float> layer_values(int kper, int kstp, int layer) {
  std::vector<float> v(CELLS);
  for (size_t c = 0; c < CELLS; ++c) v[c] = value(kper, kstp, layer, c);
  return v;
}

// Joins the layers in ascending order, as budget and mass records hold them: with 6 cells per
// layer, layer 3 occupies elements 12 to 17 of 30.
std::vector<float> all_layers(int kper, int kstp) {
  std::vector<float> v;
  for (int layer = 1; layer <= NLAY; ++layer) {
    const auto one = layer_values(kper, kstp, layer);
    v.insert(v.end(), one.begin(), one.end());
  }
  return v;
}

// The period comes first here, while layer_record and Read_Head_Drawdown take the step first. {1,
// 2} means period 1, step 2, and the two must be swapped when they are passed on.
struct Step {
  int kper, kstp;
};

// Heads of every layer for each step, in the order the flow program saves them.
void write_heads(ResultFileWriter& w, std::initializer_list<Step> steps, int layers = NLAY,
                 const char* text = "            HEAD") {
  // Layers vary fastest: steps {1, 1} and {1, 2} with two layers give both layers of step 1, then
  // both of step 2. Callers list the steps in ascending order, because the search gives up at the
  // first record past the wanted step.
  for (const Step& s : steps)
    for (int layer = 1; layer <= layers; ++layer)
      w.layer_record(s.kstp, s.kper, 1.0f, static_cast<float>(s.kper * 10 + s.kstp), text, NCOL, NROW,
                     layer, layer_values(s.kper, s.kstp, layer));
}

// Supplies a target array of exactly one layer. GoogleTest builds a new fixture object for each
// test, so a test starts with an unwritten array_, but the loops inside one test share it.
class ReaderTest : public ResultFileTest {
 protected:
  // The parentheses matter: the braced form {CELLS, kUntouched} would choose the initializer-list
  // constructor and make two elements, 6 and -777, instead of six.
  std::vector<float> array_ = std::vector<float>(CELLS, kUntouched);
  // One changed cell is enough for false, so a partly copied layer also counts as touched.
  bool untouched() const {
    for (float v : array_)
      if (v != kUntouched) return false;
    return true;
  }
};

TEST_F(ReaderTest, HeadsAndDrawdownsReadTheSameInEveryLayout) {
  for (int layout : {0, 1, 2}) {
    const auto heads = write("heads.dat", layout, [](ResultFileWriter& w) {
      write_heads(w, {{1, 1}, {1, 2}, {2, 1}});
    });
    const auto ddown = write("ddown.dat", layout, [](ResultFileWriter& w) {
      write_heads(w, {{1, 1}, {2, 1}}, NLAY, "        DRAWDOWN");
    });
    for (Step s : {Step{1, 1}, Step{1, 2}, Step{2, 1}}) {
      // The first, a middle and the last layer are enough to show an offset that is wrong by a
      // constant or that grows with the layer.
      for (int layer : {1, 3, NLAY}) {
        const auto read = aq::Read_Head_Drawdown(s.kstp, s.kper, layer, heads, NCOL, NROW, array_, true,
                                                 aq::HEAD_KIND, false);
        EXPECT_TRUE(read.success) << layout;
        EXPECT_FALSE(read.message);
        EXPECT_EQ(array_, layer_values(s.kper, s.kstp, layer)) << layout;
      }
    }
    // Step 1 of period 2, layer 4, holds 2140 to 2140.625. The drawdown file has no step 2 in
    // period 1, so the record has to be found by its header numbers and not by its position in the
    // head file.
    const auto read = aq::Read_Head_Drawdown(1, 2, 4, ddown, NCOL, NROW, array_, true, aq::DRAWDOWN_KIND, false);
    EXPECT_TRUE(read.success);
    EXPECT_EQ(array_, layer_values(2, 1, 4));
  }
}

TEST_F(ReaderTest, ValuesPassBitForBitUnlessTextConversionIsAsked) {
  // Chosen to show any change on the way: more digits than a float keeps, a negative zero, a very
  // small and a very large number, and an eight-digit whole number. The literal 16711680.4f is
  // already 16711680, because floats of that size are 1 apart.
  const std::vector<float> odd = {1.23456789f, -0.0f, 1e-30f, 3.4e38f, -999.99f, 16711680.4f};
  const auto path = write("heads.dat", 0, [&](ResultFileWriter& w) {
    w.layer_record(1, 1, 1.0f, 1.0f, "            HEAD", NCOL, NROW, 1, odd);
  });
  ASSERT_TRUE(aq::Read_Head_Drawdown(1, 1, 1, path, NCOL, NROW, array_, false, 1, false).success);
  // Compares bits because -0.0f == 0.0f is true, so an ordinary comparison would miss a lost sign.
  for (size_t i = 0; i < CELLS; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(array_[i]), std::bit_cast<uint32_t>(odd[i]));

  // The last argument asks for the text conversion, which leaves seven significant digits:
  // 1.23456789 comes back as 1.234568, while 16711680 survives because its eighth digit is 0.
  ASSERT_TRUE(aq::Read_Head_Drawdown(1, 1, 1, path, NCOL, NROW, array_, false, 1, true).success);
  EXPECT_EQ(array_[0], 1.234568f);
  EXPECT_EQ(array_[2], 1e-30f);
  EXPECT_EQ(array_[4], -999.99f);
  EXPECT_EQ(array_[5], 16711680.0f);
}

TEST_F(ReaderTest, SearchStopsAtTheFirstRecordPastTheWantedStep) {
  // The file starts at period 2; behind the first record lies a record whose
  // dimensions are wrong, which the search must never reach.
  const auto path = write("heads.dat", 1, [](ResultFileWriter& w) {
    w.layer_record(1, 2, 1.0f, 1.0f, "            HEAD", NCOL, NROW, 1, layer_values(2, 1, 1));
    // Eight values fit the four columns by two rows of this header, so the record is sound in
    // itself and disagrees only with the grid the reader is given.
    w.layer_record(1, 2, 1.0f, 1.0f, "            HEAD", NCOL + 1, NROW, 2, std::vector<float>(8, 0.0f));
  });
  // Step 2 of period 1 is wanted and the first record is step 1 of period 2. That record is later
  // although its step number is smaller, so the period has to be compared before the step.
  const auto read = aq::Read_Head_Drawdown(2, 1, 1, path, NCOL, NROW, array_, true, 1, false);
  EXPECT_FALSE(read.success);
  ASSERT_TRUE(read.message);
  EXPECT_EQ(read.message->text, "Could not find Head data in layer 1 of time step 2, stress period 1");
  EXPECT_TRUE(untouched());
  // Asking for a later step does reach it.
  const auto later = aq::Read_Head_Drawdown(1, 2, 2, path, NCOL, NROW, array_, true, 1, false);
  // Layer 2 of the same step lies behind layer 1, so the search moves on to the four-column header
  // and reports the mismatch instead of a missing layer.
  ASSERT_TRUE(later.message);
  EXPECT_EQ(later.message->text, "Model dimensions specified in the head file mismatch");
}

TEST_F(ReaderTest, LayerMissingFromAStepIsNotFoundInTheNextStep) {
  // Two of the five layers are saved for each step, so a request for layer 3 is valid for the grid
  // but has no record.
  const auto path = write("heads.dat", 2, [](ResultFileWriter& w) { write_heads(w, {{1, 1}, {1, 2}}, 2); });
  const auto read = aq::Read_Head_Drawdown(1, 1, 3, path, NCOL, NROW, array_, true, 1, false);
  EXPECT_FALSE(read.success);
  EXPECT_EQ(read.message->text, "Could not find Head data in layer 3 of time step 1, stress period 1");
  EXPECT_TRUE(untouched());
}

TEST_F(ReaderTest, BudgetLayerIsTakenFromItsOffsetInTheRecord) {
  for (int layout : {0, 1, 2}) {
    const auto path = write("budget.dat", layout, [](ResultFileWriter& w) {
      // The first two records are decoys: one has another label, the other the right label at an
      // earlier step. Their values differ from the wanted ones, so taking either fails the
      // comparison.
      w.budget_record(1, 1, "         STORAGE", NCOL, NROW, NLAY, all_layers(9, 9));
      w.budget_record(1, 1, "FLOW RIGHT FACE ", NCOL, NROW, NLAY, all_layers(1, 1));
      w.budget_record(2, 1, "FLOW RIGHT FACE ", NCOL, NROW, NLAY, all_layers(1, 2));
    });
    // Layer 3 starts after two layers of 6 cells, so elements 12 to 17 of the third record are
    // expected, 1230 to 1230.625. The label is saved with a trailing blank and asked for without
    // it.
    const auto read = aq::Read_Budget_Term(2, 1, 3, "FLOW RIGHT FACE", path, NCOL, NROW, NLAY, array_,
                                           true, false);
    EXPECT_TRUE(read.success) << layout;
    EXPECT_EQ(array_, layer_values(1, 2, 3)) << layout;
  }
}

TEST_F(ReaderTest, BudgetLabelsAreFoundAsCaseSensitiveParts) {
  const auto path = write("budget.dat", 0, [](ResultFileWriter& w) {
    w.budget_record(1, 1, " FLOW RIGHT FACE", NCOL, NROW, NLAY, all_layers(1, 1));
  });
  EXPECT_TRUE(aq::Read_Budget_Term(1, 1, 1, "FLOW RIGHT FACE", path, NCOL, NROW, NLAY, array_, true, false).success);
  // The same letters in lower case find nothing, and the message repeats the label as the caller
  // spelled it.
  const auto lower = aq::Read_Budget_Term(1, 1, 1, "flow right face", path, NCOL, NROW, NLAY, array_, true, false);
  EXPECT_FALSE(lower.success);
  EXPECT_EQ(lower.message->text,
            "Could not find the cell-by-cell flow terms of flow right face of time step 1, stress period 1");
}

TEST_F(ReaderTest, InterbedSubsidenceIgnoresTheLayerAndTheOtherTermsDoNot) {
  const auto path = write("interbed.dat", 0, [](ResultFileWriter& w) {
    for (int layer : {1, 2})
      w.layer_record(1, 1, 1.0f, 1.0f, "      COMPACTION", NCOL, NROW, layer, layer_values(1, 1, layer));
    // The record is saved under layer 2 with values no compaction record has, so the request for
    // layer 4 below can succeed only if the layer number is ignored for this label.
    w.layer_record(1, 1, 1.0f, 1.0f, "      SUBSIDENCE", NCOL, NROW, 2, layer_values(7, 7, 7));
  });
  EXPECT_TRUE(aq::Read_Interbed_Result(1, 1, 4, path, "      SUBSIDENCE", "subsidence", NCOL, NROW, array_,
                                       true, false).success);
  EXPECT_EQ(array_, layer_values(7, 7, 7));
  EXPECT_TRUE(aq::Read_Interbed_Result(1, 1, 2, path, "      COMPACTION", "compaction", NCOL, NROW, array_,
                                       true, false).success);
  EXPECT_EQ(array_, layer_values(1, 1, 2));
  // Compaction is saved for layers 1 and 2 only. Layer 4 therefore fails, although the same layer
  // number was accepted for subsidence.
  const auto read = aq::Read_Interbed_Result(1, 1, 4, path, "      COMPACTION", "compaction", NCOL, NROW,
                                             array_, true, false);
  EXPECT_FALSE(read.success);
  EXPECT_EQ(read.message->text, "Could not find compaction in layer 4 of time step 1, stress period 1");
}

TEST_F(ReaderTest, ConcentrationTimesMatchExactlyWithoutTolerance) {
  const auto path = write("mt3d.ucn", 1, [](ResultFileWriter& w) {
    // The four records share their leading step numbers, so only time and layer tell them apart.
    // The time also serves as the period in the values: time 2, layer 2 starts at 2020.
    for (float time : {1.0f, 2.0f})
      for (int layer : {1, 2})
        w.concentration_record(1, 1, 1, time, "CONCENTRATION", NCOL, NROW, layer,
                               layer_values(static_cast<int>(time), 0, layer));
  });
  EXPECT_TRUE(aq::Read_Concentration(2.0f, 2, path, NCOL, NROW, NLAY, array_, true, false).success);
  EXPECT_EQ(array_, layer_values(2, 0, 2));
  // 1.5 lies between two saved times, and nextafter gives the very next float above 2. Neither is
  // rounded to a saved time, so callers must pass the time exactly as the file holds it.
  for (float time : {1.5f, std::nextafter(2.0f, 3.0f)}) {
    const auto read = aq::Read_Concentration(time, 1, path, NCOL, NROW, NLAY, array_, true, false);
    EXPECT_FALSE(read.success) << time;
  }
  const auto read = aq::Read_Concentration(1.5f, 1, path, NCOL, NROW, NLAY, array_, true, false);
  // The number brings a leading blank of its own, hence the two blanks before 1.5.
  EXPECT_EQ(read.message->text, "Could not find the concentration data at the elapsed time  1.5");
}

TEST_F(ReaderTest, MassTermIsFoundByTimeAndLabel) {
  // Both records have the same time, so the label alone decides. Layer 4 of the second one starts
  // at 2240, of the first at 1140.
  const auto path = write("mt3d.cbm", 2, [](ResultFileWriter& w) {
    w.mass_record(0, 5.0f, "SOLUTE MASS", NCOL, NROW, NLAY, all_layers(1, 1));
    w.mass_record(0, 5.0f, "SORBED MASS", NCOL, NROW, NLAY, all_layers(2, 2));
  });
  EXPECT_TRUE(aq::Read_Mass_Term(5.0f, 4, path, NCOL, NROW, NLAY, array_, true, "SORBED MASS", false).success);
  EXPECT_EQ(array_, layer_values(2, 2, 4));
}

TEST_F(ReaderTest, WrongSegmentedTrailerCopiesTheLayerButReportsFailure) {
  const auto path = write("heads.dat", 2, [](ResultFileWriter& w) { write_heads(w, {{1, 1}}, 1); });
  auto bytes = read_bytes(path);
  bytes.back() ^= 0x40;  // the data record's trailer
  const auto bad = write_bytes("bad.dat", bytes);
  const auto read = aq::Read_Head_Drawdown(1, 1, 1, bad, NCOL, NROW, array_, true, 1, false);
  // The layer is copied before the trailer is checked, and a bad trailer brings no message even
  // with messages on. Callers must test success and can't rely on the message or on an unchanged
  // array.
  EXPECT_FALSE(read.success);
  EXPECT_FALSE(read.message);
  EXPECT_EQ(array_, layer_values(1, 1, 1));
}

TEST_F(ReaderTest, MassSuccessFollowsTheHeaderTrailerAndBudgetIgnoresTrailers) {
  auto corrupt_header_trailer = [&](const std::filesystem::path& path) {
    auto bytes = read_bytes(path);
    // Counting from 0, the header content fills bytes 2 to 37, so byte 38 is its one-byte trailer.
    // Mass and budget headers are both 36 bytes long, which lets one helper damage either file.
    bytes[1 + 1 + 36] ^= 0x40;  // 0xFD, one header byte, 36 bytes of header
    return write_bytes(path.filename().string() + ".bad", bytes);
  };
  const auto mass = corrupt_header_trailer(write("mt3d.cbm", 2, [](ResultFileWriter& w) {
    w.mass_record(0, 5.0f, "SOLUTE MASS", NCOL, NROW, NLAY, all_layers(1, 1));
  }));
  // Only the header's trailer is damaged and the data that follows is intact, yet the read counts
  // as failed with the right layer already copied.
  EXPECT_FALSE(aq::Read_Mass_Term(5.0f, 1, mass, NCOL, NROW, NLAY, array_, true, "SOLUTE MASS", false).success);
  EXPECT_EQ(array_, layer_values(1, 1, 1));
  const auto budget = corrupt_header_trailer(write("budget.dat", 2, [](ResultFileWriter& w) {
    w.budget_record(1, 1, "         STORAGE", NCOL, NROW, NLAY, all_layers(1, 1));
  }));
  // The same damage leaves a budget read successful.
  EXPECT_TRUE(aq::Read_Budget_Term(1, 1, 2, "STORAGE", budget, NCOL, NROW, NLAY, array_, true, false).success);
  EXPECT_EQ(array_, layer_values(1, 1, 2));
}

TEST_F(ReaderTest, TruncatedFilesFailCleanlyAsNotFound) {
  for (int layout : {0, 1, 2}) {
    const auto full = read_bytes(write("heads.dat", layout, [](ResultFileWriter& w) { write_heads(w, {{1, 1}}, 2); }));
    const auto budget_full = read_bytes(write("budget.dat", layout, [](ResultFileWriter& w) {
      w.budget_record(1, 1, "         STORAGE", NCOL, NROW, NLAY, all_layers(1, 1));
    }));
    // Cut inside the wanted layer, in its trailing frame, inside the next header.
    for (size_t cut : {full.size() - 5, full.size() - 1, full.size() / 2 + 3}) {
      // The two layers have equal length, so the second begins about halfway and three bytes more
      // end inside its header. With markers, a cut of one byte leaves all the values and damages
      // only the closing marker, and the layer still counts as not found.
      const auto path = write_bytes("cut.dat", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
      // Refilled for each cut, so that a copy made in one pass can't spoil the checks of the next.
      std::fill(array_.begin(), array_.end(), kUntouched);
      const auto read = aq::Read_Head_Drawdown(1, 1, 2, path, NCOL, NROW, array_, true, 1, false);
      EXPECT_FALSE(read.success) << layout << " " << cut;
      ASSERT_TRUE(read.message);
      EXPECT_EQ(read.message->text, "Could not find Head data in layer 2 of time step 1, stress period 1");
      EXPECT_TRUE(untouched()) << layout << " " << cut;
    }
    // The first layer of a budget record lies inside the file, the record does not.
    const auto path = write_bytes("cut.dat", std::vector<uint8_t>(budget_full.begin(), budget_full.end() - 30));
    std::fill(array_.begin(), array_.end(), kUntouched);
    // In layout 0 the cut leaves 90 of the 120 data bytes, and layer 1 needs only the first 24.
    // The read is still refused, because the whole record must lie inside the file.
    EXPECT_FALSE(aq::Read_Budget_Term(1, 1, 1, "STORAGE", path, NCOL, NROW, NLAY, array_, true, false).success);
    EXPECT_TRUE(untouched());
  }
}

TEST_F(ReaderTest, BudgetLayerOutsideTheRecordIsNotRead) {
  const auto path = write("budget.dat", 0, [](ResultFileWriter& w) {
    w.budget_record(1, 1, "         STORAGE", NCOL, NROW, NLAY, all_layers(1, 1));
    // Gives the file bytes where a sixth layer would begin, so the end of the file can't be what
    // stops that read. Layer 0 would fall 24 bytes before the data, in the header.
    w.budget_record(1, 1, "   CONSTANT HEAD", NCOL, NROW, NLAY, all_layers(2, 2));
  });
  for (int layer : {0, NLAY + 1})
    EXPECT_FALSE(aq::Read_Budget_Term(1, 1, layer, "STORAGE", path, NCOL, NROW, NLAY, array_, false, false).success);
  EXPECT_TRUE(untouched());
}

TEST_F(ReaderTest, FailureMessagesOfEachReader) {
  // None of the probes accepts 200 zero bytes, so this file stands for an unsupported layout in
  // every case below.
  const auto garbage = write_bytes("garbage.dat", std::vector<uint8_t>(200, 0));
  const auto missing = dir_ / "none.dat";
  const std::string g = garbage.string(), m = missing.string();
  // The path stays a parameter so that the same call can run on the missing and on the garbage
  // file, each with its own expected text.
  struct Case {
    std::function<aq::ResultRead(const std::filesystem::path&)> read;
    std::string missing_text;
    std::string unsupported_text;
  };
  std::vector<float>& a = array_;
  // Read_Head_Drawdown appears twice because its kind argument, 1 or 2, puts Head or Drawdown into
  // the texts.
  const std::vector<Case> cases = {
      {[&](auto& p) { return aq::Read_Head_Drawdown(1, 1, 1, p, NCOL, NROW, a, true, 1, false); },
       "Could not find the Head file " + m, "The Head file " + g + " is saved in an unsupported binary format."},
      {[&](auto& p) { return aq::Read_Head_Drawdown(1, 1, 1, p, NCOL, NROW, a, true, 2, false); },
       "Could not find the Drawdown file " + m,
       "The Drawdown file " + g + " is saved in an unsupported binary format."},
      {[&](auto& p) { return aq::Read_Concentration(1.0f, 1, p, NCOL, NROW, NLAY, a, true, false); },
       "Could not find the concentration file " + m,
       "The concentration file " + g + " is saved in an unsupported binary format."},
      {[&](auto& p) { return aq::Read_Budget_Term(1, 1, 1, "STORAGE", p, NCOL, NROW, NLAY, a, true, false); },
       "Could not find the budget file " + m,
       "The cell-by-cell flow term file " + g + " is saved in an unsupported binary format."},
      {[&](auto& p) {
         return aq::Read_Interbed_Result(1, 1, 1, p, "      COMPACTION", "compaction", NCOL, NROW, a, true, false);
       },
       "Could not find the result file of the Interbed Storage Package " + m,
       "The result file of the Interbed Storage Package " + g + " is saved in an unsupported binary format."},
      {[&](auto& p) { return aq::Read_Mass_Term(1.0f, 1, p, NCOL, NROW, NLAY, a, true, "SOLUTE MASS", false); },
       "Could not find the cell-by-cell mass file " + m +
           "\n\rActivate the output of cell-by-cell mass by selecting Models > MT3D > Output Control or "
           "Models > MT3DMS > Output Control and run MT3D96/99.",
       "The cell-by-cell mass file " + g + " is saved in an unsupported binary format."},
  };
  platform::ScriptedUi ui;
  platform::set_ui(&ui);
  for (const Case& c : cases) {
    // Cleared for each case, so that exactly the two boxes of this case are counted below.
    ui.clear_log();
    const auto not_there = c.read(missing);
    EXPECT_FALSE(not_there.success);
    ASSERT_TRUE(not_there.message);
    EXPECT_EQ(not_there.message->text, c.missing_text);
    EXPECT_TRUE(not_there.message->exclamation);
    const auto unsupported = c.read(garbage);
    EXPECT_FALSE(unsupported.success);
    ASSERT_TRUE(unsupported.message);
    EXPECT_EQ(unsupported.message->text, c.unsupported_text);
    EXPECT_FALSE(unsupported.message->exclamation);
    // One box per failure: exclamation for the missing file, no icon for the layout.
    const auto shown = ui.logged(platform::UiRecord::Kind::Message);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, c.missing_text);
    EXPECT_EQ(shown[0].icon, platform::Icon::Exclamation);
    EXPECT_EQ(shown[1].text, c.unsupported_text);
    EXPECT_EQ(shown[1].icon, platform::Icon::None);
    EXPECT_EQ(shown[1].buttons, platform::Buttons::Ok);
  }
  ui.clear_log();
  // With messages off the read fails just the same but shows no box.
  EXPECT_FALSE(aq::Read_Head_Drawdown(1, 1, 1, missing, NCOL, NROW, a, false, 1, false).success);
  EXPECT_TRUE(ui.log().empty());
  // ui is a local passed by address, so it is detached while it still exists.
  platform::set_ui(nullptr);
  EXPECT_TRUE(untouched());
}

TEST_F(ReaderTest, DimensionMessagesNameEachFile) {
  const std::vector<float> wide((NCOL + 1) * NROW * NLAY, 0.0f);
  // Each header checked below differs from the 3 by 2 by 5 grid in a single dimension, which is
  // enough for the mismatch message.
  const auto heads = write("h", 0, [&](ResultFileWriter& w) {
    w.layer_record(1, 1, 1, 1, "        DRAWDOWN", NCOL + 1, NROW, 1, wide);
    w.layer_record(1, 1, 1, 1, "      COMPACTION", NCOL + 1, NROW, 1, wide);
  });
  const auto ucn = write("c", 0, [&](ResultFileWriter& w) {
    w.concentration_record(1, 1, 1, 1.0f, "CONCENTRATION", NCOL + 1, NROW, 1, wide);
  });
  const auto budget = write("b", 0, [&](ResultFileWriter& w) {
    w.budget_record(1, 1, "         STORAGE", NCOL, NROW, NLAY - 1, wide);
  });
  const auto mass = write("m", 0, [&](ResultFileWriter& w) {
    w.mass_record(0, 1.0f, "SOLUTE MASS", NCOL, NROW + 1, NLAY, wide);
  });
  // Turns an absent message into a fixed text, so that a read without one fails the comparison
  // instead of accessing an empty optional.
  auto text = [](const aq::ResultRead& r) { return r.message ? r.message->text : std::string("(none)"); };
  auto& a = array_;
  EXPECT_EQ(text(aq::Read_Head_Drawdown(1, 1, 1, heads, NCOL, NROW, a, true, 2, false)),
            "Model dimensions specified in the drawdown file mismatch");
  EXPECT_EQ(text(aq::Read_Concentration(1.0f, 1, ucn, NCOL, NROW, NLAY, a, true, false)),
            "Model dimensions specified in the concentration file mismatch");
  EXPECT_EQ(text(aq::Read_Budget_Term(1, 1, 1, "STORAGE", budget, NCOL, NROW, NLAY, a, true, false)),
            "Model dimensions specified in the budget file mismatch");
  EXPECT_EQ(text(aq::Read_Mass_Term(1.0f, 1, mass, NCOL, NROW, NLAY, a, true, "MASS", false)),
            "Model dimensions specified in the cell-by-cell mass file mismatch");
  EXPECT_TRUE(untouched());
}

TEST_F(ReaderTest, UnrecognisedLayoutIsReadUnframedWhenMessagesAreOff) {
  // Drawdowns saved under a text the probe does not know.
  const auto path = write("ddown.dat", 0, [](ResultFileWriter& w) {
    w.layer_record(1, 1, 1, 1, "DD", NCOL, NROW, 1, layer_values(1, 1, 1));
  });
  // With messages off, a file the probe rejects is read as layout 0, which is how this one was
  // written. The flag thus decides more than the display: the same call with messages on fails.
  const auto quiet = aq::Read_Head_Drawdown(1, 1, 1, path, NCOL, NROW, array_, false, 2, false);
  EXPECT_TRUE(quiet.success);
  EXPECT_FALSE(quiet.message);
  EXPECT_EQ(array_, layer_values(1, 1, 1));
  EXPECT_FALSE(aq::Read_Head_Drawdown(1, 1, 1, path, NCOL, NROW, array_, true, 2, false).success);
}

TEST_F(ReaderTest, AnOpenFileIsIndexedOnceAndReusedForEveryLayer) {
  const auto path = write("heads.dat", 2, [](ResultFileWriter& w) { write_heads(w, {{1, 1}, {1, 2}, {2, 1}}); });
  aq::ResultFile open_file;
  ASSERT_TRUE(aq::Read_Head_Drawdown(1, 1, 1, path, NCOL, NROW, array_, true, 1, false, &open_file).success);
  // Three steps of five layers make 15 records, all indexed by a call that wanted only the first.
  EXPECT_EQ(open_file.records().size(), 3u * NLAY);
  // The open file keeps serving reads even after its name is gone.
  std::filesystem::remove(path);
  // Runs through the steps backwards, which works because the index covers the whole file and no
  // read depends on where the last one stopped.
  for (Step s : {Step{2, 1}, Step{1, 2}, Step{1, 1}})
    for (int layer = 1; layer <= NLAY; ++layer) {
      ASSERT_TRUE(aq::Read_Head_Drawdown(s.kstp, s.kper, layer, path, NCOL, NROW, array_, true, 1, false,
                                         &open_file).success);
      EXPECT_EQ(array_, layer_values(s.kper, s.kstp, layer));
    }
  // Another kind or grid opens the path anew.
  EXPECT_FALSE(aq::Read_Head_Drawdown(1, 1, 1, path, NCOL + 1, NROW, array_, false, 1, false, &open_file).success);
}

TEST_F(ReaderTest, AnOpenFileRewrittenByANewRunIsIndexedAgain) {
  const auto path = write("heads.dat", 2, [](ResultFileWriter& w) { write_heads(w, {{1, 1}}); });
  aq::ResultFile open_file;
  ASSERT_TRUE(aq::Read_Head_Drawdown(1, 1, 1, path, NCOL, NROW, array_, true, 1, false, &open_file).success);
  // Looks for step 2 while the file has only step 1. The same open_file is used after the rewrite,
  // so finding step 2 then proves that the old index was dropped.
  ASSERT_FALSE(aq::Read_Head_Drawdown(2, 1, 1, path, NCOL, NROW, array_, false, 1, false, &open_file).success);
  const auto first_time = std::filesystem::last_write_time(path);
  // The new run writes more steps (another size) ...
  write("heads.dat", 2, [](ResultFileWriter& w) { write_heads(w, {{1, 1}, {1, 2}}); });
  // The time is set by hand because two quick writes could otherwise get the same time stamp.
  std::filesystem::last_write_time(path, first_time + std::chrono::seconds(1));
  ASSERT_TRUE(aq::Read_Head_Drawdown(2, 1, 1, path, NCOL, NROW, array_, true, 1, false, &open_file).success);
  EXPECT_EQ(array_, layer_values(1, 2, 1));
  // ... or the same size with other values and only a new time.
  write("heads.dat", 2, [](ResultFileWriter& w) { write_heads(w, {{1, 1}, {1, 3}}); });
  // Both versions hold two steps of five layers and have equal size, so the time stamp is the only
  // outward sign of the change.
  std::filesystem::last_write_time(path, first_time + std::chrono::seconds(2));
  // The previous index knows steps 1 and 2 only, so step 3 can be found only after indexing again.
  ASSERT_TRUE(aq::Read_Head_Drawdown(3, 1, 1, path, NCOL, NROW, array_, true, 1, false, &open_file).success);
  EXPECT_EQ(array_, layer_values(1, 3, 1));
}

}  // namespace
