// Header generation: one clip at a time. Everything that can be checked is checked
// before the clip is renamed, the same way in a dry run as in a real one; the header
// records the clip's size as it was measured, not as it was listed: where the run writes
// down no size, just before the header is made.
#include "header/MakeHeaders.h"

#include <algorithm>

#include "base/FileSizeOf.h"
#include "header/ClipTitle.h"
#include "header/HeaderRecord.h"
#include "header/HeaderStart.h"

namespace zav {
namespace {

using platform::ExclusiveSize;
using platform::FileStatus;
using platform::PathKind;

HeaderOutcome fail(HeaderResult& result, HeaderOutcome outcome, std::error_code error = {})
{
    result.Outcome = outcome;
    result.Error = error;
    return outcome;
}

// The header records the clip's size as measured; a clip too large for it is left.
bool takeSize(HeaderResult& result, const platform::FileStatus& clip)
{
    result.ClipSize = static_cast<std::int64_t>(clip.Size);
    if (result.ClipSize < FirstUnrecordableClipSize)
        return true;
    fail(result, HeaderOutcome::ClipTooLarge);
    return false;
}

HeaderOutcome renameFailure(std::error_code error)
{
    if (error == std::errc::file_exists)
        return HeaderOutcome::ZavNameTaken;
    return error == std::errc::no_such_file_or_directory ? HeaderOutcome::ClipMissing : HeaderOutcome::CannotRename;
}

} // namespace

HeaderGeneration::HeaderGeneration(GenerationMode mode, platform::FileServices& files)
    : rules_(PathRules::host()), files_(files), disk_(generationDiskFor(mode, files)),
      expected_(mode == GenerationMode::Write ? expectedChangesOver(files) : nullptr),
      folders_(rules_, [this](const std::string& folder, const std::function<void(std::string_view)>& each) {
          if (planning().forEachName(folder, each))
              unlisted_.insert(folder);
      })
{
}

bool HeaderGeneration::enter(const std::string& clipPath)
{
    return disk_->enterFolder(std::string_view(clipPath).substr(0, rules_.fileNameStart(clipPath)));
}

bool HeaderGeneration::enterAlso(const std::string& clipPath)
{
    return disk_->enterFolderAlso(std::string_view(clipPath).substr(0, rules_.fileNameStart(clipPath)));
}

HeaderResult HeaderGeneration::make(const std::string& clipPath)
{
    for (int attempt = 0;; ++attempt) {
        ClipPlan planned;
        planned.Result.ClipPath = clipPath;
        enter(clipPath);
        plan(planned);
        const bool acted = act(planned);
        forgetExpected();
        if (acted)
            return planned.Result;
        // A header made meanwhile, twice over: the clip is left, as its header cannot be had.
        if (attempt == 1) {
            fail(planned.Result, HeaderOutcome::CannotOpenHeader, std::make_error_code(std::errc::file_exists));
            return planned.Result;
        }
    }
}

void HeaderGeneration::plan(ClipPlan& plan, const WriteDown& writeDown, const platform::FileIdentity& listedFile)
{
    HeaderResult& result = plan.Result;
    const bool needsRename = rules_.needsZavName(result.ClipPath);
    if (needsRename)
        rules_.zavNameOf(result.ClipPath, result.ZavPath);
    else
        result.ZavPath.assign(result.ClipPath);
    rules_.headerPathOf(result.ZavPath, result.HeaderPath);
    CaseBlindFolders::Name headerName = folders_.nameOf(result.HeaderPath);
    if (mayMeasureOnAct(plan, headerName, listedFile)) {
        plan.MeasuredOnAct = true;
        plan.Renaming = needsRename;
        plan.Clip.Kind = PathKind::File;
        plan.Clip.Identity = listedFile;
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
    if (plan.acts())
        expect(plan, zavName, headerName);
}

// A plain file as listed, which no earlier plan in hand moves, and whose header will be
// new: nothing of it need be written down but which file it is, so it is measured as late
// as can be, just before its header is made.
bool HeaderGeneration::mayMeasureOnAct(const ClipPlan& plan, const CaseBlindFolders::Name& headerName,
                                       const platform::FileIdentity& listedFile)
{
    return listedFile.Node != 0 && !planning().foresees(plan.Result.ClipPath) && !folders_.holdsAnyCaseOf(headerName) &&
           !mustLookFor(plan.Result.HeaderPath);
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
    if (!plan.acts())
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

bool HeaderGeneration::act(ClipPlan& plan)
{
    if (!plan.acts())
        return true;
    // A clip found where an earlier plan moves it must be there now: that plan's act may
    // have failed, and another file may stand at the name.
    if (plan.ClipForeseen) {
        const FileStatus there = disk_->statusOf(plan.Result.ZavPath);
        if (there.Kind == PathKind::Missing || !(there.Identity == plan.Clip.Identity))
            return false;
    }
    if (plan.MeasuredOnAct) {
        const Measured measured = measureOnAct(plan);
        if (measured != Measured::AsPlanned) {
            unexpect(plan.Result, plan.Renaming, plan.Header.Kind == PathKind::Missing);
            return measured == Measured::Failed;
        }
    }
    // A header an earlier clip of these plans made is on the disk by now: it is taken as
    // it stands there.
    const FileStatus header = plan.HeaderForeseen ? disk_->statusOf(plan.Result.HeaderPath) : plan.Header;
    return writeHeader(plan.Result, header, plan.Renaming);
}

// Measures the clip the plan names, under the name it has now: it must be the file planned
// over, and the header records its size as it is now.
HeaderGeneration::Measured HeaderGeneration::measureOnAct(ClipPlan& plan)
{
    HeaderResult& result = plan.Result;
    const ExclusiveSize clip = disk_->probe(plan.Renaming ? result.ClipPath : result.ZavPath);
    if (clip.Error) {
        fail(result, HeaderOutcome::ClipUnmeasurable, clip.Error);
        return Measured::Failed;
    }
    if (clip.Status.Kind != PathKind::File || !(clip.Status.Identity == plan.Clip.Identity))
        return Measured::NotAsPlanned;
    plan.Clip = clip.Status;
    return takeSize(result, clip.Status) ? Measured::AsPlanned : Measured::Failed;
}

void HeaderGeneration::forgetExpected()
{
    if (expected_)
        expected_->forget();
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
    header = planning().statusOf(result.HeaderPath);
    if (header.Kind == PathKind::Missing && !header.Error) {
        const std::vector<std::string> others = folders_.casesOfMissing(headerName);
        if (!others.empty()) {
            result.HeaderPath = others.front();
            headerName = folders_.nameOf(result.HeaderPath);
            header = planning().statusOf(result.HeaderPath);
        }
    }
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

// Opens the header before the rename and writes it after, so that a clip is renamed
// only when its header can be had, and gets its old name back when the write fails.
// What fails takes back from the index what the plan expected.
bool HeaderGeneration::writeHeader(HeaderResult& result, FileStatus header, bool renaming)
{
    const bool creating = header.Kind == PathKind::Missing;
    std::error_code error = disk_->openHeader(result.HeaderPath, header);
    if (creating && error == std::errc::file_exists) {
        // Made since the folder was listed (by a run whose turn came first): the clip is
        // planned again, so that what it writes over is known first. The index keeps
        // the header's name, which is there.
        unexpect(result, renaming, false);
        return false;
    }
    if (error) {
        fail(result, HeaderOutcome::CannotOpenHeader, error);
        unexpect(result, renaming, creating);
        return true;
    }
    if (renaming && !renameClip(result)) {
        unexpect(result, renaming, creating);
        return true;
    }

    // Below 2^32 - 96 the low 32 bits carry the whole size.
    if ((error = disk_->writeHeader(clipHeaderOf(rules_, result.ClipSize, result.ZavPath)))) {
        fail(result, HeaderOutcome::CannotWriteHeader, error);
        unexpect(result, false, creating);
        if (result.Renamed)
            undoRename(result);
    }
    return true;
}

// The index forgets the rename and the new header a plan expected and that did not come.
void HeaderGeneration::unexpect(const HeaderResult& result, bool renaming, bool creating)
{
    if (creating)
        folders_.removed(result.HeaderPath);
    if (renaming) {
        folders_.removed(result.ZavPath);
        folders_.added(result.ClipPath);
    }
}

bool HeaderGeneration::renameClip(HeaderResult& result)
{
    if (const std::error_code error = disk_->rename(result.ClipPath, result.ZavPath)) {
        disk_->abandonHeader();
        fail(result, renameFailure(error), error);
        return false;
    }
    result.Renamed = true;
    return true;
}

void HeaderGeneration::undoRename(HeaderResult& result)
{
    result.UndoError = disk_->rename(result.ZavPath, result.ClipPath);
    if (result.UndoError)
        return;
    result.Renamed = false;
    result.RenameUndone = true;
    folders_.removed(result.ZavPath);
    folders_.added(result.ClipPath);
}

void HeaderGeneration::settle(std::span<HeaderResult> made)
{
    const std::map<std::string, std::error_code> unconfirmed = disk_->sync();
    if (unconfirmed.empty())
        return;
    for (HeaderResult& result : made) {
        const auto failed = unconfirmed.find(rules_.directoryPart(result.ClipPath));
        if (result.Outcome == HeaderOutcome::Written && failed != unconfirmed.end())
            fail(result, HeaderOutcome::CannotSync, failed->second);
    }
}

std::vector<HeaderResult> MakeHeaders(const std::vector<TMediaEntry>& entries, GenerationMode mode,
                                      const HeaderMade& headerMade, const GoOn& goOn)
{
    HeaderGeneration run(mode);
    std::vector<HeaderResult> results;
    results.reserve(entries.size());
    for (const TMediaEntry& entry : entries) {
        results.push_back(run.make(entry.Path));
        if (goOn && !goOn(results.size()))
            break;
    }
    run.settle(results);
    if (headerMade)
        for (const HeaderResult& result : results)
            headerMade(result);
    return results;
}

} // namespace zav
