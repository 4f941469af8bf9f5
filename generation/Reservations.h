#pragma once
// Where renames cannot refuse to replace by themselves (FAT and exFAT through FUSE), a
// rename first takes the new name with an empty file, then goes onto it; a run or an
// undo killed between the two leaves that empty file. Such a file is ours, and goes,
// only while it is still empty, of one name, and no older than the run that made it.
#include <cstdint>
#include <string>

#include <vector>

#include "medialist/ClipCollection.h"
#include "platform/FileServices.h"

namespace zav {

// Whether `status` is an empty file of one name, as a reservation is; whose it is, its
// time says.
bool couldBeAReservation(const platform::FileStatus& status);

// Whether `status` is an empty file of one name made since `runStarted` (seconds since
// 1970; FAT keeps times to two seconds).
bool isAReservation(const platform::FileStatus& status, std::int64_t runStarted);

// Whether the file at the whole path `zavPath`, as `status` describes it, is a
// reservation that a kept run which was stopped before its end (not `ownRun`) made for a
// clip it was renaming to that name.
bool isAStoppedRunsReservation(platform::FileServices& files, const std::string& zavPath,
                               const platform::FileStatus& status, const std::string& ownRun);

// The ZAV clips of a folder's listing whose name another clip there takes when renamed
// (its name without its extension is theirs, whatever its ASCII case): only these can be
// reservations. None where the folder holds no clips of both kinds.
std::vector<FolderNames::Ref> zavClipsNamedForOthers(const FolderFiles& files);

} // namespace zav
