#pragma once
// Whether a file or folder could have been changed by someone other than the
// user running the program: it is writable by all, or group-writable for a
// group other than the user's own, or owned by another user than the user
// and root. A path that cannot be examined counts as untrusted.
bool isWritableByOtherUsers(const char* path);
