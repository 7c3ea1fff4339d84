#include "platform/base/IProfile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    if (at + 3 >= line.size() || line[at + 1] != 'x') return false;
    int high = hexValue(line[at + 2]), low = hexValue(line[at + 3]);
    if (high < 0 || low < 0) return false;
    out += char(high << 4 | low);
    at += 4;
  }
  return end == 0;
}

bool parseValue(const std::string& text, IProfile::Element& element) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string inner = text.substr(1, text.size() - 2);
    std::string bytes;
    std::size_t at = 0;
    if (!readEscaped(inner, at, 0, bytes)) return false;
    element = {IProfile::Kind::text, IString(std::move(bytes))};
    return true;
  }
  if (text.rfind("hex:", 0) == 0) {
    std::string digits = text.substr(4);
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
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end || errno || value < INT32_MIN || value > INT32_MAX) return false;
  element = {IProfile::Kind::integer, IString(int32_t(value))};
  return true;
}

}  // namespace

std::string IProfile::format(const Content& content) {
  std::string out;
  for (const auto& [application, keys] : content) {
    if (keys.empty()) continue;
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
    out += '\n';
  }
  return out;
}

IProfile::Content IProfile::parse(const std::string& text) {
  Content content;
  Application* current = nullptr;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::size_t at = 0;
    std::string name;
    if (line[0] == '[') {
      at = 1;
      current = nullptr;
      if (readEscaped(line, at, ']', name) && at + 1 == line.size()) current = &content[IString(name)];
      continue;
    }
    if (!current || !readEscaped(line, at, '=', name)) continue;
    Element element;
    if (parseValue(line.substr(at + 1), element)) (*current)[IString(name)] = std::move(element);
  }
  return content;
}

namespace {

// The file's content; a missing file is empty. False when it cannot be read.
bool readFile(const IString& fileName, IProfile::Content& content, int& error) {
  std::ifstream in(fileName.str(), std::ios::binary);
  if (!in) {
    error = errno;
    if (error == ENOENT) {
      content.clear();
      return true;
    }
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    error = EIO;
    return false;
  }
  content = IProfile::parse(text.str());
  return true;
}

}  // namespace

IProfile::IProfile(const IString& fileName) : fileName_(fileName) {
  std::lock_guard<std::mutex> guard(fileLock);
  int error = 0;
  if (!readFile(fileName_, content_, error))
    throwSystemError("PrfOpenProfile", uint32_t(error), ILOCATION("IProfile", "IProfile::IProfile(const IString&)"),
                     fileName_);
}

IProfile::~IProfile() = default;

IProfile& IProfile::setDefaultApplicationName(const IString& application) {
  defaultApplication_ = application;
  return *this;
}

const IString& IProfile::applicationFor(const IString& application) const {
  return application.isEmpty() ? defaultApplication_ : application;
}

const IProfile::Element* IProfile::find(const IString& key, const IString& application) const {
  auto app = content_.find(applicationFor(application));
  if (app == content_.end()) return nullptr;
  auto element = app->second.find(key);
  return element == app->second.end() ? nullptr : &element->second;
}

bool IProfile::containsApplication(const IString& application) const {
  auto app = content_.find(applicationFor(application));
  return app != content_.end() && !app->second.empty();
}

bool IProfile::containsKeyName(const IString& key, const IString& application) const {
  return find(key, application) != nullptr;
}

std::size_t IProfile::numberOfKeys(const IString& application) const {
  auto app = content_.find(applicationFor(application));
  return app == content_.end() ? 0 : app->second.size();
}

int32_t IProfile::integerWithKey(const IString& key, const IString& application) const {
  const Element* element = find(key, application);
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
std::atomic<IProfile::WriteTrace> writeTrace{nullptr};
}  // namespace

void IProfile::setWriteTraceForTesting(WriteTrace trace) { writeTrace = trace; }

template <class Change>
void IProfile::write(const char* call, const IString& key, bool deleted, Change change) {
  static constexpr IExceptionLocation location{"IProfile", "IProfile::write", __LINE__};
  std::lock_guard<std::mutex> guard(fileLock);
  Content fresh;
  int error = 0;
  if (!readFile(fileName_, fresh, error)) throwSystemError(call, uint32_t(error), location, fileName_);
  const Content before = fresh;
  if (!change(fresh)) throwSystemError(call, ERROR_FILE_NOT_FOUND, location, fileName_);
  if (fresh != before) {
    ReplacementFile out;
    if (!out.open(fileName_.str(), 0600)) throwSystemError(call, uint32_t(out.error()), location, fileName_);
    // Settings are written key by key, many of them at exit: waiting for
    // the disk each time (for the whole file system's journal) held the
    // end up for seconds on a busy machine.
    out.skipSync();
    out.stream() << format(fresh);
    if (!out.commit()) throwSystemError(call, uint32_t(out.error()), location, fileName_);
  }
  content_ = std::move(fresh);
  if (WriteTrace trace = writeTrace) trace(fileName_, key, deleted);
}

IProfile& IProfile::addOrReplaceElementWithKey(const IString& key, int32_t value, const IString& application) {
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

IProfile& IProfile::deleteElementWithKey(const IString& key, const IString& application) {
  const IString& app = applicationFor(application);
  write("PrfWriteProfileData", key, true, [&](Content& content) {
    auto keys = content.find(app);
    if (keys == content.end() || !keys->second.erase(key)) return false;
    if (keys->second.empty()) content.erase(keys);
    return true;
  });
  return *this;
}
