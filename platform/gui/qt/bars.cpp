// The toolbar, the status bar and the save-file dialog of the root window
// over Qt Widgets. Toolbar buttons share their identifiers with the menu:
// one enabling acts on both.
#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

#include <filesystem>

#include "platform/gui/qt/state.h"

namespace gui::qt {

// Keeps one shared record of the toolbar's buttons and the status bar's labels, and serves the
// toolbar, command and status calls from it. Building either bar needs the root window; without it
// the call returns and changes nothing. A click on a button becomes a posted menu message, while
// enabling runs by identifier over menu entry, popup and button. The save dialog uses none of this
// state; on success it also moves the working folder.
BarState& bar_state() {
  static BarState b;
  return b;
}

namespace {

// Null when window 0 has no record or its widget is gone. The cast is unchecked, so window 0's
// widget has to be a QMainWindow.
QMainWindow* root_main_window() {
  WindowRec* root = window(0);
  return root ? static_cast<QMainWindow*>(root->widget.data()) : nullptr;
}

}  // namespace

void enable_in(MenuState& m, BarState& b, int id, bool enabled) {
  if (auto it = m.actions.find(id); it != m.actions.end()) it->second->setEnabled(enabled);
  // A popup is reached through its title's action.
  if (auto it = m.popups.find(id); it != m.popups.end() && it->second) it->second->setEnabled(enabled);
  if (auto it = b.buttons.find(id); it != b.buttons.end() && it->second) it->second->setEnabled(enabled);
}

// One disabled holder of the identifier is enough for false; an identifier found nowhere counts as
// enabled.
bool enabled_in(const MenuState& m, const BarState& b, int id) {
  if (auto it = m.actions.find(id); it != m.actions.end() && !it->second->isEnabled()) return false;
  if (auto it = m.popups.find(id); it != m.popups.end() && it->second && !it->second->isEnabled()) return false;
  if (auto it = b.buttons.find(id); it != b.buttons.end() && it->second && !it->second->isEnabled()) return false;
  return true;
}

void put_part(BarState& b, int part, std::string_view text) {
  auto& p = b.parts;
  // Parts count from 1, so part 1 is p[0]; a part out of range or with its label gone is ignored.
  if (part < 1 || part > static_cast<int>(p.size()) || !p[part - 1]) return;
  p[part - 1]->setText(qs(text));
}

std::string text_of_part(const BarState& b, int part) {
  auto& p = b.parts;
  if (part < 1 || part > static_cast<int>(p.size()) || !p[part - 1]) return {};
  return p[part - 1]->text().toStdString();
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

void toolbar_install(std::span<const ToolItem> items) {
  BarState& b = bar_state();
  QMainWindow* mw = root_main_window();
  if (!mw) return;
  // Deleting the old toolbar takes its actions with it, so the button map is emptied before
  // anything can look one up.
  delete b.toolbar.data();
  b.buttons.clear();
  auto* tb = new QToolBar(mw);
  tb->setObjectName("toolbar");
  tb->setMovable(false);
  mw->addToolBar(tb);
  b.toolbar = tb;
  for (const ToolItem& it : items) {
    if (it.id == 0) {
      tb->addSeparator();
      continue;
    }
    QAction* a = tb->addAction(qs(it.text));
    a->setToolTip(qs(it.tip));
    a->setObjectName(QString::number(it.id));
    const int id = it.id;
    // The identifier is captured by value because the item belongs to the caller's span. With the
    // action as context, the connection ends when the button does.
    QObject::connect(a, &QAction::triggered, a, [id](bool) { post_message(Message{msg_menu, 0, id}); });
    b.buttons[id] = a;
  }
}

void command_enable(int id, bool enabled) { enable_in(menu_state(), bar_state(), id, enabled); }

bool command_enabled(int id) { return enabled_in(menu_state(), bar_state(), id); }

void status_bar_parts(std::span<const int> widths) {
  BarState& b = bar_state();
  QMainWindow* mw = root_main_window();
  if (!mw) return;
  QStatusBar* sb = mw->statusBar();
  for (auto& l : b.parts) delete l.data();
  b.parts.clear();
  for (int w : widths) {
    auto* l = new QLabel(sb);
    l->setObjectName(QString("status") + QString::number(b.parts.size() + 1));
    // The width serves as a stretch factor, not as pixels: 100 and 300 share the room 1 to 3. Zero
    // or less is raised to 1.
    sb->addWidget(l, std::max(1, w));
    b.parts.emplace_back(l);
  }
}

void status_put(int part, std::string_view text) { put_part(bar_state(), part, text); }

std::string status_text(int part) { return text_of_part(bar_state(), part); }

std::optional<std::string> select_save_file(std::string_view title, std::string_view initial, std::string_view filter) {
  init();
  flush_text();
  std::string start(initial);
  while (!start.empty() && start.back() == ' ') start.pop_back();
  QFileDialog dlg(parent_widget(), qs(title));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  // Asking before a file is replaced is the program's business.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  const std::string f = convert_filter(filter);
  if (!f.empty()) dlg.setNameFilter(QString::fromStdString(f));
  if (!start.empty()) {
    std::error_code ec;
    // A folder only sets where the dialog opens; "/tmp/a.txt" opens /tmp with a.txt filled in. An
    // error in the check counts as not a folder.
    if (std::filesystem::is_directory(start, ec)) {
      dlg.setDirectory(QString::fromStdString(start));
    } else {
      const std::filesystem::path p(start);
      if (!p.parent_path().empty()) dlg.setDirectory(QString::fromStdString(p.parent_path().string()));
      dlg.selectFile(QString::fromStdString(p.filename().string()));
    }
  }
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dlg.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  const std::string path = files.front().toStdString();
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // Relative paths used later by the program resolve against this folder. A failure lands in ec
  // and the path is still returned.
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
  return path;
}

}  // namespace gui
