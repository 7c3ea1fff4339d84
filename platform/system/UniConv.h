#pragma once
// Conversion between code pages through iconv. Code page 1208 is UTF-8,
// 1200 is UCS-2 (UTF-16 in host byte order, char16_t units), 0 is the
// process code page (the locale's codeset); any other number n is "CPn".
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kCodePageUtf8 = 1208;
inline constexpr uint32_t kCodePageUcs2 = 1200;
inline constexpr uint32_t kCodePageProcess = 0;

enum class UniConvResult { ok, truncated, noConverter, invalidInput };

// Converts `inBytes` bytes of `input` into at most `outCapacity` bytes of
// `output` and stores the count written. A result that does not fit stops
// at the last whole character that fits (truncated). Nothing is terminated.
// Conversions into the process code page substitute characters it lacks.
UniConvResult UniConvertText(uint32_t fromCodePage, uint32_t toCodePage, const void* input, std::size_t inBytes,
                             void* output, std::size_t outCapacity, std::size_t* written);
