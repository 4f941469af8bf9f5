// A run of make: journal a batch, make it, settle often enough that results come and
// that a run waiting for a folder gets its turn.
#include "header/JournaledMake.h"

#include <unordered_set>

#include "base/PathRules.h"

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
    const auto clips = [&files](const std::function<void(const std::string&, const platform::FileIdentity&)>& each) {
        for (std::size_t clip = 0; clip < files.Clips.size(); ++clip)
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
    for (const std::uint32_t clip : files.Clips) {
        if (!goesOn())
            break;
        make(files.pathOf(clip));
    }
    generation_.takeListing({}, {});
    refused_.clear();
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
