// State of the window layer shared by its Qt sources, one record per
// concept, each owned by the source that keeps it: the message queue and
// the windows (app.cpp), the surfaces and the pen (graphics.cpp), the menu
// items (menus.cpp) and the loaded dialogs (dialogs.cpp). Nothing outside
// platform/gui/qt/ includes this file (tests aside).
#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QWidget>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/raster.h"
#include "platform/gui/status_parts.h"
#include "platform/gui/toolbars.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace gui::qt {

using raster::Frame;
using raster::Surface;

class DrawPane;

struct WindowRec {
  int handle = 0;
  QPointer<QWidget> widget;       // the window or pane
  QPointer<QPlainTextEdit> text;  // its text view, when it has one
  QPointer<QWidget> body;         // a child window's content, between its bars
  DrawPane* pane = nullptr;       // its drawing surface, when it is one
  long long text_length = 0;      // running count, line ends as CR LF
  QString pending;                // appended, not yet in the view
  bool child = false;
};

class DrawPane : public QWidget {
 public:
  explicit DrawPane(int handle, QWidget* parent = nullptr);
  Surface surface;
  int handle;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void showEvent(QShowEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;
};

class RootWindow : public QMainWindow {
 protected:
  void closeEvent(QCloseEvent* e) override;
};

// The queue of messages and the repaints during a job (app.cpp).
struct MessageState {
  std::deque<Message> queue;
  bool move_enabled = false;
  bool up_enabled = false;
  long long last_pump_ms = -1000000;
  int pump_interval_ms = 50;
};

// Windows and panes by handle, the current window, the last box's answer
// (app.cpp).
struct WindowState {
  std::map<int, WindowRec> windows;
  int next_handle = 1;
  int current = 0;
  int last_answer = 0;
};

// Bitmaps by (negative) handle, the selected target and the pen
// (graphics.cpp); the panes' surfaces live in their widgets.
struct GraphicsState {
  int selected = 0;
  std::map<int, std::unique_ptr<Surface>> bitmaps;
  int next_bitmap = -1;
  raster::Pen pen;
};

// Menu items of the root window by identifier (menus.cpp).
struct MenuState {
  std::map<int, QAction*> actions;
  // Popups by the identifier the program gives them (menu_popup_id).
  std::map<int, QPointer<QMenu>> popups;
};

// The toolbar's buttons by identifier and the status bar's parts (bars.cpp).
struct BarState {
  QPointer<QToolBar> toolbar;
  std::map<int, QPointer<QAction>> buttons;
  std::vector<QPointer<QLabel>> parts;
};

// The bars of a child window (window_bars.cpp): records as the root's,
// and the widgets that hold them around the child's content.
struct ChildBars {
  MenuState menus;
  BarState bars;
  QPointer<QMenuBar> menu_bar;
  QPointer<QWidget> tool_row;
  std::array<QPointer<QToolBar>, 5> toolbars;
  QPointer<QStatusBar> status;
  std::map<int, int> held;  // status part -> the child window it holds
};
// The bars of a child window, made on first use; none for the root or an
// unknown window.
ChildBars* child_bars(int window);
// Lets go of a child's bars (all of them for -1).
void forget_child_bars(int window);
// The records of a window's bars: the root's for 0, none when unknown.
MenuState* menus_of(int window);
BarState* bars_of(int window);

// Shared by the root's bars and the children's.
void fill_menu_bar(QMenuBar* bar, std::span<const MenuItem> items, int window, MenuState& s);  // menus.cpp
// The mnemonics of a menu's (or a bar's) items made unique as they show;
// an item whose mark moved keeps the program's text, which program_text
// gives (menus.cpp).
void unique_marks(QWidget* holder);
QString program_text(const QAction* a);
void set_check_in(MenuState& s, int id, bool checked);
bool checked_in(const MenuState& s, int id);
void enable_in(MenuState& m, BarState& b, int id, bool enabled);  // bars.cpp
bool enabled_in(const MenuState& m, const BarState& b, int id);
void put_part(BarState& b, int part, std::string_view text);
std::string text_of_part(const BarState& b, int part);
void fill_toolbar(QToolBar* tb, std::span<const ToolButton> buttons, int window, BarState& b);  // toolbars.cpp
void place_status_parts(QStatusBar* sb, std::span<const StatusPlace> parts, BarState& b);  // status_parts.cpp

// A loaded dialog (dialogs.cpp); the widget is gone when its owner window
// was closed.
struct DialogRec {
  QPointer<QDialog> widget;
  long long loaded = 0;  // order of loading: the current one falls back to the latest
};

// Loaded dialogs by number and the current one, 0 for none (dialogs.cpp).
struct DialogState {
  std::map<int, DialogRec> dialogs;
  int current = 0;
  long long loads = 0;
};

MessageState& message_state();
WindowState& window_state();
GraphicsState& graphics_state();
MenuState& menu_state();
BarState& bar_state();
DialogState& dialog_state();

// What finish() asks of each owner: let go of its widgets and start afresh.
void reset_graphics();
void reset_menus();
void reset_timers();  // stops every timer, key messages off (timers.cpp)
void close_dialogs();

WindowRec* window(int handle);
// The widget that holds a window's content: the root's central widget,
// a child window itself (panes.cpp).
QWidget* content_of(int window);
QWidget* parent_widget();  // the current window's widget, or the root
// A name chosen in an open dialog: true for a plain file. A name that is
// there but is no plain file (a pipe, a device: a reader would wait on it
// or read without end) is said in a box over the dialog, naming it, and
// the dialog is shown again; a name that is not there gives false alone.
bool plain_file_chosen(QWidget* dialog, std::string_view title, const std::string& path);
Surface* surface(int target);
long long now_ms();
// Moves the text appended since the last call into the views (before
// anything is shown or read back).
void flush_text();
// From now on every window and dialog opens inside the available area of
// its screen (placement.cpp).
void keep_windows_on_screen();
// The layer's images as Qt images and back (graphics.cpp).
QImage to_qimage(const Image& img);
Image from_qimage(const QImage& image);
// The layer's number of a mouse button: 1 left, 2 middle, 3 right, else 0.
inline int button_code(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    default: return 0;
  }
}
// A text of the layer's callers as a Qt text.
inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

}  // namespace gui::qt
