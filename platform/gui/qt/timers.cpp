// Timers and key messages of the message queue (see gui.h).
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <map>

#include "platform/gui/qt/state.h"

namespace gui {

using namespace qt;

namespace {

// Feeds the message queue from two sources: numbered timers, whose ticks carry their number, and
// an event filter on the whole application, which turns key presses and releases into messages
// while keys are enabled. Timers belong to the application object and are held here by guarded
// pointers, so a timer destroyed elsewhere reads as null. reset_timers ends both sources.
std::map<int, QPointer<QTimer>>& timers() {
  static std::map<int, QPointer<QTimer>> t;
  return t;
}

// Letters and digits have the same value in Qt as in ASCII and pass through. The others become
// Windows virtual-key codes, F5 for example 0x70 + 4 = 0x74. 0 means no code, and no key-down or
// key-up message is then posted.
int key_code(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;  // 'A'..'Z'
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return 0;
  }
}

// The handle of the layer's window or pane nearest round a widget.
int handle_of(QWidget* w) {
  // The walk goes outwards from the widget, so a pane is found before the window that contains it.
  for (; w; w = w->parentWidget())
    for (const auto& [h, rec] : window_state().windows)
      if (rec.widget == w) return h;
  // 0 cannot mean "none", as it is the root window's handle.
  return -1;
}

class KeyFilter : public QObject {
 protected:
  // Returns false on every path, so the widget still gets the key after the messages are posted.
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    // Each key once: at the widget that has the focus (or the window).
    if (!w || (QApplication::focusWidget() && w != QApplication::focusWidget())) return false;
    const int handle = handle_of(w);
    if (handle < 0) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const int code = key_code(k->key());
    int mods = 0;
    if (k->modifiers() & Qt::ShiftModifier) mods |= 1;
    if (k->modifiers() & Qt::ControlModifier) mods |= 2;
    if (k->modifiers() & Qt::AltModifier) mods |= 4;
    if (e->type() == QEvent::KeyRelease) {
      // While a key is held, auto-repeat can send repeated releases. Dropping them leaves repeated
      // key-downs and a single key-up at the end.
      if (code && !k->isAutoRepeat()) post_message(Message{msg_key_up, handle, code, mods});
      return false;
    }
    if (code) post_message(Message{msg_key_down, handle, code, mods});
    const QString text = k->text();
    // One press can post two messages: Shift+A gives key-down 65 and then character 65, both with
    // mods 1. Characters from 256 upwards post no character message.
    if (!text.isEmpty() && text[0].unicode() < 256)
      post_message(Message{msg_char, handle, static_cast<int>(text[0].unicode()), mods});
    return false;
  }
};

QPointer<KeyFilter>& key_filter() {
  static QPointer<KeyFilter> f;
  return f;
}

}  // namespace

void timer_start(int id, int ms) {
  init();
  QPointer<QTimer>& t = timers()[id];
  // Starting a known id again reuses its timer and only restarts it with the new interval, so the
  // timeout is connected once and each tick posts one message.
  if (!t) {
    t = new QTimer(qApp);
    QObject::connect(t, &QTimer::timeout, [id] { post_message(Message{msg_timer, 0, id}); });
  }
  t->start(std::max(ms, 0));
}

void timer_stop(int id) {
  // Ticks already queued go with the timer.
  std::erase_if(message_state().queue, [id](const Message& m) { return m.type == msg_timer && m.value1 == id; });
  const auto it = timers().find(id);
  if (it == timers().end()) return;
  if (it->second) delete it->second;
  timers().erase(it);
}

bool timer_running(int id) {
  const auto it = timers().find(id);
  return it != timers().end() && it->second && it->second->isActive();
}

void keys_enable(bool on) {
  init();
  if (on && !key_filter()) {
    key_filter() = new KeyFilter;
    qApp->installEventFilter(key_filter());
  } else if (!on && key_filter()) {
    qApp->removeEventFilter(key_filter());
    // Deleting the filter also clears the guarded pointer, so the next keys_enable(true) installs
    // a new one.
    delete key_filter();
  }
}

namespace qt {
// timer_stop erases the entry it is given, so taking the first one until the map is empty comes to
// an end and keeps no iterator across an erase.
void reset_timers() {
  while (!timers().empty()) timer_stop(timers().begin()->first);
  keys_enable(false);
}
}  // namespace qt

}  // namespace gui
