/*
 * Defines the shared model settings and fits descriptions.
 */
#include "aquon32/core/model_settings.h"

namespace aq {

ModelSettings Model;

std::string Fixed_Description(const std::string& text) {
  std::string out = text.substr(0, ModelRecord::kDescriptionLength);
  // Without the blank argument, resize would pad with NULs.
  out.resize(ModelRecord::kDescriptionLength, ' ');
  return out;
}

}  // namespace aq
