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
  id.ModelIniPath = id.base().string() + ".aq5";
  return id;
}

}  // namespace aq
