#pragma once
// The language directory: the folder under the program's "lang/" that holds
// the language resource library and the message file.
#include "platform/base/IString.h"

inline constexpr const char* kDefaultLanguage = "en_us";

// For the runtime locale name: "C" gives programDirectory + "lang/en_us/";
// any other name is cut before its first "." and names the folder
// programDirectory + "lang/" + that part + "/" when that folder exists.
// A part that is not a single plain path component (empty, longer than 31
// bytes, ".", "..", or holding "/"), or whose folder is missing, gives the
// "en_us" folder and sets `fellBack`, so that the caller can switch the
// runtime locale to "en_us". `programDirectory` ends in "/".
IString languageDirectoryFor(const IString& programDirectory, const char* localeName, bool* fellBack = nullptr);
