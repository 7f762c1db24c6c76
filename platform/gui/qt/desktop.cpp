// Documents handed to the desktop's viewer (see documents.h) and the
// system's alert sound.
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <vector>

#include "platform/gui/documents.h"
#include "platform/gui/qt/state.h"

namespace gui {

using qt::qs;

namespace {

struct Recording {
  bool on = false;
  std::vector<std::string> documents;
};
Recording& recording() {
  static Recording r;
  return r;
}

}  // namespace

bool open_document(std::string_view file) {
  const QFileInfo info(qs(file));
  if (!info.isFile()) return false;
  const QByteArray path = info.absoluteFilePath().toUtf8();
  if (recording().on) {
    recording().documents.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    return true;
  }
  init();
  return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

void record_documents(bool on) {
  recording().on = on;
  recording().documents.clear();
}

std::vector<std::string> recorded_documents() { return recording().documents; }

void beep() {
  init();
  QApplication::beep();
}

}  // namespace gui
