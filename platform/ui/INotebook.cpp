/*
 * Puts a QTabWidget behind the window interface and reports page turns. Pages are added to the
 * widget in order and addressed by index from 0. A change of the current tab, whether by the user
 * or through turnToPage, becomes a pageSelected event for the owner, or for the parent when there
 * is no owner.
 */
#include "platform/ui/INotebook.h"

#include <QTabWidget>

#include "platform/ui/GuiThread.h"

namespace {
QTabWidget* tabs(QWidget* w) { return static_cast<QTabWidget*>(w); }
}  // namespace

INotebook::INotebook(uint32_t id, IWindow* parent, IWindow* owner, const IRectangle& rect, const Style& style) {
  runOnGuiThread([&] {
    auto* notebook = new QTabWidget(parent ? parent->widget() : nullptr);
    notebook->setDocumentMode(!style.has(tabbedDialog));
    adopt(notebook, "INotebook", id, parent, owner, rect, style);
    notebookStyle_ = style;
    QObject::connect(notebook, &QTabWidget::currentChanged, notebook, [this, notebook](int) {
      try {
        IWindow* to = this->owner() ? this->owner() : this->parent();
        // Adding the first page already makes it current; the visibility test keeps such changes
        // quiet while the window is being built.
        if (!to || !notebook->isVisible()) return;
        IControlEvent event(to, this, this->id(), IControlEvent::pageSelected);
        to->dispatch(event);
      } catch (...) {
      }
    });
  });
}

INotebook& INotebook::addPage(IWindow* page, const IString& tabText) {
  runOnGuiThread([&] {
    if (QWidget* w = widget(); w && page && page->widget())
      tabs(w)->addTab(page->widget(), QString::fromUtf8(tabText.c_str()));
  });
  return *this;
}

uint32_t INotebook::pageCount() const {
  return callOnGuiThread([&] { return widget() ? static_cast<uint32_t>(tabs(widget())->count()) : 0u; });
}

INotebook& INotebook::turnToPage(uint32_t index) {
  runOnGuiThread([&] {
    if (QWidget* w = widget()) tabs(w)->setCurrentIndex(static_cast<int>(index));
  });
  return *this;
}

uint32_t INotebook::topPage() const {
  return callOnGuiThread([&] { return widget() ? static_cast<uint32_t>(tabs(widget())->currentIndex()) : 0u; });
}
