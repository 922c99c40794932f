#include "aquon32/core/model_identity.h"

#include <system_error>

#include "platform/text_case.h"

namespace aq {

ModelIdentity CurrentModel;

std::filesystem::path ModelIdentity::base() const {
  const std::string p = ModelPath.string();
  return p.size() >= 4 ? std::filesystem::path(p.substr(0, p.size() - 4)) : ModelPath;
}

ModelIdentity Model_Identity(const std::filesystem::path& path) {
  ModelIdentity id;
  // Every run, save and side file of the model works from its full path:
  // a model named relative to the folder the program was started in would
  // otherwise have an empty folder, which no batch file can run in.
  std::error_code ec;
  id.ModelPath = path.empty() || path.is_absolute() ? path : std::filesystem::absolute(path, ec).lexically_normal();
  if (ec) id.ModelPath = path;
  id.ModelFileTitle = platform::fold_case(id.ModelPath.filename().string());
  id.ModelFolder = id.ModelPath.parent_path();
  // A model file named with ".AQ5" in another case is itself the model file:
  // on a case-sensitive file system base + ".aq5" would name another file.
  const std::string p = id.ModelPath.string();
  const bool aq5 = p.size() >= 4 && platform::fold_case(p.substr(p.size() - 4)) == ".aq5";
  id.ModelIniPath = aq5 ? id.ModelPath : std::filesystem::path(id.base().string() + ".aq5");
  return id;
}

}  // namespace aq
