// A run of make: its clips planned a batch at a time, from folder to folder, and each plan
// written down before the batch is acted on (ActOnBatch.cpp), which settles often enough
// that results come and that a run waiting for a folder gets its turn.
#include "runs/JournaledMake.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>
#include <unordered_set>

#include "base/PathRules.h"
#include "generation/Reservations.h"

namespace zav {
namespace {

// Clips are planned and written down this many at a time, with one sync of the journal.
constexpr std::size_t planBatch = 1024;
// A clip is measured when it is planned and its header written when its batch is acted
// on: where clips are slow to plan (a card), a batch ends after this long, so that no
// clip's header records a size much older than itself.
constexpr auto longestPlanning = std::chrono::milliseconds(500);

} // namespace

JournaledMake::JournaledMake(MakeRunKind kind, std::string source, MakeRunEvents events, platform::FileServices& files)
    : kind_(kind), source_(std::move(source)), events_(std::move(events)), files_(files),
      generation_(kind == MakeRunKind::DryRun ? GenerationMode::DryRun : GenerationMode::Write, files), journal_(files)
{
    generation_.onWaiting({events_.Waiting, [this] { return goesOn(); }});
    // Plans stay where they are from the first of a batch to its acts: the room is had once.
    plans_.reserve(dryRun() ? 1 : planBatch);
}

JournaledMake::~JournaledMake() = default;

std::error_code JournaledMake::start()
{
    if (!keepsJournal())
        return {};
    journalError_ = journal_.start(source_);
    started_ = !journalError_;
    stopped_ = !started_;
    return journalError_;
}

void JournaledMake::named(const std::string& clipPath)
{
    named_.push_back(clipPath);
    if (named_.size() == planBatch)
        makeNamed();
}

void JournaledMake::folder(const FolderFiles& files)
{
    makeNamed();
    // A listing gives its files' identities only where they endure: the file system is not
    // asked again, here nor by the journal. A folder that cannot be looked at is looked at
    // again for each clip's line, which says why.
    const bool identitiesEndure = journal_.factsOf(files.Prefix, files.ListedDevice != 0).IdentitiesEndure;
    // An empty ZAV clip that a stopped run of ours reserved is no clip: it goes, and the
    // clip it was reserved for takes the name.
    const std::unordered_set<FolderNames::Ref> reserved = reservationsIn(files);
    generation_.takeListing(files.Prefix, [&files](const std::function<void(std::string_view)>& each) {
        files.Names.forEach([&each](std::string_view name, platform::PathKind) { each(name); });
    });
    for (const FolderNames::Ref reservation : reserved)
        generation_.removeReservation(files.pathOf(reservation));
    std::vector<ListedClip> batch;
    for (std::size_t clip = 0; clip < files.Clips.size() && !stopped_; ++clip) {
        if (reserved.empty() || !reserved.count(files.Clips[clip]))
            batch.push_back(
                {files.Prefix, files.Names[files.Clips[clip]], files.listedIdentityOf(clip), identitiesEndure});
        if (batch.size() == planBatch || clip + 1 == files.Clips.size()) {
            make(batch);
            batch.clear();
        }
    }
    generation_.forgetListing();
}

// The ZAV clips of a folder that are reservations a stopped run of ours left for a clip
// still beside them under another name.
std::unordered_set<FolderNames::Ref> JournaledMake::reservationsIn(const FolderFiles& files)
{
    const std::vector<FolderNames::Ref> candidates = zavClipsNamedForOthers(files);
    if (candidates.empty())
        return {};
    const std::string wholeFolder = journal_.factsOf(files.Prefix).WholePath;
    std::unordered_set<FolderNames::Ref> reserved;
    for (const FolderNames::Ref clip : candidates) {
        const platform::FileStatus status = files_.statusOf(files.pathOf(clip), platform::Links::DontFollow);
        if (isAStoppedRunsReservation(files_, wholeFolder + std::string(files.Names[clip]), status, journal_.id()))
            reserved.insert(clip);
    }
    return reserved;
}

void JournaledMake::settle()
{
    makeNamed();
    actOnAll();
    settleMade();
}

void JournaledMake::finish()
{
    settle();
    if (started_)
        journal_.finish();
    started_ = false;
}

bool JournaledMake::goesOn()
{
    if (!stopped_ && events_.GoOn && !events_.GoOn(progress_))
        stopped_ = true;
    return !stopped_;
}

void JournaledMake::makeNamed()
{
    std::vector<ListedClip> clips;
    clips.reserve(named_.size());
    for (const std::string& path : named_)
        clips.push_back({{}, path, {}});
    make(clips);
    named_.clear();
}

// A batch at a time: planned and written down, made durable, then acted on. A dry run
// writes nothing down, and acts on each clip as soon as it is planned, so that the next
// plan meets the disk it foresees. Clips whose plans are dropped (the disk is no longer as
// planned, the run waited for a folder) are written down as left, and planned again first.
void JournaledMake::make(std::span<const ListedClip> clips)
{
    std::size_t next = 0;
    while (goesOn()) {
        if (batchIsWhole()) {
            actOnBatch();
            continue;
        }
        const bool again = nextAgain_ < again_.size();
        if (!again && next == clips.size())
            break;
        // Planned again by its path alone, and so measured now.
        const ListedClip& clip = again ? ListedClip{{}, again_[nextAgain_], {}, false} : clips[next];
        const Planning planning = planOne(clip);
        if (planning == Planning::Ended)
            break;
        if (planning == Planning::FolderBusy) {
            actOnBatch();
            continue;
        }
        if (!again)
            ++next;
        else if (++nextAgain_ == again_.size()) {
            again_.clear();
            nextAgain_ = 0;
        }
        if (dryRun())
            actOnBatch();
    }
}

// Full, or planned for long enough: a clip is measured when it is planned and its header
// written when its batch is acted on.
bool JournaledMake::batchIsWhole() const
{
    return !plans_.empty() &&
           (plans_.size() == planBatch || std::chrono::steady_clock::now() - batchBegan_ > longestPlanning);
}

// A stop asked for meanwhile leaves the clip unplanned, and a journal that cannot be
// written stops the run before any clip of the batch is made.
JournaledMake::Planning JournaledMake::planOne(const ListedClip& clip)
{
    const bool first = plans_.empty();
    ClipPlan& plan = plans_.emplace_back();
    // A clip its listing knows as a plain file, on a file system whose identities endure,
    // is written down by which file it is, and measured when acted on.
    if (clip.IdentityEndures)
        plan.Listed = clip.Listed;
    takeRoomOfHandedOut(plan.Result);
    clip.pathInto(plan.Result.ClipPath);
    // The batch's first folder is waited for: the run then holds no other.
    if (first ? !generation_.enter(plan.Result.ClipPath) : !generation_.enterAlso(plan.Result.ClipPath)) {
        plans_.pop_back();
        return first ? Planning::Ended : Planning::FolderBusy;
    }
    if (first)
        batchBegan_ = std::chrono::steady_clock::now();
    std::size_t& line = lines_.emplace_back(notWrittenDown);
    if (dryRun()) {
        // The dry run refuses what the real run's journal would.
        generation_.plan(
            plan, [this](ClipPlan& planned) { refuseWhereUndoCannotReach(planned, wholeFolderSizeOf(planned)); });
        return Planning::Planned;
    }
    if (!keepsJournal()) {
        generation_.plan(plan);
        return Planning::Planned;
    }
    ++progress_.Looked;
    generation_.plan(plan, [&](ClipPlan& planned) {
        if ((journalError_ = journal_.add(planned)))
            planned.refuse(HeaderOutcome::CannotOpenHeader, journalError_);
        else if (planned.changesTheClip())
            line = journal_.lastClip();
    });
    if (!journalError_)
        return Planning::Planned;
    stopped_ = true;
    generation_.forgetExpected();
    plans_.clear();
    lines_.clear();
    return Planning::Ended;
}

// The length of the whole path of the planned clip's folder, as the journal would spell it.
std::size_t JournaledMake::wholeFolderSizeOf(const ClipPlan& plan)
{
    const std::string_view zav = plan.Result.ZavPath;
    const std::string_view folder = zav.substr(0, PathRules::host().fileNameStart(zav));
    return journal_.factsOf(folder).WholePath.size();
}

} // namespace zav
