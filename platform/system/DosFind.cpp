#include "platform/system/DosFind.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/base/ParallelBatch.h"
#include "platform/system/FileStatus.h"

namespace {

struct Search {
  // Held while the search steps, so that searches of several threads step
  // at once and a close waits for a step of its own search.
  std::mutex stepLock;
  DIR* dir;
  std::string folder;
  std::string mask;
  uint32_t attributes;
  std::vector<std::string> pending;  // "." and ".." before the folder's own entries
};

// Statuses queried on several threads once a step has this many names to
// look at, on at most kQueryThreads threads.
constexpr std::size_t kParallelQueriesFrom = 64;
constexpr uint32_t kQueryThreads = 4;

std::mutex searchLock;
std::map<HDIR, std::shared_ptr<Search>> searches;
HDIR nextHandle = 1;

// Fills `record` when the entry, which the listing did not rule out,
// passes the attribute rules. Safe on several threads at once.
bool acceptEntry(const Search& search, const std::string& name, FILEFINDBUF3& record) {
  const uint32_t mayHave = search.attributes & 0xFF;
  const uint32_t mustHave = (search.attributes >> 8) & 0x3F;
  // Queries relative to the open folder spare walking its path each time.
  const int folder = ::dirfd(search.dir);
  std::string path = search.folder + "/" + name;
  struct stat info;
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISLNK(info.st_mode) && !statThroughLinks(path, info)) return false;
  if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) return false;
  const uint32_t attributes = fileAttributes(name, path, info, folder);

  if ((attributes & mustHave) != mustHave) return false;
  if (attributes & (FILE_DIRECTORY | FILE_HIDDEN) & ~(mayHave | mustHave)) return false;

  std::memset(&record, 0, sizeof record);
  fillFileStatus(record, info, attributes & 0x37);
  record.lastWriteTime = static_cast<int64_t>(info.st_mtime);
  std::size_t length = std::min(name.size(), sizeof record.achName - 1);
  std::memcpy(record.achName, name.data(), length);
  record.achName[length] = 0;
  record.cchName = static_cast<uint8_t>(std::min<std::size_t>(length, 255));
  return true;
}

// A name the listing gave, with its entry type (DT_UNKNOWN when it has none).
struct Candidate {
  std::string name;
  unsigned char type;
};

// Whether the mask and the entry type alone already rule the entry out.
bool ruledOutByListing(const Search& search, const Candidate& candidate) {
  const uint32_t mayHave = search.attributes & 0xFF;
  const uint32_t mustHave = (search.attributes >> 8) & 0x3F;
  const unsigned char type = candidate.type;
  if (type == DT_REG && (mustHave & FILE_DIRECTORY)) return true;
  if (type == DT_DIR && !((mayHave | mustHave) & FILE_DIRECTORY)) return true;
  if (type != DT_REG && type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) return true;
  return !matchesFileMask(search.mask.c_str(), candidate.name.c_str());
}

// The next names of the listing that may match, at most `wanted`; fewer
// only at its end.
std::vector<Candidate> nextCandidates(Search& search, uint32_t wanted) {
  std::vector<Candidate> candidates;
  while (candidates.size() < wanted) {
    Candidate candidate{std::string(), DT_UNKNOWN};
    if (!search.pending.empty()) {
      candidate.name = search.pending.front();
      search.pending.erase(search.pending.begin());
    } else {
      struct dirent* entry = ::readdir(search.dir);
      if (!entry) break;
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      candidate = Candidate{entry->d_name, entry->d_type};
    }
    if (!ruledOutByListing(search, candidate)) candidates.push_back(std::move(candidate));
  }
  return candidates;
}

uint32_t fill(Search& search, FILEFINDBUF3* buffer, std::size_t bufferBytes, uint32_t* count) {
  uint32_t wanted = count && *count ? *count : 1;
  std::size_t room = bufferBytes / sizeof(FILEFINDBUF3);
  if (room < wanted) wanted = static_cast<uint32_t>(room);
  uint32_t found = 0;
  while (found < wanted) {
    const std::vector<Candidate> candidates = nextCandidates(search, wanted - found);
    if (candidates.empty()) break;
    // Each candidate's status is a few system calls: many are queried on
    // several threads, then kept in the order of the listing.
    std::vector<uint8_t> accepted(candidates.size(), 0);
    const uint32_t base = found;
    auto query = [&](uint32_t n) {
      accepted[n] = acceptEntry(search, candidates[n].name, buffer[base + n]) ? 1 : 0;
    };
    if (candidates.size() < kParallelQueriesFrom) {
      for (uint32_t n = 0; n < candidates.size(); ++n) query(n);
    } else {
      ParallelBatch(static_cast<uint32_t>(candidates.size()), IndexJob(query), kQueryThreads).finish();
    }
    for (uint32_t n = 0; n < candidates.size(); ++n)
      if (accepted[n]) {
        if (base + n != found) std::memcpy(&buffer[found], &buffer[base + n], sizeof(FILEFINDBUF3));
        ++found;
      }
  }
  if (count) *count = found;
  return found ? 0 : ERROR_NO_MORE_FILES;
}

}  // namespace

bool matchesFileMask(const char* mask, const char* name) {
  if (!mask || !name) return false;
  if (std::strcmp(mask, "*.*") == 0 || std::strcmp(mask, "*") == 0) return true;
  return ::fnmatch(mask, name, FNM_CASEFOLD | FNM_PERIOD) == 0 ||
         (name[0] == '.' && ::fnmatch(mask, name, FNM_CASEFOLD) == 0);
}

uint32_t DosFindFirst(const char* spec, HDIR* handle, uint32_t attributes, FILEFINDBUF3* buffer,
                      std::size_t bufferBytes, uint32_t* count, uint32_t level) {
  if (!spec || !handle || !buffer || level != FIL_STANDARD || bufferBytes < sizeof(FILEFINDBUF3))
    return ERROR_INVALID_HANDLE;
  std::string full(spec);
  std::size_t slash = full.rfind('/');
  auto search = std::make_shared<Search>();
  search->folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
  search->mask = slash == std::string::npos ? full : full.substr(slash + 1);
  search->attributes = attributes;
  search->dir = ::opendir(search->folder.c_str());
  if (!search->dir) return errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
  if (attributes & (FILE_DIRECTORY | MUST_HAVE_DIRECTORY)) search->pending = {".", ".."};

  uint32_t rc = fill(*search, buffer, bufferBytes, count);
  if (rc != 0) {
    ::closedir(search->dir);
    return rc;
  }
  std::lock_guard<std::mutex> guard(searchLock);
  HDIR id = nextHandle++;
  searches.emplace(id, std::move(search));
  *handle = id;
  return 0;
}

uint32_t DosFindNext(HDIR handle, FILEFINDBUF3* buffer, std::size_t bufferBytes, uint32_t* count) {
  std::shared_ptr<Search> search;
  {
    std::lock_guard<std::mutex> guard(searchLock);
    auto it = searches.find(handle);
    if (it == searches.end() || !buffer) return ERROR_INVALID_HANDLE;
    search = it->second;
  }
  std::lock_guard<std::mutex> step(search->stepLock);
  if (!search->dir) return ERROR_INVALID_HANDLE;
  return fill(*search, buffer, bufferBytes, count);
}

uint32_t DosFindClose(HDIR handle) {
  std::shared_ptr<Search> search;
  {
    std::lock_guard<std::mutex> guard(searchLock);
    auto it = searches.find(handle);
    if (it == searches.end()) return ERROR_INVALID_HANDLE;
    search = std::move(it->second);
    searches.erase(it);
  }
  std::lock_guard<std::mutex> step(search->stepLock);
  ::closedir(search->dir);
  search->dir = nullptr;
  return 0;
}

uint32_t DosSetCurrentDir(const char* path) {
  if (::chdir(path) != 0) return dosErrorOf(errno);
  return 0;
}
