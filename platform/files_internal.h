// Inside platform/: the working directory and the file-fault seam.
#pragma once

#include <string>

namespace pc::detail {

void SetWorkingDirectory(const std::string& path);  // "" = the process's current directory
// The nth (1-based, counted from now) operation of a kind fails with errno err.
// Kinds: "open", "read", "write", "fsync", "rename", and "short": that write
// call writes only half of its bytes before failing.
void InjectFileFault(const std::string& kind, int nth, int err);
void ClearFileFaults();
// Flushes to disk on (the default) or off, for tests that write thousands of
// files and test no durability.
void SetDiskFlushes(bool on);
// Lets go of the contest lock (a new program in the same process, a test).
void ReleaseContestLock();

}  // namespace pc::detail
