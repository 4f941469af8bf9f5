#pragma once
// Where a run's files lie in the journal's folder, and the folder held for one writer at a
// time; for the store's own files.
#include <string>
#include <system_error>

#include "journal/JournalStore.h"
#include "platform/FileServices.h"

namespace zav::journalFiles {

std::string journalPathOf(platform::FileServices& files, const std::string& id);
// The lock file a run holds while it goes on, beside its journal.
std::string goingPathOf(platform::FileServices& files, const std::string& id);

// The journal's folder held for one writer at a time while it lives: the runs that make
// a journal while each finds its number, the undos that mark one.
struct JournalTurn {
    explicit JournalTurn(platform::FileServices& files)
        : Files(files), Lock(files.lockFolder(journalFolder(files), Error))
    {
    }
    ~JournalTurn()
    {
        if (Lock == platform::InvalidHandle)
            return;
        Files.unlockFolder(Lock);
        Files.close(Lock);
    }
    JournalTurn(const JournalTurn&) = delete;
    JournalTurn& operator=(const JournalTurn&) = delete;

    platform::FileServices& Files;
    std::error_code Error;
    platform::FileHandle Lock;
};

} // namespace zav::journalFiles
