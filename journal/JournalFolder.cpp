// The journal's folder: where it is, the run's files in it, and what the store says when
// it cannot keep them.
#include "journal/JournalFolder.h"

#include "base/PathRules.h"

namespace zav {
namespace {

using platform::FileServices;

// Gives JournalError values their text, so that they travel in the same std::error_code as the
// system's own errors.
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
        // Reached only by a value that is none of the cases above, since an error code can carry
        // any int.
        return "journal error";
    }
};

// A name in the journal's folder.
std::string inJournalFolder(FileServices& files, std::string_view name)
{
    return PathRules::host().withSeparator(journalFolder(files)).append(name);
}

} // namespace

std::error_code make_error_code(JournalError error)
{
    // Error codes compare their categories by address, so every code made here must refer to this
    // one static object.
    static const JournalCategory category;
    return {static_cast<int>(error), category};
}

// An empty result means there is no per-user place for a journal; runIsGoing tests for it before
// it builds a path. Otherwise a state directory of /s gives /s/ZavHdrInfo where '/' is the
// separator.
std::string journalFolder(FileServices& files)
{
    const std::string state = files.userStateDirectory();
    return state.empty() ? std::string() : PathRules::host().withSeparator(state) + "ZavHdrInfo";
}

namespace journalFiles {

std::string journalPathOf(FileServices& files, const std::string& id)
{
    return inJournalFolder(files, id + std::string(JournalExtension));
}

// Shares the id with journalPathOf, so a run's lock and its journal lie side by side and differ
// only in their endings.
std::string goingPathOf(FileServices& files, const std::string& id)
{
    return inJournalFolder(files, id + ".going");
}

} // namespace journalFiles
} // namespace zav
