#pragma once
// The journal of the runs that rename clips and write headers, kept in the user's state
// folder (never on the card) so that a run can be taken back. Before a run changes a
// folder, it writes down what it means to do to each clip there and makes that durable:
// a run killed half way can still be undone, and undo tells from the files which steps
// were taken. The last runs are kept; older ones are dropped.
//
// One text file a run: a version line, the run's line, a line for each folder and one
// for each of its clips, and a line for each time it was undone. Every line ends with a checksum of itself, so damage
// is found; a last line cut short was never made durable, so the run never acted on it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "header/HeaderRecord.h"
#include "platform/FileServices.h"

namespace zav {

inline constexpr std::size_t KeptRuns = 20;

// What a run means to do with one clip, and what it needs to take it back.
struct JournalClip {
    std::string ListedPath; // the clip's path before the run
    std::string ZavPath;    // its path after; the same when it is not renamed
    std::string HeaderPath;
    // What the clip was before the run: a rename keeps all of it. The size is what the
    // header records (through a link, the size of the file it leads to).
    platform::FileIdentity ClipIdentity;
    std::uint64_t ClipSize = 0;
    std::int64_t ClipModified = 0;
    // False when only the clip's identity was written down, as its folder's listing gave
    // it, and it was not looked at again: its size and time are then not in the journal
    // (the header the run wrote records the size).
    bool Measured = true;
    bool HeaderExisted = false;
    // When it existed: the header file, its size and its first bytes (up to 96), to put back.
    platform::FileIdentity OldHeaderIdentity;
    std::uint64_t OldHeaderSize = 0;
    std::string OldHeader;

    bool renames() const { return ListedPath != ZavPath; }
    // The bytes the run writes at the header's start.
    HeaderBytes newHeader() const;
};

struct JournalRun {
    std::string Id;
    std::int64_t Started = 0; // seconds since 1970
    std::string Source;       // what made the run ("zavhdr make", "window")
    std::vector<JournalClip> Clips;
    std::optional<std::int64_t> Undone; // when it was last undone
};

// Reads the first bytes (up to a header's 96) of the file `status` describes at `path`,
// through a handle checked to be that very file.
std::error_code readHeaderStart(platform::FileServices& files, const std::string& path,
                                const platform::FileStatus& status, std::string& bytes);

// The folder the journal lives in (created when a run starts).
std::string journalFolder(platform::FileServices& files);

// Writes one run's journal.
class RunJournal {
  public:
    explicit RunJournal(platform::FileServices& files);

    // Begins the run's entry; an error means no journal can be kept and the run must not begin.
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
    const std::string& wholeFolderOf(const std::string& path);
    std::error_code write(const std::string& lines);
    void dropOldRuns(const std::string& folder);

    platform::FileServices& files_;
    platform::OpenFile file_;
    std::string id_;
    bool recordedAClip_ = false;
    // The last folder whose whole path was found: a folder's clips come together.
    std::string folder_;
    std::string wholeFolder_;
    std::string folderLine_; // the folder the journal's last folder line names
};

// The kept runs' ids, oldest first.
std::vector<std::string> keptRunIds(platform::FileServices& files, std::error_code& error);

struct JournalReading {
    std::optional<JournalRun> Run;
    std::string Problem; // why there is none: missing, unreadable or damaged
};
JournalReading readJournal(platform::FileServices& files, const std::string& id);

// Writes down that the run was undone now: whole, or only in part (it stays undoable).
std::error_code markUndone(platform::FileServices& files, const std::string& id, bool whole = true);

} // namespace zav
