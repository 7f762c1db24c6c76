// The modal plain-text editor window over a file.
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "platform/gui/qt/fonts.h"
#include "platform/gui/qt/state.h"
#include "platform/runtime/files.h"

namespace gui {

using namespace gui::qt;

// Runs a modal editor over one file: the text is loaded into a plain edit, and the function
// returns only when the dialog's own event loop ends. Save writes the text back and leaves the
// dialog open, while Close ends it without writing.
void text_editor(std::string_view file, std::string_view title) {
  init();
  flush_text();
  const std::string path(file);
  QDialog dlg(parent_widget());
  dlg.setObjectName("text_editor");
  dlg.setWindowTitle(qs(title));
  dlg.resize(640, 480);
  auto* layout = new QVBoxLayout(&dlg);
  auto* edit = new QPlainTextEdit(&dlg);
  edit->setObjectName("text");
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Control files are laid out in columns.
  edit->setFont(fixed_pitch_font());
  {
    // The block closes the file before the dialog runs, so that a save doesn't meet it still open.
    // A file that cannot be opened leaves the edit empty.
    QFile f(QString::fromStdString(path));
    if (f.open(QIODevice::ReadOnly)) edit->setPlainText(QString::fromUtf8(f.readAll()));
  }
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close, &dlg);
  layout->addWidget(buttons);
  QObject::connect(buttons->button(QDialogButtonBox::Save), &QPushButton::clicked, &dlg, [&] {
    rt::replace_file_contents(path, edit->toPlainText().toStdString());
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  dlg.exec();
}

}  // namespace gui
