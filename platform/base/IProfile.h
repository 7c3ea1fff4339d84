#pragma once
// A settings file: applications, each holding keys with an integer, a text
// or a binary value.
//
// The file is readable text:
//   [Velmora]
//   Resolution=120
//   FontName="Helv"
//   CurrentBrushGamma=hex:000000000000F03F
// Names and texts escape "\\", quotes, "=", "]" and control bytes as \xHH.
// A leading UTF-8 byte-order mark is skipped (and written back); lines the
// reader does not understand (comments among them) are kept as they stand,
// in the application they stood in, and written back there.
//
// Opening reads the file (a missing file is an empty profile). Every write
// reads the file again, applies its one change and replaces the file as a
// whole through a replacement file (new files get mode 0600), so a crash
// never leaves half a file and two profiles open on the same file never
// undo each other's keys. The replacement does not wait for the disk: a
// power loss just after a write may bring back the settings before it. A
// write that changes nothing leaves the file as it is.
//
// A file that cannot be read, or whose replacement fails (a folder that
// cannot be written, a write-protected file, a full disk), is held in
// memory from then on for the rest of the process: every profile of it,
// open or opened later, reads and writes the held content, the file is
// never touched again, and nothing is raised. heldInMemory tells whether
// and why.
//
// Threads: one object belongs to one thread; writes to the same file from
// several threads of the process are serialised.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/IString.h"

class IProfile {
public:
  // A file that exists but cannot be read is held in memory, empty.
  explicit IProfile(const IString& fileName);
  IProfile(IProfile&&) = default;
  IProfile& operator=(IProfile&&) = default;
  ~IProfile();

  const IString& name() const { return fileName_; }
  // The application every call without one (an empty name) uses.
  IProfile& setDefaultApplicationName(const IString& application);
  const IString& defaultApplicationName() const { return defaultApplication_; }

  bool containsApplication(const IString& application = IString()) const;
  bool containsKeyName(const IString& key, const IString& application = IString()) const;
  std::size_t numberOfKeys(const IString& application = IString()) const;

  // The value as an integer: an integer as it is, a text by its leading
  // decimal number. Raises IAccessError (message 21, "PrfQueryProfileInt")
  // for a missing key or a binary value.
  int32_t integerWithKey(const IString& key, const IString& application = IString()) const;
  // The value's bytes: an integer as its decimal text, a text or a binary
  // value as stored. Raises IAccessError (message 21,
  // "PrfQueryProfileData") for a missing key.
  IString elementWithKey(const IString& key, const IString& application = IString()) const;

  // A write that cannot replace the file leaves it whole and holds its
  // content, with the change, in memory.
  IProfile& addOrReplaceElementWithKey(const IString& key, int32_t value, const IString& application = IString());
  IProfile& addOrReplaceElementWithKey(const IString& key, const IString& text,
                                       const IString& application = IString());
  IProfile& addOrReplaceElementWithKey(const IString& key, const char* text,
                                       const IString& application = IString()) {
    return addOrReplaceElementWithKey(key, IString(text), application);
  }
  IProfile& addOrReplaceElementWithKey(const IString& key, const void* data, std::size_t length,
                                       const IString& application = IString());
  // Raises IAccessError (message 21, "PrfWriteProfileData") for a missing
  // key.
  IProfile& deleteElementWithKey(const IString& key, const IString& application = IString());

  // Takes every step of a write but the replacement: a temporary file
  // beside the file, with the whole content written into it, then removed.
  // False, and the file held in memory from now on, when a step fails (or
  // the file is held already).
  bool checkWritable();
  // Whether the process holds the file in memory; `error` gets the errno of
  // the step that failed.
  static bool heldInMemory(const IString& fileName, int* error = nullptr);
  // Tests: the held files are forgotten.
  static void forgetHeldFilesForTesting();

  enum class Kind : uint8_t { integer, text, binary };
  struct Element {
    Kind kind = Kind::text;
    IString bytes;  // an integer as its decimal text
    friend bool operator==(const Element&, const Element&) = default;
  };
  using Application = std::map<IString, Element>;
  using Content = std::map<IString, Application>;
  // A line kept as it stood, with the application it stood in (empty
  // before the first, or after a heading that does not parse).
  struct KeptLine {
    IString application;
    std::string line;
  };
  struct Text {
    Content content;
    std::vector<KeptLine> kept;
    bool byteOrderMark = false;
  };

  // The text form of a whole profile, and its reading.
  static std::string format(const Text& text);
  static Text parse(const std::string& text);

  // Tests: told of every write once the file holds it (replaced, or
  // already holding that value), with the key and whether it was deleted.
  // Null, the default, records nothing.
  using WriteTrace = void (*)(const IString& fileName, const IString& key, bool deleted);
  static void setWriteTraceForTesting(WriteTrace trace);

private:
  const IString& applicationFor(const IString& application) const;
  const Element* find(const IString& key, const IString& application) const;
  // Re-reads the file, lets `change` edit it and writes it back; the held
  // content instead once the file is held in memory.
  template <class Change>
  void write(const char* call, const IString& key, bool deleted, Change change);

  IString fileName_;
  IString defaultApplication_;
  Text text_;
};
