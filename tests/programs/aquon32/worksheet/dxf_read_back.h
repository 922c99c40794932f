#pragma once
// DXF files written by the tests read back by an independent reader (ezdxf,
// through dxf_entities.py), one entity at a time: its type, colour number
// (256 when it names none) and the x, y of its points, then its radius.
// The test target defines AQ_SYSTEM_PYTHON and AQ_DXF_READER.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <QProcess>
#include <QStringList>

namespace aqtest {

struct DxfEntity {
  std::string type;
  int colour = 0;
  std::vector<double> numbers;
};

// Every entity must lie on layer "0", the only layer the writers use.
inline std::vector<DxfEntity> read_with_ezdxf(const std::filesystem::path& file) {
  QProcess p;
  p.start(AQ_SYSTEM_PYTHON, QStringList{AQ_DXF_READER, QString::fromStdString(file.string())});
  EXPECT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::vector<DxfEntity> entities;
  std::istringstream out(p.readAllStandardOutput().toStdString());
  std::string line;
  while (std::getline(out, line)) {
    std::istringstream fields(line);
    DxfEntity e;
    std::string layer;
    fields >> e.type >> e.colour >> layer;
    EXPECT_EQ(layer, "0");
    double v;
    while (fields >> v) e.numbers.push_back(v);
    entities.push_back(e);
  }
  return entities;
}

}  // namespace aqtest
