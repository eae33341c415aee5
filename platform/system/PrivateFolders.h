// The program's private folders: the single-instance guard's, for its lock and socket, and the
// cache's. Only this user can enter them, so that no other user can take, block or fake the
// guard, or plant a cached file the program would trust.
#pragma once

#include <string>

struct stat;

// True when info describes a folder owned by the effective user with permissions 0700.
bool IsUserOnly(const struct stat& info);

// True when folder is a folder, not a symbolic link, owned by the effective user, with
// permissions 0700 (owner may read, write and enter it; group and others nothing).
bool IsUserOnlyFolder(const std::string& folder);

// The guard's folder: the first of these that is safe, made when missing:
//  1. $XDG_RUNTIME_DIR/glyphory, when $XDG_RUNTIME_DIR is an absolute path that passes
//     IsUserOnlyFolder (the session's own runtime folder, gone at log-out);
//  2. $XDG_STATE_HOME/glyphory, or $HOME/.local/state/glyphory when $XDG_STATE_HOME is not an
//     absolute path, when $HOME is one (the folders above it are made with mode 0700 where
//     missing, as the base-directory rules ask, but only inside a home that exists, or inside
//     the folder that holds $XDG_STATE_HOME: a home such as /nonexistent gets nothing).
// A candidate is safe when it passes IsUserOnlyFolder (a folder made here is set to 0700
// whatever the umask) and the folder holding it is owned by the user or root and writable by
// nobody else, so that nobody else can swap it. A folder made in advance by someone else, open
// to others or a symbolic link is passed over, never changed. Empty when no candidate is safe:
// the program then runs without the guard.
std::string InstanceFolder();

// The cache's folder: $XDG_CACHE_HOME/glyphory, or $HOME/.cache/glyphory when $XDG_CACHE_HOME
// is not an absolute path, made when missing (inside an existing home or folder holding
// $XDG_CACHE_HOME only, as above) and judged safe as InstanceFolder judges its candidates. Empty
// when it is not safe: the program then works without its cache.
std::string CacheFolder();
