// A run of make: journal a batch, make it, settle often enough that results come and
// that a run waiting for a folder gets its turn.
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

// Enough for one sync to cost little per clip, few enough to keep memory small and the
// results coming.
constexpr std::size_t settleBatch = 2048;
// Clips are planned and written down this many at a time, with one sync of the journal.
constexpr std::size_t planBatch = 1024;
// A clip is measured when it is planned and its header written when its batch is acted
// on: where clips are slow to plan (a card), a batch ends after this long, so that no
// clip's header records a size much older than itself.
constexpr auto longestPlanning = std::chrono::milliseconds(500);

constexpr std::size_t notWrittenDown = static_cast<std::size_t>(-1);

// A clip the act left as it was: it failed before anything was changed (a header it
// created is gone again). A header written over in part is a change, and stays undoable.
bool leftAsItWas(const ClipPlan& plan)
{
    const HeaderResult& result = plan.Result;
    if (result.Renamed || result.Outcome == HeaderOutcome::Written || result.Outcome == HeaderOutcome::CannotSync)
        return false;
    return result.Outcome != HeaderOutcome::CannotWriteHeader || plan.Header.Kind == platform::PathKind::Missing;
}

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
    // An empty ZAV clip that a stopped run of ours reserved is no clip: it goes, and the
    // clip it was reserved for takes the name.
    const std::unordered_set<FolderNames::Ref> reserved = reservationsIn(files);
    generation_.takeListing(files.Prefix, [&files](const std::function<void(std::string_view)>& each) {
        files.Names.forEach([&each](std::string_view name, platform::PathKind) { each(name); });
    });
    for (const FolderNames::Ref reservation : reserved)
        generation_.removeReservation(files.pathOf(reservation));
    platform::FileIdentity folderIdentity;
    std::error_code unseen; // the journal looks at the folder again, and says it
    const bool identitiesEndure = identitiesEndureIn(files_, files.Prefix, folderIdentity, unseen);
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
    const std::string wholeFolder = PathRules::host().withSeparator(files_.wholePathOf(files.Prefix));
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
    // A clip its listing knows as a plain file, on a file system whose identities endure,
    // is written down by which file it is, and measured when acted on.
    const platform::FileIdentity listedFile = clip.IdentityEndures ? clip.Listed : platform::FileIdentity{};
    const bool first = plans_.empty();
    ClipPlan& plan = plans_.emplace_back();
    giveRoom(plan.Result);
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
            plan, [this](ClipPlan& planned) { refuseWhereUndoCannotReach(planned, wholeFolderSizeOf(planned)); },
            listedFile);
        return Planning::Planned;
    }
    if (!keepsJournal()) {
        generation_.plan(plan, {}, listedFile);
        return Planning::Planned;
    }
    ++progress_.Looked;
    generation_.plan(
        plan,
        [&](ClipPlan& planned) {
            if ((journalError_ = journal_.add(planned, clip.Listed)))
                planned.refuse(HeaderOutcome::CannotOpenHeader, journalError_);
            else if (planned.changesTheClip())
                line = journal_.lastClip();
        },
        listedFile);
    if (!journalError_)
        return Planning::Planned;
    stopped_ = true;
    generation_.forgetExpected();
    plans_.clear();
    lines_.clear();
    return Planning::Ended;
}

void JournaledMake::actOnBatch()
{
    if (plans_.empty())
        return;
    if (keepsJournal() && (journalError_ = journal_.commit())) {
        stopped_ = true;
        generation_.forgetExpected();
        plans_.clear();
        lines_.clear();
        return;
    }
    auto [acted, end] = actOn();
    const bool plannedAgain = std::exchange(firstPlannedAgain_, false);
    if (end == ActingEnd::PlanNoLongerHolds && acted == 0 && plannedAgain) {
        // Twice over (a header made meanwhile, again): the clip is left, as its header
        // cannot be had.
        plans_.front().refuse(HeaderOutcome::CannotOpenHeader, std::make_error_code(std::errc::file_exists));
        made_.push_back(std::move(plans_.front().Result));
        ++progress_.Made;
        acted = 1;
    }
    if (end == ActingEnd::PlanNoLongerHolds || end == ActingEnd::Waited)
        planAgain(acted);
    generation_.forgetExpected();
    plans_.clear();
    lines_.clear();
    // Another run waiting is let in once the batch in hand is acted on: plans are not
    // made twice for it.
    const bool letIn =
        end == ActingEnd::PlanNoLongerHolds || (end == ActingEnd::AllActedOn && generation_.othersWait());
    // The clips left are known to be left before another run may change them.
    if ((letIn || end != ActingEnd::AllActedOn) && keepsJournal() && (journalError_ = journal_.commit()))
        stopped_ = true;
    if (letIn)
        settleMade(Settling::ToLetOthersIn);
    else if (made_.size() >= settleBatch)
        settleMade();
    else
        generation_.leaveOtherFolders();
}

// The clips of the plans from `fromPlan` on are planned again, before those still to be.
void JournaledMake::planAgain(std::size_t fromPlan)
{
    std::vector<std::string> again;
    again.reserve(plans_.size() - fromPlan + again_.size() - nextAgain_);
    for (std::size_t plan = fromPlan; plan < plans_.size(); ++plan)
        again.push_back(std::move(plans_[plan].Result.ClipPath));
    std::move(again_.begin() + static_cast<std::ptrdiff_t>(nextAgain_), again_.end(), std::back_inserter(again));
    again_ = std::move(again);
    nextAgain_ = 0;
    firstPlannedAgain_ = fromPlan < plans_.size();
}

void JournaledMake::actOnAll()
{
    for (;;) {
        make({});
        if (plans_.empty())
            break;
        actOnBatch();
    }
    // A stopped run plans nothing again.
    again_.clear();
    nextAgain_ = 0;
}

// Acts on the plans in order, until a stop is asked for, another run waits for the folder,
// or the plans may no longer hold: the rest are then planned again.
JournaledMake::Acting JournaledMake::actOn()
{
    Acting acting;
    const auto endsAt = [&](ActingEnd end) {
        leaveFrom(acting.Acted);
        return Acting{acting.Acted, end};
    };
    for (ClipPlan& plan : plans_) {
        const std::size_t waits = generation_.waits();
        if (!goesOn() || !generation_.enter(plan.Result.ClipPath))
            return endsAt(ActingEnd::Stopped);
        // Plans made before the run waited for its folder are made again.
        if (generation_.waits() != waits)
            return endsAt(ActingEnd::Waited);
        if (!generation_.act(plan))
            return endsAt(ActingEnd::PlanNoLongerHolds);
        if (lines_[acting.Acted] != notWrittenDown && leftAsItWas(plan))
            journal_.left(lines_[acting.Acted]);
        mediumFull_ = plan.Result.Error == std::errc::no_space_on_device;
        made_.push_back(std::move(plan.Result));
        ++progress_.Made;
        ++acting.Acted;
        // A full medium takes no more: each clip after would fail the same way.
        if (mediumFull_) {
            stopped_ = true;
            return endsAt(ActingEnd::Stopped);
        }
    }
    return acting;
}

// The length of the whole path of the planned clip's folder, as the journal would spell it.
std::size_t JournaledMake::wholeFolderSizeOf(const ClipPlan& plan)
{
    const std::string_view zav = plan.Result.ZavPath;
    const std::string_view folder = zav.substr(0, PathRules::host().fileNameStart(zav));
    if (folder != wholeFolderOf_.first || wholeFolderOf_.second == 0) {
        wholeFolderOf_.first.assign(folder);
        wholeFolderOf_.second = PathRules::host().withSeparator(files_.wholePathOf(std::string(folder))).size();
    }
    return wholeFolderOf_.second;
}

// The plans from `plan` on were written down but not acted on.
void JournaledMake::leaveFrom(std::size_t plan)
{
    for (; plan < lines_.size(); ++plan)
        if (lines_[plan] != notWrittenDown)
            journal_.left(lines_[plan]);
}

void JournaledMake::settleMade(Settling settling)
{
    if (settling == Settling::ToLetOthersIn)
        generation_.letOthersIn(made_);
    else
        generation_.settle(made_);
    if (events_.Made)
        for (const HeaderResult& result : made_)
            events_.Made(result);
    std::move(made_.begin(), made_.end(), std::back_inserter(spent_));
    made_.clear();
}

// The paths of a result handed out, for a new plan to write over.
void JournaledMake::giveRoom(HeaderResult& result)
{
    if (spent_.empty())
        return;
    HeaderResult& spent = spent_.back();
    result.ClipPath.swap(spent.ClipPath);
    result.ZavPath.swap(spent.ZavPath);
    result.HeaderPath.swap(spent.HeaderPath);
    spent_.pop_back();
}

} // namespace zav
