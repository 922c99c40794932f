#pragma once
// What every program of the system does first in main().
#include <csignal>

namespace platform {

// A file-size limit (ulimit -f) would stop the program at the first write
// past it with SIGXFSZ: no message, the old file perhaps already replaced by
// nothing, temporary files left behind. With the signal ignored the write
// fails with EFBIG instead, and every save reports it and keeps the old file,
// as on a full disk. Programs started from here inherit the setting, so an
// engine too sees a write error rather than a silent end.
inline void Init_Program() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
