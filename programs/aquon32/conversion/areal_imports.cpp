// The array packages: recharge and evapotranspiration.
#include "aquon32/conversion/modflow_import.h"

namespace aq {

// Options count from 1, so 0 is refused like a value above `last`. Both importers call this before
// they store the option, so a refused one never reaches the model record.
void Check_Option(const PackageFile& file, const std::string& what, int option, int last) {
  if (option < 1 || option > last)
    throw ImportError(file.where() + ": " + what + " is " + std::to_string(option) + "; MODFLOW-96 takes 1 to " +
                      std::to_string(last) + ".");
}

void Import_RCH(ModflowImport& im) {
  PackageFile f = im.open(ImportPackage::RCH);
  const ItemLine first = im.items(f, "its first line");
  const int NRCHOP = first.int16(1);
  first.int32(2);  // IRCHCB
  Check_Option(f, "The recharge option NRCHOP", NRCHOP, 3);
  im.model.Record.RECHARGE = static_cast<std::int16_t>(NRCHOP);
  for (int p = 1; p <= im.NPER(); ++p) {
    const std::string period = " of stress period " + std::to_string(p);
    const ItemLine flags = im.items(f, "INRECH and INIRCH" + period);
    // MODFLOW reads INIRCH only for option 2.
    const std::int32_t INRECH = flags.int32(1), INIRCH = NRCHOP == 2 ? flags.int32(2) : 0;
    // A negative flag means that the file holds no array here, and 0 means that it does. Reading
    // one regardless would consume the next record and shift everything after it.
    if (INRECH >= 0) im.write(23, p, 1, im.array(f, ImportPackage::RCH, "the recharge flux" + period));
    // INIRCH is 0 for the other options and would pass the >= 0 test alone, so the option has to
    // be tested as well.
    if (NRCHOP == 2 && INIRCH >= 0)
      im.write(24, p, 1, im.array(f, ImportPackage::RCH, "the recharge layer indicator" + period, NumberKind::Integer));
  }
}

void Import_EVT(ModflowImport& im) {
  PackageFile f = im.open(ImportPackage::EVT);
  const ItemLine first = im.items(f, "its first line");
  const int NEVTOP = first.int16(1);
  first.int32(2);  // IEVTCB
  Check_Option(f, "The ET option NEVTOP", NEVTOP, 2);
  im.model.Record.EVAPOTRANSPIRATION = static_cast<std::int16_t>(NEVTOP);
  for (int p = 1; p <= im.NPER(); ++p) {
    const std::string period = " of stress period " + std::to_string(p);
    const ItemLine flags = im.items(f, "INSURF, INEVTR, INEXDP and INIEVT" + period);
    const std::int32_t INSURF = flags.int32(1), INEVTR = flags.int32(2), INEXDP = flags.int32(3),
                       INIEVT = NEVTOP == 2 ? flags.int32(4) : 0;
    // The arrays are taken in the order in which the file holds them: surface, rate, depth, layer
    // indicator. The data codes 18, 17, 19 and 20 run differently, so sorting these lines by code
    // would store the surface as the rate.
    if (INSURF >= 0) im.write(18, p, 1, im.array(f, ImportPackage::EVT, "the ET surface" + period));
    if (INEVTR >= 0) im.write(17, p, 1, im.array(f, ImportPackage::EVT, "the maximum ET rate" + period));
    if (INEXDP >= 0) im.write(19, p, 1, im.array(f, ImportPackage::EVT, "the extinction depth" + period));
    if (NEVTOP == 2 && INIEVT >= 0)
      im.write(20, p, 1, im.array(f, ImportPackage::EVT, "the ET layer indicator" + period, NumberKind::Integer));
  }
}

}  // namespace aq
