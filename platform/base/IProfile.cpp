/*
 * Reads and writes a settings file of bracketed applications with key=value lines, keeping the
 * lines it cannot parse. parse() turns bytes into a Text and format() turns it back. Queries
 * answer from the object's own copy; a change goes through write(), which under fileLock reads the
 * file anew, edits that content and replaces the file, so keys written meanwhile through other
 * objects are kept. A file that cannot be read or written is held in memory for the process: from
 * then on objects are built from, and changes go to, the held content.
 */
#include "platform/base/IProfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "platform/system/DosMessage.h"
#include "platform/system/ReplacementFile.h"

namespace {

// Serialises read-modify-write cycles of the process.
std::mutex fileLock;

constexpr char kHexDigits[] = "0123456789ABCDEF";

// `special` are the bytes that must be escaped besides "\" and controls.
void appendEscaped(std::string& out, const std::string& text, const char* special) {
  // Bytes are taken unsigned: as signed values, UTF-8 bytes from 0x80 up would count as controls
  // and give negative table indexes. A tab comes out as \x09.
  for (unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c == 0x7F || std::string_view(special).find(char(c)) != std::string_view::npos) {
      out += "\\x";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    } else {
      out += char(c);
    }
  }
}

// Takes both letter cases, though only upper case is written; -1 means no hex digit.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads escaped text up to an unescaped `end` (or the line's end when 0);
// false on a malformed escape or a missing end.
bool readEscaped(const std::string& line, std::size_t& at, char end, std::string& out) {
  while (at < line.size()) {
    char c = line[at];
    // `at` stays on the end character, so the caller has to step over it.
    if (end && c == end) return true;
    if (c != '\\') {
      out += c;
      ++at;
      continue;
    }
    if (at + 1 < line.size() && line[at + 1] == '\\') {
      out += '\\';
      at += 2;
      continue;
    }
    // An escape spans `at` to `at + 3`. In a heading, \x5D yields a "]" that does not end the
    // name.
    if (at + 3 >= line.size() || line[at + 1] != 'x') return false;
    int high = hexValue(line[at + 2]), low = hexValue(line[at + 3]);
    if (high < 0 || low < 0) return false;
    out += char(high << 4 | low);
    at += 4;
  }
  return end == 0;
}

// The form chooses the kind: quotes give text, a hex: prefix gives bytes, and the rest must be a
// whole int32_t number. `element` is set only on success.
bool parseValue(const std::string& text, IProfile::Element& element) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string inner = text.substr(1, text.size() - 2);
    std::string bytes;
    std::size_t at = 0;
    // With end 0 an unescaped quote inside a hand-edited text is taken as it stands; format()
    // later writes it as \x22.
    if (!readEscaped(inner, at, 0, bytes)) return false;
    element = {IProfile::Kind::text, IString(std::move(bytes))};
    return true;
  }
  if (text.rfind("hex:", 0) == 0) {
    std::string digits = text.substr(4);
    // Two digits make one byte: hex:0AFF gives 0x0A and 0xFF, and hex: alone gives an empty value.
    if (digits.size() % 2) return false;
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      int high = hexValue(digits[i]), low = hexValue(digits[i + 1]);
      if (high < 0 || low < 0) return false;
      bytes += char(high << 4 | low);
    }
    element = {IProfile::Kind::binary, IString(std::move(bytes))};
    return true;
  }
  // strtoll reports overflow through errno, which it does not reset on success. `*end` refuses
  // trailing text such as 12abc, and the test for empty text keeps "" from reading as 0.
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end || errno || value < INT32_MIN || value > INT32_MAX) return false;
  element = {IProfile::Kind::integer, IString(int32_t(value))};
  return true;
}

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

void appendKept(std::string& out, const std::vector<IProfile::KeptLine>& kept, const IString& application) {
  for (const IProfile::KeptLine& k : kept)
    if (k.application == application) {
      out += k.line;
      out += '\n';
    }
}

bool keepsLinesOf(const std::vector<IProfile::KeptLine>& kept, const IString& application) {
  for (const IProfile::KeptLine& k : kept)
    if (k.application == application) return true;
  return false;
}
}  // namespace

std::string IProfile::format(const Text& text) {
  std::string out;
  if (text.byteOrderMark) out += kByteOrderMark;
  // What stood before the first application stays before it.
  appendKept(out, text.kept, IString());
  // parse() drops empty lines, so the ones written here and after each application do not pile up
  // over rewrites.
  if (keepsLinesOf(text.kept, IString())) out += '\n';
  for (const auto& [application, keys] : text.content) {
    // Deleting the last key of an application thus drops its heading too, unless kept lines still
    // need it.
    if (keys.empty() && !keepsLinesOf(text.kept, application)) continue;
    out += '[';
    appendEscaped(out, application.str(), "[]=\"");
    out += "]\n";
    for (const auto& [key, element] : keys) {
      appendEscaped(out, key.str(), "[]=\"");
      out += '=';
      switch (element.kind) {
        case Kind::integer:
          out += element.bytes.str();
          break;
        case Kind::text:
          out += '"';
          appendEscaped(out, element.bytes.str(), "\"");
          out += '"';
          break;
        case Kind::binary:
          out += "hex:";
          for (unsigned char c : element.bytes.str()) {
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
          }
          break;
      }
      out += '\n';
    }
    // Kept lines follow all keys of their application, so a # line that stood between two keys
    // moves below them at the first rewrite.
    appendKept(out, text.kept, application);
    out += '\n';
  }
  return out;
}

IProfile::Text IProfile::parse(const std::string& source) {
  Text text;
  std::string_view body(source);
  // Left in place, the mark would hide the "[" of a heading on the first line.
  if (body.substr(0, 3) == kByteOrderMark) {
    text.byteOrderMark = true;
    body.remove_prefix(3);
  }
  IString current;
  bool inApplication = false;
  std::istringstream lines{std::string(body)};
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::size_t at = 0;
    std::string name;
    // Captures by reference, so a line is filed under the application current at the call, or
    // under the empty name, which format() writes at the top.
    auto keep = [&] { text.kept.push_back(KeptLine{inApplication ? current : IString(), line}); };
    if (line[0] == '#') {
      keep();
      continue;
    }
    if (line[0] == '[') {
      at = 1;
      // A heading counts only if its "]" is the last character. After a broken one, the key lines
      // below are kept raw instead of landing in the previous application.
      inApplication = readEscaped(line, at, ']', name) && at + 1 == line.size();
      current = inApplication ? IString(name) : IString();
      // Creates the entry even if no key follows; a repeated heading goes on filling the same one.
      if (inApplication) text.content[current];
      else keep();
      continue;
    }
    Element element;
    // The order matters: `at` points to the "=" only once readEscaped() has succeeded. It stops at
    // the first unescaped one, so a=b=c has key a and value text b=c.
    if (!inApplication || !readEscaped(line, at, '=', name) || !parseValue(line.substr(at + 1), element)) {
      keep();
      continue;
    }
    // Of duplicate keys the last one wins.
    text.content[current][IString(name)] = std::move(element);
  }
  return text;
}

namespace {

// The file's content; a missing file is empty. False, with the errno, when
// it cannot be read or is no file (a folder in its place).
bool readFile(const IString& fileName, IProfile::Text& text, int& error) {
  // Non-blocking, so that a pipe in the file's place does not stop the
  // reader; it is refused below.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // Only a missing file counts as empty. Were a permission error treated so as well, the next
  // write could replace existing settings with a single key.
  if (fd < 0) {
    error = errno;
    if (error != ENOENT) return false;
    text = IProfile::Text();
    return true;
  }
  struct stat status {};
  std::string bytes;
  bool ok = ::fstat(fd, &status) == 0;
  if (!ok) error = errno;
  else if (!S_ISREG(status.st_mode)) error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL, ok = false;
  char buffer[8192];
  while (ok) {
    // A read interrupted by a signal is repeated; another failure drops the bytes read so far and
    // leaves `text` alone.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got > 0) {
      bytes.append(buffer, std::size_t(got));
    } else if (errno != EINTR) {
      error = errno;
      ok = false;
    }
  }
  ::close(fd);
  if (ok) text = IProfile::parse(bytes);
  return ok;
}

// The files that cannot be read or written, each with its content as this
// process has it and the errno of the step that failed. Under fileLock.
struct HeldFile {
  IProfile::Text text;
  int error = 0;
};
std::map<std::string, HeldFile>& heldFiles() {
  static std::map<std::string, HeldFile> files;
  return files;
}

// The name is compared as given, so two spellings of one path are held separately.
HeldFile* findHeld(const IString& fileName) {
  auto found = heldFiles().find(fileName.str());
  return found == heldFiles().end() ? nullptr : &found->second;
}

// Overwrites an earlier entry. The reference stays valid while the entry exists, since map nodes
// do not move; write() relies on this.
HeldFile& hold(const IString& fileName, const IProfile::Text& text, int error) {
  return heldFiles()[fileName.str()] = HeldFile{text, error};
}

}  // namespace

IProfile::IProfile(const IString& fileName) : fileName_(fileName) {
  std::lock_guard<std::mutex> guard(fileLock);
  if (const HeldFile* held = findHeld(fileName_)) {
    text_ = held->text;
    return;
  }
  int error = 0;
  // An unreadable file does not throw: the object starts empty, and holding the file keeps later
  // changes away from the disk.
  if (!readFile(fileName_, text_, error)) hold(fileName_, text_ = Text(), error);
}

IProfile::~IProfile() = default;

IProfile& IProfile::setDefaultApplicationName(const IString& application) {
  defaultApplication_ = application;
  return *this;
}

// Returns a reference to the argument or to the member, so the result must not outlive either.
const IString& IProfile::applicationFor(const IString& application) const {
  return application.isEmpty() ? defaultApplication_ : application;
}

const IProfile::Element* IProfile::find(const IString& key, const IString& application) const {
  auto app = text_.content.find(applicationFor(application));
  if (app == text_.content.end()) return nullptr;
  auto element = app->second.find(key);
  return element == app->second.end() ? nullptr : &element->second;
}

// An application whose last key was deleted may remain in the content without keys, hence the
// second test.
bool IProfile::containsApplication(const IString& application) const {
  auto app = text_.content.find(applicationFor(application));
  return app != text_.content.end() && !app->second.empty();
}

bool IProfile::containsKeyName(const IString& key, const IString& application) const {
  return find(key, application) != nullptr;
}

std::size_t IProfile::numberOfKeys(const IString& application) const {
  auto app = text_.content.find(applicationFor(application));
  return app == text_.content.end() ? 0 : app->second.size();
}

int32_t IProfile::integerWithKey(const IString& key, const IString& application) const {
  const Element* element = find(key, application);
  // Error 0 marks a binary element, ERROR_FILE_NOT_FOUND a missing key. A text element is let
  // through and converted by asInt().
  if (!element || element->kind == Kind::binary)
    throwSystemError("PrfQueryProfileInt", element ? 0 : ERROR_FILE_NOT_FOUND,
                     ILOCATION("IProfile", "IProfile::integerWithKey(const IString&,const IString&)"), key);
  return element->bytes.asInt();
}

IString IProfile::elementWithKey(const IString& key, const IString& application) const {
  const Element* element = find(key, application);
  if (!element)
    throwSystemError("PrfQueryProfileData", ERROR_FILE_NOT_FOUND,
                     ILOCATION("IProfile", "IProfile::elementWithKey(const IString&,const IString&)"), key);
  return element->bytes;
}

namespace {
// Called while write() holds fileLock, so a trace must not construct or change an IProfile, which
// would lock it again. Changes to held files are not traced.
std::atomic<IProfile::WriteTrace> writeTrace{nullptr};
}  // namespace

void IProfile::setWriteTraceForTesting(WriteTrace trace) { writeTrace = trace; }

// `change` edits the content in place and returns false if it found nothing to change, which
// raises an error named after `call`. On success text_ takes over the whole content, so the object
// also sees what others wrote.
template <class Change>
void IProfile::write(const char* call, const IString& key, bool deleted, Change change) {
  static constexpr IExceptionLocation location{"IProfile", "IProfile::write", __LINE__};
  std::lock_guard<std::mutex> guard(fileLock);
  HeldFile* held = findHeld(fileName_);
  Text fresh;
  int error = 0;
  // The file became unreadable after this object was made, so the object's own copy becomes the
  // held content.
  if (!held && !readFile(fileName_, fresh, error)) held = &hold(fileName_, text_, error);
  Text& changed = held ? held->text : fresh;
  const Content before = changed.content;
  if (!change(changed.content)) throwSystemError(call, ERROR_FILE_NOT_FOUND, location, fileName_);
  if (held) {
    text_ = held->text;
    return;
  }
  // Storing a value that is already there does not rewrite the file, but it is still traced.
  if (fresh.content == before) {
    text_ = std::move(fresh);
    if (WriteTrace trace = writeTrace) trace(fileName_, key, deleted);
    return;
  }
  ReplacementFile out;
  if (out.open(fileName_.str(), 0600)) {
    // Settings are written key by key, many of them at exit: waiting for
    // the disk each time (for the whole file system's journal) held the
    // end up for seconds on a busy machine.
    out.skipSync();
    out.stream() << format(fresh);
    if (out.commit()) {
      text_ = std::move(fresh);
      if (WriteTrace trace = writeTrace) trace(fileName_, key, deleted);
      return;
    }
  }
  // The file stays as it was; the change lives on in memory.
  text_ = hold(fileName_, fresh, out.error()).text;
}

// Writes a trial copy without committing it, so the settings file itself stays untouched. A
// failure holds the file at once, and later changes then stay in memory.
bool IProfile::checkWritable() {
  std::lock_guard<std::mutex> guard(fileLock);
  if (findHeld(fileName_)) return false;
  Text fresh;
  int error = 0;
  if (!readFile(fileName_, fresh, error)) {
    text_ = hold(fileName_, text_, error).text;
    return false;
  }
  // Written whole, and a line end at least, so that a full disk shows; the
  // temporary file goes with `out`.
  ReplacementFile out;
  if (out.open(fileName_.str(), 0600) && (out.stream() << format(fresh) << '\n').flush()) return true;
  // `out` may have no error recorded when the stream fails; EIO then takes its place.
  text_ = hold(fileName_, fresh, out.error() ? out.error() : EIO).text;
  return false;
}

bool IProfile::heldInMemory(const IString& fileName, int* error) {
  std::lock_guard<std::mutex> guard(fileLock);
  const HeldFile* held = findHeld(fileName);
  if (held && error) *error = held->error;
  return held != nullptr;
}

void IProfile::forgetHeldFilesForTesting() {
  std::lock_guard<std::mutex> guard(fileLock);
  heldFiles().clear();
}

IProfile& IProfile::addOrReplaceElementWithKey(const IString& key, int32_t value, const IString& application) {
  // `app` refers to the argument or to defaultApplication_. Both outlive the write() call, inside
  // which the lambda runs, so capturing by reference is enough.
  const IString& app = applicationFor(application);
  write("PrfWriteProfileData", key, false, [&](Content& content) {
    content[app][key] = {Kind::integer, IString(value)};
    return true;
  });
  return *this;
}

IProfile& IProfile::addOrReplaceElementWithKey(const IString& key, const IString& text, const IString& application) {
  const IString& app = applicationFor(application);
  write("PrfWriteProfileData", key, false, [&](Content& content) {
    content[app][key] = {Kind::text, text};
    return true;
  });
  return *this;
}

IProfile& IProfile::addOrReplaceElementWithKey(const IString& key, const void* data, std::size_t length,
                                               const IString& application) {
  const IString& app = applicationFor(application);
  IString bytes(static_cast<const char*>(data), length);
  write("PrfWriteProfileData", key, false, [&](Content& content) {
    content[app][key] = {Kind::binary, bytes};
    return true;
  });
  return *this;
}

// A missing key or application makes the lambda return false, and write() then throws before the
// file is replaced.
IProfile& IProfile::deleteElementWithKey(const IString& key, const IString& application) {
  const IString& app = applicationFor(application);
  write("PrfWriteProfileData", key, true, [&](Content& content) {
    auto keys = content.find(app);
    // An application left without keys is not written (unless it keeps
    // lines).
    return keys != content.end() && keys->second.erase(key) != 0;
  });
  return *this;
}
