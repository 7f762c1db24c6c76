// The main panel in the root window's client area, the picture fields and
// the wait cursor over Qt Widgets.
#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstdint>

#include "platform/gui/panel.h"
#include "platform/gui/qt/state.h"

namespace gui::qt {

namespace {

// Shows its image scaled to fit, centred, proportions kept.
class PictureField : public QWidget {
 public:
  explicit PictureField(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // Stays null until show_image sets it; a null image leaves just the white ground and the grey
  // frame.
  QImage image;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size.
    // Without the minus one they would fall outside the widget and be cut off.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (image.isNull()) return;
    const QRect inner = rect().adjusted(4, 4, -4, -4);
    // Small images are enlarged as well as large ones reduced. A 300 by 100 image in a 160 by 160
    // field has 152 by 152 inside the margins, so it is fitted to 152 by 50 and its top lands at 4
    // + (152 - 50) / 2 = 55.
    const QSize fit = image.size().scaled(inner.size(), Qt::KeepAspectRatio);
    const QRect target(inner.x() + (inner.width() - fit.width()) / 2, inner.y() + (inner.height() - fit.height()) / 2,
                       fit.width(), fit.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
  }
};

// The panel's own show and resize events become messages for window 0, so the program's loop hears
// of them as changes of the root window.
class PanelWidget : public QWidget {
 public:
  PanelWidget(int number, QWidget* parent) : QWidget(parent), number(number) {}
  const int number;

 protected:
  void showEvent(QShowEvent*) override { post_message(Message{msg_expose, 0}); }
  void resizeEvent(QResizeEvent* e) override {
    post_message(Message{msg_resize, 0, e->size().width(), e->size().height()});
  }
};

// The main window owns the panel. This guarded pointer turns null when the panel is deleted, which
// is why the functions below can test it instead of being told.
QPointer<PanelWidget> panel;

// Ids are looked up as decimal object names at any depth below the panel, so a widget can be
// reached only if panel_install named it. Gives null without a panel or a match.
QWidget* panel_child(int id) { return panel ? panel->findChild<QWidget*>(QString::number(id)) : nullptr; }

// A picture field: the panel's, else a label of the current dialog.
QWidget* picture_widget(int id) {
  // PictureField has no Q_OBJECT macro, so qobject_cast cannot recognise it and dynamic_cast is
  // needed. A panel child of another kind with this id does not end the search; the current dialog
  // is tried next.
  if (auto* f = dynamic_cast<PictureField*>(panel_child(id))) return f;
  const DialogState& d = dialog_state();
  auto it = d.dialogs.find(d.current);
  if (it == d.dialogs.end() || !it->second.widget) return nullptr;
  return it->second.widget->findChild<QLabel*>(QString::number(id));
}

// A PictureField keeps the full image and scales it at each paint, while a label receives the
// image as a pixmap of the same size. A null or other widget is ignored.
void show_image(QWidget* w, const QImage& img) {
  if (auto* f = dynamic_cast<PictureField*>(w)) {
    f->image = img;
    f->update();
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setPixmap(QPixmap::fromImage(img));
  }
}

}  // namespace

}  // namespace gui::qt

namespace gui {

using namespace gui::qt;

// Builds the panel from its declaration: the button group beside an optional picture, sharing the
// width 3 to 2, above a row with the footer and an optional help button. Does nothing without a
// root window, whose widget must be a QMainWindow because the cast is unchecked.
void panel_install(const PanelDecl& decl) {
  WindowRec* root = window(0);
  if (!root) return;
  auto* mw = static_cast<QMainWindow*>(root->widget.data());
  auto* p = new PanelWidget(decl.number, mw);
  p->setObjectName(QString::number(decl.number));
  auto* top = new QVBoxLayout(p);
  auto* middle = new QHBoxLayout;
  top->addLayout(middle, 1);

  auto* group = new QGroupBox(qs(decl.group_text), p);
  // A zero id leaves the widget unnamed, so panel_child cannot reach it through that id.
  if (decl.group_id != 0) group->setObjectName(QString::number(decl.group_id));
  auto* grid = new QGridLayout(group);
  int row = 0;
  for (const PanelButton& b : decl.buttons) {
    auto* button = new QPushButton(qs(b.caption), group);
    button->setObjectName(QString::number(b.id));
    button->setMinimumWidth(110);
    // The handler runs long after this loop, so it captures plain copies and not the reference b
    // into the declaration.
    const int id = b.id, number = decl.number;
    QObject::connect(button, &QPushButton::clicked, button,
                     [id, number] { post_message(Message{.type = msg_push_button, .value1 = id, .dialog = number}); });
    auto* text = new QLabel(qs(b.description), group);
    text->setWordWrap(true);
    // The suffix keeps the label from sharing the button's name; otherwise a search for the id
    // could find either of them.
    text->setObjectName(QString::number(b.id) + "_description");
    grid->addWidget(button, row, 0, Qt::AlignTop);
    grid->addWidget(text, row, 1);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  // After the loop row is one past the last button. With three buttons in rows 0 to 2, the empty
  // row 3 takes the spare height and the buttons stay together at the top.
  grid->setRowStretch(row, 1);
  middle->addWidget(group, 3);
  if (decl.picture_id != 0) {
    auto* picture = new PictureField(p);
    picture->setObjectName(QString::number(decl.picture_id));
    middle->addWidget(picture, 2);
  }

  auto* bottom = new QHBoxLayout;
  auto* footer = new QLabel(p);
  if (decl.footer_id != 0) footer->setObjectName(QString::number(decl.footer_id));
  bottom->addWidget(footer, 1);
  if (decl.help_id != 0) {
    auto* help = new QPushButton("Help", p);
    help->setObjectName(QString::number(decl.help_id));
    const int id = decl.help_id, number = decl.number;
    QObject::connect(help, &QPushButton::clicked, help,
                     [id, number] { post_message(Message{.type = msg_push_button, .value1 = id, .dialog = number}); });
    bottom->addWidget(help);
  }
  top->addLayout(bottom);

  mw->setCentralWidget(p);  // frees what was there, an older panel too
  panel = p;
  // Shown now, not at the toolkit's next turn, so that its first expose
  // message is there for the program's loop.
  p->show();
}

int panel_number() { return panel ? panel->number : 0; }

void panel_enable(int id, bool enabled) {
  if (auto* b = qobject_cast<QPushButton*>(panel_child(id))) b->setEnabled(enabled);
}

// An id that is unknown or not a button counts as disabled.
bool panel_enabled(int id) {
  auto* b = qobject_cast<QPushButton*>(panel_child(id));
  return b && b->isEnabled();
}

// Sets a label's text, a group's title or a button's caption, whichever the id names; other
// widgets and unknown ids are left alone. panel_text reads back the same three kinds.
void panel_put_text(int id, std::string_view text) {
  QWidget* w = panel_child(id);
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(qs(text));
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(qs(text));
  else if (auto* b = qobject_cast<QPushButton*>(w))
    b->setText(qs(text));
}

std::string panel_text(int id) {
  QWidget* w = panel_child(id);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
  if (auto* b = qobject_cast<QPushButton*>(w)) return b->text().toStdString();
  return {};
}

// On false the picture shown before stays in place, since show_image is reached only after a
// successful read.
bool picture_load(int id, std::string_view file) {
  QWidget* w = picture_widget(id);
  if (!w) return false;
  // The format comes from the contents, not the name: a picture saved
  // under the other extension still shows.
  QImageReader reader(qs(file));
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format();
  if (format != "png" && format != "bmp") return false;
  const QImage img = reader.read();
  if (img.isNull()) return false;
  show_image(w, img);
  return true;
}

void picture_put(int id, const Image& img) {
  QWidget* w = picture_widget(id);
  if (!w || img.width <= 0 || img.height <= 0) return;
  show_image(w, to_qimage(img));
}

// For a field this is the image as it was set, not the scaled version on the screen. Without a
// matching widget the result is a default Image.
Image picture_shown(int id) {
  QWidget* w = picture_widget(id);
  if (auto* f = dynamic_cast<PictureField*>(w)) return from_qimage(f->image);
  if (auto* l = qobject_cast<QLabel*>(w)) return from_qimage(l->pixmap().toImage());
  return {};
}

// active_ records whether this object pushed a cursor, so that the destructor pops only its own.
// Qt stacks override cursors, so nested objects each undo one level.
WaitCursor::WaitCursor() : active_(started()) {
  if (!active_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Shown before the job that follows holds the loop.
  pump_display(true);
}

// started() is asked again because the toolkit may have ended during the object's life.
WaitCursor::~WaitCursor() {
  if (active_ && started()) QApplication::restoreOverrideCursor();
}

bool wait_cursor_shown() {
  if (!started()) return false;
  const QCursor* c = QApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

}  // namespace gui
