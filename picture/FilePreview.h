#pragma once
// The picture preview reader that the file dialog calls for the file under
// its selection, and the dialog's answer to whether that preview is still
// wanted.
//
// Threads: loadFilePreview runs on the file dialog's preview thread and
// touches no picture. The open dialog is registered from the main thread
// and read from the preview thread through an atomic pointer.
#include <cstdint>

#include "platform/gfx/Gpi.h"

// What a file dialog tells its preview reader.
class PreviewCancel {
public:
  // True once the dialog has asked the running preview to stop.
  virtual bool isCancelRequested() const = 0;

protected:
  ~PreviewCancel() = default;
};

// The file dialog that is open (null when none); it must stay alive while
// registered.
void setOpenFileDialog(const PreviewCancel* dialog);

// 1 when a file dialog is open and has asked its preview to stop, else 0.
int32_t checkPreviewCancel();

// A bitmap of the preview stored in a native document ("*.DAV"), or of the
// whole image of a file that a file-format plug-in reads (24 or 32 bits by
// its interface version), owned by the caller; null when the file has none,
// is damaged, or the dialog cancelled the preview meanwhile. It raises
// nothing.
HBITMAP loadFilePreview(const char* fileName);
