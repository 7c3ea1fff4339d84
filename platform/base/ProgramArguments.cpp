/*
 * Keeps main's argument vector in file-wide variables without locking, and resolves the
 * executable's path anew on each call unless a testing path is set.
 */
#include "platform/base/ProgramArguments.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/system/DosMessage.h"

namespace {
int argumentCount = 0;
char** arguments = nullptr;
std::string testingPath;
}  // namespace

void setProgramArguments(int argc, char** argv) {
  // A null vector counts as zero arguments, so programArgument returns before indexing it.
  argumentCount = argv ? argc : 0;
  arguments = argv;
}

int programArgumentCount() { return argumentCount; }

IString programArgument(int index) {
  if (index < 0 || index >= argumentCount || !arguments[index]) return IString();
  return IString(arguments[index]);
}

IString programFilePath() {
  if (!testingPath.empty()) return IString(testingPath);
  // Given a null buffer, realpath allocates the result with malloc, hence free as deleter.
  std::unique_ptr<char, decltype(&std::free)> path(realpath("/proc/self/exe", nullptr), &std::free);
  if (!path) throwSystemError("DosQueryModuleName", uint32_t(errno), ILOCATION("ProgramArguments", "programFilePath()"));
  return IString(path.get());
}

void setProgramFilePathForTesting(const char* path) { testingPath = path ? path : ""; }
