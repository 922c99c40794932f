#pragma once
// The polyline file of a boundary data type: the data type file's name
// followed by "_polyline", header "AQUON7000_POLYLINE", then counts and
// numbers separated by commas, blanks or line ends. Prepared outside the
// system; the pathline program only reads it.
#include <filesystem>
#include <string>
#include <string_view>

#include "aqtrak32/polylines/polyline_model.h"
#include "aqtrak32/tracking/track_model.h"

namespace aqtrak {

// The polylines of the data type read last (empty when it has none).
extern PolylineList PolylineCollection;
// Read_Polylines reads only while the gate is open.
extern bool PolylineReadOn;

// base + ".{polyline}" for code 0, base + the code's extension +
// "_polyline" for 1..200 (found whatever its case), empty otherwise.
std::filesystem::path Polyline_File_Path(const std::filesystem::path& model_path, int code);

// The polylines of a file's text; nothing for another header. Each count
// is checked against the numbers left before its objects are built:
// - polylines whose headers cannot all fit build nothing;
// - a polyline whose nodes cannot all fit is built without nodes, and the
//   reading stops;
// - a node whose period records cannot fit is left out, its polyline is
//   built with the nodes before it, and the reading goes on with the next
//   announced polyline from the numbers that follow.
// A file that ends inside a polyline's header keeps the polylines before
// it; one that ends inside a node's numbers keeps that polyline with the
// nodes before the node. A real number that a single cannot hold (nan,
// inf, 1e39) ends the file where it stands, in the same way, and is
// described in refused when it is given.
struct PolylineRefusal {
  int line = 0;         // from 1; 0 when nothing was refused
  std::string number;   // the field as written
  std::string what;     // "the x coordinate of node 2 of polyline 1"
};
PolylineList Parse_Polyline_File(std::string_view text, PolylineRefusal* refused = nullptr);

// With the gate open: PolylineCollection = the polylines of the code's file
// of the open model (empty when it is missing or not a polyline file).
// Returns the message for a file whose reading stopped at a number it
// refused; empty otherwise.
std::string Read_Polylines(const TrackModel& model, int code);

}  // namespace aqtrak
