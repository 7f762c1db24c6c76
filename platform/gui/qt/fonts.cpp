#include "platform/gui/qt/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace gui::qt {
namespace {

QFont choose_fixed_pitch_font() {
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (QFontInfo(system).fixedPitch()) return system;
  QStringList families{QStringLiteral("DejaVu Sans Mono")};
  for (const QString& family : QFontDatabase::families())
    if (QFontDatabase::isFixedPitch(family) && !families.contains(family)) families << family;
  for (const QString& family : families) {
    QFont f = system;
    f.setFamilies({family});
    // A family that is not installed comes back as another one.
    const QFontInfo shown(f);
    if (shown.family() == family && shown.fixedPitch()) return f;
  }
  return system;
}

std::set<std::string>& faces_asked_so_far() {
  static std::set<std::string> faces;
  return faces;
}

}  // namespace

void note_asked_face(const QString& face) {
  if (!face.isEmpty()) faces_asked_so_far().insert(face.toStdString());
}

const std::set<std::string>& asked_faces() { return faces_asked_so_far(); }

QFont fixed_pitch_font() {
  // The installed fonts do not change while a program runs.
  static const QFont font = choose_fixed_pitch_font();
  return font;
}

}  // namespace gui::qt
