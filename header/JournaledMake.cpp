// A run of make: journal a batch, make it, settle often enough that results come and
// that a run waiting for a folder gets its turn.
#include "header/JournaledMake.h"

#include <unordered_set>

#include <algorithm>

#include "base/PathRules.h"
#include "header/Reservations.h"

namespace zav {
namespace {

// Enough for one sync to cost little per clip, few enough to keep memory small and the
// results coming.
constexpr std::size_t settleBatch = 4096;
// Clips named one by one are written down this many at a time, with one sync.
constexpr std::size_t namedBatch = 1024;

// The result of a clip the journal could not look at: the run leaves it.
HeaderResult refusedResult(const std::string& clipPath, const std::error_code& why, bool header)
{
    const PathRules rules = PathRules::host();
    HeaderResult result;
    result.ClipPath = clipPath;
    result.ZavPath = rules.needsZavName(clipPath) ? rules.zavNameOf(clipPath) : clipPath;
    result.HeaderPath = rules.headerPathOf(result.ZavPath);
    result.Outcome = header ? HeaderOutcome::CannotOpenHeader : HeaderOutcome::ClipUnmeasurable;
    result.Error = why;
    return result;
}

} // namespace

JournaledMake::JournaledMake(GenerationMode mode, std::string source, MakeRunEvents events,
                             platform::FileServices& files)
    : mode_(mode), source_(std::move(source)), events_(std::move(events)), files_(files), generation_(mode, files),
      journal_(files)
{
    generation_.onWaiting({events_.Waiting, [this] { return goesOn(); }});
}

JournaledMake::~JournaledMake() = default;

std::error_code JournaledMake::start()
{
    if (dryRun())
        return {};
    journalError_ = journal_.start(source_);
    started_ = !journalError_;
    stopped_ = !started_;
    return journalError_;
}

void JournaledMake::named(const std::string& clipPath)
{
    named_.push_back(clipPath);
    if (named_.size() == namedBatch)
        makeNamed();
}

void JournaledMake::folder(const FolderFiles& files)
{
    makeNamed();
    // An empty ZAV clip that a stopped run of ours reserved is no clip: it goes, and the
    // clip it was reserved for takes the name.
    const std::unordered_set<FolderNames::Ref> reserved = reservationsIn(files);
    const auto clips = [&](const std::function<void(const std::string&, const platform::FileIdentity&)>& each) {
        for (std::size_t clip = 0; clip < files.Clips.size(); ++clip)
            if (reserved.empty() || !reserved.count(files.Clips[clip]))
                each(files.pathOf(files.Clips[clip]), files.listedIdentityOf(clip));
    };
    // The headers the listing holds, folded: a clip whose header is not among them gets a
    // new one, as generation itself takes the listing.
    std::unordered_set<std::string> headers;
    const PathRules rules = PathRules::host();
    files.Names.forEach([&headers, &rules](std::string_view name, platform::PathKind) {
        if (rules.namesAHeader(name))
            headers.insert(foldAsciiCase(name));
    });
    const auto headerMayExist = [&headers, &rules](const std::string& headerPath) {
        return !headers.empty() &&
               headers.count(foldAsciiCase(std::string_view(headerPath).substr(rules.fileNameStart(headerPath)))) != 0;
    };
    if (!journaled(clips, headerMayExist))
        return;
    generation_.takeListing(files.Prefix, [&files](const std::function<void(std::string_view)>& each) {
        files.Names.forEach([&each](std::string_view name, platform::PathKind) { each(name); });
    });
    for (const FolderNames::Ref reservation : reserved)
        generation_.removeReservation(files.pathOf(reservation));
    for (const FolderNames::Ref clip : files.Clips) {
        if (!goesOn())
            break;
        if (reserved.empty() || !reserved.count(clip))
            make(files.pathOf(clip));
    }
    generation_.takeListing({}, {});
    refused_.clear();
}

// The ZAV clips of a folder that are reservations a stopped run of ours left for a clip
// still beside them under another name. Looked for only in a folder that holds both.
std::unordered_set<FolderNames::Ref> JournaledMake::reservationsIn(const FolderFiles& files)
{
    const PathRules rules = PathRules::host();
    const auto renamed = [&](FolderNames::Ref clip) { return rules.needsZavName(files.Names[clip]); };
    if (std::none_of(files.Clips.begin(), files.Clips.end(), renamed) ||
        std::all_of(files.Clips.begin(), files.Clips.end(), renamed))
        return {};
    std::unordered_set<std::string> stems; // of the clips that take a ZAV name, folded
    for (const FolderNames::Ref clip : files.Clips)
        if (renamed(clip))
            stems.insert(foldAsciiCase(rules.changeExtension(files.Names[clip], "")));
    const std::string wholeFolder = rules.withSeparator(platform::wholePathOf(files.Prefix));
    std::unordered_set<FolderNames::Ref> reserved;
    for (const FolderNames::Ref clip : files.Clips) {
        const std::string_view name = files.Names[clip];
        if (renamed(clip) || !stems.count(foldAsciiCase(rules.changeExtension(name, ""))))
            continue;
        const platform::FileStatus status = files_.statusOf(files.pathOf(clip), platform::Links::DontFollow);
        if (isAStoppedRunsReservation(files_, wholeFolder + std::string(name), status, journal_.id()))
            reserved.insert(clip);
    }
    return reserved;
}

void JournaledMake::settle()
{
    makeNamed();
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
    if (!stopped_ && events_.GoOn && !events_.GoOn(steps_))
        stopped_ = true;
    return !stopped_;
}

// Writes down what the run will do with `clips`; false when the run must not go on to them.
bool JournaledMake::journaled(const RunJournal::EachClip& clips, const RunJournal::HeaderMayExist& headerMayExist)
{
    if (!goesOn())
        return false;
    if (dryRun())
        return true;
    const auto eachLooked =
        [this, &clips](const std::function<void(const std::string&, const platform::FileIdentity&)>& each) {
            clips([&](const std::string& path, const platform::FileIdentity& listed) {
                // A stop asked for while the journal looks leaves the rest unwritten, and unmade.
                if (!goesOn())
                    return;
                ++steps_;
                each(path, listed);
            });
        };
    const auto refused = [this](const std::string& path, const std::error_code& why, bool header) {
        refused_.emplace(path, refusedResult(path, why, header));
    };
    if (const std::error_code error = journal_.record(eachLooked, headerMayExist, refused)) {
        journalError_ = error;
        stopped_ = true;
    }
    return !stopped_;
}

void JournaledMake::makeNamed()
{
    if (named_.empty())
        return;
    const auto clips = [this](const std::function<void(const std::string&, const platform::FileIdentity&)>& each) {
        for (const std::string& clip : named_)
            each(clip, {});
    };
    if (journaled(clips)) {
        for (const std::string& clip : named_) {
            if (!goesOn())
                break;
            make(clip);
        }
    }
    named_.clear();
    refused_.clear();
}

void JournaledMake::make(const std::string& clipPath)
{
    const auto refused = refused_.find(clipPath);
    if (refused != refused_.end())
        made_.push_back(refused->second);
    else if (generation_.enter(clipPath))
        made_.push_back(generation_.make(clipPath));
    else
        return; // the run stopped while it waited for the folder
    ++steps_;
    if (made_.size() == settleBatch || generation_.othersWait())
        settleMade();
}

void JournaledMake::settleMade()
{
    generation_.settle(made_);
    if (events_.Made)
        for (const HeaderResult& result : made_)
            events_.Made(result);
    made_.clear();
}

} // namespace zav
