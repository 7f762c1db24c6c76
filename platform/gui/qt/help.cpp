// The help viewer: HTML pages in a child window over QTextBrowser.
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/gui/documents.h"
#include "platform/gui/qt/state.h"

namespace gui {

using namespace gui::qt;

namespace {

// Shows an HTML file in a single help window that is created on first use and then reused.
// help_handle links the functions to the window's entry in the shared window table: it starts at
// -1, and browser() looks it up in each call, so help_show builds a new window under a new handle
// when that lookup finds none.
int help_handle = -1;

QTextBrowser* browser() {
  WindowRec* r = window(help_handle);
  return r ? r->widget->findChild<QTextBrowser*>("help") : nullptr;
}

}  // namespace

bool help_show(std::string_view file) {
  init();
  const QFileInfo info(qs(file));
  // Tested before a window is made or changed, so a wrong name leaves the page shown as it was.
  if (!info.isFile()) return false;
  QTextBrowser* view = browser();
  if (!view) {
    auto* w = new QWidget(nullptr, Qt::Window);
    w->setWindowTitle("Help");
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    view = new QTextBrowser(w);
    view->setObjectName("help");
    view->setOpenLinks(true);
    lay->addWidget(view);
    w->resize(640, 560);
    WindowState& s = window_state();
    help_handle = s.next_handle++;
    WindowRec rec;
    rec.handle = help_handle;
    rec.widget = w;
    rec.child = true;
    s.windows[help_handle] = rec;
  }
  view->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
  QWidget* w = view->window();
  w->show();
  w->raise();
  return true;
}

std::string help_page() {
  QTextBrowser* view = browser();
  if (!view || !view->window()->isVisible()) return {};
  return view->source().toLocalFile().toStdString();
}

int help_window() { return browser() ? help_handle : -1; }

}  // namespace gui
