#pragma once
// The program's own clipboard: empty, the pixel block of a floating
// selection, or copied paths. One exists in the process, made and owned by
// the application model; it owns its content.
//
// Threads: used by the thread that runs the picture's copy, cut and paste;
// the picture's windows are disabled meanwhile, so nothing else touches it.
#include <cstdint>

#include "imagestore/ClipBlock.h"

class PathContainer;

class Clipboard {
public:
  enum Kind : uint8_t { empty = 0, pixelBlock = 1, paths = 2 };
  // Destroys a path container with its paths; supplied by whoever stores
  // one.
  using PathsDestroyer = void (*)(PathContainer*);

  // Raises IAccessError (message 21, "Clipboard", 0) while another exists.
  Clipboard();
  ~Clipboard();
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  uint8_t getKind() const { return kind_; }
  // Frees the content and leaves the clipboard empty.
  void clear();

  // Each replaces the content, freeing the old one, and takes ownership.
  void setBlock(ClipBlock* block);
  void setPaths(PathContainer* container, PathsDestroyer destroyer);

  // The content of its kind, else null.
  const ClipBlock* block() const { return kind_ == pixelBlock ? static_cast<const ClipBlock*>(data_) : nullptr; }
  PathContainer* pathContainer() const { return kind_ == paths ? static_cast<PathContainer*>(data_) : nullptr; }

private:
  uint8_t kind_ = empty;
  void* data_ = nullptr;
  PathsDestroyer destroyer_ = nullptr;
};

// The process's clipboard from its construction to its destruction.
extern Clipboard* theClipboard;
