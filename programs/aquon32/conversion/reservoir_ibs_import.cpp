// The reservoir and interbed-storage packages.
#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/data_type_codes.h"
#include "platform/events.h"

namespace aq {

// Reads the reservoir file front to back: the option line, the cell arrays, then the stage lines,
// which become a stage-time table in the model's .RES file. Arrays go out as they are read, so a
// later ImportError leaves them written.
void Import_RES(ModflowImport& im) {
  PackageFile f = im.open(ImportPackage::RES);
  const ItemLine first = im.items(f, "its first line");
  const int NRES = first.int16(1);
  const int NRESOP = first.int16(3);
  const int NPTS = first.int16(5);
  first.int32(2);  // IRESCB and IRESPT: not kept, but MODFLOW reads them
  first.int32(4);
  Check_Option(f, "The reservoir option NRESOP", NRESOP, 3);
  if (NRES > kReservoirs)
    throw ImportError("The file has " + std::to_string(NRES) + " reservoirs; a model holds at most 20.");
  // The table needs one point per period plus a closing one at index nper + 1: 199 periods fill
  // points 1 to 200. Without reservoirs no point is stored, so the limit does not apply.
  if (NRES > 0 && im.NPER() >= kReservoirPairs)
    throw ImportError("The stage-time table of a reservoir holds 200 points: at most 199 stress periods.");
  // Kept from zero: NRESOP 1 to 3 becomes 0 to 2, so the test for 1 below means NRESOP 2, the only
  // option whose file has a layer array.
  im.model.RES1.OPTION = static_cast<std::int16_t>(NRESOP - 1);
  im.model.RES1.NPTS = static_cast<std::int16_t>(NPTS);

  im.write(85, 1, 1, im.array(f, ImportPackage::RES, "the reservoir locations", NumberKind::Integer));
  if (im.model.RES1.OPTION == 1) im.write(89, 1, 1, im.array(f, ImportPackage::RES, "the reservoir layers", NumberKind::Integer));
  im.write(86, 1, 1, im.array(f, ImportPackage::RES, "the reservoir bed bottom"));
  im.write(87, 1, 1, im.array(f, ImportPackage::RES, "the reservoir bed conductivity"));
  im.write(88, 1, 1, im.array(f, ImportPackage::RES, "the reservoir bed thickness"));

  // Each period's point carries its start stage; the last period adds its
  // end time and end stage.
  ReservoirTables tables;
  double T = 0;
  const int nper = im.NPER();
  for (int k = 1; k <= nper; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (im.times.PERIOD_ACTIVE[kk] == 0) continue;
    // Periods of 10 and 20 give points at times 0 and 10 and the closing point at 30.
    const double start = T;
    T += im.times.PERLEN[kk];
    for (int r = 1; r <= NRES; ++r) {
      const auto rr = static_cast<std::size_t>(r);
      const ItemLine stages = im.items(f, "the stages of stress period " + std::to_string(k));
      tables.Time[kk][rr] = static_cast<float>(start);
      tables.Stage[kk][rr] = stages.real(1);
      // Only the last period's end stage is stored; after an earlier period the table runs on to
      // the next start stage.
      const float end_stage = stages.real(2);
      if (k == nper) {
        tables.Time[kk + 1][rr] = static_cast<float>(T);
        tables.Stage[kk + 1][rr] = end_stage;
      }
    }
  }
  platform::WaitCursor wait;
  if (std::string problem = Write_Reservoir_File(With_Suffix(im.model_base, ".RES"), tables); !problem.empty())
    throw ImportError(problem);
}

// Turns the layer flags into InterbedLayer, which then decides the layers whose four arrays are
// read.
void Import_IBS(ModflowImport& im) {
  PackageFile f = im.open(ImportPackage::IBS);
  const int nlay = im.NLAY();
  {
    const ItemLine first = im.items(f, "its first line");
    first.int32(1);  // IIBSCB and IIBSOC
    first.int32(2);
  }
  const std::vector<int> flags = Read_Layer_Flags(f, nlay, im.FreeFormat, "the interbed flags");
  // MODFLOW reads interbed arrays for a positive flag only.
  for (int k = 1; k <= nlay; ++k)
    im.layers.InterbedLayer[static_cast<std::size_t>(k)] = flags[static_cast<std::size_t>(k)] > 0 ? -1 : 0;
  im.write_layer_options();
  for (int k = 1; k <= nlay; ++k) {
    // A skipped layer has no arrays in the file. Flags 1, 0, 1 mean eight arrays, four for layer 1
    // and then four for layer 3; reading for layer 2 would take those of layer 3.
    if (im.layers.InterbedLayer[static_cast<std::size_t>(k)] == 0) continue;
    const std::string layer = " of layer " + std::to_string(k);
    im.write(72, 1, k, im.array(f, ImportPackage::IBS, "the preconsolidation head" + layer));
    im.write(73, 1, k, im.array(f, ImportPackage::IBS, "the elastic storage factor" + layer));
    im.write(74, 1, k, im.array(f, ImportPackage::IBS, "the inelastic storage factor" + layer));
    im.write(75, 1, k, im.array(f, ImportPackage::IBS, "the starting compaction" + layer));
  }
}

}  // namespace aq
