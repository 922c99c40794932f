#pragma once
// The observation boreholes and the observations of a model, kept in the
// binary borehole file <model>.pol. A missing or foreign file is replaced by
// a file of default boreholes; a file of the older layout is converted.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace aq {

struct BoreholeRecord {
  static constexpr std::size_t kNameLength = 8;
  std::string name = std::string(kNameLength, ' ');  // blank-padded
  std::int16_t Active = 0;
  float X = 0, Y = 0;  // real-world coordinates
  std::int16_t Layer = 1;
  std::int16_t CurveFlag = 0;  // non-zero: the borehole's curve is plotted
  std::int32_t Colour = 0;     // red + 256 * green + 65536 * blue
};

struct ObservationRecord {
  std::string name = std::string(BoreholeRecord::kNameLength, ' ');  // blank: free slot
  std::int16_t BoreholeNumber = 0;
  float Time = 0, Weight = 1, Head = 0, Drawdown = 0, Concentration = 0, Compaction = 0,
        PreconsolidationHead = 0, Subsidence = 0;
};

struct BoreholeTable {
  static constexpr int kBoreholes = 1000;
  std::int16_t Option = 1;  // 1 observed heads, 2 observed drawdowns
  std::array<BoreholeRecord, kBoreholes + 1> Boreholes;  // 1..1000, element 0 unused
  std::vector<ObservationRecord> Observations;           // 1..MaxObservations, element 0 unused
  // Observations with a non-blank name, as last counted.
  std::int16_t ObservationCount = 0;

  explicit BoreholeTable(int maxObservations = 10000);
  int MaxObservations() const { return static_cast<int>(Observations.size()) - 1; }
};

extern BoreholeTable Boreholes;

inline constexpr std::string_view kBoreholeMagic = "AQUON5000_OBS_FILE";
inline constexpr std::string_view kOlderBoreholeMagic = "AQUON4000_OBS_FILE";

// The defaults: option 1; borehole k named k, inactive at (0, 0) in layer 1,
// coloured with entry k mod 16 of the 16-colour palette; blank observations
// of weight 1.
void Reset_Boreholes(BoreholeTable& table);
// Borehole slot k as the defaults have it.
BoreholeRecord Default_Borehole(int k);

// The number of observation slots whose trimmed name is not empty.
std::int16_t Count_Observation_Names(const BoreholeTable& table);

// The file in the current layout: magic, option, 1000 boreholes of 26 bytes,
// MaxObservations observations of 42 bytes.
std::string Borehole_File_Bytes(const BoreholeTable& table);

// What Parse_Borehole_File found in the bytes.
enum class BoreholeFileKind { Current, Older, Foreign };

// Reads the bytes over the defaults. A current-layout file links each named
// observation to the first borehole of that name; an older-layout file gets
// names from the numbers. Foreign bytes leave the defaults. complete turns
// false for a current file too short for its records (what it holds is read).
BoreholeFileKind Parse_Borehole_File(std::string_view bytes, BoreholeTable& table,
                                     bool& complete);

// Reads <model>.pol; an older-layout file is converted and rewritten, a
// missing or foreign file replaced by the defaults. Without rewrite the file
// is left as it is (its reader writes the table elsewhere). Empty or a
// message.
std::string Read_Borehole_File(BoreholeTable& table, const std::filesystem::path& path, bool rewrite = true);
// Writes <model>.pol in the current layout and recounts the named
// observations. Empty or a message.
std::string Write_Borehole_File(BoreholeTable& table, const std::filesystem::path& path);

}  // namespace aq
