#pragma once
// The side files of the transport packages: the single-species reaction file
// <model>.che (text), the species file <model>.spe (binary) and the stream
// table file <model>.STH (binary, one slot of segment tables per period).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace aq {

// ------------------------------------------------------------ reaction

struct ReactionFile {
  static constexpr int kLayers = 80;
  std::int16_t SorptionType = 1;
  std::int16_t ReactionSwitch = 1;  // 1: simulate decay or biodegradation
  // Per layer 1..80 (element 0 unused).
  std::array<float, kLayers + 1> RHOB{}, SP1{}, SP2{}, RC1{}, RC2{};
};

extern ReactionFile Reaction;

void Reset_Reaction(ReactionFile& reaction);
// Two printed integers, then one line of five values per layer 1..nlay.
std::string Reaction_File_Text(const ReactionFile& reaction, int nlay);
// The defaults, then what the text holds for layers 1..nlay. Empty or a
// message about the file at path.
std::string Parse_Reaction_File(std::string_view text, int nlay, const std::filesystem::path& path,
                                ReactionFile& reaction);
std::string Read_Reaction_File(ReactionFile& reaction, int nlay, const std::filesystem::path& path);
std::string Write_Reaction_File(const ReactionFile& reaction, int nlay,
                                const std::filesystem::path& path);

// ------------------------------------------------------------ species

struct SpeciesRecord {
  static constexpr std::size_t kNameLength = 80;
  static constexpr std::size_t kBytes = 3008;
  std::string name = std::string(kNameLength, ' ');  // blank-padded
  std::int16_t Active = 0;
  std::int16_t Mobile = -1;
  // Data flags, -1 when the data set is specified for the species.
  std::int16_t InitialConcentration = 0, ChemicalReaction = 0, EvapotranspirationConc = 0,
               RechargeConc = 0, FixedHeadConc = 0, GeneralHeadConc = 0, WellConc = 0,
               RiverConc = 0, StreamConc = 0, SpecifiedConc = 0;
  // Nine reserved arrays of one value per layer 1..80 (index 0 is layer 1).
  std::array<std::array<float, 80>, 9> Reserved{};
  std::array<std::uint32_t, 4> Reserved4{};
  std::int16_t MassLoading = 0;
  std::array<std::int16_t, 3> Reserved16{};
};

struct SpeciesTable {
  static constexpr int kSpecies = 30;
  std::int16_t SorptionType = 0;
  std::int16_t ReactionSwitch = 0;
  std::int16_t Count = kSpecies;
  std::array<SpeciesRecord, kSpecies + 1> Species;  // 1..30, element 0 unused
};

extern SpeciesTable Species;

void Reset_Species(SpeciesTable& table);
// Header and records 1..30; the count stored is always 30.
std::string Species_File_Bytes(const SpeciesTable& table);
// The defaults, then the header and the stored records (those beyond 30
// skipped). Empty or a message about the file at path.
std::string Parse_Species_File(std::string_view bytes, const std::filesystem::path& path,
                               SpeciesTable& table);
std::string Read_Species_File(SpeciesTable& table, const std::filesystem::path& path);
std::string Write_Species_File(SpeciesTable& table, const std::filesystem::path& path);

// ------------------------------------------------------------ stream table

struct StreamTable {
  static constexpr int kSegments = 25;
  static constexpr int kTributaries = 20;
  static constexpr int kSlots = 1000;
  // Settings 1..6: diversions simulated, stages calculated, NTRIB, three
  // reserved (element 0 unused).
  std::array<float, 7> Settings{0, 1, 1, 10, 1, 2, 0};
  // Tributaries(segment, i) for segments 1..25, i 1..20; 0 = none.
  std::array<std::array<float, kTributaries + 1>, kSegments + 1> Tributaries{};
  // The segment each segment's diversion is taken from; 0 = none.
  std::array<float, kSegments + 1> Diversion{};
};

extern StreamTable Streams;

// Record numbers in the file (from 1, 4 bytes each).
inline constexpr long Stream_Key_Record(int slot) { return 10 + slot; }
inline constexpr long Stream_Slot_Record(int slot) { return 526L * slot + 485; }

// Loads the settings and the segment table of period; creates the file, or
// takes a free slot for the period, when missing. Empty or a message.
std::string Read_Stream_Table(StreamTable& table, int period, const std::filesystem::path& path);
// Stores the settings and the segment table of period. Empty or a message.
std::string Write_Stream_Table(const StreamTable& table, int period,
                               const std::filesystem::path& path);

}  // namespace aq
