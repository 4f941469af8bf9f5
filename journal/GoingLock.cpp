// The lock a run holds beside its journal while it goes on (its `.going` file).
#include "journal/JournalStore.h"

#include "journal/JournalFolder.h"

namespace zav {

using platform::FileServices;
using platform::Links;
using platform::PathKind;
using namespace journalFiles;

void endGoing(FileServices& files, const std::string& id, platform::FileLock& going)
{
    if (going.isHeld())
        files.remove(goingPathOf(files, id));
    going = platform::FileLock();
}

bool runIsGoing(FileServices& files, const std::string& id)
{
    if (journalFolder(files).empty())
        return false;
    const JournalTurn turn(files);
    const std::string path = goingPathOf(files, id);
    if (turn.Error || files.statusOf(path, Links::DontFollow).Kind != PathKind::File)
        return false;
    std::error_code error;
    platform::FileLock lock = platform::FileLock::acquire(path, std::chrono::milliseconds(0), error);
    if (error == std::errc::timed_out)
        return true;
    // Left by a run that was killed: the system let its lock go.
    if (lock.isHeld())
        files.remove(path);
    return false;
}

} // namespace zav
