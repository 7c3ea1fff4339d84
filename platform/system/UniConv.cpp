/*
 * Converts text in one pass through a converter opened and closed within the call, so no state
 * carries over between calls. The code page numbers are first turned into iconv's names, 850 for
 * instance into "CP850".
 */
#include "platform/system/UniConv.h"

#include <cerrno>
#include <iconv.h>
#include <langinfo.h>
#include <string>

namespace {
std::string iconvName(uint32_t codePage, bool target) {
  switch (codePage) {
    case kCodePageUtf8: return "UTF-8";
    // Naming the byte order keeps iconv from writing a byte order mark.
    case kCodePageUcs2: return "UTF-16LE";
    case kCodePageProcess: {
      std::string name = nl_langinfo(CODESET);
      return target ? name + "//TRANSLIT" : name;
    }
    default: return "CP" + std::to_string(codePage);
  }
}
}  // namespace

// `written` also counts what was converted before a failure, so it can be above zero for truncated
// or invalidInput. The second iconv call, without input, writes any closing shift sequence a
// stateful encoding needs; if that does not fit, the result is truncated too.
UniConvResult UniConvertText(uint32_t fromCodePage, uint32_t toCodePage, const void* input, std::size_t inBytes,
                             void* output, std::size_t outCapacity, std::size_t* written) {
  if (written) *written = 0;
  iconv_t converter = iconv_open(iconvName(toCodePage, true).c_str(), iconvName(fromCodePage, false).c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return UniConvResult::noConverter;

  char* in = const_cast<char*>(static_cast<const char*>(input));
  char* out = static_cast<char*>(output);
  std::size_t inLeft = inBytes;
  std::size_t outLeft = outCapacity;
  UniConvResult result = UniConvResult::ok;
  if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
    result = errno == E2BIG ? UniConvResult::truncated : UniConvResult::invalidInput;
  else if (iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
    result = UniConvResult::truncated;
  iconv_close(converter);
  if (written) *written = outCapacity - outLeft;
  return result;
}
