// The loop, windows, text views, boxes and file dialog of the window layer
// over Qt Widgets.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSplitter>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/gui/column_boxes.h"
#include "platform/gui/panes.h"
#include "platform/gui/qt/fonts.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

namespace {
// Null until init succeeds. finish leaves it set, so windows can be opened again afterwards with
// the same application object.
QApplication* app = nullptr;
// QApplication keeps references to argc and argv for its whole life, so these must be static and
// not locals of init.
int app_argc = 1;
char app_name[] = "tessaro";
char* app_argv[] = {app_name, nullptr};
}  // namespace

MessageState& message_state() {
  static MessageState m;
  return m;
}

WindowState& window_state() {
  static WindowState w;
  return w;
}

// Null for an unknown handle and also for a record whose widget is gone, so callers need one test
// for both.
WindowRec* window(int handle) {
  auto& w = window_state().windows;
  auto it = w.find(handle);
  if (it == w.end() || !it->second.widget) return nullptr;
  return &it->second;
}

// True only for a regular file. A missing path gives false in silence, while an existing pipe,
// device or folder gives false after a warning; select_open_file tells the two apart by asking
// again whether the path exists.
bool plain_file_chosen(QWidget* dialog, std::string_view title, const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::is_regular_file(st)) return true;
  if (ec || !std::filesystem::exists(st)) return false;
  const std::string text = path + "\nis not a plain file (a pipe, a device or a folder): it cannot be read.";
  QMessageBox::warning(dialog, QString::fromUtf8(title.data(), static_cast<int>(title.size())),
                       QString::fromStdString(text));
  return false;
}

QWidget* parent_widget() {
  // The current window may be a pane, so its top-level window is taken. Next comes the root, and
  // with neither a dialog has no parent.
  if (WindowRec* r = window(window_state().current)) return r->widget->window();
  if (WindowRec* r = window(0)) return r->widget;
  return nullptr;
}

long long now_ms() {
  static QElapsedTimer t;
  if (!t.isValid()) t.start();
  return t.elapsed();
}

// Moves the text gathered by text_append into the views. Gathering it makes many small appends
// cost one insertion and one scroll per flush.
void flush_text() {
  for (auto& [h, rec] : window_state().windows) {
    // A view with nothing new is skipped, which also leaves its scroll position where the user put
    // it.
    if (rec.pending.isEmpty() || !rec.text) continue;
    QPlainTextEdit* t = rec.text;
    QTextCursor c(t->document());
    c.movePosition(QTextCursor::End);
    c.insertText(rec.pending);
    rec.pending.clear();
    t->verticalScrollBar()->setValue(t->verticalScrollBar()->maximum());
  }
}

void RootWindow::closeEvent(QCloseEvent* e) {
  // The program decides: the request waits in the queue like any message.
  e->ignore();
  // Handle 0 is the root; a child that asks posts its own handle instead.
  post_message(Message{msg_close_request, 0});
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

bool init() {
  if (app) return true;
  // An application object made elsewhere is adopted. If it is a plain QCoreApplication the cast
  // gives null, and init reports failure because widgets need a QApplication.
  if (QApplication::instance()) {
    app = qobject_cast<QApplication*>(QApplication::instance());
    if (app) keep_windows_on_screen();
    return app != nullptr;
  }
  app = new QApplication(app_argc, app_argv);
  // Without this Qt would quit by itself when the last window closes, while here a close is the
  // program's decision.
  QApplication::setQuitOnLastWindowClosed(false);
  // Toolbar pictures by their freedesktop names: the desktop's theme
  // first, then the theme the set-up installs.
  QIcon::setFallbackThemeName("Adwaita");
  keep_windows_on_screen();
  return true;
}

bool started() { return app != nullptr; }

void finish() {
  WindowState& s = window_state();
  close_dialogs();
  // Deleting the root also destroys the panes inside it, as Qt deletes children with their parent.
  // The second loop therefore deletes only records marked child, whose windows have no Qt parent.
  for (auto& [h, rec] : s.windows) {
    if (h == 0 && rec.widget) delete rec.widget.data();
  }
  for (auto& [h, rec] : s.windows) {
    if (h != 0 && rec.child && rec.widget) delete rec.widget.data();
  }
  s.windows.clear();
  forget_child_bars(-1);
  s.current = 0;
  // Numbering restarts at 1, since 0 is the root's handle.
  s.next_handle = 1;
  s.last_answer = 0;
  reset_graphics();
  reset_menus();
  reset_timers();
  MessageState& m = message_state();
  m.queue.clear();
  m.move_enabled = m.up_enabled = false;
  if (app) QApplication::processEvents();
}

int screen_width() {
  // Zero is returned both without an application and without a screen; child_open relies on this
  // for its smallest width.
  if (!init()) return 0;
  QScreen* sc = QGuiApplication::primaryScreen();
  return sc ? sc->geometry().width() : 0;
}

int screen_height() {
  if (!init()) return 0;
  QScreen* sc = QGuiApplication::primaryScreen();
  return sc ? sc->geometry().height() : 0;
}

// ---------------------------------------------------------------- messages

// Moves and releases are kept when posted and dropped when taken while
// their kind is off: a click whose press and release arrive together
// reaches a program that turns releases on at the press.
void post_message(const Message& m) { message_state().queue.push_back(m); }

namespace {

bool taken_now(const MessageState& s, const Message& m) {
  if (m.type == msg_mouse_move) return s.move_enabled;
  if (m.type == msg_mouse_up) return s.up_enabled;
  return true;
}

// The first message of the queue that is taken now, the ones before it
// dropped; none when there is none.
std::optional<Message> take_message(MessageState& s) {
  // Dropped messages are gone for good: with moves off, a queue of move, move, close returns the
  // close, and enabling moves later does not bring the two back.
  while (!s.queue.empty()) {
    Message m = s.queue.front();
    s.queue.pop_front();
    if (taken_now(s, m)) return m;
  }
  return std::nullopt;
}

}  // namespace

// Counts what take_message could return, without removing anything. Qt's events are not processed
// here, so new input shows up only after a poll, a wait or a pump.
int pending_messages() {
  const MessageState& s = message_state();
  return static_cast<int>(
      std::count_if(s.queue.begin(), s.queue.end(), [&s](const Message& m) { return taken_now(s, m); }));
}

// Only moves and releases can be switched; other types are ignored here and always delivered.
void enable_message(int type, bool on) {
  if (type == msg_mouse_move) message_state().move_enabled = on;
  if (type == msg_mouse_up) message_state().up_enabled = on;
}

// Never blocks: with nothing to take it returns a default Message. The text is flushed first so
// that the event processing after it can paint it.
Message poll_message() {
  MessageState& s = message_state();
  flush_text();
  if (app) QApplication::processEvents();
  return take_message(s).value_or(Message{});
}

Message wait_message() {
  MessageState& s = message_state();
  if (!app) return Message{};
  flush_text();
  QApplication::processEvents();
  for (;;) {
    // The queue is looked at before blocking, because the events just processed may already have
    // posted a message and no further event need follow. An event that posts nothing simply leads
    // to another round.
    if (std::optional<Message> m = take_message(s)) return *m;
    // With no window left nothing can arrive: the program is told to end.
    if (window_state().windows.empty()) return Message{msg_close_request, 0};
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

// Negative values become 0, with which every call of pump_display does its work.
void set_pump_interval(int ms) { message_state().pump_interval_ms = std::max(0, ms); }

void pump_display(bool force) {
  MessageState& s = message_state();
  if (!app) return;
  const long long t = now_ms();
  // With an interval of 50 and the last pump at 1000, a call at 1030 returns at once and one at
  // 1050 goes on. Text of a skipped call stays pending for the next flush.
  if (!force && t - s.last_pump_ms < s.pump_interval_ms) return;
  s.last_pump_ms = t;
  flush_text();
  // Paint what changed; the user's input stays in the toolkit's queue and
  // close requests in ours, so the job's handler finishes first.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---------------------------------------------------------------- windows

namespace {
QPlainTextEdit* make_text_view(QWidget* parent) {
  auto* t = new QPlainTextEdit(parent);
  t->setReadOnly(true);
  t->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The view is read-only, so a history of the appended text would only cost memory.
  t->setUndoRedoEnabled(false);
  QFont f("DejaVu Sans Mono");
  // If the named font is not installed, the hint makes Qt look for another fixed-pitch one, which
  // keeps columns aligned.
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(12);
  t->setFont(f);
  return t;
}
}  // namespace

// There is one root, always handle 0, and opening it again replaces it. Child windows have no Qt
// parent and so stay open.
int root_open(std::string_view title, int width, int height) {
  init();
  WindowState& s = window_state();
  if (WindowRec* r = window(0)) {
    close_dialogs();  // they belong to the old root
    delete r->widget.data();
  }
  auto* w = new RootWindow;
  w->setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
  w->resize(std::max(1, width), std::max(1, height));
  // An empty centre until root_split or root_pane sets another; Qt then disposes of the old one.
  w->setCentralWidget(new QWidget(w));
  w->show();
  WindowRec rec;
  rec.handle = 0;
  rec.widget = w;
  s.windows[0] = rec;
  s.current = 0;
  return 0;
}

std::string window_title(int handle) {
  // The title is that of the top-level window, so a pane gives the root's title, whereas the width
  // and height below are the pane's own.
  WindowRec* r = window(handle);
  return r ? r->widget->window()->windowTitle().toStdString() : std::string();
}

int window_width(int handle) {
  WindowRec* r = window(handle);
  return r ? r->widget->width() : 0;
}

int window_height(int handle) {
  WindowRec* r = window(handle);
  return r ? r->widget->height() : 0;
}

void window_resize(int handle, int width, int height) {
  if (WindowRec* r = window(handle)) r->widget->resize(std::max(1, width), std::max(1, height));
}

bool window_exists(int handle) { return window(handle) != nullptr; }

bool window_visible(int handle) {
  WindowRec* r = window(handle);
  return r && r->widget->window()->isVisible();
}

void window_show(int handle) {
  if (WindowRec* r = window(handle)) r->widget->window()->show();
}

// Without a root the result is a default PaneHandles and no handle is used up.
PaneHandles root_split() {
  WindowState& s = window_state();
  WindowRec* root = window(0);
  if (!root) return {};
  // The cast holds because root_open stores a RootWindow under handle 0.
  auto* mw = static_cast<QMainWindow*>(root->widget.data());
  auto* split = new QSplitter(Qt::Horizontal, mw);
  PaneHandles ph;
  ph.text = s.next_handle++;
  ph.draw = s.next_handle++;
  QPlainTextEdit* text = make_text_view(split);
  auto* pane = new DrawPane(ph.draw, split);
  split->addWidget(text);
  split->addWidget(pane);
  mw->setCentralWidget(split);
  const int half = std::max(1, mw->width() / 2);
  // The splitter scales these sizes to the room it has, so what counts is that they are equal.
  split->setSizes({half, half});
  WindowRec tr;
  tr.handle = ph.text;
  tr.widget = text;
  tr.text = text;
  s.windows[ph.text] = tr;
  WindowRec pr;
  pr.handle = ph.draw;
  pr.widget = pane;
  pr.pane = pane;
  s.windows[ph.draw] = pr;
  return ph;
}

int root_pane() {
  WindowState& s = window_state();
  WindowRec* root = window(0);
  // The failure value is -1 because 0 is the root's handle.
  if (!root) return -1;
  auto* mw = static_cast<QMainWindow*>(root->widget.data());
  const int handle = s.next_handle++;
  auto* pane = new DrawPane(handle, mw);
  mw->setCentralWidget(pane);
  WindowRec pr;
  pr.handle = handle;
  pr.widget = pane;
  pr.pane = pane;
  s.windows[handle] = pr;
  return handle;
}

// The height comes before the width here, the reverse of root_open.
int child_open(std::string_view title, int height, int width) {
  init();
  WindowState& s = window_state();
  auto* w = new QWidget(nullptr, Qt::Window);
  w->setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
  // The frame holds the bars (window_bars.cpp) around the body, the content.
  auto* frame = new QVBoxLayout(w);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->setSpacing(0);
  auto* body = new QWidget(w);
  // The stretch of 1 gives the body the spare height, so bars added to the frame without a stretch
  // keep their own.
  frame->addWidget(body, 1);
  auto* lay = new QVBoxLayout(body);
  lay->setContentsMargins(0, 0, 0, 0);
  QPlainTextEdit* text = make_text_view(body);
  lay->addWidget(text);
  // A width of 0 or less means half the screen: 960 on a screen of 1920, and 200 when no screen is
  // known.
  const int wd = width > 0 ? width : std::max(200, screen_width() / 2);
  w->resize(wd, std::max(1, height));
  w->show();
  const int h = s.next_handle++;
  WindowRec rec;
  rec.handle = h;
  rec.widget = w;
  rec.text = text;
  rec.body = body;
  rec.child = true;
  s.windows[h] = rec;
  return h;
}

namespace {
// The close button of a child that asks: a close request for its handle.
constexpr const char* asks_property = "klvr_close_asks";
// One filter object serves all children that ask; the handle to report travels in a property of
// the window itself.
class CloseAsks : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Close || !o->property(asks_property).isValid()) return false;
    // The event is ignored and then swallowed by returning true, so the window stays open until
    // the program calls child_close.
    e->ignore();
    post_message(Message{msg_close_request, o->property(asks_property).toInt()});
    return true;
  }
};
}  // namespace

void child_close_requests(int handle, bool on) {
  WindowRec* r = window(handle);
  if (!r || !r->child) return;
  QWidget* w = r->widget->window();
  // The filter belongs to the application object. Should that be destroyed, the QPointer turns
  // null and the next call makes a new filter.
  static QPointer<CloseAsks> filter;
  if (!filter) filter = new CloseAsks(QApplication::instance());
  // Removing first lets the function be called repeatedly with either value. An invalid QVariant
  // then deletes the property, which is what the filter tests.
  w->removeEventFilter(filter);
  w->setProperty(asks_property, on ? QVariant(handle) : QVariant());
  if (on) w->installEventFilter(filter);
}

void child_close(int handle) {
  WindowState& s = window_state();
  auto it = s.windows.find(handle);
  // The root and the panes are refused. The lookup goes to the map and not through window, so a
  // record whose widget has already gone is still erased.
  if (it == s.windows.end() || !it->second.child) return;
  forget_child_bars(handle);
  if (it->second.widget) delete it->second.widget.data();
  s.windows.erase(it);
  // The root becomes current again, so that no closed handle stays selected.
  if (s.current == handle) s.current = 0;
}

// The handle is not checked; with an unknown one parent_widget falls back to the root.
void select_window(int handle) { window_state().current = handle; }
int current_window() { return window_state().current; }

// ---------------------------------------------------------------- text view

void text_append(int handle, std::string_view text) {
  WindowRec* r = window(handle);
  if (!r || !r->text) return;
  // Counts the bytes as given, not the characters shown: "ab\r\n" adds 4 here but puts only 3
  // characters in the view.
  r->text_length += static_cast<long long>(text.size());
  // The view holds one '\n' per line end; CR LF pairs and lone CRs are
  // its line ends.
  QString q;
  q.reserve(static_cast<int>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      q.append(QChar('\n'));
    } else {
      // Every byte becomes one character, unlike titles and box texts, which are read as UTF-8.
      q.append(QChar::fromLatin1(c));
    }
  }
  r->pending.append(q);
}

long long text_length(int handle) {
  WindowRec* r = window(handle);
  return r ? r->text_length : 0;
}

std::string text_contents(int handle) {
  WindowRec* r = window(handle);
  if (!r || !r->text) return {};
  // Appended text may still be pending, so it has to reach the view before the view is read.
  flush_text();
  return r->text->toPlainText().toStdString();
}

// ---------------------------------------------------------------- boxes

namespace {

// A box at least as wide as its title with the window manager's buttons
// beside it, so that a short text does not cut the title.
void fit_title(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  // Only a box with a grid layout can be widened this way; any other is left as it is.
  if (!grid) return;
  const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 160;
  // An empty row spanning all columns forces the width, as the layout sets the box's size. It goes
  // in after the buttons, so that the column count includes theirs.
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

void show_message_box(int buttons, int icon, int default_button, std::string_view text, std::string_view title,
                      bool columns) {
  init();
  flush_text();
  QMessageBox box(parent_widget());
  box.setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
  box.setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  if (columns) {
    // Plain text keeps Qt from taking the text for markup, which would collapse the runs of spaces
    // that form the columns.
    box.setTextFormat(Qt::PlainText);
    // The label is found by the object name Qt gives it. If no such label exists, the box still
    // appears, in its usual font.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      label->setFont(fixed_pitch_font());
      label->setWordWrap(false);
    }
  }
  switch (icon) {
    case 1: box.setIcon(QMessageBox::Critical); break;
    case 2: box.setIcon(QMessageBox::Question); break;
    case 3: box.setIcon(QMessageBox::Warning); break;
    case 4: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
  }
  using SB = QMessageBox::StandardButton;
  // Each button with the answer it yields. The order matters, as default_button counts along it:
  // with buttons = 5, a default of 2 is Retry, whose answer is 1.
  std::vector<std::pair<SB, int>> set;
  switch (buttons) {
    case 1: set = {{SB::Ok, 1}, {SB::Cancel, 0}}; break;
    case 2: set = {{SB::Retry, 1}, {SB::Cancel, 0}}; break;
    case 3: set = {{SB::Yes, 1}, {SB::No, 2}}; break;
    case 4: set = {{SB::Yes, 1}, {SB::No, 2}, {SB::Cancel, 0}}; break;
    case 5: set = {{SB::Abort, 2}, {SB::Retry, 1}, {SB::Ignore, 0}}; break;
    default: set = {{SB::Ok, 1}}; break;
  }
  std::vector<QAbstractButton*> made;
  for (auto& [sb, code] : set) made.push_back(box.addButton(sb));
  // Counted from 1 and held in range: 0 selects the first button, and 7 of 3 the last.
  const int k = std::clamp(default_button, 1, static_cast<int>(made.size()));
  box.setDefaultButton(static_cast<QPushButton*>(made[k - 1]));
  fit_title(box);
  box.exec();
  // This stands when no listed button was clicked: a box with a single button then counts as
  // confirmed, any other as 0.
  int answer = set.size() == 1 ? 1 : 0;
  for (std::size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) answer = set[i].second;
  // The boxes return nothing themselves; last_answer hands this out until the next box or finish
  // changes it.
  window_state().last_answer = answer;
}

}  // namespace

void message_box(int buttons, int icon, int default_button, std::string_view text, std::string_view title) {
  show_message_box(buttons, icon, default_button, text, title, false);
}

void message_box_in_columns(int buttons, int icon, int default_button, std::string_view text, std::string_view title) {
  show_message_box(buttons, icon, default_button, text, title, true);
}

// Returns the button's position from 1, or 0 without showing a box when there are no buttons.
// Unlike the message boxes it leaves last_answer alone.
int choice_box(std::string_view text, std::string_view title, const std::vector<std::string>& buttons,
               int default_button) {
  init();
  flush_text();
  if (buttons.empty()) return 0;
  QMessageBox box(parent_widget());
  box.setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
  box.setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  box.setIcon(QMessageBox::Question);
  std::vector<QPushButton*> made;
  for (const std::string& b : buttons)
    made.push_back(box.addButton(QString::fromStdString(b), QMessageBox::ActionRole));
  box.setDefaultButton(made[static_cast<std::size_t>(std::clamp(default_button, 1, static_cast<int>(made.size())) - 1)]);
  // Escape and the close button count as the last button, so callers should put the harmless
  // choice there.
  box.setEscapeButton(made.back());
  fit_title(box);
  box.exec();
  for (std::size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return static_cast<int>(i) + 1;
  return static_cast<int>(made.size());
}

int last_answer() { return window_state().last_answer; }

std::optional<std::string> select_open_file(std::string_view title, std::string_view start_dir, std::string_view filter,
                                            bool must_exist) {
  init();
  flush_text();
  // Trailing blanks are removed, so a folder name padded to a fixed length still works.
  std::string dir(start_dir);
  while (!dir.empty() && dir.back() == ' ') dir.pop_back();
  QFileDialog dlg(parent_widget(), QString::fromUtf8(title.data(), static_cast<int>(title.size())),
                  QString::fromStdString(dir));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setFileMode(must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  const std::string f = convert_filter(filter);
  if (!f.empty()) dlg.setNameFilter(QString::fromStdString(f));
  std::string path;
  for (;;) {
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    path = files.front().toStdString();
    // After a warning about something that exists but is no plain file, the loop shows the same
    // dialog again. A path that does not exist ends the selection without a result.
    if (!must_exist || plain_file_chosen(&dlg, title, path)) break;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
  }
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // The chosen folder becomes the working directory of the whole process, so relative names used
  // later resolve there. A failure is ignored, and the path is returned all the same.
  if (!folder.empty()) std::filesystem::current_path(folder, ec);
  return path;
}

}  // namespace gui
