#pragma once
// Header generation: give each clip its ZAV name and write its header beside it. Nothing
// is lost on the way: a rename never replaces another file, no write goes through a link
// or into a file of several names, and a clip whose header would be wrong gets none and
// keeps its name. A run plans each clip (PlanClip.cpp), then acts on the plan
// (ActOnPlan.cpp). runs/JournaledMake.h runs it: for the window over its list
// (runs/MakeHeaders.h), for zavhdr over the clips its walk gives.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <unordered_set>

#include "base/PathRules.h"
#include "folders/CaseBlindFolders.h"
#include "generation/ClipPlan.h"
#include "generation/GenerationDisk.h"
#include "generation/HeaderResult.h"
#include "platform/FileServices.h"

namespace zav {

// One run of header generation. Clips are planned and acted on in order; the run
// remembers the folders it has listed and what it has changed in them. A dry run
// changes nothing on disk and foresees what it can, the run's own earlier renames and
// new headers included, and the room they take.
//
// What an act did is on the medium only once the run settles: a clip is reported done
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

    // A real run plans a batch of clips first: each plan, once made (and written down,
    // where the run keeps a journal), is expected, and the plans after it see it as done. Nothing is
    // changed on disk until the run acts on them, in the same order; an act re-checks
    // nothing it need not, but never replaces or loses a file that changed since (the
    // run's folder is its own while it plans and acts). Once the batch is acted on, the
    // run forgets what it expected: the disk holds it.
    //
    // The clip's folder is entered first. `plan` is new but for its Result's paths and
    // Listed: ClipPath names the clip, and the other two are written over, so that strings that keep their
    // room from one plan to the next may be handed in. It is filled in place and must stay
    // where it is, unmoved, until the run forgets what it expected. `writeDown` may refuse
    // the plan (ClipPlan::refuse), which is then not expected.
    //
    // A plain file that ClipPlan::Listed names need not have its size and time written
    // down: such a clip is measured when the run acts on it (ClipPlan::MeasuredOnAct)
    // where its header will be new.
    using WriteDown = std::function<void(ClipPlan& plan)>;
    void plan(ClipPlan& plan, const WriteDown& writeDown = {});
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
    // it again (GenerationDisk::takeListing), until the caller forgets the listing.
    void takeListing(std::string folder, FolderListing listing)
    {
        planning().takeListing(std::move(folder), std::move(listing));
    }
    void forgetListing() { planning().forgetListing(); }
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
    // What of a plan did not come about, for the index to forget.
    struct NotDone {
        bool Rename = false;    // the clip has its listed name still (or again)
        bool NewHeader = false; // no header was created at the header's name
    };

    void forgetFolders()
    {
        forgetListing();
        folders_.forget();
        unlisted_.clear();
    }
    // The disk plans look at: a real run's plans see the ones before them through the
    // changes they expect; a dry run's see its foreseen disk, which acting changes.
    GenerationDisk& planning() { return expected_ ? *expected_ : *disk_; }
    bool findClip(HeaderResult& result, bool needsRename, platform::ExclusiveSize& clip);
    bool mayMeasureOnAct(const ClipPlan& plan, const CaseBlindFolders::Name& headerName);
    bool measureOnPlan(ClipPlan& plan, bool needsRename, CaseBlindFolders::Name& headerName);
    enum class Measured { AsPlanned, Failed, NotAsPlanned };
    Measured measureOnAct(ClipPlan& plan);
    bool checkZavName(HeaderResult& result, const CaseBlindFolders::Name& zavName, bool renaming);
    bool mustLookFor(const std::string& headerPath) const;
    bool checkHeaderPlace(HeaderResult& result, CaseBlindFolders::Name& headerName, platform::FileStatus& header);
    bool isAlreadyRight(ClipPlan& plan);
    bool writeHeader(HeaderResult& result, platform::FileStatus header, bool renaming);
    void expect(const ClipPlan& plan, const CaseBlindFolders::Name& zavName, const CaseBlindFolders::Name& headerName);
    void forgetInIndex(const HeaderResult& result, NotDone notDone);
    bool renameClip(HeaderResult& result);
    void undoRename(HeaderResult& result);
    static void fail(HeaderResult& result, HeaderOutcome outcome, std::error_code error = {});
    static bool takeSize(HeaderResult& result, const platform::FileStatus& clip);

    PathRules rules_;
    platform::FileServices& files_;
    std::unique_ptr<GenerationDisk> disk_;
    std::unique_ptr<GenerationDisk> expected_; // null in a dry run
    CaseBlindFolders folders_;
    std::unordered_set<std::string> unlisted_; // folders whose listing failed
    std::size_t waits_ = 0;
};

} // namespace zav
