// The parameter-estimation templates: the markers, and templates that are
// their package writers' files apart from the header line and the markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "aquon32/calibration/estimation/observation_helpers.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/core/transport_side_files.h"
#include "aquon32/flow_writer/generation.h"
#include "aquon32/flow_writer/package_writers.h"
#include "aquon32/flow_writer/run_state.h"
#include "platform/scripted_ui.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

using aq::TemplateParameters;
namespace cells = aq::cells;

// Run mode 2 asks for PEST markers between # signs, run mode 6 for UCODE tokens between ! signs.
// The number is rounded with halves going to the even neighbour, so 2.5 gives P2 and 3.5 gives P4.
// The result is padded to the field width, because it stands in for a value in a fixed column. A
// number that names no active parameter gives an empty marker, and the caller then keeps the plain
// value. 12 is active but -12 gives nothing, so the sign must not be dropped. 1E30 does not fit an
// int, so the range has to be tested before any conversion.
TEST(TemplateMarkers, FourFormsRoundingAndInactiveParameters) {
  TemplateParameters m;
  m.pest_active[12] = m.ucode_active[12] = true;
  m.pest_active[2] = m.pest_active[4] = true;
  struct Case {
    float number;
    int RunMode, field;
    const char* marker;
  } cases[] = {
      {12, 2, 14, " # P12       #"},
      {12, 6, 14, " !P12,,,,,,,,!"},
      {12, 2, 10, " # P12   #"},
      {12, 6, 10, "!P12,,,,,!"},
      // A free-format UCODE list entry: the array token, so one token width
      // serves the parameter in arrays and lists alike.
      {12, 6, 15, "  !P12,,,,,,,,!"},
      {2.5f, 2, 10, " # P2    #"},
      {3.5f, 2, 10, " # P4    #"},
      {3, 2, 14, ""},      // not active
      {2, 6, 14, ""},  // parameter 2 is active for PEST only
      {151, 2, 14, ""},
      {-12, 2, 14, ""},
      {0, 2, 14, ""},
      {1E30f, 2, 14, ""},
  };
  for (const Case& c : cases) {
    const std::string marker = aq::Parameter_Marker(c.number, c.RunMode, c.field, m);
    EXPECT_EQ(marker, c.marker) << c.number << " " << c.RunMode << " " << c.field;
    if (*c.marker) {
      // An empty marker is left out of this check; a real one must fill its field exactly or the
      // columns after it would shift.
      EXPECT_EQ(marker.size(), static_cast<std::size_t>(c.field));
    }
  }
  // Parameter_Marker also records which parameters it placed. 2.5 and 3.5 set entries 2 and 4;
  // entry 3 stays false, which rounding halves upward would not give if 3 were active.
  EXPECT_TRUE(m.pest_used[12] && m.pest_used[2] && m.pest_used[4]);
  EXPECT_FALSE(m.pest_used[3]);
  // The widths are kept as a bit mask. Fields 14 and 15 share the 13-character token, field 10
  // uses the 10-character one, and the two bits together make 3.
  EXPECT_EQ(m.ucode_widths_seen[12], 3) << "13 and 10 wide tokens";
  m.ucode_forced_width[12] = 10;
  // A forced width shortens the token but not the field: four blanks and ten characters still make
  // 14.
  EXPECT_EQ(aq::Parameter_Marker(12, 6, 14, m), "    !P12,,,,,!");
  EXPECT_EQ(aq::Template_Caption("Generating the Drain Package File"), "Generating the Drain Package Template File");
}

// Two layers of 3 x 2 cells, two stress periods, every package with
// parameter numbers.
class Templates : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the address of ui is already good when it is
  // registered.
  Templates() : f(3, 2, 2) {
    platform::set_ui(&ui);
    f.periods(2);
    f.model.OPTIONS.SIMULATION_MODE = 2;
    aq::MenuState& m = f.model.Record.MenuState;
    for (auto c : {cells::Drain, cells::GeneralHead, cells::River, cells::Well, cells::Evapotranspiration,
                   cells::Recharge, cells::InterbedStorage, cells::Reservoir})
      m(c.i, c.j) = 2;
    f.layers.LAYCON[1] = 3;
    f.layers.LAYCON[2] = 0;
    f.layers.InterbedLayer[1] = -1;
    f.model.Record.RECHARGE = 1;
    f.model.Record.EVAPOTRANSPIRATION = 1;
    for (auto [code, value] : std::initializer_list<std::pair<int, float>>{
             {5, 1}, {3, 20}, {4, 10}, {7, 1E-4f}, {8, 4}, {9, 0.5f}, {62, 0.2f}, {12, 3}, {13, 9}, {21, 2},
             {22, 11}, {14, 5}, {15, 12}, {16, 8}, {11, -100}, {17, 1E-3f}, {18, 19}, {19, 2}, {23, 2E-4f},
             {72, 15}, {73, 1E-5f}, {74, 2E-4f}, {75, 0}, {85, 1}, {86, 5}, {87, 0.1f}, {88, 1}}) {
      f.fill(code, 1, value);
      // Codes below 17 fill both layers; the others, such as 62 or 72, are set in layer 1 only.
      if (code != 85 && code != 86 && code != 87 && code != 88 && code < 17) f.fill(code, 2, value);
    }
    // Has to follow the loop, which has just put 10 into code 4 of both layers; only layer 2 drops
    // to 0.
    f.fill(4, 2, 0);
    f.fill(10, 1, 15);
    f.fill(10, 2, 15);
  }
  // The registered pointer is cleared while ui still exists, since members are destroyed after
  // this body; later code would otherwise hold a dangling pointer.
  ~Templates() override { platform::set_ui(nullptr); }

  // Every companion code of the packages holds parameter number n.
  void numbers(float n) {
    // A test that wants another number in one package calls fill again after numbers(), which
    // overwrites these codes in both layers.
    for (int code : {63, 64, 65, 69, 291, 292, 293, 294, 295, 296, 297, 299}) {
      f.fill(code, 1, n);
      f.fill(code, 2, n);
    }
  }

  // The run state, file flags and markers are changed by the call, so a test sets them first and
  // reads the results from the same members afterwards.
  aq::GenerationOutcome templates(int RunMode) {
    return aq::Write_Template_Files(f.input(), RunMode, run, flags, markers);
  }

  aq::test::FlowModel f;
  platform::ScriptedUi ui;
  aq::FlowRunState run;
  aq::AsciiFileFlags flags;
  TemplateParameters markers;
};

// Write the templates, then the plain package files from the same model, and compare them byte for
// byte. With no active parameter the only difference allowed is the PEST header line; UCODE
// templates have no header. This guards against a template writer that drifts from its package
// writer in layout or number format.
TEST_F(Templates, WithoutActiveParametersEachTemplateIsItsPackageFileUnderAHeader) {
  numbers(7);  // parameter 7 is not active
  struct Package {
    const char* file;
    const char* tpl;
    std::function<aq::WriteResult(const aq::FlowInput&)> write;
  } packages[] = {
      {"bcf.dat", "bcftpl.dat", [](const aq::FlowInput& in) { return aq::Write_BCF_File(in, 2); }},
      {"drn.dat", "DRNTPL.DAT", [](const aq::FlowInput& in) { return aq::Write_DRN_File(in, 2); }},
      {"ghb.dat", "ghbtpl.dat", [](const aq::FlowInput& in) { return aq::Write_GHB_File(in, 2); }},
      {"riv.dat", "rivtpl.dat", [](const aq::FlowInput& in) { return aq::Write_RIV_File(in, 2); }},
      {"wel.dat", "weltpl.dat", [](const aq::FlowInput& in) { return aq::Write_WEL_File(in, 2); }},
      {"evt.dat", "evttpl.dat", [](const aq::FlowInput& in) { return aq::Write_EVT_File(in, 2); }},
      {"ibs1.dat", "ibstpl.dat", [](const aq::FlowInput& in) { return aq::Write_IBS_File(in, 2); }},
      {"rch.dat", "rchtpl.dat", [](const aq::FlowInput& in) { return aq::Write_RCH_File(in, 2); }},
      {"res1.dat", "res1tpl.dat", [](const aq::FlowInput& in) { return aq::Write_RES_File(in, 2); }},
  };
  for (int RunMode : {2, 6}) {
    ASSERT_TRUE(templates(RunMode).failures.empty());
    for (const Package& p : packages) {
      // The reference file is written anew in each pass, after the templates, so the comparison
      // does not depend on a file left from an earlier pass.
      ASSERT_TRUE(p.write(f.input()).ok) << p.file;
      const std::string header = RunMode == 2 ? "ptf #\r\n" : "";
      EXPECT_EQ(f.file(p.tpl), header + f.file(p.file)) << p.tpl << " " << RunMode;
    }
  }
  // Companion numbers alone do not set this: 7 stands in the cells, but no marker was placed.
  EXPECT_FALSE(markers.TemplateHasParameters);
}

// List packages have 10-character fields and arrays 14-character ones, so parameter 12 appears in
// two widths. In the list rows only the parameter's value is replaced; its neighbours keep the
// filled values, such as 9 from code 13 for the drain, 11 from code 22 for the general head, and
// 12 and 8 from codes 15 and 16 on either side of the river's marker.
TEST_F(Templates, ActiveParametersReplaceTheirValuesInEveryPackage) {
  numbers(12);
  // Must come after numbers(12), which would overwrite it. 2.5 rounds to the even 2, so the BCF
  // template has to show P2.
  f.fill(63, 1, 2.5f);  // HY of layer 1: parameter 2
  markers.pest_active[12] = markers.pest_active[2] = true;
  ASSERT_TRUE(templates(2).failures.empty());
  const std::string array_marker = " # P12       #";
  struct Expect {
    const char* tpl;
    const char* holds;
  } expected[] = {
      {"DRNTPL.DAT", "         1         1         1         9 # P12   #\r\n"},
      {"ghbtpl.dat", "         1         1         1        11 # P12   #\r\n"},
      {"rivtpl.dat", "         1         1         1        12 # P12   #         8\r\n"},
      {"weltpl.dat", "         1         1         1 # P12   #\r\n"},
      {"rchtpl.dat", array_marker.c_str()},
      {"evttpl.dat", array_marker.c_str()},
      {"ibstpl.dat", array_marker.c_str()},
      {"res1tpl.dat", array_marker.c_str()},
      {"bcftpl.dat", " # P2        #"},
  };
  for (const Expect& e : expected) {
    const std::string text = f.file(e.tpl);
    // rfind with position 0 tests the start of the text only, so the header must be the very first
    // line.
    EXPECT_EQ(text.rfind("ptf #\r\n", 0), 0u) << e.tpl;
    EXPECT_NE(text.find(e.holds), std::string::npos) << e.tpl << "\n" << text;
  }
  EXPECT_TRUE(markers.pest_used[12]);
  EXPECT_TRUE(markers.pest_used[2]);
  // The rows keep their 20 fields: every array line of a 3-column row has 3.
  for (const std::string& line : f.lines("rchtpl.dat"))
    if (line.find("P12") != std::string::npos) {
      EXPECT_EQ(line, array_marker + array_marker + array_marker);
    }
}

// The calibration program rewrites exactly the package files of the
// templates that hold markers: those, and no others, are to be written
// again from the model by the next flow run.
TEST_F(Templates, TheFilesOfMarkedTemplatesAreMarkedToBeWrittenAgain) {
  numbers(7);  // parameter 7 is not active: no marker
  f.fill(63, 1, 12);  // HY of layer 1
  f.fill(293, 1, 12);  // the general-head boundaries' conductance
  markers.pest_active[12] = true;
  flags = aq::AsciiFileFlags{};
  // With each of these flags at -1, a 0 found later must come from the calls under test.
  for (std::int16_t aq::AsciiFileFlags::*flag :
       {&aq::AsciiFileFlags::BCF, &aq::AsciiFileFlags::DRN1, &aq::AsciiFileFlags::GHB1, &aq::AsciiFileFlags::RIV1,
        &aq::AsciiFileFlags::WEL1, &aq::AsciiFileFlags::EVT1, &aq::AsciiFileFlags::RCH1, &aq::AsciiFileFlags::OC})
    flags.*flag = -1;
  const aq::GenerationOutcome written = templates(2);
  ASSERT_TRUE(written.failures.empty());
  std::vector<std::string> marked;
  for (const auto& [tpl, file] : written.marked_templates) marked.push_back(file);
  // Only the two packages given number 12 appear, in the order of generation; the 7 in the other
  // packages is inactive and marks nothing.
  ASSERT_EQ(marked, (std::vector<std::string>{"bcf.dat", "ghb.dat"}));
  // Releasing is a step of its own after the generation: it takes the outcome's list of marked
  // templates and sets the flags of their package files to 0.
  aq::Release_Templated_Files(written, flags);
  EXPECT_EQ(flags.BCF, 0);
  const struct {
    const char* file;
    std::int16_t aq::AsciiFileFlags::*flag;
  } packages[] = {{"drn.dat", &aq::AsciiFileFlags::DRN1}, {"ghb.dat", &aq::AsciiFileFlags::GHB1},
                  {"riv.dat", &aq::AsciiFileFlags::RIV1}, {"wel.dat", &aq::AsciiFileFlags::WEL1},
                  {"evt.dat", &aq::AsciiFileFlags::EVT1}, {"rch.dat", &aq::AsciiFileFlags::RCH1}};
  for (const auto& p : packages) {
    // The expected flag is derived from the marked list: ghb.dat gives 0, while the drain, river,
    // well, evapotranspiration and recharge files keep -1.
    const bool rewritten = std::find(marked.begin(), marked.end(), p.file) != marked.end();
    EXPECT_EQ(flags.*(p.flag), rewritten ? 0 : -1) << p.file;
  }
  EXPECT_EQ(flags.OC, -1) << "no template";
}

// A segment's reaches must be numbered without gaps. Here columns 1 to 3 hold reaches 1, 2 and 4,
// so reach 3 is reported in CHECK.LIS and in an error message, and the start request is withdrawn.
TEST_F(Templates, StreamReachGapIsReportedAndStopsTheRun) {
  f.model.Record.MenuState(cells::Stream.i, cells::Stream.j) = 2;
  aq::StreamTable t;
  ASSERT_EQ(aq::Write_Stream_Table(t, 1, f.dir.path() / "model.STH"), "");
  // Segment 2: reaches 1, 2 and 4.
  const float reaches[3][2] = {{1, 1}, {2, 2}, {3, 4}};
  for (const auto& [col, r] : reaches) {
    // Code 25 carries the segment number and code 26 the reach number.
    f.set_cell(25, 1, 1, static_cast<int>(col), 1, 2);
    f.set_cell(26, 1, 1, static_cast<int>(col), 1, r);
    f.set_cell(29, 1, 1, static_cast<int>(col), 1, 1);
  }
  run.StartPEST = -1;
  flags.STR1 = -1;
  const aq::GenerationOutcome out = templates(2);
  EXPECT_EQ(out.failures.size(), 1u);
  // The -1 set before the call asked for PEST to start; a failed generation has to take it back,
  // or the run would go on with incomplete templates.
  EXPECT_EQ(run.StartPEST, 0);
  EXPECT_EQ(flags.STR1, 0);
  const std::string check = f.file("CHECK.LIS");
  EXPECT_NE(check.find("STREAM FLOW PACKAGE\r\nReach  3 of segment  2 is missing\r\n"), std::string::npos) << check;
  ASSERT_FALSE(ui.logged(platform::UiRecord::Kind::Message).empty());
  EXPECT_EQ(ui.logged(platform::UiRecord::Kind::Message)[0].title, "Error");
  // The well template follows the stream package in the order of generation, so its absence shows
  // that nothing later was written.
  EXPECT_FALSE(std::filesystem::exists(f.dir.path() / "weltpl.dat")) << "the generation stops";
}

// Covers the lookup of observed heads by time, the matching of borehole names, and the count of
// observations. Table entries are used from 1, and only slots up to ObservationCount take part.
TEST(ObservationHelpers, SeriesLookupNamesAndCounts) {
  aq::BoreholeTable table(20);
  table.Boreholes[1].name = "W1      ";
  table.Boreholes[2].name = " W2     ";
  table.Boreholes[3].name = "w1      ";
  table.Boreholes[4].name = "W4      ";
  const std::pair<float, float> w1[] = {{10, 5}, {20, 7}, {30, 6}};
  int slot = 0;
  for (auto [time, head] : w1) {
    auto& o = table.Observations[static_cast<std::size_t>(++slot)];
    o.name = "W1      ";
    o.Time = time;
    o.Head = head;
  }
  table.Observations[static_cast<std::size_t>(++slot)].name = "W2      ";
  // Slot 10 holds a matching name, but the count below is 4, so the lookup must not reach it.
  table.Observations[10].name = "W4      ";  // beyond the named slots
  table.ObservationCount = static_cast<std::int16_t>(slot);

  aq::ObservationSeries series(table, 1, aq::kObservedHead);
  ASSERT_EQ(series.count(), 3);
  // Between two observations the head is interpolated: at 15, halfway from 10 to 20, 5 and 7 give
  // 6. Before the first time the first head holds, and after the last time the last one.
  for (auto [t, expected] : {std::pair{5.f, 5.f}, {15.f, 6.f}, {20.f, 7.f}, {35.f, 6.f}}) {
    float value = -1, weight = -1;
    series.at(t, value, weight);
    EXPECT_FLOAT_EQ(value, expected) << t;
    EXPECT_FLOAT_EQ(weight, 1) << t;
  }
  EXPECT_TRUE(aq::Is_Observation_Borehole(table, 1));
  EXPECT_TRUE(aq::Is_Observation_Borehole(table, 2)) << "blanks at either end do not count";
  EXPECT_FALSE(aq::Is_Observation_Borehole(table, 3)) << "letter case counts";
  EXPECT_FALSE(aq::Is_Observation_Borehole(table, 4)) << "slot 10 lies beyond the named slots";

  for (int b : {1, 2, 3}) table.Boreholes[static_cast<std::size_t>(b)].Active = -1;
  // Active boreholes with observations times output times: boreholes 1 and 2 count, 3 has no
  // observation under its exact name, so 2 x 12 = 24.
  EXPECT_EQ(aq::Count_Pest_Observations(table, 1, 12), 24);
  table.Boreholes[2].Layer = 2;
  EXPECT_EQ(aq::Count_Pest_Observations(table, 1, 12), 12) << "a layer outside the model";
  EXPECT_EQ(aq::Count_Pest_Observations(table, 2, 40000), 80000) << "counted beyond 16 bits";
}

}  // namespace
