#pragma once
// Numbered messages with the inserts %1 to %9, read from a message file.
//
// The file is UTF-8 text. Each message starts on a line of its own with its
// number, one blank and its text; a line that begins with a blank or a tab
// continues the message before it on a new line. Empty lines and lines
// beginning with '#' are ignored.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "platform/base/IException.h"
#include "platform/base/IString.h"

inline constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr uint32_t ERROR_MR_MSG_TOO_LONG = 316;
inline constexpr uint32_t ERROR_MR_MID_NOT_FOUND = 317;

// Copies at most `bufferSize` bytes of message `number` (inserts filled) into
// `buffer`, without a terminator, and stores the count in `length`.
// ERROR_MR_MSG_TOO_LONG says the text was cut at bufferSize.
uint32_t DosGetMessage(const char* const* inserts, uint32_t insertCount, char* buffer, std::size_t bufferSize,
                       uint32_t number, const char* fileName, std::size_t* length);

// The message file of the running program.
void setMessageFileName(const IString& fileName);
IString messageFileName();

inline constexpr const char* kMessageFallbackText = "Unable to load text from message file.";

// Message `number` of the program's message file with up to nine inserts
// (null ones are left empty): at most 512 bytes, a trailing CR LF cut, the
// fallback text when the number or the file is missing.
IString messageText(uint32_t number, std::initializer_list<const char*> inserts = {});

// The error group every exception of the program carries.
inline constexpr const char* kErrorGroup = "Velmora";

// Raises IAccessError with message 21 naming the failed call and its return
// code (error id 21, recoverable).
[[noreturn]] void throwSystemError(const char* callName, uint32_t returnCode, const IExceptionLocation& location);
// The same with `detail` (what the call was about) as a second text line.
[[noreturn]] void throwSystemError(const char* callName, uint32_t returnCode, const IExceptionLocation& location,
                                   const char* detail);
