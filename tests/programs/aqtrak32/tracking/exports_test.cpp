/*
 * Checks the text that the matrix and velocity exports produce, character by character. The helper
 * grid() builds a one-layer model whose cells are 10 by 10. The tests then fill in heads, flows
 * and porosity, ask for the text and compare widths, line breaks and block order. The velocity
 * test has to run Compute_Cell_Velocities before it asks for the text, since the expected numbers
 * come from the model's computed velocities.
 */
#include "aqtrak32/tracking/result_exports.h"

#include <gtest/gtest.h>

#include <clocale>

#include "aqtrak32/tracking/velocities.h"

namespace aqtrak::test {
namespace {

// Entry 0 of the width, height and layer type arrays goes unused, so each is sized one more than
// its count. The widths have to be in place before Compute_Grid_Edges.
TrackModel grid(int nc, int nr) {
  TrackModel m;
  m.Record.NCOL = std::int16_t(nc);
  m.Record.NROW = std::int16_t(nr);
  m.Record.NLAY = 1;
  Allocate_Cell_Arrays(m);
  m.DELR.assign(std::size_t(nc + 1), 10.0f);
  m.DELC.assign(std::size_t(nr + 1), 10.0f);
  Compute_Grid_Edges(m);
  m.LAYCON.assign(2, 0);
  return m;
}

TEST(ResultExports, ValueFieldsKeepTheirWidthAndPointWhateverTheLocale) {
  // A locale with a decimal comma must not reach the files.
  const char* comma = std::setlocale(LC_ALL, "de_DE.UTF-8");
  const struct {
    float v;
    const char* text;
  } cases[] = {{-0.5f, "-5.0000000E-01 "}, {12.5f, " 1.2500000E+01 "}, {999.99f, " 9.9999000E+02 "},
               {0, " 0.0000000E+00 "},     {1e30f, " 1.0000000E+30 "}, {-0.125f, "-1.2500000E-01 "}, {3e-7f, " 3.0000001E-07 "}};
  // Each text is 15 characters: a sign or space, seven decimals with an exponent, and a closing
  // space. 3e-7f ends in 1 because the nearest float is slightly larger.
  for (const auto& c : cases) EXPECT_EQ(Matrix_Value_Text(c.v), c.text) << c.v;
  if (comma) std::setlocale(LC_ALL, "C");
}

TEST(ResultExports, RowsBreakAfterTenValues) {
  TrackModel m = grid(25, 2);
  for (int j = 1; j <= 25; ++j) m.HEAD(j, 1, 1) = float(j);
  const std::string text = Matrix_Text(m, m.HEAD, 1);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  // One header line, then three lines for each of the two rows: 10, 10 and 5 values.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], " 25            2 ");  // the second number in the zone from column 15
  for (std::size_t l : {1u, 2u, 4u, 5u}) EXPECT_EQ(lines[l].size(), 150u);
  EXPECT_EQ(lines[3].size(), 75u);
  EXPECT_EQ(lines[3].substr(60), " 2.5000000E+01 ");
  // Exactly ten values must not leave an empty line behind: a header and two rows make three line
  // ends.
  const std::string ten = Matrix_Text(grid(10, 2), m.HEAD, 1);
  EXPECT_EQ(std::count(ten.begin(), ten.end(), '\n'), 3);
}

TEST(ResultExports, VelocityFileHasSevenBlocksWithMarkersAndDownwardPositive) {
  TrackModel m = grid(2, 1);
  for (int j = 1; j <= 2; ++j) {
    m.TOP(j, 1, 1) = 10;
    m.POROSITY(j, 1, 1) = 0.5f;
    m.HEAD(j, 1, 1) = 5;
  }
  m.IBOUND(1, 1, 1) = 1;
  m.IBOUND(2, 1, 1) = -1;  // fixed head with a valid head
  m.FLOW_RIGHT_FACE(1, 1, 1) = 50;  // 50 / 0.5 / 10 / 10 = 1
  m.RECHARGE_FLOW(1, 1, 1) = 50;    // top face 50 / 100 / 0.5 = -1 (downward)
  m.Flux.RechargeAssignment = 0;
  Compute_Cell_Velocities(m, -1);
  const std::string text = Velocity_File_Text(m, 1);
  const char* titles[] = {"Velocity component in the J-direction", "Velocity components in I-direction",
                          "Velocity components in K-direction",
                          "Velocity component at the right cell face (positive in the J-direction)",
                          "Velocity component at the front cell face (positive in I-direction)",
                          "Velocity component at the lower cell face (positive in K-direction)"};
  std::size_t at = 0;
  for (const char* title : titles) {
    // The search resumes at the previous title, so the blocks must also come in this order. The
    // speed block comes first and has no title.
    at = text.find(std::string(title) + "\r\n 2             1 \r\n", at);
    ASSERT_NE(at, std::string::npos) << title;
  }
  // Speed: cell 1 has VX .5 and VZ -.5; the fixed-head cell a number (0).
  EXPECT_EQ(text.substr(0, 51), " 2             1 \r\n 7.0710677E-01  0.0000000E+00 \r\n");
  // K-direction at the centre: -VZ = .5, the fixed-head cell the marker.
  const std::size_t k = text.find("K-direction\r\n");
  // 32 skips the 13 characters of the match and the 19 of the size line.
  EXPECT_EQ(text.substr(k + 32, 30), " 5.0000000E-01  1.0000000E+30 ");
  EXPECT_FLOAT_EQ(m.VX(1, 1, 1), 0.5f);  // the centre velocities are back
}

}  // namespace
}  // namespace aqtrak::test
