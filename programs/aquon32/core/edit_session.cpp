#include "aquon32/core/edit_session.h"

namespace aq {

EditSession Editor;

}  // namespace aq
