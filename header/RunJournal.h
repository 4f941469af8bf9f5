#pragma once
// The journal of the runs that rename clips and write headers, so that a run can be taken
// back. Before a run changes a folder, it looks at each clip there, writes down what it
// means to do to it and makes that durable: a run killed half way can still be undone,
// and undo tells from the files which steps were taken. The lines are written as
// JournalFormat.h says, into the files JournalStore.h keeps.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "header/JournalFormat.h"
#include "header/JournalStore.h"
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
    // Looks at each clip as the run will find it, writes down what the run will do with
    // it, and returns once that is durable. Clips the run will not touch (gone, not a
    // plain file, a header it will not write) are left out; a clip or header that cannot
    // be looked at is an error, as the run could not be taken back past it.
    // Each clip comes with its identity as the folder's listing gave it (Node 0 when it
    // gave none).
    using EachClip = std::function<void(
        const std::function<void(const std::string& clipPath, const platform::FileIdentity& listed)>&)>;
    // `headerMayExist`, where given, says from the run's listing of the folder that no
    // header of a name (in any case) is there, as the run itself will take it; such a
    // header is not looked for again, and a clip without one whose identity the listing
    // gave is not looked at again either: the run creates its header, so undo can tell
    // from that header and the clip's identity what the run left.
    using HeaderMayExist = std::function<bool(const std::string& headerPath)>;
    // A clip that cannot be looked at (its name or its header's too long, an entry that
    // may not be read) is not written down, and the run must leave it: `refused` is told
    // why, and whether it was its header that could not be looked at. The error returned
    // is the journal's own: the run must not go on.
    using Refused = std::function<void(const std::string& clipPath, const std::error_code& why, bool header)>;
    std::error_code record(const EachClip& clipPaths, const HeaderMayExist& headerMayExist = {},
                           const Refused& refused = {});
    std::error_code record(const std::vector<std::string>& clipPaths, const Refused& refused = {});

    // Ends the run's entry, and drops the oldest runs beyond the kept number; an entry that
    // records no clip is dropped too, as there is nothing to take back.
    void finish();

    const std::string& id() const { return id_; }

  private:
    // The error is the clip's or its header's (`header`), when either cannot be looked at.
    std::optional<JournalClip> planOf(const std::string& clipPath, const platform::FileIdentity& listed,
                                      const HeaderMayExist& headerMayExist, std::error_code& error, bool& header);
    // The folder's whole path; with it, whether identities last there and the folder's own.
    const std::string& wholeFolderOf(const std::string& path, std::error_code& error);
    std::error_code write();

    platform::FileServices& files_;
    platform::OpenFile file_;
    std::string id_;
    JournalWriter writer_;
    bool recordedAClip_ = false;
    bool stopped_ = false; // a batch could not be recorded, so the run went no further
    // The last folder looked at: a folder's clips come together.
    std::string folder_;
    std::string wholeFolder_;
    bool identitiesLast_ = true;
    platform::FileIdentity folderIdentity_;
};

} // namespace zav
