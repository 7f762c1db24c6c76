// Toolbars of image buttons at positions 1 to 4 (see toolbars.h); their
// buttons stand in the bar state's buttons, so that command_enable and
// the test driver's clicks reach them.
#include "platform/gui/toolbars.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>

#include <array>

#include "platform/gui/qt/state.h"

namespace gui::qt {

void fill_toolbar(QToolBar* tb, std::span<const ToolButton> buttons, int window, BarState& state) {
  tb->setMovable(false);
  tb->setIconSize(QSize(16, 16));
  for (const ToolButton& b : buttons) {
    if (b.id == 0) {
      tb->addSeparator();
      continue;
    }
    QAction* a = b.image ? tb->addAction(QIcon(QPixmap::fromImage(to_qimage(*b.image))), qs(b.tip))
                         : tb->addAction(qs(b.tip));
    a->setToolTip(qs(b.tip));
    a->setObjectName(QString::number(b.id));
    a->setCheckable(b.checkable);
    a->setChecked(b.checked);
    a->setEnabled(b.enabled);
    a->setVisible(!b.hidden);
    if (b.image) a->setData(QVariant::fromValue(to_qimage(*b.image)));
    const int id = b.id;
    // The check mark is the program's: a click only posts the command.
    QObject::connect(a, &QAction::triggered, a, [a, id, window](bool) {
      if (a->isCheckable()) a->setChecked(!a->isChecked());
      post_message(Message{msg_menu, window, id});
    });
    state.buttons[id] = a;
  }
}

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

namespace {

std::array<QPointer<QToolBar>, 5>& bars() {
  static std::array<QPointer<QToolBar>, 5> b;
  return b;
}

QMainWindow* root_main() {
  WindowRec* root = window(0);
  return root ? qobject_cast<QMainWindow*>(root->widget.data()) : nullptr;
}

QAction* button(int id) {
  auto& b = bar_state().buttons;
  auto it = b.find(id);
  return it == b.end() ? nullptr : it->second.data();
}

}  // namespace

void toolbar_remove(int position) {
  if (position < 1 || position > 4) return;
  QPointer<QToolBar>& tb = bars()[static_cast<std::size_t>(position)];
  if (!tb) return;
  for (QAction* a : tb->actions()) bar_state().buttons.erase(a->objectName().toInt());
  delete tb.data();
  tb = nullptr;
}

void toolbar_place(int position, std::span<const ToolButton> buttons) {
  init();
  if (position < 1 || position > 4) return;
  toolbar_remove(position);
  QMainWindow* mw = root_main();
  if (!mw || buttons.empty()) return;
  auto* tb = new QToolBar(mw);
  tb->setObjectName(QString("toolbar") + QString::number(position));
  // Positions in order from the left: before the first toolbar of a higher position.
  QToolBar* before = nullptr;
  for (int p = position + 1; p <= 4 && !before; ++p) before = bars()[static_cast<std::size_t>(p)].data();
  if (before) mw->insertToolBar(before, tb);
  else mw->addToolBar(tb);
  bars()[static_cast<std::size_t>(position)] = tb;
  fill_toolbar(tb, buttons, 0, bar_state());
}

bool toolbar_present(int position) {
  return position >= 1 && position <= 4 && bars()[static_cast<std::size_t>(position)];
}

void toolbar_button_state(int id, bool enabled, bool hidden) {
  if (QAction* a = button(id)) {
    a->setEnabled(enabled);
    a->setVisible(!hidden);
  }
}

void toolbar_check(int id, bool checked) {
  if (QAction* a = button(id)) {
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

bool toolbar_button_hidden(int id) {
  QAction* a = button(id);
  return a && !a->isVisible();
}

bool toolbar_button_checked(int id) {
  QAction* a = button(id);
  return a && a->isChecked();
}

void toolbar_set_tip(int id, std::string_view tip) {
  if (QAction* a = button(id)) a->setToolTip(qs(tip));
}

std::string toolbar_tip(int id) {
  QAction* a = button(id);
  return a ? a->toolTip().toStdString() : std::string();
}

Image toolbar_button_image(int id) {
  QAction* a = button(id);
  if (!a || !a->data().canConvert<QImage>()) return {};
  return from_qimage(a->data().value<QImage>());
}

Image standard_button_image(bool view_set, int index) {
  // A frame and a mark of its own for each image: a row of dots that
  // counts the index, in the set's colour.
  Image img;
  img.width = img.height = 16;
  img.pixels.assign(256, 0xC0C0C0);
  const std::uint32_t ink = view_set ? 0x004080 : 0x800000;
  for (int i = 2; i < 14; ++i) {
    img.pixels[static_cast<std::size_t>(2 * 16 + i)] = ink;
    img.pixels[static_cast<std::size_t>(13 * 16 + i)] = ink;
    img.pixels[static_cast<std::size_t>(i * 16 + 2)] = ink;
    img.pixels[static_cast<std::size_t>(i * 16 + 13)] = ink;
  }
  for (int k = 0; k <= index && k < 15; ++k) {
    const int x = 4 + (k % 5) * 2, y = 5 + (k / 5) * 3;
    img.pixels[static_cast<std::size_t>(y * 16 + x)] = 0x000000;
  }
  return img;
}

}  // namespace gui
