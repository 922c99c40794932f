/*
 * Checks how a file's record layout is recognised from its first bytes and how a read position is
 * moved across the framing of one record. The probe tests write a record of a given kind and
 * expect 0 for plain, 1 for four-byte markers, 2 for segmented, or -1 when the kind doesn't fit.
 * The frame tests call Begin_Record to step onto the content, add the length themselves, and let
 * End_Record pass the trailer and report whether it was right. The same RecordFrame must go
 * through both calls, since the first fills it in.
 */
#include "aquon32/results/record_layouts.h"

#include <gtest/gtest.h>

#include "result_fixture.h"

namespace {

using aq::ResultKind;
using aqtest::ResultFileWriter;

constexpr int NCOL = 3, NROW = 2, NLAY = 2;
const std::vector<float> kLayer(NCOL* NROW, 1.5f);
const std::vector<float> kAllLayers(NCOL* NROW* NLAY, 2.5f);

// One record of each kind, as the programs write it.
void write_one(ResultKind kind, ResultFileWriter& w) {
  // Budget and mass records hold both layers, 12 values, and the other kinds a single layer of 6.
  // The 16-character texts are padded on the left, so CRITICAL HEAD ends with HEAD at the same
  // place as a head record.
  switch (kind) {
    case ResultKind::Head: w.layer_record(1, 1, 1.0f, 1.0f, "            HEAD", NCOL, NROW, 1, kLayer); break;
    case ResultKind::Drawdown: w.layer_record(1, 1, 1.0f, 1.0f, "        DRAWDOWN", NCOL, NROW, 1, kLayer); break;
    case ResultKind::Interbed: w.layer_record(1, 1, 1.0f, 1.0f, "   CRITICAL HEAD", NCOL, NROW, 1, kLayer); break;
    case ResultKind::Concentration: w.concentration_record(1, 1, 1, 1.0f, "CONCENTRATION", NCOL, NROW, 1, kLayer); break;
    case ResultKind::Budget: w.budget_record(1, 1, "         STORAGE", NCOL, NROW, NLAY, kAllLayers); break;
    case ResultKind::Mass: w.mass_record(1, 1.0f, "SOLUTE MASS", NCOL, NROW, NLAY, kAllLayers); break;
  }
}

const ResultKind kAllKinds[] = {ResultKind::Head,          ResultKind::Drawdown, ResultKind::Interbed,
                                ResultKind::Concentration, ResultKind::Budget,   ResultKind::Mass};

class LayoutProbeTest : public ResultFileTest {};

TEST_F(LayoutProbeTest, EachKindIsRecognisedInEachLayoutByItsOwnProbe) {
  for (ResultKind kind : kAllKinds) {
    for (int layout : {0, 1, 2}) {
      // The name is reused, so each pass replaces the file of the one before.
      const auto path = write("probe.bin", layout, [&](ResultFileWriter& w) { write_one(kind, w); });
      EXPECT_EQ(aq::Probe_Layout(kind, path), layout)
          << "kind " << static_cast<int>(kind) << " layout " << layout;
    }
  }
}

TEST_F(LayoutProbeTest, NamedProbesAnswerForTheirKind) {
  const auto head = write("h", 1, [](ResultFileWriter& w) { write_one(ResultKind::Head, w); });
  const auto budget = write("b", 0, [](ResultFileWriter& w) { write_one(ResultKind::Budget, w); });
  EXPECT_EQ(aq::Probe_Head_Layout(head), 1);
  EXPECT_EQ(aq::Probe_Budget_Layout(budget), 0);
  // The framing of this file is valid, but its text belongs to another kind, and that alone makes
  // the other probes answer -1.
  EXPECT_EQ(aq::Probe_Drawdown_Layout(head), -1);
  EXPECT_EQ(aq::Probe_Concentration_Layout(head), -1);
  EXPECT_EQ(aq::Probe_Mass_Layout(head), -1);
  EXPECT_EQ(aq::Probe_Interbed_Layout(head), -1);
}

TEST_F(LayoutProbeTest, FirstByteFDGivesSegmentedForEveryProbeWhateverFollows) {
  // No proper record follows the first byte, yet every kind answers 2. For segmented files the
  // answer therefore says nothing about the kind of content.
  const auto path = write_bytes("fd.bin", {0xFD, 'x', 0, 0, 'y'});
  for (ResultKind kind : kAllKinds) EXPECT_EQ(aq::Probe_Layout(kind, path), 2);
}

TEST_F(LayoutProbeTest, MarkerHeadFileHasHeadAtBytes32To35) {
  const auto path = write("heads.dat", 1, [](ResultFileWriter& w) { write_one(ResultKind::Head, w); });
  const auto bytes = read_bytes(path);
  ASSERT_GE(bytes.size(), 36u);
  // A 4-byte marker, 16 bytes of numbers and 12 blanks come before the word, and 4 + 16 + 12 = 32.
  // Without the marker it would start at byte 28.
  EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 36), "HEAD");
  EXPECT_EQ(aq::Probe_Head_Layout(path), 1);
}

TEST_F(LayoutProbeTest, BudgetOfPeriodOneShowsTheMarkerLayoutByTheZeroBytesOfKper) {
  // In the marker layout bytes 8..11 hold KPER = 1, whose upper bytes are 0,
  // so only the shifted window is free of zero bytes.
  const auto markers = write("b1", 1, [](ResultFileWriter& w) {
    w.budget_record(3, 1, "   CONSTANT HEAD", NCOL, NROW, NLAY, kAllLayers);
  });
  // Byte 10 is the third byte of KPER, whose little-endian bytes are 1, 0, 0, 0.
  EXPECT_EQ(read_bytes(markers)[10], 0);
  EXPECT_EQ(aq::Probe_Budget_Layout(markers), 1);
  // Without markers KPER ends at byte 7 and the text begins at byte 8. Its padding is blanks,
  // which are not zero bytes, so the unshifted window fits.
  const auto plain = write("b0", 0, [](ResultFileWriter& w) {
    w.budget_record(3, 1, "   CONSTANT HEAD", NCOL, NROW, NLAY, kAllLayers);
  });
  EXPECT_EQ(aq::Probe_Budget_Layout(plain), 0);
}

TEST_F(LayoutProbeTest, WordsAreComparedWithoutRegardToCase) {
  const auto path = write("lower", 0, [](ResultFileWriter& w) {
    w.layer_record(1, 1, 1.0f, 1.0f, "            head", NCOL, NROW, 1, kLayer);
  });
  EXPECT_EQ(aq::Probe_Head_Layout(path), 0);
}

TEST_F(LayoutProbeTest, UnknownShortOrMissingFilesAreUnsupported) {
  const auto text = write_bytes("notes.txt", {'n', 'o', 't', 'e', 's'});
  const auto empty = write_bytes("empty", {});
  for (ResultKind kind : kAllKinds) {
    EXPECT_EQ(aq::Probe_Layout(kind, text), -1);
    EXPECT_EQ(aq::Probe_Layout(kind, empty), -1);
    // A missing file gets the same -1 as an unknown one, so a caller that wants to tell them apart
    // has to check for the file itself.
    EXPECT_EQ(aq::Probe_Layout(kind, dir_ / "missing"), -1);
  }
}

class SegmentedFrameTest : public ResultFileTest {};

TEST_F(SegmentedFrameTest, HeaderAndTrailerSizesFollowTheRecordLength) {
  struct Case {
    uint32_t length;
    int extra_header_bytes;
    int trailer_bytes;
  };
  // The lengths sit on both sides of each size limit. A header holds 6 bits of length in its first
  // byte and 8 more in each extra byte, so 63 fits in one byte and 64 needs a second. The trailer
  // counts the header bytes as well: 62 + 1 = 63 fits in one byte, 63 + 1 = 64 takes two, and
  // 16382 + 2 = 16384 takes three.
  const Case cases[] = {
      {0, 0, 1},       {62, 0, 1},      {63, 0, 2},      {64, 1, 2},
      {16381, 1, 2},   {16382, 1, 3},   {40000, 2, 3},   {4194300, 2, 3},
      {4194301, 2, 4},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> content(c.length, 0x5A);
    const auto path = write("seg.bin", 2, [&](ResultFileWriter& w) {
      w.record(content);
      w.record(std::vector<uint8_t>{1, 2, 3});
    });
    aq::ResultByteFile file;
    ASSERT_TRUE(file.open(path));
    // Position 0 holds the 0xFD byte that opens the file, so the first record starts at 1.
    int64_t position = 1;
    aq::RecordFrame frame;
    aq::Begin_Record(file, position, frame, aq::LAYOUT_SEGMENTED);
    EXPECT_EQ(frame.Length, static_cast<int32_t>(c.length));
    EXPECT_EQ(frame.ExtraHeaderBytes, c.extra_header_bytes) << c.length;
    EXPECT_EQ(frame.TrailerBytes, c.trailer_bytes) << c.length;
    EXPECT_EQ(position, 2 + c.extra_header_bytes);
    // End_Record expects the position just behind the content, and moving it there is the caller's
    // task.
    position += c.length;
    bool ok = false;
    aq::End_Record(file, position, frame, aq::LAYOUT_SEGMENTED, ok);
    EXPECT_TRUE(ok) << c.length;
    // The next record starts right after the trailer.
    aq::Begin_Record(file, position, frame, aq::LAYOUT_SEGMENTED);
    EXPECT_EQ(frame.Length, 3);
    EXPECT_EQ(file.byte_at(position), 1);
  }
}

TEST_F(SegmentedFrameTest, WrongTrailerIsReportedAndStillPassed) {
  const auto path = write("seg.bin", 2, [](ResultFileWriter& w) { w.record(std::vector<uint8_t>(10, 7)); });
  auto bytes = read_bytes(path);
  bytes.back() ^= 0x10;
  const auto bad = write_bytes("bad.bin", bytes);
  aq::ResultByteFile file;
  ASSERT_TRUE(file.open(bad));
  int64_t position = 1;
  aq::RecordFrame frame;
  aq::Begin_Record(file, position, frame, aq::LAYOUT_SEGMENTED);
  position += frame.Length;
  // Starts as true, so the false below must come from End_Record.
  bool ok = true;
  aq::End_Record(file, position, frame, aq::LAYOUT_SEGMENTED, ok);
  EXPECT_FALSE(ok);
  // 1 opening byte, 1 header byte, 10 bytes of content and 1 trailer make 13. The position reaches
  // the end despite the bad trailer, so a caller can go on to the next record.
  EXPECT_EQ(position, static_cast<int64_t>(bytes.size()));
}

TEST_F(SegmentedFrameTest, MarkerAndPlainFramingMoveByFourAndZeroBytes) {
  const auto path = write_bytes("any", std::vector<uint8_t>(16, 0));
  aq::ResultByteFile file;
  ASSERT_TRUE(file.open(path));
  for (auto [layout, step] : {std::pair<int16_t, int64_t>{0, 0}, {1, 4}}) {
    int64_t position = 4;
    aq::RecordFrame frame;
    aq::Begin_Record(file, position, frame, layout);
    EXPECT_EQ(position, 4 + step);
    bool ok = false;
    aq::End_Record(file, position, frame, layout, ok);
    EXPECT_TRUE(ok);
    // No content is skipped in between: with markers the position goes from 4 to 8 to 12, without
    // them it stays at 4.
    EXPECT_EQ(position, 4 + 2 * step);
  }
}

TEST(DecodeLengthNibble, SetsTheFourLowBitsAndNothingOutsideTheRange) {
  struct Case {
    int value;
    std::array<bool, 4> bits;
  };
  // The lowest bit comes first, so 5 = 1 + 4 sets elements 0 and 2. For -1 the four low bits are
  // all set, yet the result is all false, which shows the range check.
  const Case cases[] = {{0, {false, false, false, false}}, {5, {true, false, true, false}},
                        {15, {true, true, true, true}},     {16, {false, false, false, false}},
                        {-1, {false, false, false, false}}};
  for (const Case& c : cases) {
    // Filled with true, so that bits which should be false must really be cleared.
    std::array<bool, 4> bits{true, true, true, true};
    aq::Decode_Length_Nibble(c.value, bits);
    EXPECT_EQ(bits, c.bits) << c.value;
  }
}

}  // namespace
