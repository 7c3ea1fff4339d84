#pragma once
// Inside the layer only: the user's freedesktop folders.
#include <string>

// $XDG_CACHE_HOME, else ~/.cache; empty without an absolute home.
std::string userCacheFolder();
// $XDG_DATA_HOME, else ~/.local/share; empty without an absolute home.
std::string userDataFolder();
// Creates each missing folder of the absolute `path` private to the user;
// true when the path is then a folder.
bool makePrivateFolders(const std::string& path);
