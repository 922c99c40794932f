/*
 * Writes particles as text, one row each after a header line and a count, and reads such rows back
 * as new start positions. Particle_File_Text and Load_Particles share the row layout (local
 * position, cell, elevation, colour, retardation factor), so a change to one needs the same change
 * in the other. Files of end positions carry a second table in real-world coordinates, which
 * loading never reaches because it stops after the counted rows. Reading goes through the
 * TextReader of the model import, whose ReadError is turned into a message here.
 */
#include "aqtrak32/tracking/particle_file.h"

#include "aqtrak32/tracking/model_import.h"
#include "aquon32/core/number_forms.h"
#include "aquon32/core/side_file_io.h"

namespace aqtrak {

namespace {

// Loading compares the whole first line with this text, case included, so changing it shuts out
// the files already saved.
constexpr const char* kHeader = "AQTRAK_V100_PARTICLES";

std::string num(float v) { return aq::signed_text(v); }
std::string num(double v) { return aq::signed_text(v); }
std::string num(std::int64_t v) { return aq::signed_integer_text(v); }

// The end position of a saved kind: cell, local coordinates.
struct SavedPosition {
  int J, I, K;
  float X, Y, Z;
};

SavedPosition position_of(const ParticleRecord& p, ParticleSave kind) {
  switch (kind) {
    case ParticleSave::BackwardEnd: return {p.BWD_J, p.BWD_I, p.BWD_K, p.BWD_X, p.BWD_Y, p.BWD_Z};
    case ParticleSave::ForwardEnd: return {p.FWD_J, p.FWD_I, p.FWD_K, p.FWD_X, p.FWD_Y, p.FWD_Z};
    case ParticleSave::Start: break;
  }
  // Start positions leave the switch by its break and end up here.
  return {p.J, p.I, p.K, p.X, p.Y, p.Z};
}

}  // namespace

std::string Particle_Limit_Message(int count) {
  // The count is the number wanted after adding, so exactly MAX_PARTICLES is still accepted.
  if (count <= MAX_PARTICLES) return {};
  return "Too many particles, the maximum number of particles is " + std::to_string(MAX_PARTICLES);
}

std::string Particle_File_Text(const TrackModel& m, const ParticleSet& set, ParticleSave kind) {
  std::string out = std::string(kHeader) + "\r\n" + aq::printed_integer(set.ParticleCount()) + "\r\n";
  std::vector<std::array<double, 4>> world;
  for (const ParticleRecord& p : set.Particles) {
    SavedPosition q = position_of(p, kind);
    float elevation = p.START_ELEV;
    // The elevation of an end position is worked out from its cell and local height, not taken
    // from the elevation kept while tracking.
    if (kind != ParticleSave::Start) elevation = Compute_Particle_Elevation(m, q.J, q.I, q.K, q.Z);
    // Loading splits the row at blanks. None is added between the colour and the retardation
    // factor, so that one has to come from num itself.
    out += " " + num(q.X) + " " + num(q.Y) + " " + num(q.Z) + " " + num(std::int64_t(q.J)) + " " +
           num(std::int64_t(q.I)) + " " + num(std::int64_t(q.K)) + " " + num(elevation) + " " +
           num(std::int64_t(p.COLOR)) + num(p.RETARDATION) + "\r\n";
    if (kind == ParticleSave::Start) continue;
    const TrackSettings& s = m.Settings;
    // Tracking can leave a particle one column or row outside the grid; column 0 would look up
    // X_EDGE[-1].
    const bool in_grid = q.J >= 1 && q.J <= m.NCOL() && q.I >= 1 && q.I <= m.NROW();
    const float gx = in_grid ? m.X_EDGE[q.J - 1] + q.X * m.DELR[q.J] : 0;
    const float gy = in_grid ? m.Y_EDGE[q.I - 1] + q.Y * m.DELC[q.I] : 0;
    // Grid y runs down from the first row while real-world y runs up, hence the minus sign below.
    // Unrotated, with LEFT 1000 and TOP 5000, a point at 30, 20 in the grid becomes 1030, 4980.
    const float x = s.COS_ANGLE * gx + s.SIN_ANGLE * gy + s.GRIDPOSITION.LEFT;
    const float y = s.SIN_ANGLE * gx - s.COS_ANGLE * gy + s.GRIDPOSITION.TOP;
    world.push_back({x, y, elevation, kind == ParticleSave::BackwardEnd ? p.BWD_TIME : p.FWD_TIME});
  }
  if (kind == ParticleSave::Start) return out;
  out += "\r\n";
  out += "The following tables save the end points of particles using \r\n";
  out += "the real-world coordinates.\r\n";
  out += "The values are X(i), Y(i), Z(i), Time(i) of each particle i.\r\n";
  out += "Time(i) is the cumulative tracking time.\r\n";
  out += "\r\n";
  // The coordinates were held as doubles and go back to single for printing, so that no digits
  // beyond single precision appear; the time keeps its double precision.
  for (const auto& w : world)
    out += " " + num(float(w[0])) + " " + num(float(w[1])) + " " + num(float(w[2])) + num(w[3]) + "\r\n";
  return out;
}

std::string Save_Particles(const TrackModel& m, const ParticleSet& set, ParticleSave kind,
                           const std::filesystem::path& path) {
  // The text is complete before the file is touched.
  return aq::Replace_File(path, Particle_File_Text(m, set, kind));
}

ParticleLoad Load_Particles(const TrackModel& m, ParticleSet& set, const std::filesystem::path& path) {
  ParticleLoad load;
  const std::optional<std::string> text = aq::Read_Whole_Text(path);
  if (!text) {
    load.message = "Could not read the file " + path.string() + ".";
    load.title = "Error";
    return load;
  }
  const std::size_t line_end = text->find_first_of("\r\n");
  if (text->substr(0, line_end) != kHeader) {
    load.message = "The selected file does not contain particle information";
    return load;
  }
  TextReader in(line_end == std::string::npos ? std::string() : text->substr(line_end));
  load.title = "Error";
  try {
    const double count = in.number();
    const std::optional<std::int16_t> n = aq::to_int16(count);
    if (!n || *n < 0) throw ReadError{"the particle count " + aq::number_text(count) + " is not one the program holds"};
    for (int c = 0; c < *n; ++c) {
      // Checked before each row is read, so a file that is too long fills the set up to the limit
      // and added tells how many went in.
      if (std::string refused = Particle_Limit_Message(set.ParticleCount() + 1); !refused.empty()) {
        load.message = refused;
        load.limit_reached = true;
        return load;
      }
      ParticleRecord p;
      // A number beyond single precision would turn into an infinity.
      const auto single = [&](const char* what) {
        const double v = in.number();
        const std::optional<float> f = aq::to_single(v);
        if (!f)
          throw ReadError{"the " + std::string(what) + " of particle " + std::to_string(c + 1) + ", " +
                          aq::number_text(v) + ", lies beyond the single-precision range"};
        return *f;
      };
      // Each call takes the next item of the row, so the order of these statements is the file
      // format.
      p.X = single("x position");
      p.Y = single("y position");
      p.Z = single("z position");
      const auto int16_item = [&] {
        const std::optional<std::int16_t> v = aq::to_int16(in.number());
        if (!v) throw ReadError{"a cell index is out of range"};
        return *v;
      };
      p.J = int16_item();
      p.I = int16_item();
      p.K = int16_item();
      p.START_ELEV = single("start elevation");
      const std::optional<std::int32_t> colour = aq::to_int32(in.number());
      if (!colour) throw ReadError{"a colour is out of range"};
      p.COLOR = *colour;
      p.RETARDATION = single("retardation factor");
      // Tracking indexes the cell arrays with the start cell without testing it first, so a cell
      // outside the grid must not get into the set.
      if (p.J < 1 || p.J > m.NCOL() || p.I < 1 || p.I > m.NROW() || p.K < 1 || p.K > m.NLAY())
        throw ReadError{"particle " + std::to_string(c + 1) + " lies in cell (" + std::to_string(p.J) + ", " +
                        std::to_string(p.I) + ", " + std::to_string(p.K) + "), outside the model's grid"};
      if (p.X < 0 || p.X > 1 || p.Y < 0 || p.Y > 1 || p.Z < 0 || p.Z > 1)
        throw ReadError{"particle " + std::to_string(c + 1) + " has a position outside its cell"};
      // Written as a negation so that a value that is not a number is turned away too; tracking
      // divides by this factor.
      if (!(p.RETARDATION > 0))
        throw ReadError{"particle " + std::to_string(c + 1) + " has a retardation factor that is not above 0"};
      Reset_Particle_Position(p);
      // The file holds no line width, so the current setting is used.
      p.LINE_WIDTH = set.PathLineWidth;
      set.Particles.push_back(p);
      ++load.added;
    }
  } catch (const ReadError& e) {
    load.message = "The particle file " + path.string() + " could not be read at line " +
                   std::to_string(in.line_number()) + ": " + e.what + ".";
    return load;
  }
  load.ok = true;
  // The title was set ahead for the failing exits above.
  load.title.clear();
  return load;
}

}  // namespace aqtrak
