/*
 * Checks how the listing functions collect the times held in concentration and mass result files.
 * Four of the five tests build small binary files with a writer lambda, pass the path and the grid
 * size to List_Concentration_Times or List_Mass_Times, and compare the returned count, times and
 * optional message. Where both file kinds follow the same rule, they run through one loop of
 * expectations. The value vectors must match the dimensions written in the record headers, because
 * the listing compares those dimensions with the grid it is given.
 */
#include "aquon32/results/result_time_lists.h"

#include <gtest/gtest.h>

#include "result_fixture.h"

namespace {

using aqtest::ResultFileWriter;

constexpr int NCOL = 2, NROW = 2, NLAY = 2;
// One layer holds 2 * 2 = 4 values and the whole grid 8; concentration records below carry a
// single layer, mass records all layers at once.
const std::vector<float> kLayer(NCOL* NROW, 0.5f);
const std::vector<float> kAll(NCOL* NROW* NLAY, 0.5f);

class TimeListTest : public ResultFileTest {};

TEST_F(TimeListTest, OnlySuccessiveEqualTimesAreMerged) {
  for (int layout : {0, 1, 2}) {
    const auto ucn = write("mt3d.ucn", layout, [](ResultFileWriter& w) {
      // The second 1.0 follows an equal time and is merged; the last 1.0 follows 2.0 and is listed
      // again, so four records give three times.
      for (float t : {1.0f, 1.0f, 2.0f, 1.0f}) w.concentration_record(1, 1, 1, t, "CONCENTRATION", NCOL, NROW, 1, kLayer);
    });
    const auto cbm = write("mt3d.cbm", layout, [](ResultFileWriter& w) {
      for (float t : {1.0f, 1.0f, 2.0f, 1.0f}) w.mass_record(0, t, "SOLUTE MASS", NCOL, NROW, NLAY, kAll);
    });
    for (const aq::TimeListing& listing : {aq::List_Concentration_Times(ucn, NCOL, NROW, NLAY, true),
                                           aq::List_Mass_Times(cbm, NCOL, NROW, NLAY, true)}) {
      EXPECT_EQ(listing.count, 3) << layout;
      // Slot 0 holds -1 and the times start at index 1, so the vector has one entry more than
      // count.
      EXPECT_EQ(listing.times, (std::vector<float>{-1.0f, 1.0f, 2.0f, 1.0f})) << layout;
      EXPECT_FALSE(listing.message);
    }
  }
}

// A file that ends right after a record's header lists no time for it:
// there are no values to read at that time.
TEST_F(TimeListTest, AHeaderWithoutItsValuesListsNoTime) {
  for (int layout : {0, 1, 2}) {
    SCOPED_TRACE(layout);
    const auto ucn = write("mt3d.ucn", layout, [](ResultFileWriter& w) {
      w.concentration_record(1, 1, 1, 1.0f, "CONCENTRATION", NCOL, NROW, 1, kLayer);
      // The header has the same fields as a complete record, but no values follow it, so time 2.0
      // must not appear in the list.
      w.record(aqtest::RecordBytes().i32(2).i32(1).i32(1).f32(2.0f).text16("CONCENTRATION").i32(NCOL).i32(NROW).i32(1)
                   .bytes());
    });
    const auto cbm = write("mt3d.cbm", layout, [](ResultFileWriter& w) {
      w.mass_record(0, 1.0f, "SOLUTE MASS", NCOL, NROW, NLAY, kAll);
      w.record(aqtest::RecordBytes().i32(0).f32(2.0f).text16("SOLUTE MASS").i32(NCOL).i32(NROW).i32(NLAY).bytes());
    });
    for (const aq::TimeListing& listing : {aq::List_Concentration_Times(ucn, NCOL, NROW, NLAY, true),
                                           aq::List_Mass_Times(cbm, NCOL, NROW, NLAY, true)}) {
      EXPECT_EQ(listing.count, 1);
      EXPECT_EQ(listing.times, (std::vector<float>{-1.0f, 1.0f}));
      EXPECT_FALSE(listing.message);
    }
  }
}

TEST_F(TimeListTest, ListingStopsAtItsCapacity) {
  // Five records more than the list can hold, each with its own time, so that merging cannot
  // shorten the list.
  const int total = aq::RESULT_TIME_LIST_CAPACITY + 5;
  const std::vector<float> one(1, 0.0f), two(2, 0.0f);
  const auto ucn = write("mt3d.ucn", 0, [&](ResultFileWriter& w) {
    for (int i = 1; i <= total; ++i) w.concentration_record(1, 1, 1, static_cast<float>(i), "CONCENTRATION", 1, 1, 1, one);
  });
  const auto cbm = write("mt3d.cbm", 0, [&](ResultFileWriter& w) {
    for (int i = 1; i <= total; ++i) w.mass_record(0, static_cast<float>(i), "SOLUTE MASS", 1, 1, 2, two);
  });
  for (const aq::TimeListing& listing :
       {aq::List_Concentration_Times(ucn, 1, 1, 1, true), aq::List_Mass_Times(cbm, 1, 1, 2, true)}) {
    EXPECT_EQ(listing.count, aq::RESULT_TIME_LIST_CAPACITY);
    // Asserted rather than expected, because back() on an empty vector would be undefined.
    ASSERT_EQ(listing.times.size(), static_cast<size_t>(aq::RESULT_TIME_LIST_CAPACITY) + 1);
    // Record i has time i, so a last entry equal to the capacity shows that the earliest times are
    // kept and the five later ones dropped.
    EXPECT_EQ(listing.times.back(), static_cast<float>(aq::RESULT_TIME_LIST_CAPACITY));
  }
}

TEST_F(TimeListTest, TimesBeforeADimensionMismatchAreKept) {
  const auto ucn = write("mt3d.ucn", 1, [](ResultFileWriter& w) {
    w.concentration_record(1, 1, 1, 1.0f, "CONCENTRATION", NCOL, NROW, 1, kLayer);
    // The record is consistent in itself, 2 * 3 = 6 values, and differs from the requested grid
    // only in its row count.
    w.concentration_record(1, 1, 1, 2.0f, "CONCENTRATION", NCOL, NROW + 1, 1, std::vector<float>(6, 0.0f));
  });
  const auto listing = aq::List_Concentration_Times(ucn, NCOL, NROW, NLAY, true);
  EXPECT_EQ(listing.count, 1);
  ASSERT_TRUE(listing.message);
  EXPECT_EQ(listing.message->text, "Model dimensions specified in the concentration file mismatch");
  const auto cbm = write("mt3d.cbm", 0, [](ResultFileWriter& w) {
    // Here the first record already mismatches (3 * 2 * 2 = 12 values), so no time is listed
    // before the message.
    w.mass_record(0, 1.0f, "SOLUTE MASS", NCOL + 1, NROW, NLAY, std::vector<float>(12, 0.0f));
  });
  const auto mass = aq::List_Mass_Times(cbm, NCOL, NROW, NLAY, true);
  EXPECT_EQ(mass.count, 0);
  EXPECT_EQ(mass.message->text, "Model dimensions specified in the mass file mismatch");
}

TEST_F(TimeListTest, MissingAndUnknownFiles) {
  const auto missing = dir_ / "mt3d.cbm";
  const auto listing = aq::List_Mass_Times(missing, NCOL, NROW, NLAY, true);
  EXPECT_EQ(listing.count, 0);
  ASSERT_TRUE(listing.message);
  EXPECT_EQ(listing.message->text,
            "Could not find the cell-by-cell mass file " + missing.string() +
                "\n\rActivate the output of cell-by-cell mass by selecting Models > MT3D > Output Control or "
                "Models > MT3DMS > Output Control and run MT3D96/99");
  // With the last argument false, the same missing path gives no message.
  EXPECT_FALSE(aq::List_Concentration_Times(missing, NCOL, NROW, NLAY, false).message);

  // A hundred equal bytes fit none of the layouts the reader knows, which gives a different
  // message from that of a missing file.
  const auto garbage = write_bytes("x.ucn", std::vector<uint8_t>(100, 'x'));
  const auto unknown = aq::List_Concentration_Times(garbage, NCOL, NROW, NLAY, true);
  EXPECT_EQ(unknown.count, 0);
  ASSERT_TRUE(unknown.message);
  EXPECT_EQ(unknown.message->text, "The concentration file " + garbage.string() +
                                       " is saved in an unsupported binary format.");
  EXPECT_FALSE(unknown.message->exclamation);
}

}  // namespace
