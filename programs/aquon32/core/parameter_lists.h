#pragma once
// The calibration parameter lists of the parameter estimation programs: the
// PEST list <model>.ppl and the UCODE list <model>.upl (binary), and list
// files of the same layouts that the user saves and loads.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace aq {

inline constexpr std::size_t kListTextLength = 120;

struct PestParameterRecord {
  std::string description = std::string(kListTextLength, ' ');
  float PARTIED = 0, PARGP = 1, PARVAL1 = 0, PARLBND = 0, PARUBND = 0, SCALE = 1, OFFSET = 0;
  std::int16_t PARTRANS = 0;   // 0 none, 1 log, 2 tied, 3 fixed
  std::int16_t PARCHGLIM = 0;  // 0 relative, otherwise factor
  std::int16_t Active = 0;
  std::int16_t InUse = 0;      // a template refers to the parameter
};

struct PestGroupRecord {
  std::string name = std::string(kListTextLength, ' ');
  std::int16_t GroupFlag = 0;  // the group is written to the control file
  std::int16_t Reserved = 0;
  std::int16_t INCTYP = 0;
  float DERINC = 0.01f, DERINCLB = 0;
  std::int16_t FORCEN = 0;
  float DERINCMUL = 1;
  std::int16_t DERMTHD = 0;
};

struct PriorInformationRecord {
  std::string equation = std::string(kListTextLength, ' ');
  std::int16_t Active = 0;
};

struct PestControlData {
  std::int16_t RSTFLE = 0, NPAR = 0, NOBS = 0, NPARGP = 0, NPRIOR = 0, NTPLFLE = 0, NINSFLE = 0,
               Reserved = 0, DPOINT = 0;
  float RLAMBDA1 = 10, RLAMFAC = 2, PHIRATSUF = 0.3f, PHIREDLAM = 0.01f, NUMLAM = 8,
        RELPARMAX = 10, FACPARMAX = 10, FACORIG = 0.001f, PHIREDSWH = 0.1f, NOPTMAX = 25,
        PHIREDSTP = 0.01f, NPHISTP = 3, NPHINORED = 3, RELPARSTP = 0.01f, NRELPAR = 3, ICOV = 1,
        ICOR = 1, IEIG = 1;
};

struct UcodeParameterRecord {
  std::string description = std::string(kListTextLength, ' ');
  float Start = 0, Minimum = 0, Maximum = 0, Perturbation = 0.01f;
  std::int16_t LogTransform = 0;
  std::int16_t MarkerWidth = 0;  // width of the parameter's template field
  std::int16_t Active = 0;
  std::int16_t InUse = 0;
};

struct UcodeControlData {
  static constexpr std::size_t kInverseCodeLength = 100;
  std::int16_t PHASE = 3;
  float Differencing = 1;  // 1 forward, 2 central
  float TOL = 0.01f, SOSR = 0.01f;
  std::int16_t NOPT = 0;
  std::int32_t MAX_ITER = 30;
  float MAX_CHANGE = 2;
  std::string InverseCode = "MRDRIVE" + std::string(kInverseCodeLength - 7, ' ');
  std::int16_t SCALE_SENSITIVITIES = 3, PRINT_INTERMEDIATE = 0, GRAPH = 0;
};

struct PestParameters {
  static constexpr int kParameters = 150, kGroups = 150, kPriors = 20;
  static constexpr std::size_t kFileBytes = 47230;
  // Records 1..N; element 0 unused.
  std::array<PestParameterRecord, kParameters + 1> Parameters;
  std::array<PestGroupRecord, kGroups + 1> Groups;
  std::array<PriorInformationRecord, kPriors + 1> Priors;
  PestControlData Control;
};

struct UcodeParameters {
  static constexpr int kParameters = 150, kPriors = 20;
  static constexpr std::size_t kFileBytes = 24170;
  std::array<UcodeParameterRecord, kParameters + 1> Parameters;
  std::array<PriorInformationRecord, kPriors + 1> Priors;
  UcodeControlData Control;
};

extern PestParameters PestList;
extern UcodeParameters UcodeList;

std::string Pest_List_Bytes(const PestParameters& list);
std::string Ucode_List_Bytes(const UcodeParameters& list);
// Read the records in file order over what list holds; false when the bytes
// end before the last record.
bool Parse_Pest_List(std::string_view bytes, PestParameters& list);
bool Parse_Ucode_List(std::string_view bytes, UcodeParameters& list);

// The model's own lists: read the file, or set the defaults and write them
// into a new file when it is missing. Empty or a message.
std::string Load_Model_Pest_List(PestParameters& list, const std::filesystem::path& path);
std::string Load_Model_Ucode_List(UcodeParameters& list, const std::filesystem::path& path);

// A list file the user chose: read whole or not at all (a missing or short
// file gives a message and changes nothing). In a PEST list every parameter
// whose group number is 0 gets group 1.
std::string Load_Pest_List(PestParameters& list, const std::filesystem::path& path);
std::string Load_Ucode_List(UcodeParameters& list, const std::filesystem::path& path);

std::string Save_Pest_List(const PestParameters& list, const std::filesystem::path& path);
std::string Save_Ucode_List(const UcodeParameters& list, const std::filesystem::path& path);

}  // namespace aq
