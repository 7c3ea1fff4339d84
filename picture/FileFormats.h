#pragma once
// What the document asks of the file-format plug-in host: the kind of a
// file by its name, and the size and resolution that a plug-in reports for
// a file of its format. The host installs itself once its plug-ins are
// loaded; until then (and in tests) the default knows the native document
// by its mask (resource string 6663) and no plug-in formats.
//
// Threads: installed on the main thread before any picture is made; then
// read from any thread.
#include <cstdint>

// What a plug-in tells of a file before it is read.
struct PlugInFileInfo {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t resolution = 0;
};

class FileFormats {
public:
  virtual ~FileFormats() = default;
  // 1 the native document, 2 a plug-in's format, 0 no known kind.
  virtual uint32_t getFileKind(const char* name) const;
  // False when no plug-in takes the name or its plug-in cannot describe the file.
  virtual bool getPlugInFileInfo(const char* name, PlugInFileInfo& out) const;
};

// Never null.
const FileFormats& fileFormats();
// Installs `formats`, or the default for null.
void installFileFormats(const FileFormats* formats);
