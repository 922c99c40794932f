#pragma once
// Which model is open: the model file's path and the paths derived from it.
// A model is open while ModelPath is not empty; every file of a model is its
// model base (ModelPath without ".aq5") followed by an extension.
#include <filesystem>
#include <string>

namespace aq {

struct ModelIdentity {
  std::filesystem::path ModelPath;     // empty: no model open
  std::string ModelFileTitle;          // the file name of ModelPath, lower case
  std::filesystem::path ModelFolder;   // the folder of ModelPath; result and engine files go here
  std::filesystem::path ModelIniPath;  // the model base + ".aq5": every model-file read and write

  bool open() const { return !ModelPath.empty(); }
  // ModelPath without its last four characters.
  std::filesystem::path base() const;
};

// The open model of the main program (one per program).
extern ModelIdentity CurrentModel;

// The identity of the model file at path, made a full path when it is
// relative: folder and ini path from it, the title its file name in lower
// case.
ModelIdentity Model_Identity(const std::filesystem::path& path);

}  // namespace aq
