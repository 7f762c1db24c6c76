/*
 * Drives the program's Qt windows from inside a test: controls are found by their number, kept as
 * the object name, operated much as a user would, and whatever cannot be done is reported as a
 * GoogleTest failure. The start function sets up the toolkit with pinned fonts and icons and
 * starts a timer that looks for an active modal window. A test queues its action before the call
 * that opens the window, because that call may not return until the window closes; the timer then
 * gives the oldest action a Modal for it. Menus, toolbars, keys and the mouse are driven directly
 * through free functions. Pictures grabbed from windows are compared with stored ones at the end
 * of the path.
 */
#include "tests/support/gui_driver.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeySequence>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <regex>
#include <set>

#include "platform/gui/gui.h"
#include "platform/gui/qt/controls.h"
#include "platform/gui/qt/fonts.h"
#include "platform/gui/qt/state.h"
#include "tests/support/files.h"

namespace klvr_gui_test {

namespace {

// The modal watch, wait_for and the context menu helper share this limit. Their failure texts
// spell out 10 s, so they change together with it.
constexpr long long timeout_ms = 10000;

// The state shared by the timer's tick and the functions the tests call. Queued actions run in
// order, one for each tick that finds a window ready.
struct Driver {
  std::deque<std::pair<ModalAction, long long>> actions;  // action, time queued
  // The modal window seen at the last tick and the time it was first seen; together they measure
  // how long it has waited without an action.
  QPointer<QWidget> seen;
  long long seen_since = 0;
  int handled = 0;
  bool acting = false;  // an action is running (it may wait for the toolkit)
  QTimer* timer = nullptr;
};

// Made at the first call and kept for the whole process, so queue and counter carry over from one
// test to the next unless cleared.
Driver& driver() {
  static Driver d;
  return d;
}

// Every '&' goes, so "&Open" reads "Open". Labels handed to press must therefore be written
// without any.
std::string strip_marks(const QString& s) {
  QString t = s;
  t.remove('&');
  return t.toStdString();
}

// The property decides first, and the cast after it is unchecked: only a QDialog may carry that
// property. Rejecting tells the program's loop of the cancel, while done(0) ends a dialog of the
// toolkit directly.
void close_modal(QWidget* w) {
  // A dialog of the program's own loop is cancelled: the program ends it.
  if (w->property(gui::qt::own_loop_property).toBool()) static_cast<QDialog*>(w)->reject();
  else if (auto* d = qobject_cast<QDialog*>(w))
    d->done(0);
  else
    w->close();
}

void tick() {
  Driver& d = driver();
  // An action may run the event loop, and the timer fires inside it. Without this test the next
  // action would start on the same window while the first is still at work.
  if (d.acting) return;
  const long long now = gui::qt::now_ms();
  QWidget* m = QApplication::activeModalWidget();
  // A modal window that is hidden counts as none, so no action is spent on it.
  if (m && !m->isVisible()) m = nullptr;
  // Another window than last time, or none: the waiting time starts afresh.
  if (m != d.seen.data()) {
    d.seen = m;
    d.seen_since = now;
  }
  // A dialog of the program's own loop is acted on only while the program
  // has taken every message the last action caused.
  const bool own_loop = m && m->property(gui::qt::own_loop_property).toBool();
  // While messages are pending the action stays queued and a later tick tries again.
  if (m && !d.actions.empty() && (!own_loop || gui::pending_messages() == 0)) {
    // The action leaves the queue before it runs, so that it can itself queue the action for a
    // window it is about to open.
    ModalAction act = std::move(d.actions.front().first);
    d.actions.pop_front();
    Modal modal(m);
    d.acting = true;
    act(modal);
    d.acting = false;
    ++d.handled;
    QPointer<QWidget> guard(m);
    // A dialog of the program's own loop may stay open over several actions. Other windows get one
    // action, which has to close them unless a further modal window has come up on top.
    if (!own_loop && guard && guard->isVisible() && QApplication::activeModalWidget() == guard) {
      ADD_FAILURE() << "the driver's action left the modal window \"" << guard->windowTitle().toStdString()
                    << "\" open";
      close_modal(guard);
    }
    // Forgetting the window gives one that stays open a full new waiting time for its next action.
    d.seen = nullptr;
    return;
  }
  // Closing the window lets the code that waits for it go on, so the test fails instead of
  // hanging. The text of a message box is added, as it often tells why it came up.
  if (m && now - d.seen_since > timeout_ms) {
    const auto* box = qobject_cast<QMessageBox*>(static_cast<QWidget*>(m));
    ADD_FAILURE() << "a modal window \"" << m->windowTitle().toStdString() << "\" waited 10 s for the driver"
                  << (box ? ": " + box->text().toStdString() : std::string());
    close_modal(m);
    d.seen = nullptr;
    return;
  }
  // Only the oldest action is dropped. The next one has its own queueing time and is judged at the
  // next tick.
  if (!m && !d.actions.empty() && now - d.actions.front().second > timeout_ms) {
    ADD_FAILURE() << "no modal window appeared within 10 s";
    d.actions.pop_front();
  }
}

// Lets the toolkit work until the condition holds. The guard only keeps a
// broken test from hanging; the caller checks the condition afterwards.
bool wait_for(const std::function<bool()>& condition) {
  const long long end = gui::qt::now_ms() + timeout_ms;
  while (!condition() && gui::qt::now_ms() < end) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return condition();
}

// Searches all levels below the window for the number as object name and the type T. A control
// with that number but another type gives null, which lets field_text try one type after another.
template <class T>
T* find(void* w, int id) {
  return static_cast<QWidget*>(w)->findChild<T*>(QString::number(id));
}

}  // namespace

namespace {

// The suite's font configuration (tests/support/fonts.conf.in as the build
// wrote it): every family a picture of the tests may be drawn in is either
// installed in its folders or named by one of its aliases.
struct FontConfiguration {
  // When false, the lists stay empty and both font checks below pass everything.
  bool ours = false;                     // the tests run with it
  std::vector<std::string> aliases;      // families asked for under another name
  std::vector<std::string> alias_fonts;  // the families the aliases name
};

// The environment is read at the first call and the answer kept, so FONTCONFIG_FILE has to be set
// before that; start does so.
const FontConfiguration& font_configuration() {
  static const FontConfiguration c = [] {
    FontConfiguration r;
    const char* file = std::getenv("FONTCONFIG_FILE");
    r.ours = file && std::string(file) == KLVR_TEST_FONTCONFIG;
    if (!r.ours) return r;
    const std::string text = klvr_test::read_file(file);
    // Takes from an alias the family asked for and the first family it accepts; further accepted
    // families are not looked at.
    const std::regex alias(R"(<alias[^>]*>\s*<family>([^<]+)</family>\s*<accept>\s*<family>([^<]+)</family>)");
    for (std::sregex_iterator it(text.begin(), text.end(), alias), end; it != end; ++it) {
      r.aliases.push_back((*it)[1]);
      // Several aliases may name the same family; it is kept once, so that a missing one is
      // reported once.
      if (std::find(r.alias_fonts.begin(), r.alias_fonts.end(), (*it)[2]) == r.alias_fonts.end())
        r.alias_fonts.push_back((*it)[2]);
    }
    return r;
  }();
  return c;
}

// Drawn in that family (the toolkit names a family some foundry shares
// "family [foundry]").
std::string shown_family(const std::string& family) {
  // Asks the toolkit which family it really draws with, then cuts a trailing foundry: "Sans [abc]"
  // becomes "Sans".
  QString shown = QFontInfo(QFont(QString::fromStdString(family))).family();
  shown.remove(QRegularExpression(QStringLiteral(" \\[[^]]*\\]$")));
  return shown.toStdString();
}

// A family that is not there is replaced by another, so a differing answer means that it is
// missing. Case is ignored.
bool installed(const std::string& family) {
  return QString::fromStdString(shown_family(family)).compare(QString::fromStdString(family), Qt::CaseInsensitive) == 0;
}

// The families the configuration names that are not installed.
void check_font_configuration() {
  const FontConfiguration& c = font_configuration();
  if (!c.ours) return;
  for (const std::string& family : c.alias_fonts)
    if (!installed(family))
      ADD_FAILURE() << "the font family \"" << family << "\" of the tests' font configuration " << KLVR_TEST_FONTCONFIG
                    << " is not installed (scripts/setup installs it; drawn in \"" << shown_family(family)
                    << "\" instead)";
}

// The faces the program asked for that the configuration lacks: drawn in
// another family, a picture would differ from one machine to the next.
std::string missing_faces() {
  // Empty means nothing is missing, and also that the tests run with another configuration, for
  // which no claim is made.
  const FontConfiguration& c = font_configuration();
  if (!c.ours) return "";
  std::string why;
  for (const std::string& face : gui::qt::asked_faces()) {
    // A face with an alias passes as it is; whether the family behind the alias is installed is
    // the concern of check_font_configuration.
    if (std::find(c.aliases.begin(), c.aliases.end(), face) != c.aliases.end() || installed(face)) continue;
    why += (why.empty() ? "" : "; ") + std::string("the font family \"") + face +
           "\" is not in the tests' font configuration " + KLVR_TEST_FONTCONFIG +
           " (add its folder, or an alias for it, to tests/support/fonts.conf.in)";
  }
  return why;
}

}  // namespace

// The environment is filled in before gui::init, because the toolkit reads it as it starts.
// Calling this again is harmless to the set-up: variables already set are kept, the font check
// runs once and there is one timer. If the toolkit does not start, the assertion leaves at once
// and no timer runs.
void start() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The suite's own fonts (CTest gives them; an executable started by hand
  // takes them too).
  if (!std::getenv("FONTCONFIG_FILE")) setenv("FONTCONFIG_FILE", KLVR_TEST_FONTCONFIG, 1);
  // The toolkit keeps the file dialog's state (the folder last visited, its
  // history) in its settings under the user's configuration folder: a test
  // keeps them in its own scratch directory, so that no other test, run or
  // user leaves it a dialog that opens elsewhere.
  if (!std::getenv("KLVR_GUI_TEST_CONFIG")) {
    // The second variable marks that the folder is chosen. A later call, or a child process that
    // inherits it, keeps this folder even from another working directory.
    const std::string config = (std::filesystem::current_path() / "qt-config").string();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("KLVR_GUI_TEST_CONFIG", config.c_str(), 1);
  }
  ASSERT_TRUE(gui::init());
  // The icon theme pinned as the fonts are: the set-up's Adwaita, whatever
  // themes the machine or its desktop has, so toolbar pictures are the same.
  QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
  QIcon::setThemeName(QStringLiteral("Adwaita"));
  // The static's initialiser runs the check once in the process, and only after gui::init, since
  // asking for fonts needs the running toolkit.
  static const bool fonts_checked = (check_font_configuration(), true);
  (void)fonts_checked;
  Driver& d = driver();
  // The timer belongs to no test and is never replaced, so a second start does not make actions
  // run from two timers.
  if (!d.timer) {
    d.timer = new QTimer;
    d.timer->setInterval(10);
    QObject::connect(d.timer, &QTimer::timeout, [] { tick(); });
    d.timer->start();
  }
}

std::string screen_size_name() {
  const QSize s = QGuiApplication::primaryScreen()->size();
  return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// The waiting time counts from here, so the action is best queued right before the step that opens
// the window.
void on_next_modal(ModalAction action) { driver().actions.emplace_back(std::move(action), gui::qt::now_ms()); }

// The queue is emptied even after the failure, so an action left over cannot run on a window of
// the next test.
void expect_all_handled() {
  Driver& d = driver();
  if (!d.actions.empty()) ADD_FAILURE() << d.actions.size() << " queued driver action(s) never ran";
  d.actions.clear();
}

// Counts over the whole process and is never reset; a test compares the values before and after.
// Windows closed because they waited too long are not in it.
int modals_handled() { return driver().handled; }

// Reaches a dialog by its number, modal or not. After the failure the result wraps a null widget,
// so the test must not go on to use it.
Modal loaded_dialog(int number) {
  auto& dialogs = gui::qt::dialog_state().dialogs;
  auto it = dialogs.find(number);
  if (it == dialogs.end() || !it->second.widget) {
    ADD_FAILURE() << "no dialog " << number << " is loaded";
    return Modal(nullptr);
  }
  return Modal(it->second.widget.data());
}

bool Modal::is_message_box() const { return qobject_cast<QMessageBox*>(static_cast<QWidget*>(w_)) != nullptr; }
bool Modal::is_file_dialog() const { return qobject_cast<QFileDialog*>(static_cast<QWidget*>(w_)) != nullptr; }
std::string Modal::title() const { return static_cast<QWidget*>(w_)->windowTitle().toStdString(); }
bool Modal::visible() const { return static_cast<QWidget*>(w_)->isVisible(); }

std::string Modal::text() const {
  if (auto* b = qobject_cast<QMessageBox*>(static_cast<QWidget*>(w_))) return b->text().toStdString();
  return {};
}

// Gives the icon as a word. A window that is no message box and a box without an icon both give
// the empty text.
std::string Modal::icon() const {
  auto* b = qobject_cast<QMessageBox*>(static_cast<QWidget*>(w_));
  if (!b) return {};
  switch (b->icon()) {
    case QMessageBox::Critical: return "stop";
    case QMessageBox::Question: return "question";
    case QMessageBox::Warning: return "exclamation";
    case QMessageBox::Information: return "information";
    default: return {};
  }
}

// A message box lists its own buttons; in other windows only push buttons count, so check boxes
// and radio buttons are left out.
std::vector<std::string> Modal::buttons() const {
  std::vector<std::string> v;
  auto* w = static_cast<QWidget*>(w_);
  if (auto* b = qobject_cast<QMessageBox*>(w)) {
    for (QAbstractButton* btn : b->buttons()) v.push_back(strip_marks(btn->text()));
    return v;
  }
  for (QPushButton* btn : w->findChildren<QPushButton*>()) v.push_back(strip_marks(btn->text()));
  return v;
}

std::string Modal::default_button() const {
  auto* w = static_cast<QWidget*>(w_);
  if (auto* b = qobject_cast<QMessageBox*>(w)) return b->defaultButton() ? strip_marks(b->defaultButton()->text()) : "";
  for (QPushButton* btn : w->findChildren<QPushButton*>())
    if (btn->isDefault()) return strip_marks(btn->text());
  return {};
}

// The label must match exactly once the marks are gone, and the first match is pressed. Check
// boxes are passed over, so one with the same text as a button is not ticked by mistake.
void Modal::press(std::string_view label) {
  auto* w = static_cast<QWidget*>(w_);
  for (QAbstractButton* btn : w->findChildren<QAbstractButton*>()) {
    if (qobject_cast<QCheckBox*>(btn)) continue;
    if (strip_marks(btn->text()) == label) {
      btn->click();
      return;
    }
  }
  ADD_FAILURE() << "no button \"" << label << "\" in \"" << title() << "\"";
}

// What counts as text depends on the control found: the content of edit fields, the caption of
// labels, group boxes and buttons, the current entry of a combo.
std::string Modal::field_text(int id) const {
  if (auto* e = find<QLineEdit>(w_, id)) return e->text().toStdString();
  if (auto* t = find<QPlainTextEdit>(w_, id)) return t->toPlainText().toStdString();
  if (auto* l = find<QLabel>(w_, id)) return l->text().toStdString();
  if (auto* g = find<QGroupBox>(w_, id)) return g->title().toStdString();
  if (auto* b = find<QAbstractButton>(w_, id)) return strip_marks(b->text());
  if (auto* c = find<QComboBox>(w_, id)) return c->currentText().toStdString();
  ADD_FAILURE() << "no field " << id;
  return {};
}

void Modal::set_field_text(int id, std::string_view text) {
  auto* e = find<QLineEdit>(w_, id);
  if (!e) {
    ADD_FAILURE() << "no edit field " << id;
    return;
  }
  // Replaces the whole text in one go, which Qt announces with textChanged but not with
  // textEdited. For a spin field, type_into_spin enters the text key by key.
  e->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

int Modal::spin_value(int id) const {
  auto* s = find<QSpinBox>(w_, id);
  if (!s) {
    ADD_FAILURE() << "no spin field " << id;
    return 0;
  }
  return s->value();
}

// Qt keeps the value within the field's range, so one above the maximum ends up at the maximum.
void Modal::set_spin(int id, int value) {
  auto* s = find<QSpinBox>(w_, id);
  if (!s) {
    ADD_FAILURE() << "no spin field " << id;
    return;
  }
  s->setValue(value);
}

void Modal::type_into_spin(int id, std::string_view text, bool leave) {
  auto* s = find<QSpinBox>(w_, id);
  if (!s) {
    ADD_FAILURE() << "no spin field " << id;
    return;
  }
  if (!s->isEnabled()) {
    ADD_FAILURE() << "spin field " << id << " is disabled";
    return;
  }
  // Taking the focus selects the old value, so the first key replaces it. A field that still has
  // the focus is left as it is: after "12" with leave false, a second call with "3" goes on to
  // "123".
  if (!s->hasFocus()) {
    s->window()->activateWindow();
    s->setFocus(Qt::MouseFocusReason);
    s->selectAll();
  }
  for (const char c : text) {
    const QString t(QChar::fromLatin1(c));
    // The key carries only its text, with no key code, which is enough for characters but not for
    // keys such as Backspace. Events are processed after each one, so the program can react to
    // every intermediate value.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, t);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, t);
    QApplication::sendEvent(s, &press);
    QApplication::sendEvent(s, &release);
    QApplication::processEvents();
  }
  if (!leave) return;
  // Leaving the field, as Tab does.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  // Sent by hand so that the field settles its typed text even if the window system never gave it
  // the focus; clearFocus alone would then do nothing.
  QApplication::sendEvent(s, &out);
  s->clearFocus();
  QApplication::processEvents();
}

bool Modal::checked(int id) const {
  auto* c = find<QCheckBox>(w_, id);
  if (!c) {
    ADD_FAILURE() << "no check box " << id;
    return false;
  }
  return c->isChecked();
}

// Sets the state directly: Qt emits toggled when it changes, but not clicked.
void Modal::set_check(int id, bool on) {
  auto* c = find<QCheckBox>(w_, id);
  if (!c) {
    ADD_FAILURE() << "no check box " << id;
    return;
  }
  c->setChecked(on);
}

// The window's title comes first, then the captions of its controls. The contents of edit fields,
// combos and grids are not included.
std::vector<std::string> Modal::texts() const {
  std::vector<std::string> v;
  auto* w = static_cast<QWidget*>(w_);
  v.push_back(w->windowTitle().toStdString());
  for (QWidget* c : w->findChildren<QWidget*>()) {
    if (auto* l = qobject_cast<QLabel*>(c)) v.push_back(l->text().toStdString());
    else if (auto* g = qobject_cast<QGroupBox*>(c))
      v.push_back(g->title().toStdString());
    else if (auto* b = qobject_cast<QAbstractButton*>(c))
      v.push_back(strip_marks(b->text()));
  }
  return v;
}

// A page is a QDialog of its own inside the window, named by its number, so the Modal returned
// reaches only the controls of that page.
Modal Modal::page(int number) const {
  auto* p = static_cast<QWidget*>(w_)->findChild<QDialog*>(QString::number(number));
  if (!p) ADD_FAILURE() << "no page " << number << " in \"" << title() << "\"";
  return Modal(p);
}

namespace {

// A control the user can reach: found and enabled, else the test fails.
template <class T>
T* reach(void* w, int id, const char* what) {
  // Null stands for both a missing and a disabled control, each already reported, so callers only
  // test the pointer before they act.
  T* c = find<T>(w, id);
  if (!c) ADD_FAILURE() << "no " << what << " " << id;
  else if (!c->isEnabled()) {
    ADD_FAILURE() << "the " << what << " " << id << " is disabled";
    return nullptr;
  }
  return c;
}

gui::Image image_of(const QImage& shown) {
  // In this format a pixel reads as 0xffRRGGBB; the mask below drops the top byte and leaves the
  // plain colour that gui::Image holds here, rows from the top.
  const QImage q = shown.convertToFormat(QImage::Format_RGB32);
  gui::Image img;
  img.width = q.width();
  img.height = q.height();
  img.pixels.reserve(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.pixels.push_back(q.pixel(x, y) & 0xffffffu);
  return img;
}

// A grid's cell (fails the test when there is none).
QTableWidgetItem* grid_cell(void* w, int grid, int column, int row, QTableWidget** table = nullptr) {
  // Tests count columns and rows from 1, the table from 0 and row first: column 2, row 3 is
  // item(2, 1). A place without an item counts as no cell.
  auto* t = find<QTableWidget>(w, grid);
  QTableWidgetItem* item = t && column >= 1 && row >= 1 ? t->item(row - 1, column - 1) : nullptr;
  if (!item) ADD_FAILURE() << "no cell (" << column << ", " << row << ") in grid " << grid;
  if (table) *table = t;
  return item;
}

// The cell has to be enabled and also carry the flag asked for, since setting an item from code
// would ignore both.
bool cell_allows(QTableWidgetItem* item, Qt::ItemFlag what, int grid) {
  if (item->flags().testFlag(Qt::ItemIsEnabled) && item->flags().testFlag(what)) return true;
  ADD_FAILURE() << "cell (" << item->column() + 1 << ", " << item->row() + 1 << ") of grid " << grid
                << " cannot be changed";
  return false;
}

// Each item comes before its children, indented by two spaces for each level: an item at depth 2
// starts with four.
void tree_lines(QTreeWidgetItem* item, int depth, std::vector<std::string>& out) {
  out.push_back(std::string(2 * depth, ' ') + item->text(0).toStdString());
  for (int k = 0; k < item->childCount(); ++k) tree_lines(item->child(k), depth + 1, out);
}

}  // namespace

// By number instead of label; a disabled button fails the test here.
void Modal::press_button(int id) {
  if (auto* b = reach<QAbstractButton>(w_, id, "button")) b->click();
}

bool Modal::enabled(int id) const {
  auto* c = find<QWidget>(w_, id);
  if (!c) ADD_FAILURE() << "no control " << id;
  return c && c->isEnabled();
}

// Reads the colour from a property the control carries. Both a missing control and one without the
// property give -1, with no failure.
int Modal::background(int id) const {
  auto* c = find<QWidget>(w_, id);
  const QVariant v = c ? c->property("klvr_background") : QVariant();
  return v.isValid() ? v.toInt() : -1;
}

void Modal::choose_radio(int id) {
  if (auto* r = reach<QRadioButton>(w_, id, "radio button")) r->click();
}

// Any button of the group may be named: the answer is the id of the checked one, or 0 when none is
// checked, for which Qt reports -1.
int Modal::radio(int id) const {
  auto* r = find<QRadioButton>(w_, id);
  if (!r || !r->group()) {
    ADD_FAILURE() << "no radio button " << id;
    return 0;
  }
  return std::max(r->group()->checkedId(), 0);
}

std::vector<std::string> Modal::options(int id) const {
  std::vector<std::string> v;
  if (auto* c = find<QComboBox>(w_, id))
    for (int i = 0; i < c->count(); ++i) v.push_back(c->itemText(i).toStdString());
  else
    ADD_FAILURE() << "no combo " << id;
  return v;
}

// Entries count from 1, so 0 means that nothing is chosen or, with a failure, that there is no
// combo.
int Modal::option(int id) const {
  auto* c = find<QComboBox>(w_, id);
  if (!c) ADD_FAILURE() << "no combo " << id;
  return c ? c->currentIndex() + 1 : 0;
}

void Modal::move_track_bar(int id, int position) {
  auto* s = reach<QSlider>(w_, id, "track bar");
  if (!s) return;
  // Pressed, dragged and let go: the bar moves as under the mouse.
  s->setSliderDown(true);
  s->setSliderPosition(position);
  s->setSliderDown(false);
}

int Modal::track_position(int id) const {
  auto* s = find<QSlider>(w_, id);
  if (!s) ADD_FAILURE() << "no track bar " << id;
  return s ? s->value() : 0;
}

void Modal::choose_option(int id, int position) {
  auto* c = reach<QComboBox>(w_, id, "combo");
  if (!c) return;
  if (position < 1 || position > c->count()) ADD_FAILURE() << "combo " << id << " has no entry " << position;
  else
    c->setCurrentIndex(position - 1);
}

// The page is looked up by its number, kept as object name, and not by its place among the tabs. A
// disabled page is reported and the current one stays.
void Modal::choose_tab(int tab, int page) {
  auto* t = reach<QTabWidget>(w_, tab, "tab control");
  if (!t) return;
  for (int i = 0; i < t->count(); ++i)
    if (t->widget(i)->objectName().toInt() == page) {
      if (!t->isTabEnabled(i)) ADD_FAILURE() << "page " << page << " of tab control " << tab << " is disabled";
      else
        t->setCurrentIndex(i);
      return;
    }
  ADD_FAILURE() << "tab control " << tab << " has no page " << page;
}

int Modal::tab(int tab) const {
  auto* t = find<QTabWidget>(w_, tab);
  if (!t) ADD_FAILURE() << "no tab control " << tab;
  return t && t->currentWidget() ? t->currentWidget()->objectName().toInt() : 0;
}

void Modal::set_cell(int grid, int column, int row, std::string_view text) {
  QTableWidgetItem* item = grid_cell(w_, grid, column, row);
  if (item && cell_allows(item, Qt::ItemIsEditable, grid))
    item->setText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}

// In a cell with a combo the text shown belongs to the combo, not to the item behind it, so the
// combo is asked first.
std::string Modal::cell_text(int grid, int column, int row) const {
  QTableWidget* t = nullptr;
  QTableWidgetItem* item = grid_cell(w_, grid, column, row, &t);
  if (!item) return {};
  if (auto* box = qobject_cast<QComboBox*>(t->cellWidget(row - 1, column - 1))) return box->currentText().toStdString();
  return item->text().toStdString();
}

void Modal::tick_cell(int grid, int column, int row, bool on) {
  QTableWidgetItem* item = grid_cell(w_, grid, column, row);
  if (item && cell_allows(item, Qt::ItemIsUserCheckable, grid)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

bool Modal::cell_checked(int grid, int column, int row) const {
  QTableWidgetItem* item = grid_cell(w_, grid, column, row);
  return item && item->checkState() == Qt::Checked;
}

// The entry counts from 1. The cell needs an item behind the combo as well, because grid_cell
// looks for that first.
void Modal::choose_cell_option(int grid, int column, int row, int position) {
  QTableWidget* t = nullptr;
  if (!grid_cell(w_, grid, column, row, &t)) return;
  auto* box = qobject_cast<QComboBox*>(t->cellWidget(row - 1, column - 1));
  if (!box || !box->isEnabled())
    ADD_FAILURE() << "cell (" << column << ", " << row << ") of grid " << grid << " is no combo the user can reach";
  else if (position < 1 || position > box->count())
    ADD_FAILURE() << "the combo cell has no entry " << position;
  else
    box->setCurrentIndex(position - 1);
}

// A cell without a combo gives 0 without a failure, the same answer as a combo with no entry
// chosen.
int Modal::cell_option(int grid, int column, int row) const {
  QTableWidget* t = nullptr;
  if (!grid_cell(w_, grid, column, row, &t)) return 0;
  auto* box = qobject_cast<QComboBox*>(t->cellWidget(row - 1, column - 1));
  return box ? box->currentIndex() + 1 : 0;
}

gui::Image Modal::grab_cell(int grid, int column, int row) const {
  QTableWidget* t = nullptr;
  QTableWidgetItem* item = grid_cell(w_, grid, column, row, &t);
  if (!item) return {};
  t->clearSelection();  // the selection's colour would hide the cell's own
  // The item's rectangle is measured in the visible part of the grid, so the cell must be scrolled
  // into view before it is grabbed.
  t->scrollToItem(item);
  return image_of(t->viewport()->grab(t->visualItemRect(item)).toImage());
}

// Finds the text at any depth of the tree; if it occurs more than once, the first item found
// becomes the current one.
void Modal::choose_tree_item(int tree, std::string_view text) {
  auto* t = reach<QTreeWidget>(w_, tree, "tree");
  if (!t) return;
  const QList<QTreeWidgetItem*> found = t->findItems(QString::fromUtf8(text.data(), static_cast<int>(text.size())),
                                                     Qt::MatchExactly | Qt::MatchRecursive);
  if (found.isEmpty()) ADD_FAILURE() << "tree " << tree << " has no item \"" << text << "\"";
  else
    t->setCurrentItem(found.front());
}

std::vector<std::string> Modal::tree_texts(int tree) const {
  std::vector<std::string> v;
  auto* t = find<QTreeWidget>(w_, tree);
  if (!t) ADD_FAILURE() << "no tree " << tree;
  else
    for (int k = 0; k < t->topLevelItemCount(); ++k) tree_lines(t->topLevelItem(k), 0, v);
  return v;
}

// The control is found by a name here, not by a number. The font really used is asked, as the one
// requested may have been replaced.
bool Modal::fixed_pitch(std::string_view name) const {
  auto* w = static_cast<QWidget*>(w_)->findChild<QWidget*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
  if (!w) {
    ADD_FAILURE() << "no control " << name;
    return false;
  }
  return QFontInfo(w->font()).fixedPitch();
}

gui::Image Modal::grab() const {
  // As the user sees it: the window active, its focus where the toolkit
  // puts it (a grid's current cell drawn focused), whenever the window
  // system got round to activating it.
  auto* w = static_cast<QWidget*>(w_);
  // The wait runs the event loop and with it the driver's timer; when an action calls this,
  // Driver::acting keeps the tick from starting another one.
  if (!w->isActiveWindow()) {
    w->activateWindow();
    if (!wait_for([w] { return w->isActiveWindow(); })) ADD_FAILURE() << "\"" << title() << "\" never became active";
  }
  return image_of(w->grab().toImage());
}

std::vector<std::string> Modal::name_filters() const {
  std::vector<std::string> v;
  if (auto* f = qobject_cast<QFileDialog*>(static_cast<QWidget*>(w_)))
    for (const QString& s : f->nameFilters()) v.push_back(s.toStdString());
  return v;
}

// The name is the one Qt gives the field in its own file dialog; any window without it yields the
// empty text.
std::string Modal::file_name_field() const {
  auto* f = qobject_cast<QFileDialog*>(static_cast<QWidget*>(w_));
  auto* field = f ? f->findChild<QLineEdit*>("fileNameEdit") : nullptr;
  return field ? field->text().toStdString() : std::string();
}

std::string Modal::directory() const {
  if (auto* f = qobject_cast<QFileDialog*>(static_cast<QWidget*>(w_)))
    return f->directory().absolutePath().toStdString();
  return {};
}

// Asked by class name, so the header of the print dialog is not needed.
bool Modal::is_print_dialog() const { return static_cast<QWidget*>(w_)->inherits("QPrintDialog"); }

void Modal::print_to_file(const std::string& path) {
  auto* d = static_cast<QWidget*>(w_);
  auto* printers = d->findChild<QComboBox*>("printers");
  auto* name = d->findChild<QLineEdit*>("filename");
  if (!is_print_dialog() || !printers || !name) {
    ADD_FAILURE() << "not a print dialog with a file printer";
    return;
  }
  // Printing to a file is one of the printer entries, recognised by "PDF" in its text.
  const int file_entry = printers->findText("PDF", Qt::MatchContains);
  if (file_entry < 0) {
    ADD_FAILURE() << "the print dialog offers no printing to a file";
    return;
  }
  // The dialog would ask before it replaces a file, inside the press.
  const std::filesystem::path file = std::filesystem::absolute(path);
  if (std::filesystem::exists(file)) {
    ADD_FAILURE() << file << " exists already: the print dialog would ask";
    cancel();
    return;
  }
  printers->setCurrentIndex(file_entry);
  name->setText(QString::fromStdString(file.string()));
  press("Print");
}

void Modal::choose_file(const std::string& path) {
  auto* f = qobject_cast<QFileDialog*>(static_cast<QWidget*>(w_));
  if (!f) {
    ADD_FAILURE() << "not a file dialog";
    return;
  }
  // A relative path is taken from the working directory and split: "out/a.txt" shows the folder
  // "out" there and types "a.txt".
  const std::filesystem::path p = std::filesystem::absolute(path);
  const QString name = QString::fromStdString(p.filename().string());
  f->setDirectory(QString::fromStdString(p.parent_path().string()));
  // Type the name, in the folder shown, into the name field as the user does (selectFile leaves
  // a field that has the focus alone, so it would depend on whether the
  // window system has activated the dialog yet).
  auto* field = f->findChild<QLineEdit*>("fileNameEdit");
  if (!field) {
    ADD_FAILURE() << "the file dialog \"" << title() << "\" has no name field";
    return;
  }
  // Typing replaces the selection of the view: the dialog takes away what
  // the typed name does not name only while the field has the focus, which
  // offscreen it may not have yet, and a file selected at the start would
  // stay the one chosen.
  for (auto* view : f->findChildren<QAbstractItemView*>())
    if (view->selectionModel()) view->selectionModel()->clearSelection();
  field->setText(name);
  // Read back before confirming, as otherwise the dialog could go on with another name than the
  // test asked for.
  if (field->text() != name) {
    ADD_FAILURE() << "the name field of \"" << title() << "\" did not take " << name.toStdString() << " but "
                  << field->text().toStdString();
    return;
  }
  // Confirm as the user does: the dialog's own Open button.
  QMetaObject::invokeMethod(f, "accept", Qt::DirectConnection);
}

bool Modal::is_colour_dialog() const { return qobject_cast<QColorDialog*>(static_cast<QWidget*>(w_)) != nullptr; }
bool Modal::is_font_dialog() const { return qobject_cast<QFontDialog*>(static_cast<QWidget*>(w_)) != nullptr; }

// Only selects the colour; the test still has to press a button to accept it. Bits above the lower
// 24 are dropped.
void Modal::set_colour(unsigned rrggbb) {
  auto* c = qobject_cast<QColorDialog*>(static_cast<QWidget*>(w_));
  if (!c) {
    ADD_FAILURE() << "not a colour dialog";
    return;
  }
  c->setCurrentColor(QColor::fromRgb(rrggbb & 0xFFFFFFu));
}

// Custom colours belong to all colour dialogs of the process, so a change outlives this dialog and
// is seen by later ones.
void Modal::set_custom_colour(int index, unsigned rrggbb) {
  if (!is_colour_dialog()) {
    ADD_FAILURE() << "not a colour dialog";
    return;
  }
  QColorDialog::setCustomColor(index, QColor::fromRgb(rrggbb & 0xFFFFFFu));
}

void Modal::set_font(const std::string& family, double points) {
  auto* f = qobject_cast<QFontDialog*>(static_cast<QWidget*>(w_));
  if (!f) {
    ADD_FAILURE() << "not a font dialog";
    return;
  }
  QFont font(QString::fromStdString(family));
  font.setPointSizeF(points);
  f->setCurrentFont(font);
}

// All names are looked for in the folder of the first path, so the files must lie together.
void Modal::choose_files(const std::vector<std::string>& paths) {
  auto* f = qobject_cast<QFileDialog*>(static_cast<QWidget*>(w_));
  if (!f || paths.empty()) {
    ADD_FAILURE() << "not a file dialog, or no file to choose";
    return;
  }
  f->setDirectory(QString::fromStdString(std::filesystem::absolute(paths.front()).parent_path().string()));
  QString names;
  // Each name is quoted, the form in which Qt's dialog takes several: "a.txt" "b.txt".
  for (const std::string& p : paths)
    names += "\"" + QString::fromStdString(std::filesystem::path(p).filename().string()) + "\" ";
  auto* field = f->findChild<QLineEdit*>("fileNameEdit");
  if (!field) {
    ADD_FAILURE() << "the file dialog \"" << title() << "\" has no name field";
    return;
  }
  field->setText(names.trimmed());
  // The slot is protected in QFileDialog, so it is called by name; the direct connection makes it
  // run before this returns.
  QMetaObject::invokeMethod(f, "accept", Qt::DirectConnection);
}

void Modal::cancel() {
  auto* w = static_cast<QWidget*>(w_);
  if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  else
    w->close();
}

void click_menu(int id, int window) {
  gui::qt::MenuState* state = gui::qt::menus_of(window);
  if (!state) {
    ADD_FAILURE() << "no window " << window;
    return;
  }
  auto& m = state->actions;
  auto it = m.find(id);
  if (it == m.end()) {
    ADD_FAILURE() << "no menu item " << id << " in window " << window;
    return;
  }
  it->second->trigger();
}

// The window is made active first, because Qt matches shortcuts against the active window. The
// keys are written in the portable form, such as "Ctrl+S", whatever the language.
void press_keys(std::string_view keys, int window) {
  gui::qt::WindowRec* r = gui::qt::window(window);
  if (!r || !r->widget) {
    ADD_FAILURE() << "no window " << window;
    return;
  }
  QWidget* w = r->widget->window();
  w->activateWindow();
  QApplication::setActiveWindow(w);
  QTest::keySequence(w, QKeySequence(gui::qt::qs(keys), QKeySequence::PortableText));
}

// Checks each menu by itself, since the same letter may serve in two menus. The second and later
// items with a letter are listed with their menu's title.
std::vector<std::string> repeated_mnemonics() {
  std::vector<std::string> out;
  gui::qt::WindowRec* r = gui::qt::window(0);
  auto* mw = r ? qobject_cast<QMainWindow*>(r->widget.data()) : nullptr;
  if (!mw) {
    ADD_FAILURE() << "no root window";
    return out;
  }
  auto check = [&out](const QList<QAction*>& actions, const QString& title) {
    std::set<QChar> letters;
    for (QAction* a : actions) {
      const QString t = a->text();
      for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != '&') continue;
        // A doubled '&' is a literal ampersand, so both characters are skipped and the search goes
        // on.
        if (t[i + 1] == '&') {
          ++i;
          continue;
        }
        // Case does not matter: "&Save" and "&sort" in one menu collide, and the second is
        // reported. The first mark in a text is the only one that counts.
        if (!letters.insert(t[i + 1].toLower()).second) out.push_back((title + ": " + t).toStdString());
        break;
      }
    }
  };
  check(mw->menuBar()->actions(), QStringLiteral("menu bar"));
  for (QMenu* m : mw->menuBar()->findChildren<QMenu*>()) {
    // Sent as if the menu were opening, so that a menu which fills or renames its items at that
    // point is checked in its final form.
    QMetaObject::invokeMethod(m, "aboutToShow");
    check(m->actions(), gui::qt::program_text(m->menuAction()));
  }
  return out;
}

void press_alt_alone(int window) {
  gui::qt::WindowRec* r = gui::qt::window(window);
  if (!r || !r->widget) {
    ADD_FAILURE() << "no window " << window;
    return;
  }
  QWidget* w = r->widget->window();
  w->activateWindow();
  QApplication::setActiveWindow(w);
  // As the window system delivers it: the shortcut check of the press
  // first, then the press and the release.
  QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w;
  QKeyEvent check(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(to, &check);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(to, &down);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(to, &up);
}

// The number may be that of an item or of a popup; items are tried first, and a popup is hovered
// through its entry in the parent menu.
void hover_menu(int id) {
  auto& m = gui::qt::menu_state().actions;
  if (auto it = m.find(id); it != m.end()) {
    it->second->hover();
    return;
  }
  auto& p = gui::qt::menu_state().popups;
  if (auto it = p.find(id); it != p.end() && it->second) {
    it->second->menuAction()->hover();
    return;
  }
  ADD_FAILURE() << "no menu item " << id;
}

// Call it before the step that opens the menu. It needs a timer of its own, since a context menu
// is a popup and not the modal window the driver's tick looks for. The number 0 closes the menu
// without a choice.
void choose_in_next_popup(int id) {
  auto* timer = new QTimer;
  const long long start = gui::qt::now_ms();
  QObject::connect(timer, &QTimer::timeout, timer, [timer, id, start] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
      if (gui::qt::now_ms() - start > timeout_ms) {
        ADD_FAILURE() << "no context menu appeared within 10 s";
        timer->deleteLater();
        timer->stop();
      }
      return;
    }
    // Stopped before anything is triggered, because an item may open a window whose event loop
    // would fire this timer again. The timer is deleted later, as its own signal is still being
    // handled.
    timer->stop();
    timer->deleteLater();
    // The menu of the popup and its submenus.
    QList<QMenu*> menus = menu->findChildren<QMenu*>();
    // Items of the menu itself are looked at before those of its submenus.
    menus.prepend(menu);
    for (QMenu* m : menus)
      for (QAction* a : m->actions())
        if (id != 0 && a->objectName() == QString::number(id) && !a->menu()) {
          menu->setActiveAction(a);
          a->trigger();
          menu->close();
          return;
        }
    if (id != 0) ADD_FAILURE() << "no item " << id << " in the context menu";
    menu->close();
  });
  timer->start(20);
}

void click_toolbar(int id, int window) {
  gui::qt::BarState* state = gui::qt::bars_of(window);
  if (!state) {
    ADD_FAILURE() << "no window " << window;
    return;
  }
  auto& b = state->buttons;
  auto it = b.find(id);
  if (it == b.end() || !it->second) {
    ADD_FAILURE() << "no toolbar button " << id << " in window " << window;
    return;
  }
  it->second->trigger();
}

// An unknown number gives false without a failure, so the answer alone does not show that the item
// exists.
bool menu_item_checkable(int id) {
  auto& m = gui::qt::menu_state().actions;
  auto it = m.find(id);
  return it != m.end() && it->second->isCheckable();
}

// Returns the entries of the first popup with that title, searched level by level, so a popup
// nearer the bar wins over a deeper one. Separators appear as "-".
std::vector<std::string> popup_entries(std::string_view title) {
  std::vector<std::string> out;
  gui::qt::WindowRec* r = gui::qt::window(0);
  auto* mw = r ? qobject_cast<QMainWindow*>(r->widget.data()) : nullptr;
  if (!mw) {
    ADD_FAILURE() << "no root window";
    return out;
  }
  auto entries = [&out](QMenu* menu) {
    for (QAction* a : menu->actions())
      out.push_back(a->isSeparator() ? "-" : gui::qt::program_text(a).toStdString());
  };
  // The popups of the bar first, then their submenus, level by level.
  std::vector<QMenu*> level;
  for (QAction* top : mw->menuBar()->actions())
    if (top->menu()) level.push_back(top->menu());
  while (!level.empty()) {
    std::vector<QMenu*> next;
    for (QMenu* m : level) {
      if (gui::qt::program_text(m->menuAction()) == gui::qt::qs(title)) {
        entries(m);
        return out;
      }
      for (QAction* a : m->actions())
        if (a->menu()) next.push_back(a->menu());
    }
    level = std::move(next);
  }
  ADD_FAILURE() << "no popup " << title;
  return out;
}

// Any type other than down and up is sent as a move; there the button is the one held during a
// drag, and 0 means none.
void mouse(int pane, int type, int x, int y, int button) {
  gui::qt::WindowRec* r = gui::qt::window(pane);
  if (!r || !r->pane) {
    ADD_FAILURE() << "no drawing pane " << pane;
    return;
  }
  QWidget* w = r->widget;
  const Qt::MouseButton b = button == 3 ? Qt::RightButton : button == 2 ? Qt::MiddleButton : Qt::LeftButton;
  // Aims at the middle of the pixel: x = 10 becomes 10.5.
  const QPointF local(x + 0.5, y + 0.5);
  const QPointF global = w->mapToGlobal(local);
  QEvent::Type t = QEvent::MouseMove;
  Qt::MouseButton which = Qt::NoButton;
  Qt::MouseButtons held = button == 0 ? Qt::MouseButtons(Qt::NoButton) : Qt::MouseButtons(b);
  if (type == gui::msg_mouse_down) {
    t = QEvent::MouseButtonPress;
    which = b;
  }
  if (type == gui::msg_mouse_up) {
    t = QEvent::MouseButtonRelease;
    which = b;
    // Qt reports the buttons still held after the event, so a release carries none.
    held = Qt::NoButton;
  }
  QMouseEvent ev(t, local, global, which, held, Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
}

// Waits up to 20 s, longer than the driver's own limit, so a modal window that nobody handles is
// reported and closed first.
bool work_until(const std::function<bool()>& condition) {
  QElapsedTimer t;
  t.start();
  while (!condition() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}

// Closes the window as its frame would: the program receives the close event and may refuse, so
// the window can still be there afterwards.
void request_close() {
  gui::qt::WindowRec* r = gui::qt::window(0);
  if (!r) {
    ADD_FAILURE() << "no root window";
    return;
  }
  r->widget->close();
}

// The handle may be that of a widget inside a frame, so its top-level window is the one closed.
void request_close(int handle) {
  gui::qt::WindowRec* r = gui::qt::window(handle);
  if (!r) {
    ADD_FAILURE() << "no window " << handle;
    return;
  }
  r->widget->window()->close();
}

void close_window(int handle) {
  gui::qt::WindowRec* r = gui::qt::window(handle);
  if (!r) {
    ADD_FAILURE() << "no window " << handle;
    return;
  }
  r->widget->window()->close();
}

// An empty result means that the pictures agree; otherwise it says why not. In exact mode every
// pixel must be equal, else small differences in colour and a few stray pixels are let through.
std::string compare_with_golden(const gui::Image& img, const std::string& golden_rel_path, bool exact) {
  const std::filesystem::path golden = klvr_test::source_path(golden_rel_path);
  // Comes before the update below, so a golden is never written from a picture drawn in a
  // substitute font.
  if (const std::string missing = missing_faces(); !missing.empty()) return missing;
  const char* update = std::getenv("KLVR_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    return gui::write_png(img, golden.string()) ? "" : "cannot write " + golden.string();
  }
  gui::Image g;
  // The pictures that explain a failure take the golden's name without its folder and land in the
  // working directory.
  const std::string stem = golden.stem().string();
  if (!gui::read_png(golden.string(), g)) {
    gui::write_png(img, stem + "_actual.png");
    return "no golden " + golden.string() + " (actual written to " + stem + "_actual.png)";
  }
  std::string why;
  long bad = 0;
  gui::Image diff = img;
  if (g.width != img.width || g.height != img.height) {
    why = "size " + std::to_string(img.width) + "x" + std::to_string(img.height) + " against the golden's " +
          std::to_string(g.width) + "x" + std::to_string(g.height);
  } else {
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
      const std::uint32_t a = img.pixels[i], b = g.pixels[i];
      int worst = 0;
      // The largest difference over blue, green and red: 0x102030 against 0x102045 gives 21 and
      // counts as different, against 0x102040 it gives 16 and does not.
      for (int sh : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> sh) & 255u) - int((b >> sh) & 255u)));
      const bool differs = exact ? a != b : worst > 16;
      diff.pixels[i] = differs ? 0xff0000u : 0xffffffu;
      bad += differs ? 1 : 0;
    }
    // Half a percent of the pixels may differ: a picture of 200x100 has 20000, so 100 pass and 101
    // fail.
    const double allowed = exact ? 0.0 : 0.005 * double(img.pixels.size());
    if (double(bad) > allowed)
      why = std::to_string(bad) + " of " + std::to_string(img.pixels.size()) + " pixels differ";
  }
  if (!why.empty()) {
    gui::write_png(img, stem + "_actual.png");
    gui::write_png(g, stem + "_golden.png");
    // Written only for equal sizes, as the pixels were not compared otherwise. Red marks the
    // pixels that differ, white the rest.
    if (g.width == img.width && g.height == img.height) gui::write_png(diff, stem + "_diff.png");
  }
  return why;
}

}  // namespace klvr_gui_test
