#pragma once
// The framework's exception for a failed Presentation Manager call: an
// IAccessError naming the call, with the text of the thread's last error
// code (WinGetLastError) and that code as its error id.
#include "platform/base/IException.h"

inline constexpr const char* kGuiErrorGroup = "Presentation Manager";

[[noreturn]] void throwGuiError(const char* callName, const IExceptionLocation& location);
