/*
 * Looks up numbered text in a message file, fills in its inserts and turns failed system calls
 * into exceptions. messageText takes the current file name, has DosGetMessage read and expand the
 * message into a fixed buffer, and falls back to a fixed text on failure. throwSystemError builds
 * its exception text through the same path, so it still throws when the message file is absent.
 * The file name is the one piece of shared state; a mutex guards it, and readers get a copy. The
 * message file is opened and scanned afresh on each lookup.
 */
#include "platform/system/DosMessage.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

namespace {

std::mutex fileNameLock;
IString currentMessageFile;

// Finds message `number` in the file; false when the file or the number is missing.
bool readRawMessage(const char* fileName, uint32_t number, std::string& text, uint32_t& rc) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    rc = ERROR_FILE_NOT_FOUND;
    return false;
  }
  std::string line;
  bool inMessage = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inMessage) {
      // A line without a leading blank or tab ends the message, an empty line or a '#' line
      // included. A line of blanks alone adds an empty line to the text.
      if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
        std::size_t start = line.find_first_not_of(" \t");
        text += "\n";
        if (start != std::string::npos) text += line.substr(start);
        continue;
      }
      return true;
    }
    if (line.empty() || line[0] == '#') continue;
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // Nine digits at most keep the value, 999999999 at the largest, within uint32_t, and keep
    // std::stoul from throwing.
    if (digits == 0 || digits > 9) continue;
    if (static_cast<uint32_t>(std::stoul(line.substr(0, digits))) != number) continue;
    // Drops the number and the one character after it: for "21 Call %1" digits is 2 and the text
    // starts at offset 3.
    text = digits < line.size() ? line.substr(digits + 1) : std::string();
    inMessage = true;
  }
  // The last message of the file is ended by the end of the file.
  if (inMessage) return true;
  rc = ERROR_MR_MID_NOT_FOUND;
  return false;
}

}  // namespace

uint32_t DosGetMessage(const char* const* inserts, uint32_t insertCount, char* buffer, std::size_t bufferSize,
                       uint32_t number, const char* fileName, std::size_t* length) {
  if (length) *length = 0;
  if (!fileName || !buffer) return ERROR_FILE_NOT_FOUND;
  std::string raw;
  uint32_t rc = 0;
  if (!readRawMessage(fileName, number, raw, rc)) return rc;

  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Only one digit is read, so "%10" is insert 1 followed by "0". A missing or null insert
    // leaves nothing behind, and inserted text is not searched for further inserts.
    if (raw[i] == '%' && i + 1 < raw.size() && raw[i + 1] >= '1' && raw[i + 1] <= '9') {
      uint32_t index = static_cast<uint32_t>(raw[i + 1] - '1');
      if (inserts && index < insertCount && inserts[index]) text += inserts[index];
      ++i;
    } else {
      text += raw[i];
    }
  }
  std::size_t count = text.size() < bufferSize ? text.size() : bufferSize;
  std::memcpy(buffer, text.data(), count);
  if (length) *length = count;
  return text.size() > bufferSize ? ERROR_MR_MSG_TOO_LONG : 0;
}

void setMessageFileName(const IString& fileName) {
  std::lock_guard<std::mutex> guard(fileNameLock);
  currentMessageFile = fileName;
}

IString messageFileName() {
  std::lock_guard<std::mutex> guard(fileNameLock);
  return currentMessageFile;
}

IString messageText(uint32_t number, std::initializer_list<const char*> inserts) {
  const char* table[9] = {};
  uint32_t count = 0;
  for (const char* insert : inserts) {
    if (count == 9) break;
    table[count++] = insert;
  }
  char buffer[512];
  std::size_t length = 0;
  IString file = messageFileName();
  uint32_t rc = DosGetMessage(table, count, buffer, sizeof buffer, number, file, &length);
  // A cut message is still used, with the 512 bytes that fit.
  if (rc != 0 && rc != ERROR_MR_MSG_TOO_LONG) return IString(kMessageFallbackText);
  if (length >= 2 && buffer[length - 2] == '\r' && buffer[length - 1] == '\n') length -= 2;
  return IString(buffer, length);
}

void throwSystemError(const char* callName, uint32_t returnCode, const IExceptionLocation& location) {
  throwSystemError(callName, returnCode, location, nullptr);
}

void throwSystemError(const char* callName, uint32_t returnCode, const IExceptionLocation& location,
                      const char* detail) {
  IString code(returnCode);
  IAccessError error(messageText(21, {callName, code}), 21, IException::recoverable);
  error.setErrorCodeGroup(kErrorGroup);
  if (detail) error.addText(detail);
  error.addLocation(location);
  throw error;
}
