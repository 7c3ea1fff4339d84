#pragma once
// Inside the layer only: the freedesktop trash. An object on the home
// folder's file system goes to the home trash ($XDG_DATA_HOME/Trash); one
// on another file system to that file system's own trash (".Trash/<uid>"
// where the administrator made ".Trash", else ".Trash-<uid>").
#include <cstdint>
#include <string>

// Moves the object at the absolute `path` (a file, a folder with all it
// holds, or a link) into the trash with its restore record. False with a
// WinShell error code in `error` when no trash could take it.
bool moveToTrash(const std::string& path, uint32_t& error);
