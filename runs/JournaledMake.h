#pragma once
// One run of make as both front ends drive it: a real run with its journal, or a dry run
// with none. Generation plans a batch of clips; the journal writes those plans down and
// makes them durable; generation then acts on the same plans. Each clip's result is
// handed out once it is on the medium, in the order the clips were given. A real run may
// also go without a journal: it plans and acts the same way, but writes nothing down.
//
// A batch runs on from folder to folder, so that many small folders cost one sync of the
// journal: the run holds every folder of the batch from its plans to its acts, and takes
// each after the first only when it is free at once; one that is not ends the batch.
//
// A clip the journal cannot look at (a name too long, an entry that may not be read) is
// refused alone, with its own reason, and the others go on; only a journal that cannot
// be written stops the run. A stop asked for is taken between two clips, never within
// one, and what was done is settled and handed out.
#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "generation/HeaderGeneration.h"
#include "runs/RunJournal.h"
#include "medialist/ClipCollection.h"
#include "platform/FileServices.h"

namespace zav {

// What a run of make keeps of what it does. A journaled run (the window's, zavhdr's) writes
// each clip down before it changes it, so that the run can be taken back; a run without a
// journal changes the clips alike and cannot be taken back (the tests that fail
// generation's own file calls run so); a dry run changes nothing and says what a journaled
// run would do, refusing what its journal would refuse.
enum class MakeRunKind { Journaled, WithoutJournal, DryRun };

// How far a run has come: a real run looks at each clip for the journal, then makes it.
struct MakeProgress {
    std::size_t Looked = 0; // clips looked at and written down in the journal
    std::size_t Made = 0;   // clips acted on, whether made or refused
};

struct MakeRunEvents {
    // Each clip's result, once settled, in the order the clips were given.
    std::function<void(const HeaderResult&)> Made;
    // Asked before each clip is looked at for the journal and before each is made, with
    // how far the run has come: false stops the run there.
    std::function<bool(const MakeProgress&)> GoOn;
    // The run waits for another run to give `folder` back (said once a wait begins).
    platform::FolderWaiting Waiting;
};

class JournaledMake {
  public:
    JournaledMake(MakeRunKind kind, std::string source, MakeRunEvents events,
                  platform::FileServices& files = platform::hostFileServices());
    ~JournaledMake();
    JournaledMake(const JournaledMake&) = delete;
    JournaledMake& operator=(const JournaledMake&) = delete;

    // Begins a journaled run's journal: an error means none can be kept, and nothing may
    // change. Nothing to begin for the other kinds.
    std::error_code start();

    // A clip named by itself; clips so named are journaled a batch at a time.
    void named(const std::string& clipPath);
    // The clips of a folder just listed, planned and journaled while its listing lasts;
    // the batch they end in is acted on with the clips after them, or when the run settles.
    void folder(const FolderFiles& files);
    // Makes the clips named so far and hands out every result.
    void settle();
    // The same, and ends the journal.
    void finish();

    // Why the run ended before its clips did: the journal could not be written, or a stop was asked.
    const std::error_code& journalError() const { return journalError_; }
    bool stopped() const { return stopped_; }
    // The run stopped because the medium is full: nothing more can be written there, and
    // the clips after the one that met it are not tried.
    bool mediumFull() const { return mediumFull_; }
    bool dryRun() const { return kind_ == MakeRunKind::DryRun; }
    bool keepsJournal() const { return kind_ == MakeRunKind::Journaled; }
    // The run's id in the journal; empty for a run that keeps none.
    const std::string& id() const { return journal_.id(); }

  private:
    // A clip to make, with its identity as its folder's listing gave it (Node 0 for none).
    // Its path is spelled out only when it is planned, straight into its plan.
    struct ListedClip {
        std::string_view Folder; // with its separator; empty for a clip named by itself
        std::string_view Name;
        platform::FileIdentity Listed;
        bool IdentityEndures = false; // on its folder's file system

        void pathInto(std::string& path) const { pathIn(Folder, Name, path); }
    };

    bool goesOn();
    std::unordered_set<FolderNames::Ref> reservationsIn(const FolderFiles& files);
    void makeNamed();
    // Plans the clips into the batch in hand, after those to be planned again, and acts on
    // each batch as it fills; the last stays in hand for the clips that come next.
    void make(std::span<const ListedClip> clips);
    enum class Planning { Planned, FolderBusy, Ended };
    // Plans one clip into the batch and writes the plan down: FolderBusy when its folder
    // cannot be had at once beside those of the batch (nothing was planned), Ended when
    // the run stops there.
    Planning planOne(const ListedClip& clip);
    bool batchIsWhole() const;
    // Makes the batch in hand durable in the journal and acts on it.
    void actOnBatch();
    // Acts on the batch in hand and on the clips to be planned again, until none are left.
    void actOnAll();
    void planAgain(std::size_t fromPlan);
    enum class ActingEnd { AllActedOn, Stopped, Waited, PlanNoLongerHolds };
    struct Acting {
        std::size_t Acted = 0;
        ActingEnd End = ActingEnd::AllActedOn;
    };
    Acting actOn();
    void leaveFrom(std::size_t plan);
    std::size_t wholeFolderSizeOf(const ClipPlan& plan);
    // A run settles to hand out what it made, and to let in a run that waits for a folder.
    enum class Settling { ToHandOut, ToLetOthersIn };
    void settleMade(Settling settling = Settling::ToHandOut);
    // Gives `result` the room of the paths of a result handed out, for a new plan to write over.
    void takeRoomOfHandedOut(HeaderResult& result);

    MakeRunKind kind_;
    std::string source_;
    MakeRunEvents events_;
    platform::FileServices& files_;
    HeaderGeneration generation_;
    RunJournal journal_;
    bool started_ = false;
    std::vector<std::string> named_; // clips named one by one, not yet made
    // The batch of plans in hand, its room kept from one batch to the next.
    std::vector<ClipPlan> plans_;
    // Each plan's clip in the journal; none where the plan was not written down.
    std::vector<std::size_t> lines_;
    std::chrono::steady_clock::time_point batchBegan_;
    // Clips whose plans no longer held when acted on, to be planned again before any other
    // (from the nextAgain_th); the first of them was planned again already when
    // firstPlannedAgain_ says so.
    std::vector<std::string> again_;
    std::size_t nextAgain_ = 0;
    bool firstPlannedAgain_ = false;
    // A plan's line in the journal where the plan was not written down.
    static constexpr std::size_t notWrittenDown = static_cast<std::size_t>(-1);
    std::vector<HeaderResult> made_; // since the run last settled
    // Results handed out, kept for the room of their paths: a plan builds three for each
    // clip, and takes them from here instead of from the heap.
    std::vector<HeaderResult> handedOut_;
    MakeProgress progress_;
    std::error_code journalError_;
    bool stopped_ = false;
    bool mediumFull_ = false;
};

} // namespace zav
