/*
 * Carries queue elements over Unix-domain stream sockets, one connection for each element. The
 * owner binds and listens; a writer connects in DosOpenQueue, sends header and data in one go and
 * ends its sending side, which tells the reader where the element stops. DosReadQueue accepts a
 * connection, checks the peer's user and then reads the header and the data. Open handles live in
 * a locked map of shared references, and the lock is not held during socket waits. A close first
 * removes the handle and then wakes the readers, an order the reads rely on to name their error.
 */
#include "platform/system/DosQueue.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {
std::atomic<int64_t> fakedPeerUser{-1};

// One handle: the owner's listening socket with the pipe that wakes its
// reads at the close, or a writer's connection.
struct Queue {
  bool owner = false;
  int fd = -1;
  // Read end, then write end. Only an owner has the pipe; in a writer's handle both stay -1.
  int wake[2] = {-1, -1};
  bool written = false;
  std::string path;
  // Inode of the socket file the owner made, compared at the close before the path is removed.
  ino_t inode = 0;
  ~Queue() {
    for (int f : {fd, wake[0], wake[1]})
      if (f >= 0) ::close(f);
  }
};

// The handles while they are open. A read keeps its queue alive through
// its own reference, so a close from another thread never frees it under
// the read.
std::mutex handlesLock;
std::map<HQUEUE, std::shared_ptr<Queue>> handles;
HQUEUE lastHandle = 0;

HQUEUE keep(std::shared_ptr<Queue> queue) {
  std::lock_guard<std::mutex> guard(handlesLock);
  // Numbers count up from 1 and are not reused, so a closed handle is not mistaken for a later
  // queue, and 0 is never a valid handle.
  handles[++lastHandle] = std::move(queue);
  return lastHandle;
}

std::shared_ptr<Queue> find(HQUEUE handle) {
  std::lock_guard<std::mutex> guard(handlesLock);
  auto it = handles.find(handle);
  return it == handles.end() ? nullptr : it->second;
}

uint32_t socketPath(const char* name, sockaddr_un& address, std::string& path) {
  if (const uint32_t rc = runtimeObjectPath(name, ".socket", path)) return rc;
  // The path and its terminator must both fit in sun_path: with the 108 bytes Linux gives it, 107
  // characters is the longest path.
  if (path.size() >= sizeof address.sun_path) return ERROR_INVALID_NAME;
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return 0;
}

// A socket of this user's at the path: 0; nothing there:
// ERROR_QUE_NAME_NOT_EXIST; anything else ERROR_ACCESS_DENIED.
uint32_t checkSocketFile(const std::string& path) {
  struct stat status {};
  // lstat looks at the entry itself, so a symbolic link to a socket is refused as not being one.
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT ? ERROR_QUE_NAME_NOT_EXIST : ERROR_ACCESS_DENIED;
  if (!S_ISSOCK(status.st_mode) || status.st_uid != geteuid()) return ERROR_ACCESS_DENIED;
  return 0;
}

// A connection to the socket at `address`, or -1.
int connectTo(const sockaddr_un& address) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  while (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == EINTR) continue;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool peerOf(int fd, ucred& credentials) {
  socklen_t size = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials;
}

bool sendAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a vanished reader into an error return; without it SIGPIPE would by
    // default end the process. A send may take only part of the bytes, so the loop goes on from
    // there.
    const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= std::size_t(sent);
  }
  return true;
}

// Waits until `fd` can be read or the queue is closed: false for the close.
bool waitFor(const Queue& queue, int fd) {
  pollfd waits[2] = {{fd, POLLIN, 0}, {queue.wake[0], POLLIN, 0}};
  for (;;) {
    const int ready = poll(waits, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    // The close wins when both descriptors are ready. The wake byte is not read out of the pipe,
    // so every thread waiting on this queue sees it.
    if (ready < 0 || waits[1].revents) return false;
    // A hang-up or error counts as readable too; the following recv or accept4 then reports what
    // happened.
    if (waits[0].revents) return true;
  }
}

// Reads up to `want` bytes, fewer only at the end of the element; -1 for a
// close of the queue or a failed read.
ssize_t receive(const Queue& queue, int fd, char* into, std::size_t want) {
  std::size_t got = 0;
  while (got < want) {
    if (!waitFor(queue, fd)) return -1;
    const ssize_t n = recv(fd, into + got, want - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    // The writer has ended its side: the caller gets the shorter count and decides whether that is
    // an error.
    if (n == 0) break;
    got += std::size_t(n);
  }
  return ssize_t(got);
}

class Connection {
public:
  explicit Connection(int fd) : fd_(fd) {}
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  int fd() const { return fd_; }

private:
  int fd_;
};
}  // namespace

uint32_t DosCreateQueue(HQUEUE* handle, uint32_t, const char* name) {
  if (!handle) return ERROR_INVALID_PARAMETER;
  sockaddr_un address;
  std::string path;
  if (const uint32_t rc = socketPath(name, address, path)) return rc;
  switch (checkSocketFile(path)) {
    case 0: {
      // A running owner answers; the socket of one that ended does not.
      const int probe = connectTo(address);
      if (probe >= 0) {
        ::close(probe);
        return ERROR_QUE_DUPLICATE;
      }
      // The file outlives the process that bound it, and bind fails on an existing path, so the
      // leftover has to go first.
      if (unlink(path.c_str()) != 0) return ERROR_ACCESS_DENIED;
      break;
    }
    case ERROR_QUE_NAME_NOT_EXIST: break;
    default: return ERROR_ACCESS_DENIED;
  }
  auto queue = std::make_shared<Queue>();
  queue->owner = true;
  queue->path = path;
  queue->fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // From here on an early return closes the descriptors through the Queue destructor.
  if (queue->fd < 0 || pipe2(queue->wake, O_CLOEXEC) != 0) return ERROR_ACCESS_DENIED;
  if (bind(queue->fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return errno == EADDRINUSE ? ERROR_QUE_DUPLICATE : ERROR_ACCESS_DENIED;
  struct stat status {};
  // Connections are refused until listen succeeds, so the mode is already set when the first
  // writer can get in.
  if (chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &status) != 0 || listen(queue->fd, SOMAXCONN) != 0) {
    unlink(path.c_str());
    return ERROR_ACCESS_DENIED;
  }
  queue->inode = status.st_ino;
  *handle = keep(std::move(queue));
  return 0;
}

uint32_t DosOpenQueue(uint32_t* ownerPid, HQUEUE* handle, const char* name) {
  if (!handle) return ERROR_INVALID_PARAMETER;
  sockaddr_un address;
  std::string path;
  if (const uint32_t rc = socketPath(name, address, path)) return rc;
  if (const uint32_t rc = checkSocketFile(path)) return rc;
  auto queue = std::make_shared<Queue>();
  queue->fd = connectTo(address);
  // A socket file nobody listens on refuses the connection, so a queue whose owner ended looks the
  // same as a missing one.
  if (queue->fd < 0) return ERROR_QUE_NAME_NOT_EXIST;
  ucred owner {};
  // The file check covered the path; this one asks the kernel which user is at the other end of
  // the connection.
  if (!peerOf(queue->fd, owner) || owner.uid != geteuid()) return ERROR_ACCESS_DENIED;
  if (ownerPid) *ownerPid = uint32_t(owner.pid);
  *handle = keep(std::move(queue));
  return 0;
}

uint32_t DosWriteQueue(HQUEUE handle, uint32_t request, uint32_t length, const void* data, uint32_t) {
  if (length > 0 && !data) return ERROR_INVALID_PARAMETER;
  // The header goes out in this machine's own layout, which suits two processes on one host. Three
  // bytes of data make an element of 8 + 3 = 11 bytes.
  std::string element(sizeof(QueueElementHeader), '\0');
  const QueueElementHeader header{request, length};
  std::memcpy(element.data(), &header, sizeof header);
  element.append(static_cast<const char*>(data), length);
  return writeQueueBytesForTesting(handle, element);
}

uint32_t writeQueueBytesForTesting(HQUEUE handle, const std::string& bytes) {
  const std::shared_ptr<Queue> queue = find(handle);
  if (!queue || queue->owner) return ERROR_QUE_INVALID_HANDLE;
  if (queue->written) return ERROR_BROKEN_PIPE;
  // Set before sending, so a failed or partial send also uses up the handle; another element needs
  // another DosOpenQueue.
  queue->written = true;
  if (!sendAll(queue->fd, bytes.data(), bytes.size())) return ERROR_BROKEN_PIPE;
  // The reader sees the end of the element here, without waiting for the writer to close its
  // handle.
  shutdown(queue->fd, SHUT_WR);
  return 0;
}

uint32_t DosReadQueue(HQUEUE handle, REQUESTDATA* request, uint32_t* length, std::string& data, std::size_t limit) {
  data.clear();
  const std::shared_ptr<Queue> queue = find(handle);
  if (!queue || !queue->owner) return ERROR_QUE_INVALID_HANDLE;
  if (!waitFor(*queue, queue->fd)) return ERROR_QUE_INVALID_HANDLE;
  const int accepted = accept4(queue->fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (accepted < 0) return ERROR_BROKEN_PIPE;
  // Closes the connection on every return below, which is what discards a refused or incomplete
  // element.
  const Connection connection(accepted);
  ucred writer {};
  if (!peerOf(connection.fd(), writer)) return ERROR_ACCESS_DENIED;
  // Taking the faked user also resets it to -1, so it applies to one writer only.
  const int64_t faked = fakedPeerUser.exchange(-1);
  const int64_t user = faked >= 0 ? faked : int64_t(writer.uid);
  if (user != int64_t(geteuid())) return ERROR_ACCESS_DENIED;
  QueueElementHeader header {};
  const ssize_t got = receive(*queue, connection.fd(), reinterpret_cast<char*>(&header), sizeof header);
  // DosCloseQueue removes the handle before it wakes the reader, so a handle that is no longer
  // found means a close and one still found means a failed read.
  if (got < 0) return find(handle) ? ERROR_BROKEN_PIPE : ERROR_QUE_INVALID_HANDLE;
  if (std::size_t(got) < sizeof header) return ERROR_INVALID_DATA;
  // One byte above the limit reveals an oversized element: with a limit of 100 and 250 bytes sent,
  // data ends up with 101.
  data.resize(limit + 1);
  const ssize_t bytes = receive(*queue, connection.fd(), data.data(), data.size());
  if (bytes < 0) {
    data.clear();
    return find(handle) ? ERROR_BROKEN_PIPE : ERROR_QUE_INVALID_HANDLE;
  }
  data.resize(std::size_t(bytes));
  if (request) *request = REQUESTDATA{uint32_t(writer.pid), header.request};
  // This is the length the writer stated; it is not compared with data.size() here, so a caller
  // that needs them to agree must check.
  if (length) *length = header.length;
  return 0;
}

uint32_t DosCloseQueue(HQUEUE handle) {
  std::shared_ptr<Queue> queue;
  {
    std::lock_guard<std::mutex> guard(handlesLock);
    auto it = handles.find(handle);
    if (it == handles.end()) return ERROR_QUE_INVALID_HANDLE;
    // The reference moves out under the lock, and the rest runs without it. The descriptors close
    // when the last reference goes, which may be in a read still returning.
    queue = std::move(it->second);
    handles.erase(it);
  }
  if (queue->owner) {
    // Only the socket this handle made leaves the folder.
    struct stat status {};
    // A later owner may have put its own socket at this path; a different inode leaves that one in
    // place.
    if (lstat(queue->path.c_str(), &status) == 0 && status.st_ino == queue->inode) unlink(queue->path.c_str());
    const char wake = 1;
    (void)!write(queue->wake[1], &wake, 1);
  }
  return 0;
}

void fakeNextQueueWriterForTesting(int64_t uid) { fakedPeerUser.store(uid); }
