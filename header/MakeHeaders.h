#pragma once
// Header generation: for every entry of the Media list, give the clip its ZAV name
// and write its header beside it. Nothing is lost on the way: a rename never replaces
// another file, no write goes through a link or into a file of several names, and an
// entry whose header would be wrong gets none and keeps its name.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "header/CaseBlindFolders.h"
#include "header/GenerationDisk.h"
#include "medialist/MediaList.h"
#include "platform/FileServices.h"

namespace zav {

enum class HeaderOutcome {
    Written,             // the header holds this clip's size and title
    ZavNameTaken,        // another file already has the clip's ZAV name, in some case; its header is left alone
    ClipMissing,         // neither the clip nor its ZAV name exists
    ClipNotAFile,        // a folder, a pipe or a device stands at the clip's name
    ClipUnmeasurable,    // the clip could not be opened to measure it (Error says why)
    ClipTooLarge,        // a size of 2^32 - 96 bytes or more does not fit the header
    CannotOpenHeader,    // the header could be neither opened nor created
    CannotWriteHeader,   // the write failed or fell short, or the close reported a late failure
    CannotRename,        // the clip is still there under its old name and no other file took its ZAV name
    HeaderIsLink,        // a symbolic link stands at the header's name; nothing is written through it
    HeaderHasOtherLinks, // the header file has other names (hard links); writing it would change them too
    CannotSync,          // written, but the medium did not confirm that the header and new name reached it
    AlreadyRight,        // the clip has its ZAV name and its header already holds what would be written: left as it is
    FolderTooDeep,       // the folder's whole path is longer than the system's file calls take: undo could not reach it
};

struct HeaderResult {
    std::string ClipPath;      // the entry's path
    std::string ZavPath;       // the clip's ZAV name
    std::string HeaderPath;    // its header
    bool Renamed = false;      // ClipPath was (or, in a dry run, would be) renamed to ZavPath, and still is
    bool RenameUndone = false; // the header failed after the rename, so the clip got its old name back
    std::int64_t ClipSize = 0; // measured when the header was made; what the header records, less 96
    HeaderOutcome Outcome = HeaderOutcome::Written;
    std::error_code Error;     // the system's reason, where there is one
    std::error_code UndoError; // why the clip could not get its old name back, when it could not
};

// Whether the clip ends the run with its ZAV name and the right header beside it: written
// now, or already there.
inline bool endsWithItsHeader(const HeaderResult& result)
{
    return result.Outcome == HeaderOutcome::Written || result.Outcome == HeaderOutcome::AlreadyRight;
}

// What generation means to do with one clip, decided once: a journaled run writes it
// down before it acts, and then acts on this same plan.
struct ClipPlan {
    HeaderResult Result;   // the paths the clip and its header were found under; an Outcome
                           // other than Written leaves the clip as it is
    bool Renaming = false; // the clip is under its listed name and takes its ZAV name
    // The clip as measured (through a link, the file it leads to), and whether it was
    // found where an earlier clip of the plans in hand puts it, not yet on the disk.
    platform::FileStatus Clip;
    bool ClipForeseen = false;
    // What stands at the header's name; Missing where the folder holds no such name, and
    // then not looked at. Foreseen when an earlier clip of the plans in hand makes it.
    platform::FileStatus Header;
    bool HeaderForeseen = false;
    // The clip is measured when the run acts on it, just before its header is made, and
    // not when it is planned: Clip then holds only what its folder's listing said of it
    // (a file, and which). So is a clip found where an earlier plan moves it.
    bool MeasuredOnAct = false;
    // The first bytes of the header standing there, where they were read while planning
    // (to tell a header that is already right); HeaderStartRead says they were.
    std::string HeaderStart;
    bool HeaderStartRead = false;

    bool acts() const { return Result.Outcome == HeaderOutcome::Written; }
    // The clip is left, with why: the plan cannot be written down.
    void refuse(HeaderOutcome outcome, std::error_code why)
    {
        Result.Outcome = outcome;
        Result.Error = why;
    }
};

// One run of header generation. Entries are made one at a time, in order; the run
// remembers the folders it has listed and what it has changed in them. A dry run
// changes nothing on disk and foresees what it can, the run's own earlier renames and
// new headers included, and the room they take.
//
// What make() did is on the medium only once the run settles: a clip is reported done
// after that. Two runs over one folder take turns in it, so the run gives its folder back
// when it settles; settle often enough that another run waits no longer than it must.
class HeaderGeneration {
  public:
    explicit HeaderGeneration(GenerationMode mode = GenerationMode::Write,
                              platform::FileServices& files = platform::hostFileServices());

    // Takes the clip's folder for the run, waiting while another run works there; false
    // when the wait was given up, and the clip must be left.
    bool enter(const std::string& clipPath);
    // Takes the clip's folder besides those the run holds, only if it is free at once:
    // false when it is not (nothing was waited for), and the run acts on the plans in hand
    // before it enters the folder as above. A run that waits only while it holds no folder
    // never waits for one that waits for it.
    bool enterAlso(const std::string& clipPath);
    // Gives back the folders the run holds but the one it is in, once the plans in hand
    // are acted on.
    void leaveOtherFolders() { disk_->leaveOtherFolders(); }
    // Plans and acts on one clip.
    HeaderResult make(const std::string& clipPath);

    // A run that writes down what it will do plans a batch of clips first: each plan,
    // once written down, is expected, and the plans after it see it as done. Nothing is
    // changed on disk until the run acts on them, in the same order; an act re-checks
    // nothing it need not, but never replaces or loses a file that changed since (the
    // run's folder is its own while it plans and acts). Once the batch is acted on, the
    // run forgets what it expected: the disk holds it.
    //
    // The clip's folder is entered first. `plan` is new but for its Result's paths: ClipPath
    // names the clip, and the other two are written over, so that strings that keep their
    // room from one plan to the next may be handed in. It is filled in place and must stay
    // where it is, unmoved, until the run forgets what it expected. `writeDown` may refuse
    // the plan (ClipPlan::refuse), which is then not expected.
    //
    // `listedFile` is the clip's identity as its folder's listing gave it, for a plain
    // file whose size and time need not be written down: such a clip is measured when the
    // run acts on it (ClipPlan::MeasuredOnAct) where its header will be new.
    using WriteDown = std::function<void(ClipPlan& plan)>;
    void plan(ClipPlan& plan, const WriteDown& writeDown = {}, const platform::FileIdentity& listedFile = {});
    // The plan's Result says what came of it; false when the disk no longer is as planned
    // (a header made meanwhile where the plan makes one, a clip not where an earlier plan
    // moves it): nothing was changed, and the clip must be planned again.
    bool act(ClipPlan& plan);
    void forgetExpected();
    // How the run waits for a folder another run works in. What that run changes there is
    // not in a listing made before: each folder is listed again when next planned in.
    void onWaiting(platform::FolderWait wait)
    {
        disk_->waitAs({[this, told = std::move(wait.Waiting)](const std::string& folder) {
                           forgetFolders();
                           ++waits_;
                           if (told)
                               told(folder);
                       },
                       std::move(wait.GoOn)});
    }
    // The empty file a stopped run of ours left at a clip's ZAV name (the reservation of
    // a rename on a card) goes, and the name is free for the clip.
    void removeReservation(const std::string& path)
    {
        disk_->removeReservation(path);
        folders_.removed(folders_.nameOf(path));
    }
    // How often the run has waited for a folder: plans made before a wait may no longer hold.
    std::size_t waits() const { return waits_; }
    // Whether another run waits for the folder this run works in: settle to let it in.
    bool othersWait() { return disk_->othersWait(); }
    // The names of a folder just listed by the caller, so that generation need not list
    // it again (GenerationDisk::takeListing).
    void takeListing(std::string folder, FolderListing listing)
    {
        planning().takeListing(std::move(folder), std::move(listing));
    }
    // Puts what the run did since it last settled on the medium; `made` are the results
    // of those clips, and a written clip the medium did not confirm becomes CannotSync.
    void settle(std::span<HeaderResult> made);
    // The same, to let in a run that waits for the folder: what that run changes there is
    // not known, so each folder is listed again when next planned in.
    void letOthersIn(std::span<HeaderResult> made)
    {
        settle(made);
        forgetFolders();
    }

  private:
    void forgetFolders()
    {
        planning().takeListing({}, {});
        folders_.forget();
        unlisted_.clear();
    }
    // The disk plans look at: a real run's plans see the ones before them through the
    // changes they expect; a dry run's see its foreseen disk, which acting changes.
    GenerationDisk& planning() { return expected_ ? *expected_ : *disk_; }
    bool findClip(HeaderResult& result, bool needsRename, platform::ExclusiveSize& clip);
    bool mayMeasureOnAct(const ClipPlan& plan, const CaseBlindFolders::Name& headerName,
                         const platform::FileIdentity& listedFile);
    bool measureOnPlan(ClipPlan& plan, bool needsRename, CaseBlindFolders::Name& headerName);
    enum class Measured { AsPlanned, Failed, NotAsPlanned };
    Measured measureOnAct(ClipPlan& plan);
    bool checkZavName(HeaderResult& result, const CaseBlindFolders::Name& zavName, bool renaming);
    bool mustLookFor(const std::string& headerPath) const;
    bool checkHeaderPlace(HeaderResult& result, CaseBlindFolders::Name& headerName, platform::FileStatus& header);
    bool isAlreadyRight(ClipPlan& plan);
    bool writeHeader(HeaderResult& result, platform::FileStatus header, bool renaming);
    void expect(const ClipPlan& plan, const CaseBlindFolders::Name& zavName, const CaseBlindFolders::Name& headerName);
    void unexpect(const HeaderResult& result, bool renaming, bool creating);
    bool renameClip(HeaderResult& result);
    void undoRename(HeaderResult& result);

    PathRules rules_;
    platform::FileServices& files_;
    std::unique_ptr<GenerationDisk> disk_;
    std::unique_ptr<GenerationDisk> expected_; // null in a dry run
    CaseBlindFolders folders_;
    std::unordered_set<std::string> unlisted_; // folders whose listing failed
    std::size_t waits_ = 0;
};

// Told of each entry's result once the run has settled.
using HeaderMade = std::function<void(const HeaderResult&)>;
// Asked after each entry, with how many are made so far, whether to go on: false stops
// the run there, between two clips, never within one.
using GoOn = std::function<bool(std::size_t made)>;

// Walks the entries in order, one result per entry made; it stops early only when
// `goOn` says so. The run is settled (on the medium) before it returns.
std::vector<HeaderResult> MakeHeaders(const std::vector<TMediaEntry>& entries,
                                      GenerationMode mode = GenerationMode::Write, const HeaderMade& headerMade = {},
                                      const GoOn& goOn = {});

} // namespace zav
