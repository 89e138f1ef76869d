// Watching a game source for changes (Linux inotify): the source folder and every folder
// below it, new ones included, so that a command can build and check again whenever an
// author saves a file.
#pragma once

#include <functional>
#include <string>

namespace kit {

// Calls onChange once when the watches are set up, then once after every burst of changes
// below src (a burst ends when nothing changed for a fifth of a second, so that an editor
// writing a file through a temporary one and a rename counts once; a burst that goes on is
// reported after two seconds). Hidden names (.name, and all below a hidden folder)
// and backups (name~) are no change of the source. Sleeps in poll between changes; ends
// when stopFd becomes readable (returns true) or when src itself is removed or cannot be
// watched (returns false with error). onChange returning false ends the watch too (true).
bool WatchSource(const std::string& src, int stopFd, const std::function<bool()>& onChange, std::string& error);

}  // namespace kit
