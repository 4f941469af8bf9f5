#pragma once
// The journal of the runs that rename clips and write headers, so that a run can be taken
// back. Before a run changes any clip, it writes down what generation plans to do with it
// and makes that durable: a run killed half way can still be undone, and undo tells from
// the files which steps were taken. The lines are written as JournalFormat.h says, into
// the files JournalStore.h keeps.
#include <cstdint>
#include <string>
#include <system_error>

#include "header/JournalFormat.h"
#include "header/JournalStore.h"
#include "header/MakeHeaders.h"
#include "platform/FileServices.h"

namespace zav {

// Reads the first bytes (up to a header's 96) of the file `status` describes at `path`,
// through a handle checked to be that very file.
std::error_code readHeaderStart(platform::FileServices& files, const std::string& path,
                                const platform::FileStatus& status, std::string& bytes);

// Writes one run's journal.
class RunJournal {
  public:
    explicit RunJournal(platform::FileServices& files);

    // Begins the run's entry; an error means no journal can be kept and the run must not
    // begin (JournalError::NoUserFolder where the user has no per-user folder for it).
    std::error_code start(const std::string& source);
    // Writes down what the run will do with a clip, as generation planned it, adding
    // only what undo needs that the plan does not hold: the clip's own identity where the
    // listing did not give it (a link's, not its file's), and an old header's first bytes.
    // `listed` is the clip's identity as its folder's listing gave it (Node 0 for none).
    // A clip that cannot be so looked at is refused: the plan then says why, and the run
    // must leave it. The error returned is the journal's own: the run must not go on.
    std::error_code add(ClipPlan& plan, const platform::FileIdentity& listed = {});
    // Makes the clips added since the last commit durable, before the run acts on them.
    std::error_code commit();

    // Ends the run's entry, and drops the oldest runs beyond the kept number; an entry that
    // records no clip is dropped too, as there is nothing to take back.
    void finish();

    const std::string& id() const { return id_; }

  private:
    // What undo needs of a planned clip; false when the plan was refused.
    bool clipOf(ClipPlan& plan, const platform::FileIdentity& listed, JournalClip& clip);
    bool clipItself(ClipPlan& plan, const platform::FileIdentity& listed, JournalClip& clip);
    bool oldHeader(ClipPlan& plan, JournalClip& clip);
    // The folder's whole path; with it, whether identities last there and the folder's own.
    const std::string& wholeFolderOf(const std::string& path, std::error_code& error);
    std::error_code write();
    void stop();

    platform::FileServices& files_;
    platform::OpenFile file_;
    std::string id_;
    JournalWriter writer_;
    bool recordedAClip_ = false;
    bool added_ = false;   // since the last commit
    bool stopped_ = false; // a batch could not be recorded, so the run went no further
    // The last folder looked at: a folder's clips come together.
    std::string folder_;
    std::string wholeFolder_;
    bool identitiesLast_ = true;
    platform::FileIdentity folderIdentity_;
    // The clip being written down, kept from clip to clip.
    JournalClip clip_;
};

} // namespace zav
