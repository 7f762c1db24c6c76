// The modeless plain-text editor: a child window that lives beside the
// program's other windows, on a file or on none. Its close button and its
// Close button are messages for the program, which closes it.
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/gui/qt/fonts.h"
#include "platform/gui/qt/state.h"
#include "platform/runtime/files.h"

namespace gui {

using namespace gui::qt;

namespace {

class EditorWindow : public QWidget {
 public:
  EditorWindow() : QWidget(nullptr, Qt::Window) {}
  int handle = 0;
  std::string file;

 protected:
  // The close button asks; the program decides.
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    post_message(Message{msg_close_request, handle});
  }
};

// The text into a temporary beside the file, renamed over it: false (the
// file as it was) when a write, the close or the rename fails.
bool write_beside(const std::string& path, const QByteArray& bytes) {
  return rt::replace_file_contents(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void save(EditorWindow* w, QPlainTextEdit* edit) {
  if (w->file.empty()) {
    const auto name = select_save_file("Save As", "", "All files (*.*)|*.*|");
    if (!name) return;
    w->file = *name;
  }
  if (!write_beside(w->file, edit->toPlainText().toUtf8()))
    message_box(0, 1, 1, "Unable to write " + w->file, w->windowTitle().toStdString());
}

}  // namespace

int text_editor_open(std::string_view file, std::string_view title, int width, int height) {
  init();
  flush_text();
  WindowState& s = window_state();
  auto* w = new EditorWindow();
  w->setObjectName("text_editor_window");
  w->setWindowTitle(qs(title));
  w->file = std::string(file);
  auto* layout = new QVBoxLayout(w);
  auto* edit = new QPlainTextEdit(w);
  edit->setObjectName("text");
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  edit->setFont(fixed_pitch_font());
  if (!w->file.empty()) {
    QFile f(QString::fromStdString(w->file));
    if (f.open(QIODevice::ReadOnly)) edit->setPlainText(QString::fromUtf8(f.readAll()));
  }
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, w);
  layout->addWidget(buttons);
  const int h = s.next_handle++;
  w->handle = h;
  QObject::connect(buttons->button(QDialogButtonBox::Save), &QPushButton::clicked, w, [w, edit] { save(w, edit); });
  QObject::connect(buttons->button(QDialogButtonBox::Close), &QPushButton::clicked, w,
                   [h] { post_message(Message{msg_push_button, h, 2}); });
  w->resize(std::max(1, width), std::max(1, height));
  w->show();
  WindowRec rec;
  rec.handle = h;
  rec.widget = w;
  rec.text = edit;
  rec.child = true;
  s.windows[h] = rec;
  return h;
}

}  // namespace gui
