#pragma once
// Data type codes: every gridded quantity of a model is named by a code from
// 1 to 2000, the key of its data type file (model base + extension) and, for
// the codes that take zones, of its zone file (the code plus 100).
#include <array>
#include <filesystem>
#include <string>

namespace aq {

constexpr int kMaxDataTypeCode = 2000;

using DataTypeExtTable = std::array<std::string, kMaxDataTypeCode + 1>;

// Builds the table of file extensions, index = code 0..2000: the extension
// with its leading point in lower case, empty for codes without a quantity.
DataTypeExtTable Init_Data_Type_Extensions();

// The program's one table, built on first use and never changed. Empty for
// codes outside 0..2000.
const std::string& DataTypeExt(int code);

// True for the codes that hold one layer (a map of the model area).
bool Is_Single_Layer_Type(int code);

// The codes of cell data arrays: 1..100, 201..300, 401..500, 601..700,
// 801..900, 1001..1100 and 1201..1300. The others with an extension are zone
// files and scratch copies.
bool Is_Array_Code(int code);

// The scratch codes of grid refinement, 199 (the copy of the data type file
// being carried over) and 200 (the old top elevations): files in the data
// type file layout that no model keeps.
bool Is_Scratch_Code(int code);

// Codes whose data do not change with the stress period.
bool Is_Time_Independent_Code(int code);

// model base + DataTypeExt(code), the base in its case: the file of that
// name in whatever letter case the folder holds it, or that name when there
// is none.
std::filesystem::path Data_Type_File_Path(const std::filesystem::path& model_base, int code);

// Model base + suffix (".T5", ".{Z}", ...).
std::filesystem::path With_Suffix(const std::filesystem::path& model_base, const std::string& suffix);

}  // namespace aq
