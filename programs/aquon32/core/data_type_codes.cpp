/*
 * Maps data type codes to file extensions and sorts the codes into classes that decide how their
 * files are read, written and normalized. The table is put together from two named lists and
 * numbered blocks, lowered in case once, and then served by DataTypeExt. Data_Type_File_Path joins
 * that extension to the model base and settles on the spelling found in the folder. The class
 * tests work on the code alone and do not look at the table.
 */
#include "aquon32/core/data_type_codes.h"

#include <cctype>
#include <utility>

#include "platform/files.h"

namespace aq {
namespace {

struct Named {
  int code;
  const char* ext;
};

// Named codes 1 to 62 with their zone codes.
constexpr Named kNamedLow[] = {
    {1, ".X"},     {2, ".Y"},     {3, ".TOP"},   {103, ".TOZ"}, {4, ".BOT"},   {104, ".BOZ"}, {5, ".IBD"},
    {105, ".IBZ"}, {6, ".POR"},   {106, ".POZ"}, {7, ".STO"},   {107, ".STZ"}, {8, ".CON"},   {108, ".COZ"},
    {9, ".LEA"},   {109, ".LEZ"}, {10, ".HEA"},  {110, ".HEZ"}, {11, ".WEL"},  {111, ".WEZ"}, {12, ".DRC"},
    {112, ".DCZ"}, {13, ".DRE"},  {14, ".RIC"},  {114, ".RCZ"}, {15, ".RIS"},  {16, ".RIR"},  {17, ".EET"},
    {117, ".ETZ"}, {18, ".ESU"},  {19, ".EXD"},  {20, ".EIE"},  {21, ".GHC"},  {121, ".GCZ"}, {22, ".GHB"},
    {23, ".RCH"},  {123, ".RHZ"}, {24, ".RCI"},  {25, ".SEG"},  {125, ".S1z"}, {26, ".SRE"},  {27, ".SFL"},
    {28, ".SST"},  {29, ".STC"},  {30, ".STT"},  {31, ".SBO"},  {32, ".SWI"},  {33, ".SSL"},  {34, ".SRO"},
    {37, ".C37"},  {137, ".Z37"}, {40, ".TIC"},  {140, ".MT0"}, {41, ".TSC"},  {141, ".MT1"}, {43, ".TW"},
    {143, ".MT3"}, {45, ".TR"},   {145, ".MT5"}, {46, ".TE"},   {146, ".MT6"}, {47, ".TG"},   {147, ".MT7"},
    {48, ".TRC"},  {148, ".MT8"}, {49, ".TST"},  {149, ".MT9"}, {50, ".TCH"},  {150, ".M10"}, {51, ".LKN"},
    {151, ".LKZ"}, {52, ".DWA"},  {152, ".DWZ"}, {53, ".TAL"},  {153, ".M11"}, {54, ".C54"},  {154, ".Z54"},
    {55, ".C55"},  {56, ".C56"},  {156, ".Z56"}, {57, ".C57"},  {157, ".Z57"}, {58, ".C58"},  {158, ".Z58"},
    {59, ".C59"},  {159, ".Z59"}, {60, ".HTC"},  {160, ".HTZ"}, {61, ".SCC"},  {161, ".SCZ"}, {62, ".YLD"},
    {162, ".YLZ"},
};

// Named codes 70 to 97 with their zone codes, then the refinement scratch files.
constexpr Named kNamedHigh[] = {
    {70, ".WAL"},  {71, ".WAC"},  {72, ".IB1"},  {172, ".I1Z"}, {73, ".IB2"}, {74, ".IB3"},  {75, ".IB4"},
    {76, ".CH1"},  {176, ".C1Z"}, {77, ".CH2"},  {78, ".CH3"},  {81, ".WBL"}, {181, ".WBZ"}, {83, "._83"},
    {183, ".Z83"}, {85, ".C85"},  {185, ".Z85"}, {86, ".C86"},  {87, ".C87"}, {88, ".C88"},  {89, ".C89"},
    {91, ".C91"},  {191, ".Z91"}, {92, ".C92"},  {93, ".C93"},  {94, ".C94"}, {95, ".C95"},  {96, ".C96"},
    {97, ".C97"},  {197, ".Z97"}, {199, ".TMP"}, {200, ".{T}"},
};

// Each start stands for two hundreds: 201 covers data codes 201 to 300 and their zone codes 301 to
// 400. Is_Array_Code uses the same starts but accepts only the first hundred, so a start added
// here changes both.
constexpr int kBlockStarts[] = {201, 401, 601, 801, 1001, 1201};

std::string numbered(int code) { return "." + std::to_string(code); }

}  // namespace

DataTypeExtTable Init_Data_Type_Extensions() {
  DataTypeExtTable table;
  for (const Named& n : kNamedLow) table[n.code] = n.ext;
  // Fills the gap between the two named lists: code 63 gets ".63" and its zone code 163 gets
  // ".163".
  for (int n = 63; n <= 69; ++n) {
    table[n] = numbered(n);
    table[n + 100] = numbered(n + 100);
  }
  for (const Named& n : kNamedHigh) table[n.code] = n.ext;
  for (int b : kBlockStarts) {
    for (int n = b; n <= b + 99; ++n) {
      table[n] = numbered(n);
      table[n + 100] = numbered(n + 100);
    }
  }
  // Runs after all entries are set, so the lists may mix cases: ".TOP" becomes ".top" and ".S1z"
  // becomes ".s1z". The cast to unsigned char is needed because tolower is undefined for negative
  // values.
  for (std::string& ext : table)
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return table;
}

// The returned reference stays valid until the program ends, since both the table and the empty
// fallback are static. The range test comes before the indexing, so a code such as -1 or 2001
// gives the empty text.
const std::string& DataTypeExt(int code) {
  static const DataTypeExtTable table = Init_Data_Type_Extensions();
  static const std::string none;
  return code >= 0 && code <= kMaxDataTypeCode ? table[code] : none;
}

// Zone codes are not covered: 17 is true, but its zone code 117 is false.
bool Is_Single_Layer_Type(int code) {
  switch (code) {
    case 17:
    case 18:
    case 19:
    case 20:
    case 23:
    case 24:
    case 46:
    case 48:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
      return true;
    default:
      return code >= 231 && code <= 290;
  }
}

// True does not promise an extension: 100 is in range but has no entry in the table. Callers that
// need a file test DataTypeExt as well.
bool Is_Array_Code(int code) {
  if (code >= 1 && code <= 100) return true;
  for (int b : kBlockStarts)
    if (code >= b && code <= b + 99) return true;
  return false;
}

bool Is_Scratch_Code(int code) { return code == 199 || code == 200; }

// Normalize_Period_Maps clears the record entries of periods 2 to 1000 in the files of these
// codes, so adding a code here makes the data of its later periods unreachable.
bool Is_Time_Independent_Code(int code) {
  return (code >= 3 && code <= 10) || code == 37 || code == 40 || code == 41 || (code >= 51 && code <= 53) ||
         (code >= 63 && code <= 71) || code == 81 || (code >= 85 && code <= 89) ||
         (code >= 91 && code <= 95) || code == 97 || code == 296;
}

// Appends to the native text instead of replacing an extension, so a base named "run.1" gives
// "run.1.top" and keeps its own point.
std::filesystem::path With_Suffix(const std::filesystem::path& model_base, const std::string& suffix) {
  return std::filesystem::path(model_base.native() + suffix);
}

std::filesystem::path Data_Type_File_Path(const std::filesystem::path& model_base, int code) {
  // A model made where letter case does not matter may spell the extension
  // either way ("DEMO.TOP"): the file is read and written under the name
  // it has.
  return platform::find_ignoring_case(With_Suffix(model_base, DataTypeExt(code)));
}

}  // namespace aq
