// The journal's files: where they live, their ids, and reading them a line at a time.
#include "journal/JournalStore.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

#include "base/PathRules.h"

namespace zav {
namespace {

using platform::FileServices;
using platform::FileStatus;
using platform::Links;
using platform::OpenFile;
using platform::OpenMode;
using platform::PathKind;

// The summary reads a journal of any size: it holds no clip.
constexpr std::uint64_t anySize = std::numeric_limits<std::uint64_t>::max();

class JournalCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "journal"; }
    std::string message(int value) const override
    {
        switch (static_cast<JournalError>(value)) {
        case JournalError::NoUserFolder:
            return "no per-user folder for the journal: set HOME or XDG_STATE_HOME";
        case JournalError::IsALink:
            return "it is a link, not the journal's own file";
        case JournalError::NotAFile:
            return "it is not a plain file";
        case JournalError::TooLarge:
            return "it is larger than any journal undo reads";
        case JournalError::ChangedWhileRead:
            return "it changed while undo read it";
        }
        return "journal error";
    }
};

// A name in the journal's folder.
std::string inJournalFolder(FileServices& files, std::string_view name)
{
    return PathRules::host().withSeparator(journalFolder(files)).append(name);
}

std::string journalPathOf(FileServices& files, const std::string& id)
{
    return inJournalFolder(files, id + std::string(JournalExtension));
}

// The lock file a run holds while it goes on, beside its journal.
std::string goingPathOf(FileServices& files, const std::string& id)
{
    return inJournalFolder(files, id + ".going");
}

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "20240131-120000", with "-02" and on for a second run in one second.
bool isOldRunId(std::string_view id)
{
    const bool time = id.size() >= 15 && allDigits(id.substr(0, 8)) && id[8] == '-' && allDigits(id.substr(9, 6));
    return time && (id.size() == 15 || (id.size() == 18 && id[15] == '-' && allDigits(id.substr(16))));
}

// The number of a new run's id: "000042-20240131-120000".
std::optional<std::uint64_t> sequenceOf(std::string_view id)
{
    const std::size_t dash = id.find('-');
    if (dash == std::string_view::npos || dash > 19 || !allDigits(id.substr(0, dash)))
        return std::nullopt;
    const std::string_view time = id.substr(dash + 1);
    if (time.size() != 15 || !isOldRunId(time))
        return std::nullopt;
    std::uint64_t number = 0;
    for (const char digit : id.substr(0, dash))
        number = number * 10 + static_cast<std::uint64_t>(digit - '0');
    return number;
}

std::string newRunId(std::uint64_t sequence, std::int64_t now)
{
    std::string number = std::to_string(sequence);
    if (number.size() < 6)
        number.insert(0, 6 - number.size(), '0');
    const auto when = static_cast<std::time_t>(now);
    char time[32];
    const std::size_t length = std::strftime(time, sizeof time, "%Y%m%d-%H%M%S", std::gmtime(&when));
    return number + '-' + std::string(time, length);
}

std::uint64_t lastSequence(const std::vector<std::string>& ids)
{
    std::uint64_t last = 0;
    for (const std::string& id : ids)
        last = std::max(last, sequenceOf(id).value_or(0));
    return last;
}

// The journal's file opened for reading, once it is seen to be a plain file of its own:
// never a link, nor a pipe or a device that could hang the read.
std::error_code openToRead(FileServices& files, const std::string& path, OpenFile& file, FileStatus& status)
{
    const FileStatus named = files.statusOf(path, Links::DontFollow);
    if (named.Error || named.Kind == PathKind::Missing)
        return named.Error ? named.Error : std::make_error_code(std::errc::no_such_file_or_directory);
    if (named.Kind != PathKind::File)
        return named.Kind == PathKind::Link ? JournalError::IsALink : JournalError::NotAFile;
    std::error_code error;
    file = OpenFile(files, path, OpenMode::SharedRead, error);
    if (error)
        return error;
    status = file.status();
    if (status.Error)
        return status.Error;
    // Something else put at the name meanwhile.
    return status.Kind == PathKind::File && status.Identity == named.Identity ? std::error_code{}
                                                                              : JournalError::NotAFile;
}

struct LinesRead {
    std::error_code Error;
    bool CutShort = false; // bytes follow the last line end
};

// Hands out every line of the file from `from` on in turn, with where it begins, holding
// no more than one line (a line too long is handed out in part, longer than any sound
// one), until `each` says it has had enough.
using EachLine = std::function<bool(std::string_view line, std::uint64_t at)>;
LinesRead forEachLine(OpenFile& file, const EachLine& each, std::uint64_t from = 0)
{
    LinesRead read;
    std::string pending;
    std::uint64_t pendingAt = from; // where pending begins in the file
    bool skipping = false;          // the rest of a line too long
    char chunk[1 << 16];
    for (std::size_t got = sizeof chunk; got == sizeof chunk;) {
        got = file.read(chunk, sizeof chunk, read.Error);
        if (read.Error)
            return read;
        pending.append(chunk, got);
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            if (!skipping && !each(std::string_view(pending).substr(start, end - start), pendingAt + start))
                return read;
            skipping = false;
        }
        pending.erase(0, start);
        pendingAt += start;
        if (pending.size() > LongestJournalLine) {
            if (!skipping)
                each(pending, pendingAt);
            skipping = true;
            pendingAt += pending.size();
            pending.clear();
        }
    }
    read.CutShort = !pending.empty() || skipping;
    return read;
}

// Reads the journal of `id` into `reader`; an error when it cannot be read.
LinesRead readInto(FileServices& files, const std::string& id, JournalReader& reader, std::uint64_t largest)
{
    if (journalFolder(files).empty())
        return {JournalError::NoUserFolder};
    OpenFile file;
    FileStatus status;
    if (const std::error_code error = openToRead(files, journalPathOf(files, id), file, status))
        return {error};
    if (status.Size > largest)
        return {JournalError::TooLarge};
    const LinesRead read = forEachLine(file, [&reader](std::string_view line, std::uint64_t at) {
        reader.take(line, at);
        return true;
    });
    if (!read.Error)
        reader.finish(read.CutShort);
    return read;
}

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
    if (!reader.problem().empty())
        reading.Problem = "the journal of run " + id + " " + reader.problem();
    return reader.namesRun();
}

} // namespace

std::error_code make_error_code(JournalError error)
{
    static const JournalCategory category;
    return {static_cast<int>(error), category};
}

std::string journalFolder(FileServices& files)
{
    const std::string state = files.userStateDirectory();
    return state.empty() ? std::string() : PathRules::host().withSeparator(state) + "ZavHdrInfo";
}

bool isRunId(std::string_view id)
{
    return isOldRunId(id) || sequenceOf(id).has_value();
}

bool runMadeBefore(std::string_view a, std::string_view b)
{
    const std::optional<std::uint64_t> first = sequenceOf(a);
    const std::optional<std::uint64_t> second = sequenceOf(b);
    if (first.has_value() != second.has_value())
        return second.has_value(); // the old form came first
    if (first && *first != *second)
        return *first < *second;
    return a < b;
}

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

// The journal's folder held for one writer at a time while it lives: the runs that make
// a journal while each finds its number, the undos that mark one.
struct JournalTurn {
    explicit JournalTurn(FileServices& files) : Files(files), Lock(files.lockFolder(journalFolder(files), Error)) {}
    ~JournalTurn()
    {
        if (Lock == platform::InvalidHandle)
            return;
        Files.unlockFolder(Lock);
        Files.close(Lock);
    }
    JournalTurn(const JournalTurn&) = delete;
    JournalTurn& operator=(const JournalTurn&) = delete;

    FileServices& Files;
    std::error_code Error;
    platform::FileHandle Lock;
};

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

JournalReading readJournal(FileServices& files, const std::string& id)
{
    JournalReading reading;
    JournalReader reader(true);
    if (readWith(files, id, reader, LargestJournal, reading))
        reading.Run = std::move(reader.run());
    return reading;
}

JournalSummaryReading readJournalSummary(FileServices& files, const std::string& id)
{
    JournalSummaryReading reading;
    JournalReader reader(false);
    if (readWith(files, id, reader, anySize, reading)) {
        reading.Summary = std::move(static_cast<JournalSummary&>(reader.run()));
        reading.Summary->Going = runIsGoing(files, id);
    }
    return reading;
}

JournalForUndoReading readJournalForUndo(FileServices& files, const std::string& id)
{
    JournalForUndoReading reading;
    JournalReader reader(false);
    if (!readWith(files, id, reader, anySize, reading))
        return reading;
    JournalForUndo& journal = reading.Journal.emplace();
    journal.Run = std::move(static_cast<JournalSummary&>(reader.run()));
    journal.Version = reader.version();
    journal.Batches = reader.batches();
    journal.Left = reader.leftClips();
    return reading;
}

ClipsNewestFirst::ClipsNewestFirst(FileServices& files, const JournalForUndo& journal)
    : files_(files), journal_(journal), batch_(journal.Batches.size()), readWhole_(journal.Version < 2)
{
}

bool ClipsNewestFirst::next(JournalClip& clip)
{
    while (inHand_ == 0) {
        if (error_ || (batch_ == 0 && !readWhole_) || !readBatch())
            return false;
    }
    --inHand_;
    clip = std::move(clips_[inHand_]);
    return true;
}

// The batch before the last one read (a version 1 journal: all of it), the clips the run
// left taken out; false when there is none, or it could not be read.
bool ClipsNewestFirst::readBatch()
{
    if (readWhole_) {
        readWhole_ = false;
        JournalReading reading = readJournal(files_, journal_.Run.Id);
        if (!reading.Run) {
            error_ = JournalError::ChangedWhileRead;
            return false;
        }
        clips_ = std::move(reading.Run->Clips);
        inHand_ = clips_.size();
        return true;
    }
    const JournalBatch& batch = journal_.Batches[--batch_];
    if (!file_.isOpen()) {
        FileStatus status;
        if ((error_ = openToRead(files_, journalPathOf(files_, journal_.Run.Id), file_, status)))
            return false;
    }
    if ((error_ = file_.seek(batch.Offset)))
        return false;
    JournalReader reader = JournalReader::ofOneBatch(journal_.Version);
    const LinesRead read = forEachLine(
        file_,
        [&reader](std::string_view line, std::uint64_t at) {
            reader.take(line, at);
            return !reader.batchRead();
        },
        batch.Offset);
    if ((error_ = read.Error))
        return false;
    std::vector<JournalClip>& clips = reader.run().Clips;
    if (!reader.batchRead() || clips.size() != batch.Clips) {
        error_ = JournalError::ChangedWhileRead;
        return false;
    }
    clips_.clear();
    for (std::size_t clip = 0; clip < clips.size(); ++clip)
        if (!(batch.FirstClip + clip < journal_.Left.size() && journal_.Left[batch.FirstClip + clip]))
            clips_.push_back(std::move(clips[clip]));
    inHand_ = clips_.size();
    return true;
}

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
    JournalReader reader(false);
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
