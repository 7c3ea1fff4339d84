#pragma once
// Whether a file or folder could have been changed by someone other than the
// user running the program: it is writable by all, or group-writable for a
// group other than the user's own, or owned by another user than the user
// and root. A path that cannot be examined counts as untrusted.
bool isWritableByOtherUsers(const char* path);

// Whether no one but the user and root can change what `path` names: its
// links followed, the file or folder passes the test above, and so does
// every folder above it, except that a folder above with the sticky bit
// (where others may not rename or remove what they do not own) may be
// writable by others.
bool isTrustedPath(const char* path);

// Opens the file that `path` names for reading when isTrustedPath holds for
// it, and checks the open file itself, so that what is read (or loaded
// through /proc/self/fd) is the very file that was checked. The descriptor,
// or -1 when the file is missing, not a normal file or not trusted.
int openTrustedFile(const char* path);
