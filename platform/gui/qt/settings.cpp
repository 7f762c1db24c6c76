// Settings files over QSettings in its ini format (see settings.h).
#include "platform/gui/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "platform/gui/qt/state.h"

namespace gui {

using qt::qs;

namespace {

std::string utf8(const QString& s) {
  const QByteArray b = s.toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

}  // namespace

// A group counts as there only when it holds a key or a subgroup, so a bare heading gives false.
bool settings_group_exists(std::string_view file, std::string_view group) {
  // QSettings reports no error for a missing file, so this is checked first.
  if (!QFileInfo(qs(file)).isFile()) return false;
  QSettings s(qs(file), QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return false;
  s.beginGroup(qs(group));
  return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

// No value means that the file cannot be read or the key is missing; a key with an empty value
// gives an empty string.
std::optional<std::string> settings_get(std::string_view file, std::string_view group, std::string_view key) {
  if (!QFileInfo(qs(file)).isFile()) return std::nullopt;
  QSettings s(qs(file), QSettings::IniFormat);
  if (s.status() != QSettings::NoError) return std::nullopt;
  s.beginGroup(qs(group));
  const QVariant v = s.value(qs(key));
  if (!v.isValid()) return std::nullopt;
  // A value holding commas is read back as a list: joined as written.
  if (v.typeId() == QMetaType::QStringList) return utf8(v.toStringList().join(", "));
  return utf8(v.toString());
}

// Makes the file's directories when needed and replaces an earlier value of the key.
bool settings_put(std::string_view file, std::string_view group, std::string_view key, std::string_view value) {
  const QFileInfo info(qs(file));
  if (!QDir().mkpath(info.absolutePath())) return false;
  QSettings s(qs(file), QSettings::IniFormat);
  s.beginGroup(qs(group));
  s.setValue(qs(key), qs(value));
  s.endGroup();
  // Writes now, so that the status below covers the write; otherwise it would wait until the
  // destructor, after the result is settled.
  s.sync();
  return s.status() == QSettings::NoError;
}

}  // namespace gui
