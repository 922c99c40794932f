/*
 * Bundles the open model's global settings, held by reference, with its file context, folder and
 * .aq5 path for the package writers.
 */
#include "aquon32/flow_writer/flow_input.h"

namespace aq {

FlowInput Open_Model_Flow_Input(const std::filesystem::path& modelPath, bool freeFormat) {
  std::filesystem::path base = modelPath;
  base.replace_extension();
  std::filesystem::path ini = base;
  ini += ".aq5";
  return FlowInput{Model,       Layers, Times, Grid, Programs.IUNIT, File_Context(base, Model.Record),
                   modelPath.parent_path(), ini, freeFormat};
}

}  // namespace aq
