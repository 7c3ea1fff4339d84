// The main window's transforms of the floating selection typed in as
// numbers: the perspective, the numeric move and the affine transform. Each
// asks its dialog through askTransform and starts the job on a thread of
// its own; a picture closed while the dialog was open gets nothing.
#include "app/MainWindow.h"
#include "dialogs/AffineTransform2.h"
#include "dialogs/MoveDialog.h"
#include "dialogs/ParsSelection2.h"
#include "picture/Picture.h"

MainWindow::TransformChoice MainWindow::askTransform(uint32_t frameId, Picture* picture) {
  TransformChoice choice;
  switch (frameId) {
    case ParsSelection2::kFrameId: {
      PerspectiveOrigin origin;
      choice.job = ParsSelection2::ask(this, picture, origin);
      choice.originMode = origin.mode;
      choice.originPoint = origin.point;
      choice.originRatio = origin.ratio;
      break;
    }
    case MoveDialog::kFrameId: choice.job = MoveDialog::ask(this, picture); break;
    case AffineTransform2::kFrameId: choice.job = AffineTransform2::ask(this, picture); break;
    default: break;
  }
  return choice;
}

void MainWindow::perspective() {
  Picture* picture = activePicture();
  // The dialog deforms the floating selection and shows nothing without one.
  if (!picture || !picture->isSelectionFloating()) return;
  TransformChoice choice = askTransform(ParsSelection2::kFrameId, picture);
  if (!choice.job || !isOpenPicture(picture)) return;
  // Remembered for the job and for the dialog's next run.
  picture->setPerspective(choice.originMode, choice.originPoint, choice.originRatio);
  launch(choice.job.release(), true);
}

void MainWindow::moveSelection() {
  Picture* picture = activePicture();
  if (!picture) return;
  TransformChoice choice = askTransform(MoveDialog::kFrameId, picture);
  if (choice.job && isOpenPicture(picture)) launch(choice.job.release(), true);
}

void MainWindow::affine() {
  Picture* picture = activePicture();
  if (!picture) return;
  TransformChoice choice = askTransform(AffineTransform2::kFrameId, picture);
  if (!choice.job || !isOpenPicture(picture)) return;
  setStatusText(kTransformingString);
  launch(choice.job.release(), true);
}
