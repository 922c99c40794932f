#pragma once
// Writers of the MODFLOW package files of the basic run: the basic package,
// block-centred flow, output control and the solvers. Each replaces its file
// in the model folder and says whether it could.
#include "aquon32/flow_writer/flow_input.h"
#include "aquon32/flow_writer/writer_helpers.h"

namespace aq {

// "bas.dat": heading, dimensions, IUNIT list or FREE, IBOUND and starting
// heads of every layer, HNOFLO and the active stress periods.
WriteResult Write_BAS_File(const FlowInput& in, int RunMode);

// The IUNIT list of the basic package (entries 1..24; 0 unused).
std::array<std::int16_t, 25> Basic_Iunit_List(const FlowInput& in);

// "bcf.dat" in the BCF1 or BCF2 form of the model.
WriteResult Write_BCF_File(const FlowInput& in, int RunMode);

// Vertical leakance between a layer of thickness a and conductivity c and
// the layer below of thickness b and conductivity d; -1 when it has none.
float Calculated_Vcont(float a, float b, float c, float d);

// "oc.dat": which time steps save heads, drawdowns and budget terms.
WriteResult Write_OC_File(const FlowInput& in);

// The files of every active solver: "sip.dat", "sor.dat", "pcg2.dat",
// "de45.dat". Before "sor.dat" its four keys are stored in the model file.
WriteResult Write_Solver_Files(const FlowInput& in);

}  // namespace aq

namespace aq {

// "main.dat", the main data file of MODPATH 1.x.
WriteResult Write_Modpath_Main_File(const FlowInput& in, int RunMode);

// "main30.dat", the main data file of MODPATH 3.x.
WriteResult Write_Modpath_Main30_File(const FlowInput& in, int RunMode);

}  // namespace aq
