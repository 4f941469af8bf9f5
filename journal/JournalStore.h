#pragma once
// The journal's files: one a run, in the user's state folder (never on the card), which
// only the user may read, named by the run's id (RunIds.h). The last runs are kept; older
// ones are dropped.
//
// Nothing there is trusted to be what its name says: a journal that is a link, a pipe or
// a folder is named as unreadable, never opened so that it could hang the program, and
// journals are read a line at a time.
//
// The folder and the store's errors are in JournalFolder.cpp; listing, making and dropping
// runs in KeptRuns.cpp; reading a journal in ReadJournal.cpp (back newest first:
// ClipsNewestFirst.h); the `.going` lock in GoingLock.cpp; the undone mark in MarkUndone.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

#include "journal/JournalFormat.h"
#include "platform/FileLock.h"
#include "platform/FileServices.h"

namespace zav {

inline constexpr std::size_t KeptRuns = 20;
// The largest journal undo reads whole: a run of millions of clips stays below it.
inline constexpr std::uint64_t LargestJournal = std::uint64_t{512} << 20;

enum class JournalError {
    NoUserFolder = 1, // no per-user folder to keep the journal in
    IsALink,          // the journal's name leads elsewhere
    NotAFile,         // a folder, a pipe or a device stands at the journal's name
    TooLarge,         // larger than LargestJournal
    ChangedWhileRead, // what was read of it once is not there when read again
};
std::error_code make_error_code(JournalError error);

// The folder the journal lives in; empty when the user has no per-user folder.
std::string journalFolder(platform::FileServices& files);

// The kept runs' ids, in the order the runs were made (the last made last), whatever
// stands at their names.
std::vector<std::string> keptRunIds(platform::FileServices& files, std::error_code& error);

// A new run's journal, made for it alone under an id of its own, the next after every kept run's.
struct NewJournal {
    std::string Id;
    platform::OpenFile File;
    // Held while the run goes on, so that undo never takes a run still going for one
    // that was stopped; the system lets it go when the run ends, however it ends.
    platform::FileLock Going;
};
std::error_code createJournal(platform::FileServices& files, std::int64_t now, NewJournal& made);
void removeJournal(platform::FileServices& files, const std::string& id);
// The run is over: its journal is closed, and it no longer says it is going.
void endGoing(platform::FileServices& files, const std::string& id, platform::FileLock& going);
// Whether the run of `id` is still going, in this process or another.
bool runIsGoing(platform::FileServices& files, const std::string& id);
// Drops the oldest runs beyond the kept number, never the run `keep` nor any made after
// one that is kept.
void dropOldRuns(platform::FileServices& files, const std::string& keep);

// Run is there when the journal names its run: Problem then says what is wrong with its
// record, if anything (a run stopped, or a journal damaged: only the clips of the sound
// batches before the damage are in it). With no Run, Problem says why (missing,
// unreadable, damaged before it names the run).
struct JournalReading {
    std::optional<JournalRun> Run;
    std::string Problem;
};
// The whole run; a journal larger than LargestJournal is refused.
JournalReading readJournal(platform::FileServices& files, const std::string& id);

struct JournalSummaryReading {
    std::optional<JournalSummary> Summary;
    std::string Problem;
};
// What the run was, without its clips, in little memory however large the journal.
JournalSummaryReading readJournalSummary(platform::FileServices& files, const std::string& id);

// A run as undo reads it: its summary, and where its batches are, so that its clips can be
// read back newest first, a batch at a time, however long the run.
struct JournalForUndo {
    JournalSummary Run;
    int Version = 0;
    std::vector<JournalBatch> Batches; // none in a version 1 journal, which is read whole
    std::vector<bool> Left;            // the clips the run left as they were
};
struct JournalForUndoReading {
    std::optional<JournalForUndo> Journal;
    std::string Problem; // as for readJournal
};
JournalForUndoReading readJournalForUndo(platform::FileServices& files, const std::string& id);

// Writes down that the run was undone now, taking back every clip or only some; the
// journal's line is added at its end, so that two undos at once each leave theirs.
std::error_code markUndone(platform::FileServices& files, const std::string& id, bool completely = true);

} // namespace zav

template <> struct std::is_error_code_enum<zav::JournalError> : std::true_type {
};
