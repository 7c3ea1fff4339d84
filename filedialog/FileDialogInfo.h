#pragma once
// The entry record of the file dialog, built by its caller on the stack and
// read once by the dialog's constructor, and the preview function that the
// dialog's preview thread calls.
#include <cstdint>

#include "platform/base/IString.h"
#include "platform/gfx/Gpi.h"

// A preview of the file at `path`, or null when the file has none.
using PreviewCallback = HBITMAP (*)(const char* path);

struct FileDialogInfo {
  explicit FileDialogInfo(PreviewCallback callback) : previewCallback(callback) {}

  // Save as: the picture's current full path, or empty; open: empty.
  IString initialName;
  // File masks separated by ";".
  IString masks;
  // The low byte counts: 0 open, 1 save as.
  int32_t mode = 0;
  PreviewCallback previewCallback;
};
