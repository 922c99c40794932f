#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include "platform/cp1252.h"

namespace platform {
namespace {

// QSettings reads "/" as a group separator and drops empty path parts, so a
// name holding "/" would address another key; "%" is escaped so that the
// escape stays reversible. Every other character QSettings keeps exactly.
QString name_part(const std::string& name) {
  QString out;
  for (QChar c : from_cp1252(name)) {
    if (c == u'%') out += QStringLiteral("%25");
    else if (c == u'/') out += QStringLiteral("%2F");
    else out += c;
  }
  return out;
}

QString key_path(const std::string& section, const std::string& key) {
  return name_part(section) + u'/' + name_part(key);
}

}  // namespace

SettingsStore::SettingsStore(const std::string& application) {
  const QString folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Aquiverse";
  const QString path = folder + u'/' + from_cp1252(application) + ".ini";
  file_ = std::filesystem::path(QFile::encodeName(path).toStdString());
  settings_ = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

SettingsStore::~SettingsStore() = default;

std::string SettingsStore::get(const std::string& section, const std::string& key,
                               const std::string& defaultValue) const {
  const QVariant v = settings_->value(key_path(section, key));
  if (!v.isValid()) return defaultValue;
  return to_cp1252(v.toString());
}

bool SettingsStore::save(const std::string& section, const std::string& key,
                         const std::string& value) {
  QDir().mkpath(QString::fromStdString(file_.parent_path().string()));
  settings_->setValue(key_path(section, key), from_cp1252(value));
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

std::filesystem::path SettingsStore::file() const { return file_; }

}  // namespace platform
