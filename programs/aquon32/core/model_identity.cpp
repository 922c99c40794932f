#include "aquon32/core/model_identity.h"

#include "platform/text_case.h"

namespace aq {

ModelIdentity CurrentModel;

std::filesystem::path ModelIdentity::base() const {
  const std::string p = ModelPath.string();
  return p.size() >= 4 ? std::filesystem::path(p.substr(0, p.size() - 4)) : ModelPath;
}

ModelIdentity Model_Identity(const std::filesystem::path& path) {
  ModelIdentity id;
  id.ModelPath = path;
  id.ModelFileTitle = platform::fold_case(path.filename().string());
  id.ModelFolder = path.parent_path();
  // A model file named with ".AQ5" in another case is itself the model file:
  // on a case-sensitive file system base + ".aq5" would name another file.
  const std::string p = path.string();
  const bool aq5 = p.size() >= 4 && platform::fold_case(p.substr(p.size() - 4)) == ".aq5";
  id.ModelIniPath = aq5 ? path : std::filesystem::path(id.base().string() + ".aq5");
  return id;
}

}  // namespace aq
