#pragma once
// The settings of the open model that the model file <model>.aq5 mirrors.
// Every field here is one key of the model file (model_file_keys.h gives the
// key, its form and its default); the in-memory copy is the master, the file
// its stored copy. Fields keep the upper-case names of the file's keys so that
// `GRIDPOSITION.LEFT` in the program reads as key LEFT of [GRIDPOSITION].
#include <array>
#include <cstdint>
#include <string>

namespace aq {

// State of every data set and package of the model menus: 2 defined or
// active, 1 switched off, 0 never defined; anything but 2 counts as off.
// Indexed (i, j) with i and j from 1 to 15.
struct MenuState {
  static constexpr int kSize = 15;
  std::array<std::int16_t, kSize * kSize> cells{};

  std::int16_t& operator()(int i, int j) { return cells[(i - 1) * kSize + (j - 1)]; }
  std::int16_t operator()(int i, int j) const { return cells[(i - 1) * kSize + (j - 1)]; }
  friend bool operator==(const MenuState&, const MenuState&) = default;
};

// The record of the open model; copied whole before another model is opened
// and put back when that fails.
struct ModelRecord {
  static constexpr std::size_t kDescriptionLength = 132;

  aq::MenuState MenuState;
  std::int16_t RECHARGE = 0;
  std::int16_t EVAPOTRANSPIRATION = 0;
  std::int16_t BCF_VERSION = 0;
  std::int16_t NCOL = 0;
  std::int16_t NROW = 0;
  std::int16_t NLAY = 0;
  std::int16_t NPER = 0;  // from the time table, not a key of the model file
  // Fixed field of 132 characters, blank-padded.
  std::string DESCRIPTION = std::string(kDescriptionLength, ' ');
  float SHEET_X1 = 0, SHEET_Y1 = 0, SHEET_X2 = 0, SHEET_Y2 = 0;

  friend bool operator==(const ModelRecord&, const ModelRecord&) = default;
};

// A description as the 132-character field holds it: cut after 132
// characters, padded with blanks when shorter.
std::string Fixed_Description(const std::string& text);

struct OptionsSettings {
  std::int16_t NO_MODPATH_ANYWAY = 0;
  std::int16_t SIMULATION_MODE = 0;
  float HNOFLO = 0, HDRY = 0, CINACT = 0;
  std::int16_t ALLOW_LOAD_GRID = 0;
  float THKMIN = 0;          // written only by the transport output-control dialog
  std::int16_t NPRMAS = 0;   // written only by the transport output-control dialog
  friend bool operator==(const OptionsSettings&, const OptionsSettings&) = default;
};

struct GridPositionSettings {
  float LEFT = 0, TOP = 0, RAD = 0, ANGLE = 0;
  std::int16_t MOVED = 0;
  friend bool operator==(const GridPositionSettings&, const GridPositionSettings&) = default;
};

// Colour numbers red + 256 * green + 65536 * blue.
struct ColorSettings {
  std::int32_t MESH = 0, INACTIVE_CELL = 0, FIXEDHEAD_CELL = 0, FIXEDCONC_CELL = 0,
               GHB_CELL = 0, DISCHARGE_WELL = 0, RECHARGE_WELL = 0, DRAIN = 0, RIVER = 0,
               Horizontal_Flow_Barriers = 0, Bores = 0, Contours = 0, Reservoir = 0,
               DIGI_POINTS = 0, CHD = 0, TVSC = 0, MinContour = 0, MaxContour = 0,
               MinFill = 0, MaxFill = 0, MinTrace = 0, MaxTrace = 0;
  friend bool operator==(const ColorSettings&, const ColorSettings&) = default;
};

struct GridAppearanceSettings {
  std::int16_t MESH = 0, INACTIVE_CELL = 0, FIXEDHEAD_CELL = 0, FIXEDCONC_CELL = 0,
               GHB_CELL = 0, DISCHARGE_WELL = 0, RECHARGE_WELL = 0, DRAIN = 0, RIVER = 0,
               Horizontal_Flow_Barriers = 0, ZONES = 0, BORES = 0, CONTOURS = 0,
               Contour_lines = 0,
               DisplayFullExtent = 0,  // the worksheet's DisplayMode: 0 local, -1 real world
               Fill_CONTOURS = 0, IGNORE_INACTIVE = 0, RESERVOIR = 0, DIGI_POINTS = 0,
               Time_variant_specified_head = 0, Time_variant_specified_conc = 0;
  friend bool operator==(const GridAppearanceSettings&, const GridAppearanceSettings&) = default;
};

struct ContourLabelSettings {
  std::int16_t LabelStyle = 0, DataSource = 0, Decimal = 0;
  std::string LabelPrefix, LabelSuffix;
  std::int16_t LabelUphill = 0;
  friend bool operator==(const ContourLabelSettings&, const ContourLabelSettings&) = default;
};

// One vector base-map slot; slots 1 to 5 hold DXF files, 6 to 8 line maps.
struct MapSlot {
  std::string FILE;
  float SHIFT_X = 0, SHIFT_Y = 0, FACTOR = 0;
  std::int16_t DISPLAY = 0;  // -1 drawn
  std::int32_t COLOR = 0;
  friend bool operator==(const MapSlot&, const MapSlot&) = default;
};

struct GeoReferencePoint {
  std::int32_t PixelX = 0, PixelY = 0;
  float RealX = 0, RealY = 0;
  friend bool operator==(const GeoReferencePoint&, const GeoReferencePoint&) = default;
};

struct GeoReferenceSettings {
  std::int16_t basemap_visible = 0;
  std::string Basemap;
  GeoReferencePoint P1, P2;
  friend bool operator==(const GeoReferenceSettings&, const GeoReferenceSettings&) = default;
};

struct WetDrySettings {
  float WETTING_FACTOR = 0;
  std::int16_t INTERVAL = 0, EQUATION = 0;
  friend bool operator==(const WetDrySettings&, const WetDrySettings&) = default;
};

struct DensitySettings {
  float REFERENCE_DENSITY = 0;
  friend bool operator==(const DensitySettings&, const DensitySettings&) = default;
};

// The advection settings of MT3D ([MT3DADV1], which has SRMULT) and MT3DMS
// ([MT3DMSADV1], which has NADVFD) share one layout.
struct AdvectionSettings {
  std::int16_t MIXELM = 0;
  std::int16_t NADVFD = 0;  // MT3DMS only, written only by its dialog
  float PERCEL = 0, MXPART = 0;
  std::int16_t ITRACK = 0;
  float WD = 0, DCEPS = 0;
  std::int16_t NPLANE = 0, NPL = 0, NPH = 0, NPMIN = 0, NPMAX = 0;
  float SRMULT = 0;  // MT3D only
  std::int16_t INTERP = 0, NLSINK = 0, NPSINK = 0;
  float DCHMOC = 0;
  friend bool operator==(const AdvectionSettings&, const AdvectionSettings&) = default;
};

struct ReactionSettings {
  std::int16_t ISOTHERM = 0, REACTION = 0;
  friend bool operator==(const ReactionSettings&, const ReactionSettings&) = default;
};

struct GcgSettings {
  std::int32_t MXITER = 0;
  std::int16_t ITER1 = 0, ISOLVE = 0;
  float ACCL = 0, CCLOSE = 0, IGCGPR = 0;
  std::int16_t NCRS = 0;
  friend bool operator==(const GcgSettings&, const GcgSettings&) = default;
};

struct SipSettings {
  std::int16_t MXITER = 0, NPARM = 0;
  float ACCL = 0, HCLOSE = 0;
  std::int16_t IPCALC = 0;
  float WSEED = 0;
  std::int16_t IPRSIP = 0;
  friend bool operator==(const SipSettings&, const SipSettings&) = default;
};

struct SsorSettings {
  std::int16_t MXITER = 0;
  float ACCL = 0, HCLOSE = 0;
  std::int16_t IPRSOR = 0;
  friend bool operator==(const SsorSettings&, const SsorSettings&) = default;
};

struct Pcg2Settings {
  std::int16_t MXITER = 0, ITER1 = 0, NPCOND = 0;
  float HCLOSE = 0, RCLOSE = 0, RELAX = 0;
  std::int16_t NBPOL = 0, IPRPCG = 0, MUTPCG = 0, IPCGCD = 0;
  float DAMPING = 0;
  friend bool operator==(const Pcg2Settings&, const Pcg2Settings&) = default;
};

struct De45Settings {
  std::int16_t MXITER = 0, IPRD4 = 0, MUTD4 = 0, IFREQ = 0;
  float MXUP = 0, MXLOW = 0, MXBW = 0, HCLOSE = 0, ACCL = 0;
  friend bool operator==(const De45Settings&, const De45Settings&) = default;
};

struct ReservoirSettings {
  std::int16_t OPTION = 0, Make_Table = 0, NPTS = 0;
  friend bool operator==(const ReservoirSettings&, const ReservoirSettings&) = default;
};

// Output switches of the flow model (first ten) and of MT3D/MT3DMS (last six).
struct OutputControlSettings {
  std::int16_t ICBCFL = 0, IHDSV = 0, IDDSV = 0, ISUBSV = 0, ICOMSV = 0, IHCSV = 0,
               IECHO = 0, IMT3D = 0, IPERIOD = 0, ISTEP = 0;
  std::int16_t IFMTCN = 0, IFMTNP = 0, IFMTRF = 0, IFMTDP = 0, SAVUCN = 0, SAVCBM = 0;
  friend bool operator==(const OutputControlSettings&, const OutputControlSettings&) = default;
};

struct Moc3dParticleSettings {
  std::int16_t nptpnd = 0, intrpl = 0;
  std::int32_t npmax = 0;
  float celdis = 0, fzero = 0;
  friend bool operator==(const Moc3dParticleSettings&, const Moc3dParticleSettings&) = default;
};

struct Moc3dSolverSettings {
  std::int16_t IDIREC = 0;
  float FDTMTH = 0;
  std::int16_t NCXIT = 0;
  float EPSSLV = 0;
  std::int16_t MAXIT = 0;
  friend bool operator==(const Moc3dSolverSettings&, const Moc3dSolverSettings&) = default;
};

struct Moc3dOutputControlSettings {
  std::int16_t CSASCII = 0, CSBINARY = 0, COPTION = 0, CLISTINDEX = 0;
  std::int32_t CN = 0;
  std::int16_t VSASCII = 0, VSBINARY = 0, VOPTION = 0, VLISTINDEX = 0;
  std::int32_t VN = 0;
  std::int16_t PSASCII = 0, PSBINARY = 0, POPTION = 0, PLISTINDEX = 0;
  std::int32_t PN = 0;
  std::int16_t DPASCII = 0, DOPTION = 0, DLISTINDEX = 0;
  std::int32_t DN = 0;
  friend bool operator==(const Moc3dOutputControlSettings&, const Moc3dOutputControlSettings&) = default;
};

struct AnimationSettings {
  float display_time = 0;  // seconds per frame
  friend bool operator==(const AnimationSettings&, const AnimationSettings&) = default;
};

struct WaterBudgetSettings {
  std::int16_t PERIOD = 0, STEP = 0;
  friend bool operator==(const WaterBudgetSettings&, const WaterBudgetSettings&) = default;
};

struct CurveSettings {
  std::int16_t Plot_Calculated = 0, Plot_Observed = 0, Plot_H_Gird = 0, Plot_V_Gird = 0,
               AutoAdjustMinMax = 0, GraphType = 0;
  friend bool operator==(const CurveSettings&, const CurveSettings&) = default;
};

// One flag per engine input file: -1 while the file in the model folder was
// written from the present model data, 0 when it must be written again.
struct AsciiFileFlags {
  // [MODFLOW_ASCII_FLAGS]
  std::int16_t OC = 0, BAS1 = 0, BCF = 0, DRN1 = 0, GHB1 = 0, RIV1 = 0, STR1 = 0, WEL1 = 0,
               HFB1 = 0, IBS1 = 0, CHD1 = 0, EVT1 = 0, RCH1 = 0, RES1 = 0, SIP1 = 0,
               SSOR1 = 0, PCG2 = 0, DE45 = 0, MPATH1 = 0, MPATH3 = 0, DEN1 = 0;
  // [MT3D_ASCII_FLAGS]
  std::int16_t MTBTN1 = 0, MTSSM1 = 0, MTRCT1 = 0, MTADV1 = 0, MTDSP1 = 0, MTRCT2 = 0;
  // [MOC3D_ASCII_FLAGS]
  std::int16_t MOCMAIN = 0, MOCCRCH = 0, MOCOBS = 0;
  // [MT3DMS_ASCII_FLAGS]
  std::int16_t MTMSADV1 = 0, MTMSBTN1 = 0, MTMSDSP1 = 0, MTMSGCG1 = 0, MTMSRCT1 = 0,
               MTMSRCT2 = 0, MTMSSSM1 = 0;
  friend bool operator==(const AsciiFileFlags&, const AsciiFileFlags&) = default;
};

// Everything the model file holds, named after its sections.
struct ModelSettings {
  ModelRecord Record;  // [INFO], [DIMENSION] NX..SHEET_Y2, [OPTIONS] RECHARGE..BCF_VERSION, [MENUSTATE]
  OptionsSettings OPTIONS;
  GridPositionSettings GRIDPOSITION;
  ColorSettings COLOR;
  GridAppearanceSettings GRID_APPEARANCE;
  ContourLabelSettings CONTOURS;
  std::array<MapSlot, 8> DXF_MAPS;  // slot n is DXF_MAPS[n - 1]
  GeoReferenceSettings GeoReference;
  WetDrySettings WETDRY;
  DensitySettings DENSITY;
  AdvectionSettings MT3DADV1;
  ReactionSettings MTRCT2;
  AdvectionSettings MT3DMSADV1;
  GcgSettings MT3DMSGCG1;
  SipSettings SIP1;
  SsorSettings SSOR1;
  Pcg2Settings PCG2;
  De45Settings DE45;
  ReservoirSettings RES1;
  AsciiFileFlags Flags;  // the four *_ASCII_FLAGS sections
  OutputControlSettings OutputControl;             // [Output Control]
  Moc3dParticleSettings MOC3DParticles;            // [MOC3D Particles]
  Moc3dSolverSettings MOC3DCG1;
  Moc3dOutputControlSettings Moc3dOutputControl;   // [Moc3d Output Control]
  AnimationSettings Animation;
  WaterBudgetSettings WaterBudget;                 // [Water Budget]
  CurveSettings Curve;

  friend bool operator==(const ModelSettings&, const ModelSettings&) = default;
};

// The settings of the model the program has open (one per program).
extern ModelSettings Model;

}  // namespace aq
