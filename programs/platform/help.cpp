/*
 * Both public calls pack their request into a HelpTopic and share one path, which resolves the
 * file's name, calls the installed viewer and falls back to a message box.
 */
#include "platform/help.h"

#include "platform/files.h"
#include "platform/ui.h"

namespace platform {
namespace {

HelpViewer& viewer() {
  static HelpViewer v;
  return v;
}

bool show(const std::filesystem::path& helpFile, const HelpTopic& topic) {
  const std::filesystem::path file = find_ignoring_case(helpFile);
  // An empty std::function throws when called, so the viewer is tested before it is used.
  if (viewer() && file_exists(file) && viewer()(file, topic)) return true;
  ui().message_box({"The help topic is not available.", "Help", Icon::Information, Buttons::Ok, 1});
  return false;
}

}  // namespace

void set_help_viewer(HelpViewer v) { viewer() = std::move(v); }

bool show_help_context(const std::filesystem::path& helpFile, long context) {
  return show(helpFile, HelpTopic{context, false, {}});
}

bool show_help_search(const std::filesystem::path& helpFile, const std::string& key) {
  return show(helpFile, HelpTopic{0, true, key});
}

}  // namespace platform
