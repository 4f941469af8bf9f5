// A journaled make acting on the batch it wrote down: clip by clip, in order, until a
// stop, a wait for a folder or a plan that no longer holds; the clips it left as they were
// are written down as left, the plans not acted on are made again, and what was made is
// settled and handed out.
#include "runs/JournaledMake.h"

#include <iterator>
#include <utility>

namespace zav {
namespace {

// Enough for one sync to cost little per clip, few enough to keep memory small and the
// results coming.
constexpr std::size_t settleBatch = 2048;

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
    std::move(made_.begin(), made_.end(), std::back_inserter(handedOut_));
    made_.clear();
}

void JournaledMake::takeRoomOfHandedOut(HeaderResult& result)
{
    if (handedOut_.empty())
        return;
    HeaderResult& spent = handedOut_.back();
    result.ClipPath.swap(spent.ClipPath);
    result.ZavPath.swap(spent.ZavPath);
    result.HeaderPath.swap(spent.HeaderPath);
    handedOut_.pop_back();
}

} // namespace zav
