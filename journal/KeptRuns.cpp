// The kept runs: listed in the order they were made, a new one's journal made under the
// next number, the oldest dropped.
#include "journal/JournalStore.h"

#include <algorithm>

#include "journal/JournalFolder.h"
#include "journal/RunIds.h"

namespace zav {

using platform::FileServices;
using platform::OpenFile;
using platform::OpenMode;
using platform::PathKind;
using namespace journalFiles;

std::vector<std::string> keptRunIds(FileServices& files, std::error_code& error)
{
    std::vector<std::string> ids;
    const std::string folder = journalFolder(files);
    if (folder.empty()) {
        error = JournalError::NoUserFolder;
        return ids;
    }
    // Whatever stands at a run's name is listed, so that what cannot be read is named.
    error = files.forEachName(folder, [&ids](std::string_view name, PathKind) {
        if (name.ends_with(JournalExtension) && isRunId(name.substr(0, name.size() - JournalExtension.size())))
            ids.emplace_back(name.substr(0, name.size() - JournalExtension.size()));
    });
    if (error == std::errc::no_such_file_or_directory)
        error.clear();
    std::sort(ids.begin(), ids.end(), runMadeBefore);
    return ids;
}

namespace {

// Whether another run's journal carries the number of `id`.
bool numberTaken(FileServices& files, const std::string& id)
{
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(files, error);
    return std::any_of(ids.begin(), ids.end(),
                       [&id](const std::string& other) { return other != id && sequenceOf(other) == sequenceOf(id); });
}

// The next number is the one past the last run's. A file of that name made meanwhile
// fails the exclusive create; one of the same number and another time is seen once the
// file is made: the run that sees the other passes on to the next number, so that no two
// ever keep one.
std::error_code takeNextNumber(FileServices& files, std::int64_t now, NewJournal& made)
{
    std::error_code error;
    std::uint64_t next = lastSequence(keptRunIds(files, error)) + 1;
    for (int tries = 0; !error && tries < 1000; ++tries, ++next) {
        made.Id = newRunId(next, now);
        made.File = OpenFile(files, journalPathOf(files, made.Id), OpenMode::CreatePrivate, error);
        if (!error && !numberTaken(files, made.Id))
            return {};
        if (!error) {
            made.File.close();
            removeJournal(files, made.Id);
        }
        if (error == std::errc::file_exists)
            error.clear();
    }
    return error ? error : std::make_error_code(std::errc::file_exists);
}

} // namespace

std::error_code createJournal(FileServices& files, std::int64_t now, NewJournal& made)
{
    const std::string folder = journalFolder(files);
    if (folder.empty())
        return JournalError::NoUserFolder;
    if (const std::error_code error = files.createDirectories(folder, platform::FolderAccess::OwnerOnly))
        return error;
    const JournalTurn turn(files);
    if (turn.Error)
        return turn.Error;
    if (const std::error_code error = takeNextNumber(files, now, made))
        return error;
    // Taken in the journals' turn, which undo takes to ask: a journal is never seen
    // without it. Where no lock can be had, the run is taken as stopped, as before.
    std::error_code unlocked;
    made.Going = platform::FileLock::acquire(goingPathOf(files, made.Id), std::chrono::milliseconds(0), unlocked);
    return {};
}

void removeJournal(FileServices& files, const std::string& id)
{
    files.remove(journalPathOf(files, id));
}

void dropOldRuns(FileServices& files, const std::string& keep)
{
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(files, error);
    for (std::size_t i = 0; !error && i + KeptRuns < ids.size(); ++i)
        if (ids[i] != keep)
            removeJournal(files, ids[i]);
}

} // namespace zav
