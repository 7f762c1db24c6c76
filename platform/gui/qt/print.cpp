// Printing a text file over Qt Print Support: the print dialog, then the
// text laid out page after page in a fixed-pitch font.
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextOption>

#include "platform/gui/documents.h"
#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

// The file's text with line ends as '\n' and tabs expanded to every
// eighth column, so the columns of the file stand as in an editor.
QString printable_text(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  int column = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
      out.append('\n');
      column = 0;
    } else if (c == '\n') {
      out.append('\n');
      column = 0;
    } else if (c == '\t') {
      do {
        out.append(' ');
        ++column;
      } while (column % 8 != 0);
    } else {
      out.append(QChar::fromLatin1(c));
      ++column;
    }
  }
  return out;
}

}  // namespace

PrintResult print_text_file(std::string_view file) {
  init();
  flush_text();
  QFile f(qs(file));
  if (!f.open(QIODevice::ReadOnly)) return PrintResult::unreadable;
  const QString text = printable_text(f.readAll());
  if (f.error() != QFileDevice::NoError) return PrintResult::unreadable;

  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QFileInfo(qs(file)).fileName());
  QPrintDialog dialog(&printer, parent_widget());
  if (dialog.exec() != QDialog::Accepted) return PrintResult::cancelled;

  QTextDocument doc;
  QFont font("DejaVu Sans Mono");
  font.setStyleHint(QFont::Monospace);
  font.setPointSize(9);
  doc.setDefaultFont(font);
  QTextOption option = doc.defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc.setDefaultTextOption(option);
  doc.setPlainText(text);
  doc.print(&printer);
  if (printer.printerState() == QPrinter::Error) return PrintResult::failed;
  // A file printer that could not open its file reports no error state.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
      !QFileInfo::exists(printer.outputFileName()))
    return PrintResult::failed;
  return PrintResult::printed;
}

}  // namespace gui
