// Planning one clip. Everything that can be checked is checked before the clip is
// renamed, the same way in a dry run as in a real one; the header records the clip's size
// as it was measured, not as it was listed: where the run writes down no size, just
// before the header is made.
#include "generation/HeaderGeneration.h"

#include <algorithm>

#include "folders/InAnyCase.h"
#include "header/ClipTitle.h"
#include "header/HeaderRecord.h"
#include "header/HeaderStart.h"

namespace zav {

using platform::ExclusiveSize;
using platform::FileStatus;
using platform::PathKind;

void HeaderGeneration::plan(ClipPlan& plan, const WriteDown& writeDown)
{
    HeaderResult& result = plan.Result;
    const bool needsRename = rules_.needsZavName(result.ClipPath);
    if (needsRename)
        rules_.zavNameOf(result.ClipPath, result.ZavPath);
    else
        result.ZavPath.assign(result.ClipPath);
    rules_.headerPathOf(result.ZavPath, result.HeaderPath);
    CaseBlindFolders::Name headerName = folders_.nameOf(result.HeaderPath);
    if (mayMeasureOnAct(plan, headerName)) {
        plan.MeasuredOnAct = true;
        plan.Renaming = needsRename;
        plan.Clip.Kind = PathKind::File;
        plan.Clip.Identity = plan.Listed;
        plan.Clip.LinkCount = 1;
    } else if (!measureOnPlan(plan, needsRename, headerName)) {
        return;
    }
    const CaseBlindFolders::Name zavName = folders_.nameOf(result.ZavPath);
    if (!checkZavName(result, zavName, plan.Renaming))
        return;
    if (!checkHeaderPlace(result, headerName, plan.Header))
        return;
    plan.HeaderForeseen = plan.Header.Kind != PathKind::Missing && planning().foresees(result.HeaderPath);
    if (isAlreadyRight(plan))
        return;
    if (writeDown)
        writeDown(plan);
    if (plan.changesTheClip())
        expect(plan, zavName, headerName);
}

// A plain file as listed, which no earlier plan in hand moves, and whose header will be
// new: nothing of it need be written down but which file it is, so it is measured as late
// as can be, just before its header is made.
bool HeaderGeneration::mayMeasureOnAct(const ClipPlan& plan, const CaseBlindFolders::Name& headerName)
{
    return plan.Listed.Node != 0 && !planning().foresees(plan.Result.ClipPath) &&
           !folders_.holdsAnyCaseOf(headerName) && !mustLookFor(plan.Result.HeaderPath);
}

// Measures the clip now, wherever it is found; false when it is left. The header goes
// beside the ZAV name the clip was found under.
bool HeaderGeneration::measureOnPlan(ClipPlan& plan, bool needsRename, CaseBlindFolders::Name& headerName)
{
    HeaderResult& result = plan.Result;
    ExclusiveSize clip;
    plan.Renaming = findClip(result, needsRename, clip);
    plan.Clip = clip.Status;
    plan.ClipForeseen = !plan.Renaming && planning().foresees(result.ZavPath);
    plan.MeasuredOnAct = plan.ClipForeseen;
    if (!plan.changesTheClip())
        return false;
    if (result.HeaderPath != rules_.headerPathOf(result.ZavPath)) {
        result.HeaderPath = rules_.headerPathOf(result.ZavPath);
        headerName = folders_.nameOf(result.HeaderPath);
    }
    return takeSize(result, clip.Status);
}

// A clip that keeps its name, beside a header whose first bytes are the ones the run would
// write, needs nothing: the header is not written again, and the run changes nothing there.
bool HeaderGeneration::isAlreadyRight(ClipPlan& plan)
{
    if (plan.Renaming || plan.MeasuredOnAct || plan.HeaderForeseen || plan.Header.Kind != PathKind::File ||
        plan.Header.Size < THeaderRecord::Size)
        return false;
    HeaderResult& result = plan.Result;
    plan.HeaderStartRead = !readHeaderStart(files_, result.HeaderPath, plan.Header, plan.HeaderStart);
    if (!plan.HeaderStartRead)
        return false;
    const HeaderBytes wanted = clipHeaderOf(rules_, result.ClipSize, result.ZavPath);
    if (plan.HeaderStart.size() != wanted.size() ||
        !std::equal(wanted.begin(), wanted.end(), plan.HeaderStart.begin(),
                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }))
        return false;
    fail(result, HeaderOutcome::AlreadyRight);
    return true;
}

// The index, and a real run's expected disk, take the plan as done.
void HeaderGeneration::expect(const ClipPlan& plan, const CaseBlindFolders::Name& zavName,
                              const CaseBlindFolders::Name& headerName)
{
    const HeaderResult& result = plan.Result;
    const bool creating = plan.Header.Kind == PathKind::Missing;
    if (plan.Renaming)
        folders_.added(zavName);
    if (creating)
        folders_.added(headerName);
    if (!expected_)
        return;
    if (plan.Renaming) {
        expected_->foresee(result.ClipPath, {});
        expected_->foresee(result.ZavPath, {plan.Clip, {}});
    }
    if (creating)
        expected_->foresee(result.HeaderPath, foreseenHeader());
}

// Measures the clip: under its listed name, or, when that is gone, under its ZAV name
// in any case (an earlier run renamed it, or the list names it in another case).
// True when the clip is under its listed name and still needs its ZAV name.
bool HeaderGeneration::findClip(HeaderResult& result, bool needsRename, ExclusiveSize& clip)
{
    clip = planning().probe(result.ClipPath);
    if (clip.Status.Kind == PathKind::Missing && !clip.Error) {
        // The names on disk first: on a host whose file system ignores case, the ZAV name
        // as we spell it would find the clip too, but not the spelling its header follows.
        std::vector<std::string> candidates =
            needsRename ? folders_.otherCasesOf(result.ZavPath) : folders_.casesOfMissing(result.ZavPath);
        if (needsRename)
            candidates.push_back(result.ZavPath);
        for (const std::string& candidate : candidates) {
            clip = planning().probe(candidate);
            if (clip.Error || clip.Status.Kind != PathKind::Missing) {
                result.ZavPath = candidate;
                break;
            }
        }
        if (!clip.Error && clip.Status.Kind == PathKind::Missing) {
            fail(result, HeaderOutcome::ClipMissing, std::make_error_code(std::errc::no_such_file_or_directory));
            return false;
        }
        needsRename = false;
    }
    if (clip.Error)
        fail(result, HeaderOutcome::ClipUnmeasurable, clip.Error);
    else if (clip.Status.Kind == PathKind::Directory)
        fail(result, HeaderOutcome::ClipNotAFile, std::make_error_code(std::errc::is_a_directory));
    else if (clip.Status.Kind != PathKind::File)
        fail(result, HeaderOutcome::ClipNotAFile);
    return needsRename;
}

// Names that differ only in case are one name: a ZAV name taken in another case is
// taken, and two clips whose names differ only in case would share one header.
bool HeaderGeneration::checkZavName(HeaderResult& result, const CaseBlindFolders::Name& zavName, bool renaming)
{
    const bool taken = renaming ? folders_.holdsAnyCaseOf(zavName) : !folders_.otherCasesOf(zavName).empty();
    if (taken)
        fail(result, HeaderOutcome::ZavNameTaken, std::make_error_code(std::errc::file_exists));
    return !taken;
}

// Looks at what stands at the header's name (in any case): nothing, or one plain file
// of one name, may take the header; a link, a file of several names or anything else
// is left alone.
bool HeaderGeneration::checkHeaderPlace(HeaderResult& result, CaseBlindFolders::Name& headerName, FileStatus& header)
{
    if (!folders_.holdsAnyCaseOf(headerName) && !mustLookFor(result.HeaderPath))
        return true;
    header = lookInAnyCase(
        folders_, result.HeaderPath, [this](const std::string& path) { return planning().statusOf(path); },
        [](const FileStatus& status) { return status.Kind == PathKind::Missing && !status.Error; }, &headerName);
    if (header.Error)
        fail(result, HeaderOutcome::CannotOpenHeader, header.Error);
    else if (header.Kind == PathKind::Link)
        fail(result, HeaderOutcome::HeaderIsLink);
    else if (header.Kind == PathKind::Directory)
        fail(result, HeaderOutcome::CannotOpenHeader, std::make_error_code(std::errc::is_a_directory));
    else if (header.Kind == PathKind::Other)
        fail(result, HeaderOutcome::CannotOpenHeader);
    else if (header.Kind == PathKind::File && header.LinkCount > 1)
        fail(result, HeaderOutcome::HeaderHasOtherLinks);
    return result.Outcome == HeaderOutcome::Written;
}

// A header the index does not hold is looked for all the same where the index knows
// nothing (its folder could not be listed), and where its name is longer than most file
// systems take: the look tells whether this one does, before the run writes it down.
bool HeaderGeneration::mustLookFor(const std::string& headerPath) const
{
    constexpr std::size_t longestCommonName = 255;
    return (headerPath.size() > longestCommonName &&
            headerPath.size() - rules_.fileNameStart(headerPath) > longestCommonName) ||
           (!unlisted_.empty() && unlisted_.count(rules_.directoryPart(headerPath)) != 0);
}

} // namespace zav
