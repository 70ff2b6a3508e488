#pragma once
// The temporary file of a save under way, kept where a signal handler can
// remove it before the signal ends the process. One per process, as signals
// are. Callers change it with signals blocked, so a handler never reads half
// a path.

namespace keltun::pending {

// Remembers `path`; false (and nothing kept) when it is too long to keep.
bool set(const char* path) noexcept;
void clear() noexcept;
// Removes the remembered file, if any. Async-signal-safe.
void remove() noexcept;

}  // namespace keltun::pending
