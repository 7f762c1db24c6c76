// The open-file dialog with multiple selection.
#include <QFileDialog>

#include <filesystem>
#include <system_error>

#include "platform/gui/gui.h"
#include "platform/gui/open_files.h"
#include "platform/gui/qt/state.h"

namespace gui {

// Runs a modal dialog until it is cancelled or a round needs no repeat. The result is empty both
// on cancel and when no path passed the check. A successful choice also moves the process's
// current directory to the folder of the first path, so relative paths resolve differently
// afterwards.
std::vector<std::string> select_open_files(std::string_view title, std::string_view start_dir,
                                           std::string_view filter) {
  init();
  qt::flush_text();
  std::string dir(start_dir);
  while (!dir.empty() && dir.back() == ' ') dir.pop_back();
  QFileDialog dlg(qt::parent_widget(), QString::fromUtf8(title.data(), static_cast<int>(title.size())),
                  QString::fromStdString(dir));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setFileMode(QFileDialog::ExistingFiles);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  const std::string f = convert_filter(filter);
  if (!f.empty()) dlg.setNameFilter(QString::fromStdString(f));
  std::vector<std::string> paths;
  // One refused path that exists repeats the whole round, and paths accepted in that round are
  // cleared: with one of two files refused, both must be chosen again. A refused path that does
  // not exist is just left out.
  for (bool again = true; again;) {
    if (dlg.exec() != QDialog::Accepted) return {};
    paths.clear();
    again = false;
    for (const QString& s : dlg.selectedFiles()) {
      const std::string path = s.toStdString();
      std::error_code ec;
      if (qt::plain_file_chosen(&dlg, title, path)) paths.push_back(path);
      else if (std::filesystem::exists(path, ec))
        again = true;  // said: the dialog again
    }
  }
  if (paths.empty()) return {};
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(paths.front()).parent_path();
  // The error code overload does not throw on a failed change of directory, so the paths are
  // returned either way.
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
  return paths;
}

}  // namespace gui
