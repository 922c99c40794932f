// The data type codes a transport run's files are written from, as the
// check before the run asks for them, against what the writers really
// read: a data file outside the list changes no input file, one inside it
// changes some. Species that are not active are carried by no file.
#include <gtest/gtest.h>

#include <algorithm>

#include "aquon32/core/data_type_codes.h"
#include "aquon32/core/menu_cells.h"
#include "aquon32/mt3d/writer/mt3d_writers.h"
#include "aquon32/mt3d/writer/mt3dms_writers.h"
#include "programs/aquon32/flow_writer/flow_model.h"

namespace {

namespace fs = std::filesystem;
using aq::test::FlowModel;

// The codes of every data set a transport model can hold: the flow and
// MT3D codes and those of species 1 and 2.
std::vector<int> Data_Set_Codes() {
  std::vector<int> codes;
  for (int code = 3; code <= 62; ++code)
    if (!aq::DataTypeExt(code).empty()) codes.push_back(code);
  for (int base : {200, 230, 260, 630, 660, 800, 830, 860, 1030, 1060})
    for (int s : {1, 2}) codes.push_back(base + s);
  return codes;
}

TEST(TransportRunDataCodes, TheListIsWhatTheWritersReadForEveryEngine) {
  const aq::TransportEngine* engines[] = {&aq::Mt3d_Engine(), &aq::Mt3dms_Engine()};
  for (const aq::TransportEngine* engine : engines) {
    SCOPED_TRACE(engine->name);
    FlowModel f{3, 2, 1};
    f.periods(2);
    aq::MenuState& m = f.model.Record.MenuState;
    // Every source package and every transport item, advection and
    // dispersion; no reaction.
    for (aq::MenuCell c :
         {aq::cells::Ibound, aq::cells::Well, aq::cells::Drain, aq::cells::River, aq::cells::Evapotranspiration,
          aq::cells::GeneralHead, aq::cells::Recharge, aq::cells::Stream, aq::cells::Porosity, aq::MenuCell{12, 3},
          aq::MenuCell{12, 4}, aq::MenuCell{13, 3}, aq::MenuCell{13, 5}, aq::MenuCell{13, 6}, aq::MenuCell{13, 7},
          aq::MenuCell{13, 8}, aq::MenuCell{13, 9}, aq::MenuCell{13, 10}, aq::MenuCell{13, 11},
          aq::MenuCell{13, 12}, aq::MenuCell{13, 13}, aq::MenuCell{15, 1}, aq::MenuCell{15, 2}, aq::MenuCell{15, 3},
          aq::MenuCell{15, 4}, aq::MenuCell{15, 5}, aq::MenuCell{15, 6}, aq::MenuCell{15, 7}, aq::MenuCell{15, 8},
          aq::MenuCell{15, 9}, aq::MenuCell{15, 10}, aq::MenuCell{15, 11}})
      m(c.i, c.j) = 2;
    for (int code : Data_Set_Codes()) {
      // Every cell a fixed head, every other value its own above 0.
      const float v = code == 5 ? -1.0f : 1.0f + float(code % 97) / 128.0f;
      f.fill(code, 1, v);
    }
    aq::SpeciesTable species;
    aq::Reset_Species(species);
    for (int s : {1, 2}) {
      aq::SpeciesRecord& r = species.Species[std::size_t(s)];
      r.Mobile = -1;
      for (std::int16_t* flag : {&r.InitialConcentration, &r.EvapotranspirationConc, &r.RechargeConc,
                                 &r.FixedHeadConc, &r.GeneralHeadConc, &r.WellConc, &r.RiverConc, &r.StreamConc,
                                 &r.SpecifiedConc, &r.MassLoading})
        *flag = -1;
    }
    species.Species[1].Active = -1;
    species.Species[2].Active = 0;  // had data once
    aq::DispersionTable dispersion;
    aq::Reset_Dispersion(dispersion, 1);
    const aq::FlowInput flow = f.input();
    const aq::TransportInput in{flow, species, dispersion, 0};

    const std::vector<int> listed = aq::Transport_Run_Data_Codes(*engine, in);
    auto generate = [&] {
      aq::TransportRunTable table;
      aq::AsciiFileFlags flags;
      aq::Load_Transport_Run_Table(table, flags, engine->rows(m), f.dir.path());
      for (auto& row : table.InputFileTable) row.Generate = -1;
      ASSERT_TRUE(aq::Generate_Transport_Files(*engine, in, table, flags, "").ok);
    };
    generate();
    const auto written = f.input_files();
    for (int code : Data_Set_Codes()) {
      SCOPED_TRACE(code);
      const fs::path file = aq::Data_Type_File_Path(f.dir.path() / "model", code);
      const bool read = std::find(listed.begin(), listed.end(), code) != listed.end();
      fs::rename(file, f.dir.path() / "kept");
      generate();
      aq::test::Expect_Changed_As_Listed(read, f.input_files(), written);
      fs::rename(f.dir.path() / "kept", file);
    }
  }
}

}  // namespace
