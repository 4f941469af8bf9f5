#pragma once
// The journal of the runs that rename clips and write headers, so that a run can be taken
// back. Before a run changes any clip, it writes down what generation plans to do with it
// and makes that durable: a run killed half way can still be undone, and undo tells from
// the files which steps were taken. The lines are written as JournalFormat.h says, into
// the files JournalStore.h keeps.
#include <cstdint>
#include <string>
#include <system_error>

#include "header/HeaderStart.h"
#include "journal/JournalWriter.h"
#include "journal/JournalStore.h"
#include "generation/ClipPlan.h"
#include "platform/FileServices.h"

namespace zav {

// Whether undo, which reaches each file by its whole path as the journal holds it, could
// reach the clip and header of `result` in a folder whose whole path is `wholeFolder` bytes
// long; a plan it could not reach is refused (HeaderOutcome::FolderTooDeep), in a dry run too.
bool refuseWhereUndoCannotReach(ClipPlan& plan, std::size_t wholeFolder);

// Writes one run's journal.
class RunJournal {
  public:
    explicit RunJournal(platform::FileServices& files);

    // Begins the run's entry; an error means no journal can be kept and the run must not
    // begin (JournalError::NoUserFolder where the user has no per-user folder for it).
    std::error_code start(const std::string& source);
    // Writes down what the run will do with a clip, as generation planned it, adding
    // only what undo needs that the plan does not hold: the clip's own identity where the
    // listing did not give it (ClipPlan::Listed; a link's, not its file's), and an old
    // header's first bytes.
    // A clip that cannot be so looked at is refused: the plan then says why, and the run
    // must leave it. The error returned is the journal's own: the run must not go on.
    std::error_code add(ClipPlan& plan);
    // The clip just added, as `left` names it.
    std::size_t lastClip() const { return writer_.clipsWritten() - 1; }
    // The run left the clip `clip` (lastClip() when it was added) as it was: it failed
    // before changing anything, or its plan was dropped unacted on. Written out with the
    // next commit.
    void left(std::size_t clip);
    // Makes the clips added, and those left, since the last commit durable: before the run
    // acts on the clips, and before another run is let in where clips were left.
    std::error_code commit();

    // Ends the run's entry, and drops the oldest runs beyond the kept number; an entry whose
    // run changed no clip is dropped too, as there is nothing to take back.
    void finish();

    const std::string& id() const { return id_; }

    // What the run needs of a clip's folder, asked once for the folder however many ask:
    // its whole path (the journal names files by whole paths, so that undo finds them from
    // any folder), whether identities endure there, and the folder's own identity. Error
    // says why the folder could not be looked at; it is then asked again next time.
    struct FolderFacts {
        std::string Folder; // with its separator, as the clips' paths spell it
        std::string WholePath;
        bool IdentitiesEndure = false;
        platform::FileIdentity Identity;
        std::error_code Error;
    };
    // The facts of the folder `folder` (with its separator); a folder's clips come
    // together, so the last folder asked for is kept. `listedWithIdentities` says that
    // the folder's listing gave its files' identities, which a listing does only where
    // they endure: the file system is then not asked again.
    const FolderFacts& factsOf(std::string_view folder, bool listedWithIdentities = false);

  private:
    // What undo needs of a planned clip; false when the plan was refused.
    bool clipOf(ClipPlan& plan, JournalClip& clip);
    bool clipItself(ClipPlan& plan, JournalClip& clip);
    bool oldHeader(ClipPlan& plan, JournalClip& clip);
    std::error_code write();
    void writeLeft();
    void stop();

    platform::FileServices& files_;
    platform::OpenFile file_;
    platform::FileLock going_;
    std::string id_;
    JournalWriter writer_;
    bool added_ = false; // since the last commit
    // Clips in sound batches, and those of them left as they were.
    std::size_t recorded_ = 0;
    std::size_t leftCount_ = 0;
    // Left clips not yet written out: a run of them, from the first.
    std::size_t leftFirst_ = 0;
    std::size_t leftPending_ = 0;
    bool stopped_ = false; // a batch could not be recorded, so the run went no further
    FolderFacts facts_;
    // The clip being written down, kept from clip to clip.
    JournalClip clip_;
};

} // namespace zav
