// The solver packages: their two lines become the solver settings, and the
// solver is switched on.
#include "aquon32/conversion/modflow_import.h"
#include "aquon32/core/menu_cells.h"

namespace aq {

namespace {

// Reads the two lines of a solver file into the settings, then switches the
// solver on; a failure leaves the settings of line 1 and the solver off.
// The lines are words when freeFormat says so, else fixed columns.
template <class Read>
void import_solver(ModflowImport& im, ImportPackage package, MenuCell cell, Read read, bool freeFormat) {
  PackageFile f = im.open(package);
  const ItemLine line1(f.line("its first line"), freeFormat);
  const ItemLine line2(f.line("its second line"), freeFormat);
  read(line1, line2);
  im.set_menu(cell.i, cell.j, 2);
}

}  // namespace

void Import_SIP(ModflowImport& im) {
  SipSettings& s = im.model.SIP1;
  import_solver(im, ImportPackage::SIP, cells::Sip, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    s.NPARM = a.int16(2);
    s.ACCL = b.real(1);
    s.HCLOSE = b.real(2);
    s.IPCALC = b.int16(3);
    s.WSEED = b.real(4);
    s.IPRSIP = b.int16(5);
  }, im.FreeFormat);
}

void Import_SOR(ModflowImport& im) {
  SsorSettings& s = im.model.SSOR1;
  import_solver(im, ImportPackage::SOR, cells::Ssor, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    s.ACCL = b.real(1);
    s.HCLOSE = b.real(2);
    s.IPRSOR = b.int16(3);
  }, im.FreeFormat);
}

void Import_PCG(ModflowImport& im) {
  Pcg2Settings& s = im.model.PCG2;
  import_solver(im, ImportPackage::PCG, cells::Pcg2, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    s.ITER1 = a.int16(2);
    s.NPCOND = a.int16(3);
    s.HCLOSE = b.real(1);
    s.RCLOSE = b.real(2);
    s.RELAX = b.real(3);
    s.NBPOL = b.int16(4);
    s.IPRPCG = b.int16(5);
    s.MUTPCG = b.int16(6);
    s.DAMPING = b.real(7);
  }, im.FreeFormat);
}

// MODFLOW reads the direct solver's lines as words whatever the options say.
void Import_DE4(ModflowImport& im) {
  De45Settings& s = im.model.DE45;
  import_solver(im, ImportPackage::DE4, cells::De45, [&](const ItemLine& a, const ItemLine& b) {
    s.MXITER = a.int16(1);
    s.MXUP = a.real(2);
    s.MXLOW = a.real(3);
    s.MXBW = a.real(4);
    s.IFREQ = b.int16(1);
    s.MUTD4 = b.int16(2);
    s.ACCL = b.real(3);
    s.HCLOSE = b.real(4);
    s.IPRD4 = b.int16(5);
  }, true);
}

}  // namespace aq
