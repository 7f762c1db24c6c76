// Documents handed to the desktop's viewer (see documents.h) and the
// system's alert sound.
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <string>
#include <vector>

#include "platform/gui/documents.h"
#include "platform/gui/qt/state.h"
#include "platform/runtime/system.h"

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

bool open_document(std::string_view file, std::string* reason) {
  const QFileInfo info(qs(file));
  auto refuse = [reason](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (!info.isFile()) return refuse("The document " + std::string(file) + " does not exist");
  const QByteArray bytes = info.absoluteFilePath().toUtf8();
  const std::string path(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (recording().on) {
    recording().documents.push_back(path);
    return true;
  }
  init();
#if defined(__linux__)
  // The desktop's opener, given a few seconds to fail: it ends at once when
  // no viewer takes the file, and runs on or hands over when one does.
  const rt::ProgramLookup opener = rt::find_sibling_program("xdg-open");
  if (!opener.found())
    return refuse(path + " cannot be opened: the desktop's opener xdg-open is not installed (package xdg-utils)");
  const int status = rt::execute_program_for(opener.path, {path}, 3000, true);
  if (status == 0 || status == rt::still_running) return true;
  if (status == -1) return refuse(path + " cannot be opened: xdg-open could not be started");
  return refuse(path + " cannot be opened: xdg-open found no viewer for it (status " + std::to_string(status) + ")");
#else
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) return true;
  return refuse(path + " cannot be opened: no viewer takes it");
#endif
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
