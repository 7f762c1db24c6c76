// The widgets of placed dialogs (placed_dialogs.cpp builds them,
// placed_controls.cpp serves their routines): the dialog with its hook,
// the up-down, the frame or filled rectangle, the edits' key filter and the
// bars declared dialogs build too.
// Nothing outside platform/gui/qt/ includes this file (tests aside).
#pragma once

#include <QAbstractSlider>
#include <QColor>
#include <QProgressBar>
#include <QToolButton>
#include <QWidget>

#include <set>

#include "platform/gui/placed_dialogs.h"
#include "platform/gui/qt/controls.h"

namespace gui::qt {

class PlacedDialogWidget : public DeclaredDialog {
 public:
  PlacedDialogWidget(int number, QWidget* parent) : DeclaredDialog(number, parent) {}
  // Escape is a click of Cancel, the close box a close note (with a hook).
  void reject() override;
  // A note of control id: to the hook, else out as a declared dialog's.
  void note(int id, Note what, int code = 0);
  // To the hook (false without one, while the program writes, or once ended).
  bool send(ControlNote& n);
  // The default button, else OK (identifier 1).
  void press_default();
  NoteHook notify;
  bool ended = false;   // dialog_end was called: no more notes
  std::set<int> pushes_;  // identifiers of the push buttons

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override {
    ended = false;
    DeclaredDialog::showEvent(e);
  }

 private:
  bool escaping_ = false;
};

// Two arrow buttons: they step the buddy edit (a spun note), or alone move
// their own position in its range.
class UpDown : public QWidget {
 public:
  UpDown(bool vertical, PlacedDialogWidget* dialog, int id);
  void step(int by);
  int low = 0, high = 100, pos = 0;
  int buddy = 0;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  PlacedDialogWidget* dialog_;
  int id_;
  bool vertical_ = true;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
};

// A frame outlined, or a rectangle filled, in one colour.
class ColourBox : public QWidget {
 public:
  explicit ColourBox(QWidget* parent) : QWidget(parent) {}
  bool filled = false;
  QColor colour = Qt::black;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The key filter of a placed dialog's edits: Enter to the hook, else the
// default button; the arrow keys to the up-down stepping the edit; leaving
// the edit as a focus_lost note.
class EditFilter : public QObject {
 public:
  explicit EditFilter(PlacedDialogWidget* dialog) : QObject(dialog), dialog_(dialog) {}
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  PlacedDialogWidget* dialog_;
};

// The bars placed and declared dialogs share: a scroll bar or a track bar
// (tick marks every step when asked) over low..high at value, stepping by
// 1 and paging by step; a progress bar over low..high without its text,
// its value kept inside the range.
QAbstractSlider* new_bar(QWidget* parent, bool track, Qt::Orientation o, int low, int high, int value, int step,
                         bool ticks);
QProgressBar* new_progress_bar(QWidget* parent, Qt::Orientation o, int low, int high, int value);

// Properties of the controls: the up-down that steps an edit, a multi-line
// edit that takes Enter, a control hidden from the start.
inline constexpr const char* updown_property = "klvr_updown";
inline constexpr const char* want_return_property = "klvr_want_return";
inline constexpr const char* hidden_property = "klvr_hidden";

}  // namespace gui::qt
