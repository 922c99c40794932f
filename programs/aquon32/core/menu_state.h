#pragma once
// The model menus' check marks and enabled states as they follow MenuState,
// the marking of a data set as defined after an edit, and the input-file
// flags that depend on it. The menus themselves belong to the main window:
// Update_Menu_State works out what they show (a MenuView) and hands it to the
// main window through the installed applier, so the logic runs without one.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "aquon32/core/menu_cells.h"
#include "aquon32/core/model_settings.h"

namespace aq {

struct FileContext;
struct SpeciesTable;

// The menu entries whose check mark or enabled state follows the model's
// state, with their place in the main window's menus. "MT3D", "MOC3D" and
// "MT3DMS" entries lie in the Models submenus of those names.
#define AQ_MENU_ENTRIES(X)                                                                         \
  X(Time, "Parameters > Time...")                                                                  \
  X(MeshSize, "Grid > Mesh Size...")                                                               \
  X(TopOfLayers, "Grid > Top of Layers")                                                           \
  X(BottomOfLayers, "Grid > Bottom of Layers")                                                     \
  X(LayerType, "Grid > Layer Type...")                                                             \
  X(Ibound, "Grid > IBOUND (Modflow)")                                                             \
  X(Icbund, "Grid > ICBUND (MT3D/MT3DMS)")                                                         \
  X(Wetting, "MODFLOW > Wetting Capability...")                                                    \
  X(EffectivePorosity, "Parameters > Effective Porosity")                                          \
  X(SpecificStorage, "Parameters > Specific Storage")                                              \
  X(HorizontalConductivity, "Parameters > Horizontal Hydraulic Conductivity")                      \
  X(VerticalConductivity, "Parameters > Vertical Hydraulic Conductivity")                          \
  X(VerticalLeakance, "Parameters > Vertical Leakance")                                            \
  X(InitialHeads, "Parameters > Initial Hydraulic Heads")                                          \
  X(Transmissivity, "Parameters > Transmissivity")                                                 \
  X(StorageCoefficient, "Parameters > Storage Coefficient")                                        \
  X(SpecificYield, "Parameters > Specific Yield")                                                  \
  X(Well, "MODFLOW > Well")                                                                        \
  X(Drain, "MODFLOW > Drain")                                                                      \
  X(River, "MODFLOW > River")                                                                      \
  X(Evapotranspiration, "MODFLOW > Evapotranspiration")                                            \
  X(GeneralHead, "MODFLOW > General Head Boundary")                                                \
  X(Recharge, "MODFLOW > Recharge")                                                                \
  X(Stream, "MODFLOW > Streamflow-Routing")                                                        \
  X(InterbedStorage, "MODFLOW > Interbed Storage")                                                 \
  X(TimeVariantHead, "MODFLOW > Time-Variant Specified-Head")                                      \
  X(Sip, "MODFLOW > Solvers > SIP...")                                                             \
  X(Ssor, "MODFLOW > Solvers > SSOR...")                                                           \
  X(Pcg2, "MODFLOW > Solvers > PCG2...")                                                           \
  X(De45, "MODFLOW > Solvers > DE45...")                                                           \
  X(Barriers, "MODFLOW > Horizontal-Flow Barriers")                                                \
  X(Reservoir, "MODFLOW > Reservoir")                                                              \
  X(Density, "MODFLOW > Density")                                                                  \
  X(FlowOutputControl, "MODFLOW > Output Control...")                                              \
  X(Moc3dSubgrid, "MOC3D > Subgrid...")                                                            \
  X(Moc3dDispersion, "MOC3D > Dispersion && Chemical Reaction...")                                 \
  X(Moc3dObservationWells, "MOC3D > Observation Wells")                                            \
  X(Moc3dOutputControl, "MOC3D > Output Control...")                                               \
  X(Moc3dAdvection, "MOC3D > Advection...")                                                        \
  X(Moc3dStrongWeakFlag, "MOC3D > Strong/Weak Flag")                                               \
  X(Moc3dFixedHeadConc, "MOC3D > Sink/Source Concentration > Fixed-Head Cells...")                 \
  X(Moc3dSolver, "MOC3D > Solver > Conjugate-Gradient")                                            \
  X(Moc3dInitialConc, "MOC3D > Initial Concentration")                                             \
  X(Moc3dWellConc, "MOC3D > Sink/Source Concentration > Well")                                     \
  X(Moc3dRiverConc, "MOC3D > Sink/Source Concentration > River")                                   \
  X(Moc3dGeneralHeadConc, "MOC3D > Sink/Source Concentration > General Head Boundary")             \
  X(Moc3dRechargeConc, "MOC3D > Sink/Source Concentration > Recharge")                             \
  X(Mt3dInitialConc, "MT3D > Initial Concentration")                                               \
  X(Mt3dWellConc, "MT3D > Sink/Source Concentration > Well")                                       \
  X(Mt3dRiverConc, "MT3D > Sink/Source Concentration > River")                                     \
  X(Mt3dEvapotranspirationConc, "MT3D > Sink/Source Concentration > Evapotranspiration")           \
  X(Mt3dGeneralHeadConc, "MT3D > Sink/Source Concentration > General Head Boundary")               \
  X(Mt3dRechargeConc, "MT3D > Sink/Source Concentration > Recharge")                               \
  X(Mt3dStreamConc, "MT3D > Sink/Source Concentration > Stream")                                   \
  X(Mt3dFixedHeadConc, "MT3D > Sink/Source Concentration > Fixed Head Cells")                      \
  X(Mt3dTimeVariantConc, "MT3D > Sink/Source Concentration > Time-Variant Specified-Concentration") \
  X(Mt3dAdvection, "MT3D > Advection...")                                                          \
  X(Mt3dDispersion, "MT3D > Dispersion...")                                                        \
  X(Mt3dReactionLayerByLayer, "MT3D > Chemical Reaction > Layer by Layer")                         \
  X(Mt3dReactionCellByCell, "MT3D > Chemical Reaction > Cell by cell (Only MT3D96)")               \
  X(Mt3dOutputControl, "MT3D > Output Control...")                                                 \
  X(Mt3dmsInitialConc, "MT3DMS > Initial Concentration...")                                        \
  X(Mt3dmsAdvection, "MT3DMS > Advection...")                                                      \
  X(Mt3dmsDispersion, "MT3DMS > Dispersion...")                                                    \
  X(Mt3dmsWellConc, "MT3DMS > Sink/Source Concentration > Well")                                   \
  X(Mt3dmsMassLoading, "MT3DMS > Mass-Loading Rate")                                               \
  X(Mt3dmsRiverConc, "MT3DMS > Sink/Source Concentration > River")                                 \
  X(Mt3dmsStreamConc, "MT3DMS > Sink/Source Concentration > Stream")                               \
  X(Mt3dmsEvapotranspirationConc, "MT3DMS > Sink/Source Concentration > Evapotranspiration")       \
  X(Mt3dmsGeneralHeadConc, "MT3DMS > Sink/Source Concentration > General Head Boundary")           \
  X(Mt3dmsRechargeConc, "MT3DMS > Sink/Source Concentration > Recharge")                           \
  X(Mt3dmsFixedHeadConc, "MT3DMS > Sink/Source Concentration > Fixed Head Cells")                  \
  X(Mt3dmsTimeVariantConc, "MT3DMS > Sink/Source Concentration > Time-Variant Specified-Concentration") \
  X(Mt3dmsReaction, "MT3DMS > Chemical Reaction...")                                               \
  X(Mt3dmsSolver, "MT3DMS > Solver > GCG...")                                                      \
  X(Mt3dmsOutputControl, "MT3DMS > Output Control...")

enum class MenuEntry {
#define AQ_MENU_ENTRY_ID(id, path) id,
  AQ_MENU_ENTRIES(AQ_MENU_ENTRY_ID)
#undef AQ_MENU_ENTRY_ID
};

inline constexpr int kMenuEntryCount = 0
#define AQ_MENU_ENTRY_COUNT(id, path) +1
    AQ_MENU_ENTRIES(AQ_MENU_ENTRY_COUNT)
#undef AQ_MENU_ENTRY_COUNT
    ;

// The entry's place in the menus, as "Grid > Mesh Size...".
const char* Menu_Entry_Path(MenuEntry entry);

// What the menus show. An entry's enabled state may be left as it is.
struct MenuView {
  enum class Enable : std::int8_t { Keep, On, Off };
  std::array<bool, kMenuEntryCount> checked{};
  std::array<Enable, kMenuEntryCount> enabled{};  // all Keep

  bool is_checked(MenuEntry e) const { return checked[static_cast<int>(e)]; }
  Enable enable_of(MenuEntry e) const { return enabled[static_cast<int>(e)]; }
  friend bool operator==(const MenuView&, const MenuView&) = default;
};

// The menus as MenuState and the options give them: check marks from the
// cells, the vertical entries off for one layer, the storage entries off in a
// steady state and on in a transient one, and the transport source entries on
// exactly while their flow package is active.
MenuView Menu_View(const MenuState& state, int NLAY, int SIMULATION_MODE);

// The main window applies each refreshed view; it installs its applier when it
// loads and removes it (an empty function) when it unloads.
using MenuApplier = std::function<void(const MenuView&)>;
void Set_Menu_Applier(MenuApplier applier);

// What the menus show since the last Update_Menu_State (one per program).
extern MenuView Menus;

// Refreshes the menus from the open model's MenuState and options, then
// rewrites its model file. False (after a message) when the file could not
// be written; with no model open nothing is written.
bool Update_Menu_State();

// --------------------------------------------------------- data-set status

// The edit whose data set is marked: the editor's mode, the edited code, the
// second entry of the edit list and the species of per-species data.
struct DataSetEdit {
  int EditorMode = -1;
  int CurrentDataType = 0;
  int EditList2 = 0;
  int CurrentSpecies = 1;
};

// The per-species data flags of a species record (transport_side_files.h).
enum class SpeciesData {
  None, InitialConcentration, ChemicalReaction, EvapotranspirationConc, RechargeConc,
  FixedHeadConc, GeneralHeadConc, WellConc, RiverConc, StreamConc, SpecifiedConc, MassLoading
};

// Sets the data set's cells, clears the input-file flags that depend on it
// and says which species data flag the edit defines (None for data that are
// not per species). A code that names no data set changes nothing.
SpeciesData Mark_Data_Cells(const DataSetEdit& edit, MenuState& state, AsciiFileFlags& flags);

// After a data set was edited and saved: marks it in the open model from the
// program's edit session, sets the species flags of per-species data and
// writes the species file, and with refresh calls Update_Menu_State.
void Mark_Data_Defined(bool refresh);

// The engine groups of the input-file flags.
struct EngineGroups {
  bool modflow = false, mt3d = false, moc3d = false, mt3dms = false;
};

// Clears every input-file flag of each chosen group.
void Clear_Input_File_Flags(EngineGroups groups, AsciiFileFlags& flags);

// The data type files that the model marks as entered (their data set's
// cell on; per-species data as the species table marks them), that a run's
// writers read (read: their codes, as the writers give them for the model)
// and that are missing, in code order. The writers would read them as
// zeros.
std::vector<std::filesystem::path> Missing_Data_Files(const FileContext& ctx, const MenuState& state,
                                                      const SpeciesTable& species, std::span<const int> read);

// Clears the chosen groups' flags of the open model, then rewrites its model
// file. False (after a message) when the file could not be written.
bool Invalidate_Input_Files(EngineGroups groups);

}  // namespace aq
