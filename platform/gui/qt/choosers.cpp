// The choosers (see choosers.h) over Qt's own dialogs (never the native
// ones, so that tests drive them offscreen).
#include "platform/gui/choosers.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

#include <filesystem>

#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

// Runs the file, folder, colour and font choosers as modal Qt dialogs and turns each result into
// plain values. An empty optional means that nothing was chosen. The file chooser is the core: it
// loops until a choice passes its checks or the user gives up, and the save function is a thin
// call to it. File and folder choosers move the process's working folder once a choice is final,
// so a cancelled dialog leaves it alone.
std::string trimmed(std::string_view s) {
  std::string t(s);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// For a file the folder is its parent, for a folder the path itself: "/tmp/a.txt" gives /tmp. A
// bare name has no parent and changes nothing, and a failed change is dropped in ec.
void make_current(const std::string& path, bool is_folder) {
  std::error_code ec;
  const std::filesystem::path folder = is_folder ? std::filesystem::path(path) : std::filesystem::path(path).parent_path();
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
}

QColor qcolour(std::uint32_t c) { return QColor::fromRgb(c & 0xFFFFFFu); }
// QColor::rgb() carries an opaque alpha in its top byte, so pure red comes as 0xFFFF0000; the mask
// brings it back to 0xFF0000, the form qcolour takes.
std::uint32_t rgb(const QColor& c) { return static_cast<std::uint32_t>(c.rgb()) & 0xFFFFFFu; }

}  // namespace

std::optional<FileChoice> choose_file_name(const FileDialogSetup& s) {
  init();
  flush_text();
  QFileDialog dlg(parent_widget(), qs(s.title));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(s.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(s.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The layer asks before replacing, so that the question is its own box.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  const std::string f = convert_filter(s.filter);
  QStringList filters;
  if (!f.empty()) {
    // Qt parts its filters with two semicolons. The list is kept because the filter index is
    // worked out from it both before and after the dialog runs.
    filters = QString::fromStdString(f).split(";;");
    dlg.setNameFilters(filters);
    // Filter indexes count from 1: 2 selects filters[1]. An index out of range leaves the dialog's
    // own first choice.
    if (s.filter_index >= 1 && s.filter_index <= filters.size()) dlg.selectNameFilter(filters[s.filter_index - 1]);
  }
  const std::string start = trimmed(s.initial);
  if (!start.empty()) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined is handled as a file name
    // below.
    if (std::filesystem::is_directory(start, ec)) {
      dlg.setDirectory(QString::fromStdString(start));
    } else {
      const std::filesystem::path p(start);
      if (!p.parent_path().empty()) dlg.setDirectory(QString::fromStdString(p.parent_path().string()));
      dlg.selectFile(QString::fromStdString(p.filename().string()));
    }
  }
  // Each turn runs the same dialog object again, so a refused choice brings the user back to it
  // rather than to a new one.
  for (;;) {
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    FileChoice c;
    c.path = files.front().toStdString();
    // indexOf gives -1 for a filter not in the list, which becomes 0 here and is raised to 1
    // below.
    c.filter_index = filters.isEmpty() ? 1 : static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    if (c.filter_index < 1) c.filter_index = 1;
    if (s.must_exist && !plain_file_chosen(&dlg, s.title, c.path)) {
      std::error_code ec;
      // A refused path that exists goes round again, while one that does not exist ends the call
      // as if cancelled.
      if (std::filesystem::exists(c.path, ec)) continue;  // said: the dialog again
      return std::nullopt;
    }
    if (s.save && s.ask_overwrite && std::filesystem::exists(c.path)) {
      const QString name = QString::fromStdString(std::filesystem::path(c.path).filename().string());
      // No is the default button, so a bare Return does not replace the file.
      const auto answer = QMessageBox::question(parent_widget(), qs(s.title),
                                                name + " already exists.\nDo you want to replace it?",
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
      if (answer != QMessageBox::Yes) continue;  // the dialog again
    }
    // Reached only after every check has passed, so neither Cancel nor a No to replacing moves the
    // working folder.
    make_current(c.path, false);
    return c;
  }
}

std::optional<std::string> select_save_file(std::string_view title, std::string_view initial, std::string_view filter,
                                            bool ask_overwrite) {
  FileDialogSetup s;
  s.save = true;
  s.title = title;
  s.initial = initial;
  s.filter = filter;
  s.ask_overwrite = ask_overwrite;
  const std::optional<FileChoice> c = choose_file_name(s);
  if (!c) return std::nullopt;
  return c->path;
}

std::optional<std::string> select_folder(std::string_view title, std::string_view start) {
  init();
  flush_text();
  QFileDialog dlg(parent_widget(), qs(title), QString::fromStdString(trimmed(start)));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly, true);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  const std::string path = files.front().toStdString();
  make_current(path, true);
  return path;
}

std::optional<std::uint32_t> choose_colour(std::uint32_t initial, std::array<std::uint32_t, 16>& custom,
                                           std::string_view title) {
  init();
  flush_text();
  // Qt holds the custom colours statically for all its colour dialogs, so the caller's 16 are
  // loaded before the dialog is built.
  for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, qcolour(custom[static_cast<std::size_t>(i)]));
  QColorDialog dlg(qcolour(initial), parent_widget());
  dlg.setOption(QColorDialog::DontUseNativeDialog, true);
  if (!title.empty()) dlg.setWindowTitle(qs(title));
  const bool ok = dlg.exec() == QDialog::Accepted;
  // Read back before the result is looked at: custom colours the user changed reach the caller
  // even when the dialog is cancelled.
  for (int i = 0; i < 16; ++i) custom[static_cast<std::size_t>(i)] = rgb(QColorDialog::customColor(i));
  if (!ok) return std::nullopt;
  return rgb(dlg.selectedColor());
}

std::optional<FontChoice> choose_font(const FontChoice& initial, bool effects, std::string_view title) {
  init();
  flush_text();
  QFont f(QString::fromStdString(initial.family));
  // Sizes travel in tenths of a point: 105 is 10.5 points.
  f.setPointSizeF(initial.point_tenths / 10.0);
  f.setWeight(static_cast<QFont::Weight>(initial.weight));
  f.setItalic(initial.italic);
  f.setUnderline(initial.underline);
  f.setStrikeOut(initial.strike_out);
  QFontDialog dlg(f, parent_widget());
  dlg.setOption(QFontDialog::DontUseNativeDialog, true);
  dlg.setOption(QFontDialog::NoButtons, false);
  if (!title.empty()) dlg.setWindowTitle(qs(title));
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  const QFont c = dlg.selectedFont();
  FontChoice r;
  r.family = c.family().toStdString();
  // The added half rounds to the nearest tenth, since the cast cuts off: 10.5 points give 105.5
  // and so 105, and a product of 104.9999 still gives 105.
  r.point_tenths = static_cast<int>(c.pointSizeF() * 10.0 + 0.5);
  r.weight = static_cast<int>(c.weight());
  r.italic = c.italic();
  // Without effects both flags come back false, even if the initial font had them set.
  r.underline = effects && c.underline();
  r.strike_out = effects && c.strikeOut();
  return r;
}

}  // namespace gui
