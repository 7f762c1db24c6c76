// The clipboard over QClipboard (see clipboard.h). Text and image are put
// together in one set of data, so that putting one keeps the other.
#include "platform/gui/clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {
// The data now on the clipboard, copied into a new set.
QMimeData* copy_of_clipboard() {
  auto* d = new QMimeData;
  if (const QMimeData* old = QApplication::clipboard()->mimeData()) {
    if (old->hasText()) d->setData("text/plain", old->data("text/plain"));
    if (old->hasImage()) d->setImageData(old->imageData());
  }
  return d;
}
}  // namespace

void clipboard_clear() {
  init();
  QApplication::clipboard()->clear();
}

void clipboard_put_text(std::string_view text) {
  init();
  QMimeData* d = copy_of_clipboard();
  // Bytes as given: CR LF line ends stay.
  d->setData("text/plain", QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  QApplication::clipboard()->setMimeData(d);
}

std::optional<std::string> clipboard_text() {
  init();
  const QMimeData* d = QApplication::clipboard()->mimeData();
  if (!d || !d->hasFormat("text/plain")) return std::nullopt;
  const QByteArray b = d->data("text/plain");
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

void clipboard_put_image(const Image& image) {
  init();
  QMimeData* d = copy_of_clipboard();
  d->setImageData(to_qimage(image));
  QApplication::clipboard()->setMimeData(d);
}

std::optional<Image> clipboard_image() {
  init();
  const QMimeData* d = QApplication::clipboard()->mimeData();
  if (!d || !d->hasImage()) return std::nullopt;
  return from_qimage(qvariant_cast<QImage>(d->imageData()));
}

}  // namespace gui
