// Reading a run's journal: whole, or its summary however long it is; a line at a time.
#include "journal/ReadJournal.h"

#include "journal/JournalFolder.h"
#include "journal/JournalStore.h"

namespace zav {

using platform::FileServices;
using platform::FileStatus;
using platform::Links;
using platform::OpenFile;
using platform::OpenMode;
using platform::PathKind;

namespace journalFiles {

std::error_code openToRead(FileServices& files, const std::string& path, OpenFile& file, FileStatus& status)
{
    // Looked at by name before it is opened, since opening a pipe could already block.
    const FileStatus named = files.statusOf(path, Links::DontFollow);
    if (named.Error || named.Kind == PathKind::Missing)
        return named.Error ? named.Error : std::make_error_code(std::errc::no_such_file_or_directory);
    if (named.Kind != PathKind::File)
        return named.Kind == PathKind::Link ? JournalError::IsALink : JournalError::NotAFile;
    std::error_code error;
    file = OpenFile(files, path, OpenMode::SharedRead, error);
    if (error)
        return error;
    // Asked of the open file this time, not of the name: only the same identity shows that the
    // file opened is the one looked at above.
    status = file.status();
    if (status.Error)
        return status.Error;
    // Something else put at the name meanwhile.
    return status.Kind == PathKind::File && status.Identity == named.Identity ? std::error_code{}
                                                                              : JournalError::NotAFile;
}

LinesRead forEachLine(OpenFile& file, const EachLine& each, std::uint64_t from)
{
    LinesRead read;
    std::string pending;
    std::uint64_t pendingAt = from; // where pending begins in the file
    bool skipping = false;          // the rest of a line too long
    char chunk[1 << 16];
    // Starts as a full chunk so that the first read happens; a read that fills less than the chunk
    // is the last. A file of exactly 65536 bytes takes a second read, which gets 0.
    for (std::size_t got = sizeof chunk; got == sizeof chunk;) {
        got = file.read(chunk, sizeof chunk, read.Error);
        if (read.Error)
            return read;
        pending.append(chunk, got);
        std::size_t start = 0;
        // With "ab\ncd" pending at 0, "ab" is handed out at 0 and start becomes 3; "cd" then stays
        // pending, at 3, until its line end is read.
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            // While skipping, the bytes up to the next line end are the tail of a line already
            // handed out in part, so they are passed over and the line after them is handed out as
            // usual.
            if (!skipping && !each(std::string_view(pending).substr(start, end - start), pendingAt + start))
                return read;
            skipping = false;
        }
        pending.erase(0, start);
        pendingAt += start;
        // The unfinished line is handed out once, then its bytes are dropped as they come, so
        // pending stays small; pendingAt still counts them, to keep later positions true.
        if (pending.size() > LongestJournalLine) {
            if (!skipping)
                each(pending, pendingAt);
            skipping = true;
            pendingAt += pending.size();
            pending.clear();
        }
    }
    // A last line without its end is not handed out as a line, only told of here. skipping is
    // asked too, because pending may have just been emptied in the middle of a line too long.
    read.CutShort = !pending.empty() || skipping;
    return read;
}

LinesRead readInto(FileServices& files, const std::string& id, JournalReader& reader, std::uint64_t largest)
{
    if (journalFolder(files).empty())
        return {JournalError::NoUserFolder};
    OpenFile file;
    FileStatus status;
    if (const std::error_code error = openToRead(files, journalPathOf(files, id), file, status))
        return {error};
    // Checked before any line is read, so a journal that is too large leaves the reader untouched.
    if (status.Size > largest)
        return {JournalError::TooLarge};
    // Never stops early, so CutShort tells of the file's real end; markUndone relies on that
    // before it appends.
    const LinesRead read = forEachLine(file, [&reader](std::string_view line, std::uint64_t at) {
        reader.take(line, at);
        return true;
    });
    // After a failed read the reader is left unfinished, so callers must look at Error before they
    // use it.
    if (!read.Error)
        reader.finish(read.CutShort);
    return read;
}

} // namespace journalFiles

using namespace journalFiles;

namespace {

std::string unreadable(const std::string& id, const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory
               ? "no journal of run " + id
               : "cannot read the journal of run " + id + ": " + error.message();
}

// What reading the journal of `id` found: the problem, and whether it named its run.
template <typename Reading>
bool readWith(FileServices& files, const std::string& id, JournalReader& reader, std::uint64_t largest,
              Reading& reading)
{
    if (const std::error_code error = readInto(files, id, reader, largest).Error) {
        reading.Problem = unreadable(id, error);
        return false;
    }
    // A problem does not rule out a run: a journal damaged after it names its run sets Problem and
    // still returns true.
    if (!reader.problem().empty())
        reading.Problem = "the journal of run " + id + " " + reader.problem();
    return reader.namesRun();
}

} // namespace

JournalReading readJournal(FileServices& files, const std::string& id)
{
    JournalReading reading;
    JournalReader reader = JournalReader::ofRun();
    if (readWith(files, id, reader, LargestJournal, reading))
        reading.Run = std::move(reader.run());
    return reading;
}

JournalForUndoReading readJournalForUndo(FileServices& files, const std::string& id)
{
    JournalForUndoReading reading;
    JournalReader reader = JournalReader::ofSummary();
    // Any size will do, as the summary reader holds no clips. Journal stays empty on this return,
    // and Problem says why.
    if (!readWith(files, id, reader, anySize, reading))
        return reading;
    JournalForUndo& journal = reading.Journal.emplace();
    // The cast moves out the summary part of the run alone.
    journal.Run = std::move(static_cast<JournalSummary&>(reader.run()));
    journal.Version = reader.version();
    journal.Batches = reader.batches();
    journal.Left = reader.leftClips();
    return reading;
}

// What undo reads of the run, but for where its batches are; and whether it is going.
JournalSummaryReading readJournalSummary(FileServices& files, const std::string& id)
{
    JournalForUndoReading read = readJournalForUndo(files, id);
    JournalSummaryReading reading{std::nullopt, std::move(read.Problem)};
    if (read.Journal) {
        reading.Summary = std::move(read.Journal->Run);
        // Asked apart from the journal's lines: a run still going and one that was stopped both
        // lack an end line.
        reading.Summary->Going = runIsGoing(files, id);
    }
    return reading;
}

} // namespace zav
