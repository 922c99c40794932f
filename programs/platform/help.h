#pragma once
// Context help: the help file opened at a context number or at its keyword
// search, through a help viewer that the program installs. Without a viewer
// or without the help file a message box says that the topic is not
// available.
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

struct HelpTopic {
  long context = 0;       // used when search is false
  bool search = false;    // open the keyword search
  std::string searchKey;  // the partial key the search starts with
};

// Returns false when it could not show the topic.
using HelpViewer = std::function<bool(const std::filesystem::path& helpFile, const HelpTopic& topic)>;
// An empty function removes the viewer.
void set_help_viewer(HelpViewer viewer);

// The help file is looked up without regard to the case of its name. False
// when the topic could not be shown (after the message box).
bool show_help_context(const std::filesystem::path& helpFile, long context);
bool show_help_search(const std::filesystem::path& helpFile, const std::string& key = "");

}  // namespace platform
