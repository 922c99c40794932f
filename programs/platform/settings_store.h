#pragma once
// The per-user settings store: text values addressed by application name,
// section and key ("AQ5.1", "Recent Used Files", "File#1"). Kept as an INI
// file per application in the user's config folder
// ($XDG_CONFIG_HOME/Aquiverse/<application>.ini). Texts are Windows-1252
// bytes, like every other text of the system.
#include <filesystem>
#include <memory>
#include <string>

class QSettings;

namespace platform {

class SettingsStore {
 public:
  explicit SettingsStore(const std::string& application);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The stored text, or defaultValue when the key (or its section) is missing.
  std::string get(const std::string& section, const std::string& key,
                  const std::string& defaultValue) const;
  // Stores the text at once; false when the store could not be written.
  bool save(const std::string& section, const std::string& key, const std::string& value);

  std::filesystem::path file() const;

 private:
  std::filesystem::path file_;
  std::unique_ptr<QSettings> settings_;
};

}  // namespace platform
