// State of the window layer shared by its Qt sources. Nothing outside
// platform/gui/qt/ includes this file (tests aside).
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gui.h"

namespace gui::qt {

// Graphics area (fractions of the surface), graphics units, plotting region
// (graphics units) and data units of a surface.
struct Frame {
  std::array<float, 4> area{0.0f, 0.0f, 1.0f, 1.0f};
  std::array<float, 4> units{0.0f, 0.0f, 1.0f, 1.0f};
  std::array<float, 4> pg_area{0.0f, 0.0f, 1.0f, 1.0f};
  std::array<float, 4> pg_units{0.0f, 0.0f, 1.0f, 1.0f};
};

// Pixels 0xffRRGGBB, row by row from the top.
struct Surface {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> px;
  Frame frame;
  void resize(int nw, int nh);  // keeps the overlapping pixels, new ones white
};

class DrawPane;

struct WindowRec {
  int handle = 0;
  QPointer<QWidget> widget;       // the window or pane
  QPointer<QPlainTextEdit> text;  // its text view, when it has one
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

struct State {
  std::deque<Message> queue;
  bool move_enabled = false;
  bool up_enabled = false;
  std::map<int, WindowRec> windows;
  int next_handle = 1;
  int current = 0;
  int last_answer = 0;
  long long last_pump_ms = -1000000;
  int pump_interval_ms = 50;
  // Graphics.
  int selected = 0;
  std::map<int, std::unique_ptr<Surface>> bitmaps;
  int next_bitmap = -1;
  std::uint32_t colour = 0x000000;
  bool xor_mode = false;
  int line_type = 0;
  float text_w = 0.01f;
  float text_h = 0.03f;
  // Menus: identifier -> action.
  std::map<int, QAction*> menu_actions;
  // The loaded dialog.
  std::unique_ptr<QDialog> dialog;
};

State& state();
WindowRec* window(int handle);
QWidget* parent_widget();  // the current window's widget, or the root
Surface* surface(int target);
long long now_ms();
// Moves the text appended since the last call into the views (before
// anything is shown or read back).
void flush_text();

}  // namespace gui::qt
