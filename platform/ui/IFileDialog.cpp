/*
 * Runs a Qt file dialog to its end inside the constructor, on the GUI thread, and turns the
 * outcome into the path and the flag that the object keeps.
 */
#include "platform/ui/IFileDialog.h"

#include <QFileDialog>

#include "platform/ui/GuiThread.h"
#include "platform/ui/IWindow.h"

IFileDialog::IFileDialog(IWindow* owner, const Settings& settings) {
  const QString chosen = callOnGuiThread([&]() -> QString {
    // Without a usable owner the dialog has no parent and blocks the whole application instead of
    // one window.
    QWidget* parent = owner && IWindow::windowWithHandle(owner->handle()) && owner->widget()
                          ? owner->widget()->window()
                          : nullptr;
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(settings.saveAs ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(settings.saveAs ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The platform asks "replace?" itself; the program asks its own question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!settings.title.isEmpty()) dialog.setWindowTitle(QString::fromUtf8(settings.title.c_str()));
    const QString initial = QString::fromUtf8(settings.fileName.c_str());
    // Either a filter or a preselected file is set, not both: "*.dav;*.bmp" becomes "*.dav *.bmp",
    // the separator Qt expects.
    if (initial.contains('*')) {
      // A mask list such as "*.dav;*.bmp".
      dialog.setNameFilter(QString(initial).replace(';', ' '));
    } else if (!initial.isEmpty()) {
      dialog.selectFile(initial);
    }
    dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().front();
  });
  fileName_ = IString(chosen.toUtf8().constData());
  // Cancel and an empty selection both come back as an empty string, so the path alone decides the
  // flag.
  pressedOK_ = !fileName_.isEmpty();
}
