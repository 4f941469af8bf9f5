// The line that says a run was undone, added at its journal's end.
#include "journal/JournalStore.h"

#include <ctime>

#include "journal/JournalFolder.h"
#include "journal/JournalWriter.h"
#include "journal/ReadJournal.h"

namespace zav {

using platform::FileServices;
using platform::FileStatus;
using platform::OpenFile;
using platform::OpenMode;
using platform::PathKind;
using namespace journalFiles;

std::error_code markUndone(FileServices& files, const std::string& id, bool completely)
{
    if (journalFolder(files).empty())
        return JournalError::NoUserFolder;
    // Two undos take turns, so that each reads where the journal ends and then appends:
    // not every host appends in one step.
    const JournalTurn turn(files);
    if (turn.Error)
        return turn.Error;
    // Read through first: the journal must be a plain file, and a last line cut short
    // must be ended before the mark goes after it.
    JournalReader reader = JournalReader::ofSummary();
    const LinesRead read = readInto(files, id, reader, anySize);
    if (read.Error)
        return read.Error;
    std::error_code error;
    OpenFile file(files, journalPathOf(files, id), OpenMode::Append, error);
    if (error)
        return error;
    const FileStatus status = file.status();
    if (status.Error || status.Kind != PathKind::File)
        return status.Error ? status.Error : JournalError::NotAFile;
    JournalWriter writer;
    writer.undone(static_cast<std::int64_t>(std::time(nullptr)), completely);
    if (read.CutShort)
        writer.lines().insert(0, 1, '\n');
    if ((error = file.writeAll(writer.lines().data(), writer.lines().size())) || (error = file.flush()))
        return error;
    return file.close();
}

} // namespace zav
