#pragma once
// The particle file "AQTRAK_V100_PARTICLES": particles saved at their
// start or at the end positions of backward or forward tracking, and read
// back as new start positions appended to those already placed.
#include <filesystem>
#include <string>

#include "aqtrak32/tracking/particles.h"

namespace aqtrak {

enum class ParticleSave { Start = 1, BackwardEnd = 2, ForwardEnd = 3 };

// The file's text (CR LF line ends).
std::string Particle_File_Text(const TrackModel& model, const ParticleSet& set, ParticleSave kind);

// Writes the file; empty on success, otherwise the message.
std::string Save_Particles(const TrackModel& model, const ParticleSet& set, ParticleSave kind,
                           const std::filesystem::path& path);

struct ParticleLoad {
  bool ok = false;          // the file was read to its last particle
  int added = 0;
  std::string message;      // what went wrong, in the program's words
  std::string title;        // the message box's title
  bool limit_reached = false;
};

// Appends the file's particles to set (each with its end positions at the
// start, times 0, line width PathLineWidth). Particles already added stay
// when the file fails part-way; a particle outside the model's grid or with
// a local coordinate outside 0..1 ends the load.
ParticleLoad Load_Particles(const TrackModel& model, ParticleSet& set, const std::filesystem::path& path);

// The refusal of one particle more than MAX_PARTICLES, or empty.
std::string Particle_Limit_Message(int count);

}  // namespace aqtrak
