// A run journaled as make journals it, then taken back: the folder is byte for byte what
// it was; where a file changed since the run, that step is skipped, reported, and
// nothing is replaced; a run killed at any point can still be taken back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "generation/GenerationTesting.h"
#include "base/PathRules.h"
#include "header/HeaderBytes.h"
#include "runs/JournaledMake.h"
#include "generation/HeaderResult.h"
#include "runs/RunJournal.h"
#include "runs/TakeBack.h"
#include "runs/UndoRun.h"
#include "platform/PathFlavour.h"
#include "support/FaultyFileServices.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::FaultyFileServices;

// How the run writes its clips down: each looked at, as for clips named one by one; or
// as make takes a folder, with the identities its listing gives and no header looked for
// where the listing shows none.
enum class Journaled { ClipByClip, FromTheListing };
constexpr Journaled bothWays[] = {Journaled::ClipByClip, Journaled::FromTheListing};

const char* describe(Journaled way)
{
    return way == Journaled::ClipByClip ? "journaled clip by clip" : "journaled from the listing";
}

// The listed clips as make's walk hands out their folder: every name, and the clips
// with the identities the listing gives, which it gives only where `files` say that
// identities endure.
FolderFiles listingOf(const std::string& path, const std::vector<std::string>& listed,
                      platform::FileServices& services = platform::hostFileServices())
{
    FolderFiles files;
    files.Prefix = PathRules::host().withSeparator(path);
    std::map<std::string, platform::FileIdentity, std::less<>> identities;
    std::map<std::string, FolderNames::Ref, std::less<>> refs;
    std::error_code error;
    const platform::OpenFolder opened(platform::hostFileServices(), path, error);
    EXPECT_FALSE(error);
    opened.forEachEntry([&](std::string_view name, platform::PathKind kind, const platform::FileIdentity& identity) {
        refs.emplace(name, files.Names.add(name, kind));
        if (kind == platform::PathKind::File)
            identities.emplace(name, identity);
    });
    if (!services.identitiesEndure(files.Prefix))
        identities.clear();
    for (const std::string& name : listed) {
        files.Clips.push_back(refs.count(name) ? refs[name] : files.Names.add(name, platform::PathKind::File));
        files.ClipNodes.push_back(identities[name].Node);
        if (identities[name].Node != 0)
            files.ListedDevice = identities[name].Device;
    }
    return files;
}

FolderFiles listingOf(const testing::TempFolder& folder, const std::vector<std::string>& listed,
                      platform::FileServices& services = platform::hostFileServices())
{
    return listingOf(folder.root(), listed, services);
}

// Makes the listed clips' headers as make does, journaled clip by clip or as one folder;
// the run's id, or empty when the journal could not be written (the run then touched
// nothing).
std::string journaledRun(const testing::TempFolder& folder, const std::vector<std::string>& listed,
                         platform::FileServices& files = platform::hostFileServices(),
                         Journaled way = Journaled::ClipByClip)
{
    JournaledMake run(MakeRunKind::Journaled, "test", {}, files);
    if (const std::error_code error = run.start())
        return {};
    if (way == Journaled::ClipByClip) {
        for (const std::string& name : listed)
            run.named(folder.path(name));
    } else {
        run.folder(listingOf(folder, listed, files));
    }
    run.finish();
    return run.journalError() ? std::string{} : run.id();
}

std::vector<ClipUndo> undo(const std::string& id, UndoMode mode = UndoMode::Write)
{
    const JournalReading reading = readJournal(platform::hostFileServices(), id);
    if (!reading.Run) {
        ADD_FAILURE() << reading.Problem;
        return {};
    }
    return undoRun(*reading.Run, mode, platform::hostFileServices());
}

struct UndoCase {
    const char* name;
    FolderContents before;
    std::vector<std::string> listed;
    UndoCounts counts;

    friend void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }
};

class MakeThenUndo : public ::testing::TestWithParam<UndoCase> {};

void makeThenUndo(const UndoCase& c, Journaled way);

TEST_P(MakeThenUndo, LeavesTheFolderAsItWas)
{
    for (const Journaled way : bothWays) {
        SCOPED_TRACE(describe(way));
        makeThenUndo(GetParam(), way);
    }
}

void makeThenUndo(const UndoCase& c, Journaled way)
{
    testing::TempFolder folder;
    make(folder, c.before);
    const std::string id = journaledRun(folder, c.listed, platform::hostFileServices(), way);
    ASSERT_FALSE(id.empty());
    if (c.counts.TakenBack + c.counts.Skipped + c.counts.NothingToDo == 0) {
        EXPECT_FALSE(readJournal(platform::hostFileServices(), id).Run) << "a run that changes nothing is not kept";
        EXPECT_EQ(contentsOf(folder), c.before);
        return;
    }
    if (c.counts.TakenBack != 0) {
        ASSERT_NE(contentsOf(folder), c.before) << "the run changed something";
    }

    const FolderContents afterMake = contentsOf(folder);
    const UndoCounts foreseen = countsOf(undo(id, UndoMode::DryRun));
    EXPECT_EQ(contentsOf(folder), afterMake) << "a dry run changes nothing";

    const std::vector<ClipUndo> results = undo(id);
    EXPECT_EQ(contentsOf(folder), c.before);
    const UndoCounts counts = countsOf(results);
    EXPECT_EQ(counts.TakenBack, c.counts.TakenBack);
    EXPECT_EQ(counts.Skipped, c.counts.Skipped);
    EXPECT_EQ(counts.NothingToDo, c.counts.NothingToDo);
    EXPECT_EQ(foreseen.TakenBack, counts.TakenBack);

    ASSERT_FALSE(markUndone(platform::hostFileServices(), id));
    const JournalReading again = readJournal(platform::hostFileServices(), id);
    ASSERT_TRUE(again.Run) << again.Problem;
    EXPECT_TRUE(again.Run->Undone.has_value());
}

const std::string oldHeader = oldHeaderOf120Bytes;

INSTANTIATE_TEST_SUITE_P(
    Cases, MakeThenUndo,
    ::testing::Values(
        UndoCase{"NewHeaderBesideAZavClip", {{"a.zav", "clip"}}, {"a.zav"}, {1, 0, 0}},
        UndoCase{"RewrittenHeaderWithATail", {{"a.zav", "clip"}, {"a.zav_hdr", oldHeader}}, {"a.zav"}, {1, 0, 0}},
        UndoCase{"ClipRenamed", {{"a.mp4", "clip"}}, {"a.mp4"}, {1, 0, 0}},
        UndoCase{"ClipRenamedOverAnOldHeader", {{"a.3gp", "clip"}, {"a.zav_hdr", oldHeader}}, {"a.3gp"}, {1, 0, 0}},
        // The run plans to leave the clip: its journal records nothing, and is not kept.
        UndoCase{"FailedClip", {{"a.mp4", "clip"}, {"a.zav", "another clip"}}, {"a.mp4"}, {0, 0, 0}},
        UndoCase{"AFolderOfThemAll",
                 {{"a.zav", "clip a"},
                  {"b.zav", "clip b"},
                  {"b.zav_hdr", oldHeader},
                  {"c.mp4", "clip c"},
                  {"d.k3g", "clip d"},
                  {"d.zav_hdr", oldHeader},
                  {"e.mp4", "clip e"},
                  {"e.zav", "not e"}},
                 {"a.zav", "b.zav", "c.mp4", "d.k3g", "e.mp4"},
                 {4, 0, 0}}));

// Something changed since the run: that step is skipped with its reason, the change
// stays, and the steps it does not touch are still taken.
struct UnsafeCase {
    const char* name;
    FolderContents before;
    std::string listed;
    std::function<void(const testing::TempFolder&)> change;
    UndoStep header;
    UndoStep rename;
    UndoSkip why;
    FolderContents after;

    friend void PrintTo(const UnsafeCase& c, std::ostream* os) { *os << c.name; }
};

class UndoAfterChanges : public ::testing::TestWithParam<UnsafeCase> {};

void undoAfterChange(const UnsafeCase& c, Journaled way);

TEST_P(UndoAfterChanges, SkipsWhatChangedAndReplacesNothing)
{
    for (const Journaled way : bothWays) {
        SCOPED_TRACE(describe(way));
        undoAfterChange(GetParam(), way);
        if (IsSkipped())
            return;
    }
}

void undoAfterChange(const UnsafeCase& c, Journaled way)
{
    testing::TempFolder folder;
    make(folder, c.before);
    const std::string id = journaledRun(folder, {c.listed}, platform::hostFileServices(), way);
    ASSERT_FALSE(id.empty());
    try {
        c.change(folder);
    } catch (const fs::filesystem_error& error) {
        GTEST_SKIP() << "this host cannot make the change: " << error.what();
    }
    const std::vector<ClipUndo> results = undo(id);
    ASSERT_EQ(results.size(), 1u);
    const ClipUndo& clip = results.front();
    EXPECT_EQ(clip.Header.Step, c.header);
    EXPECT_EQ(clip.Rename.Step, c.rename);
    EXPECT_EQ(clip.Rename.Step == UndoStep::Skipped ? clip.Rename.Why : clip.Header.Why, c.why);
    EXPECT_TRUE(clip.skipped());
    EXPECT_EQ(contentsOf(folder), c.after);
}

const std::string newHeaderOfA = [] {
    std::string bytes(96, '\0');
    const HeaderBytes packed = packHeader(buildHeader(4, "a"));
    std::copy(packed.begin(), packed.end(), bytes.begin());
    return bytes;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoAfterChanges,
    ::testing::Values(UnsafeCase{"ClipEdited",
                                 {{"a.mp4", "clip"}},
                                 "a.mp4",
                                 [](const testing::TempFolder& f) { f.write("a.zav", "clip, edited"); },
                                 UndoStep::Skipped,
                                 UndoStep::Skipped,
                                 UndoSkip::ClipChanged,
                                 {{"a.zav", "clip, edited"}, {"a.zav_hdr", newHeaderOfA}}},
                      UnsafeCase{"OldNameTaken",
                                 {{"a.mp4", "clip"}},
                                 "a.mp4",
                                 [](const testing::TempFolder& f) { f.write("a.mp4", "a new clip"); },
                                 UndoStep::Skipped,
                                 UndoStep::Skipped,
                                 UndoSkip::OldNameTaken,
                                 {{"a.zav", "clip"}, {"a.zav_hdr", newHeaderOfA}, {"a.mp4", "a new clip"}}},
                      UnsafeCase{"NewHeaderRewrittenSince",
                                 {{"a.mp4", "clip"}},
                                 "a.mp4",
                                 [](const testing::TempFolder& f) { f.write("a.zav_hdr", oldHeader); },
                                 UndoStep::Skipped,
                                 UndoStep::Taken,
                                 UndoSkip::HeaderChanged,
                                 {{"a.mp4", "clip"}, {"a.zav_hdr", oldHeader}}},
                      UnsafeCase{"OldHeaderRewrittenSince",
                                 {{"a.zav", "clip"}, {"a.zav_hdr", oldHeader}},
                                 "a.zav",
                                 [](const testing::TempFolder& f) { f.write("a.zav_hdr", std::string(120, 'x')); },
                                 UndoStep::Skipped,
                                 UndoStep::NotNeeded,
                                 UndoSkip::HeaderChanged,
                                 {{"a.zav", "clip"}, {"a.zav_hdr", std::string(120, 'x')}}},
                      UnsafeCase{"HeaderTurnedIntoALink",
                                 {{"a.mp4", "clip"}},
                                 "a.mp4",
                                 [](const testing::TempFolder& f) {
                                     fs::rename(fsPathOf(f.path("a.zav_hdr")), fsPathOf(f.path("elsewhere")));
                                     fs::create_symlink("elsewhere", fsPathOf(f.path("a.zav_hdr")));
                                 },
                                 UndoStep::Skipped,
                                 UndoStep::Taken,
                                 UndoSkip::HeaderIsLink,
                                 {{"a.mp4", "clip"}, {"a.zav_hdr", "-> elsewhere"}, {"elsewhere", newHeaderOfA}}}));

fs::path journalPathOf(const std::string& id)
{
    return fsPathOf(journalFolder(platform::hostFileServices())) / fsPathOf(id + ".journal");
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(UndoJournal, MissingOrDamagedGivesOnlyWhatItCanTrustAndSaysSo)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    const std::string id = journaledRun(folder, {"a.mp4"});
    ASSERT_FALSE(id.empty());
    const fs::path journal = journalPathOf(id);
    const std::string text = readFile(journal);

    // One byte of a clip's line changed: its checksum no longer holds, and its batch
    // cannot be trusted.
    std::string damaged = text;
    const std::size_t clipLine = damaged.find("clip\ta.mp4");
    ASSERT_NE(clipLine, std::string::npos) << text;
    damaged[clipLine + 5] = 'b';
    writeFile(journal, damaged);
    JournalReading reading = readJournal(platform::hostFileServices(), id);
    ASSERT_TRUE(reading.Run);
    EXPECT_EQ(reading.Run->Recorded, JournalRun::Record::Damaged);
    EXPECT_TRUE(reading.Run->Clips.empty());
    EXPECT_NE(reading.Problem.find("damaged at line 4"), std::string::npos) << reading.Problem;

    // A line cut short after the run's end: the batches before it are whole.
    writeFile(journal, text + text.substr(text.find("clip"), 20));
    reading = readJournal(platform::hostFileServices(), id);
    ASSERT_TRUE(reading.Run) << reading.Problem;
    EXPECT_EQ(reading.Run->Recorded, JournalRun::Record::Damaged);
    EXPECT_EQ(reading.Run->Clips.size(), 1u);

    fs::remove(journal);
    reading = readJournal(platform::hostFileServices(), id);
    EXPECT_FALSE(reading.Run);
    EXPECT_NE(reading.Problem.find("no journal"), std::string::npos) << reading.Problem;
}

// What undo makes of the run it is asked for, which both front ends say in their words:
// none kept, none of that id, one to take back, one taken back whole before, one whose
// journal cannot be read.
TEST(UndoVerdict, TheRunAskedForIsJudgedBeforeAnythingIsTakenBack)
{
    testing::TempFolder folder;
    platform::FileServices& files = platform::hostFileServices();
    EXPECT_EQ(chooseRunToUndo(files).Verdict, UndoVerdict::NoneKept);

    folder.write("a.mp4", "clip");
    const FolderContents before = contentsOf(folder);
    const std::string id = journaledRun(folder, {"a.mp4"});
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(chooseRunToUndo(files, "20200101-000000").Verdict, UndoVerdict::Unknown);

    const RunToUndo chosen = chooseRunToUndo(files, id);
    ASSERT_EQ(chosen.Verdict, UndoVerdict::TakeBack) << chosen.Problem;
    EXPECT_EQ(reachOf(chosen.Run->Run), UndoReach::Whole);
    EXPECT_EQ(undoneBefore(chosen.Run->Run), UndoneBefore::Nothing);
    const TakenBack taken = takeBack(*chosen.Run, UndoMode::Write, {}, files);
    EXPECT_TRUE(taken.whole());
    EXPECT_FALSE(taken.leftClips());
    EXPECT_EQ(contentsOf(folder), before);

    const RunToUndo again = chooseRunToUndo(files);
    EXPECT_EQ(again.Verdict, UndoVerdict::AlreadyUndone);
    ASSERT_TRUE(again.Run);
    EXPECT_TRUE(again.Run->Run.Undone);

    writeFile(journalPathOf(id), "not a journal\n");
    const RunToUndo unreadable = chooseRunToUndo(files, id);
    EXPECT_EQ(unreadable.Verdict, UndoVerdict::Unreadable);
    EXPECT_FALSE(unreadable.Run);
    EXPECT_FALSE(unreadable.Problem.empty());
}

// A journal damaged after its clips: they are taken back, but the run is never undone
// whole, as clips past the damage may not be in it; it stays to be taken back.
TEST(UndoVerdict, AJournalDamagedPartWayIsTakenBackUpToTheDamageAndNeverWhole)
{
    testing::TempFolder folder;
    platform::FileServices& files = platform::hostFileServices();
    folder.write("a.mp4", "clip");
    const FolderContents before = contentsOf(folder);
    const std::string id = journaledRun(folder, {"a.mp4"});
    ASSERT_FALSE(id.empty());
    const std::string text = readFile(journalPathOf(id));
    writeFile(journalPathOf(id), text + text.substr(text.find("clip"), 20));

    const RunToUndo chosen = chooseRunToUndo(files);
    ASSERT_EQ(chosen.Verdict, UndoVerdict::TakeBack) << chosen.Problem;
    EXPECT_EQ(reachOf(chosen.Run->Run), UndoReach::UpToTheDamage);
    EXPECT_NE(chosen.Problem.find("damaged"), std::string::npos) << chosen.Problem;
    const TakenBack taken = takeBack(*chosen.Run, UndoMode::Write, {}, files);
    EXPECT_EQ(taken.Counts.TakenBack, 1u);
    EXPECT_EQ(taken.Reach, UndoReach::UpToTheDamage);
    EXPECT_TRUE(taken.leftClips());
    EXPECT_FALSE(taken.whole());
    EXPECT_FALSE(taken.MarkError);
    EXPECT_EQ(contentsOf(folder), before);

    const RunToUndo again = chooseRunToUndo(files);
    EXPECT_EQ(again.Verdict, UndoVerdict::TakeBack) << again.Problem;
    ASSERT_TRUE(again.Run);
    EXPECT_EQ(undoneBefore(again.Run->Run), UndoneBefore::Part);
}

TEST(UndoJournal, KeepsTheLastRunsAndDropsEmptyOnes)
{
    testing::TempFolder folder;
    for (std::size_t i = 0; i < KeptRuns + 3; ++i) {
        folder.write("a.mp4", "clip");
        ASSERT_FALSE(journaledRun(folder, {"a.mp4"}).empty());
        fs::remove(fsPathOf(folder.path("a.zav")));
        fs::remove(fsPathOf(folder.path("a.zav_hdr")));
    }
    ASSERT_FALSE(journaledRun(folder, {"nothing.mp4"}).empty());
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(platform::hostFileServices(), error);
    EXPECT_FALSE(error);
    EXPECT_EQ(ids.size(), KeptRuns);
}

// Undo syncs what it changed in a folder before it reports it: when that sync fails, the
// clip is not counted as taken back, and the system's reason goes with it.
TEST(UndoSync, AFailedSyncIsReported)
{
    const std::error_code lost = std::make_error_code(std::errc::io_error);
    for (std::size_t call = 1; call < 100; ++call) {
        testing::TempFolder folder;
        folder.write("a.mp4", "clip");
        const std::string id = journaledRun(folder, {"a.mp4"});
        const JournalReading reading = readJournal(platform::hostFileServices(), id);
        ASSERT_TRUE(reading.Run) << reading.Problem;
        FaultyFileServices faulty(call, lost);
        const std::vector<ClipUndo> results = undoRun(*reading.Run, UndoMode::Write, faulty);
        if (faulty.faultedAt() != "sync file system")
            continue;
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Rename.Step, UndoStep::Taken);
        EXPECT_EQ(results[0].SyncError, lost);
        EXPECT_EQ(countsOf(results).Skipped, 1u);
        return;
    }
    FAIL() << "undo never synced the folder";
}

// Undo takes its turn in a folder another run is working in: it says once that it waits,
// and a stop while it waits gives up before any step, the clip left as the run left it.
TEST(UndoTurn, AStopWhileWaitingForTheFolderTakesNothingBack)
{
    if (platform::hostPathFlavour() == platform::PathFlavour::Windows)
        GTEST_SKIP() << "on Windows a folder's lock is a mutex its holder takes again: this program cannot "
                        "keep itself out";
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    const std::string id = journaledRun(folder, {"a.mp4"});
    platform::FileServices& files = platform::hostFileServices();
    const JournalReading reading = readJournal(files, id);
    ASSERT_TRUE(reading.Run) << reading.Problem;
    std::error_code error;
    const platform::FileHandle held = files.lockFolder(PathRules::host().directoryPart(folder.path("a.zav")), error);
    ASSERT_FALSE(error) << error.message();
    std::vector<std::string> waitedFor;
    UndoEvents events;
    events.Waiting = [&waitedFor](const std::string& waited) { waitedFor.push_back(waited); };
    events.GoOn = [&waitedFor](std::size_t) { return waitedFor.empty(); };
    const std::vector<ClipUndo> results = undoRun(*reading.Run, UndoMode::Write, files, events);
    files.unlockFolder(held);
    files.close(held);
    EXPECT_EQ(waitedFor.size(), 1u);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(fs::exists(fsPathOf(folder.path("a.zav"))));
    EXPECT_TRUE(fs::exists(fsPathOf(folder.path("a.zav_hdr"))));
    EXPECT_FALSE(fs::exists(fsPathOf(folder.path("a.mp4"))));
}

// On a card whose renames go through a reservation (an empty file made at the new name
// first), a make killed at its rename leaves an empty c.zav beside c.mp4, and an undo
// killed at its rename an empty c.mp4 beside c.zav: undo removes such a reservation of
// ours, and takes the clip back past it. An empty file from before the run stays.
TEST(UndoKilledRun, AReservationLeftAtARenameIsRemoved)
{
    if (platform::hostPathFlavour() == platform::PathFlavour::Windows)
        GTEST_SKIP() << "Windows renames refuse to replace by themselves: no reservation is made there";
    struct Case {
        const char* name;
        std::function<void(testing::TempFolder&)> leave; // what the kill left, after a whole run
        FolderContents after;
    };
    const FolderContents before = {{"c.mp4", "clip c"}};
    const Case cases[] = {
        {"make killed at the rename",
         [](testing::TempFolder& folder) {
             fs::rename(folder.path("c.zav"), folder.path("c.mp4"));
             folder.write("c.zav", "");
             folder.write("c.zav_hdr", "");
         },
         before},
        {"undo killed at the rename", [](testing::TempFolder& folder) { folder.write("c.mp4", ""); }, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        make(folder, before);
        const std::string id = journaledRun(folder, {"c.mp4"});
        ASSERT_FALSE(id.empty());
        c.leave(folder);
        const std::vector<ClipUndo> results = undo(id);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].skipped());
        EXPECT_EQ(contentsOf(folder), c.after);
    }
    // An empty c.zav older than the run is someone else's, no reservation: it stays.
    testing::TempFolder folder;
    make(folder, before);
    const std::string id = journaledRun(folder, {"c.mp4"});
    ASSERT_FALSE(id.empty());
    fs::rename(folder.path("c.zav"), folder.path("c.mp4"));
    folder.write("c.zav", "");
    fs::last_write_time(folder.path("c.zav"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    undo(id);
    EXPECT_TRUE(folder.exists("c.zav"));
}

// A make killed at its rename on a card leaves an empty c.zav that reserved the name:
// the next make (or its dry run) removes it, counts it as no clip, and gives the name
// to c.mp4, which the stopped run was renaming.
TEST(UndoKilledRun, TheNextMakeTakesTheNameAReservationHeld)
{
    if (platform::hostPathFlavour() == platform::PathFlavour::Windows)
        GTEST_SKIP() << "Windows renames refuse to replace by themselves: no reservation is made there";
    for (const MakeRunKind kind : {MakeRunKind::DryRun, MakeRunKind::Journaled}) {
        SCOPED_TRACE(kind == MakeRunKind::DryRun ? "dry run" : "real run");
        testing::TempFolder folder;
        folder.write("c.mp4", "clip c");
        for (std::size_t call = 1;; ++call) {
            FaultyFileServices faulty(call, std::make_error_code(std::errc::io_error), FaultyFileServices::Fault::Kill);
            journaledRun(folder, {"c.mp4"}, faulty);
            if (faulty.faultedAt() == "rename")
                break;
            ASSERT_TRUE(faulty.faulted()) << "the run never renamed";
            std::error_code none;
            for (const auto& kept : fs::directory_iterator(journalFolder(platform::hostFileServices()), none))
                fs::remove(kept.path());
        }
        // The header was made before the rename, and was to be written after it.
        ASSERT_EQ(contentsOf(folder), (FolderContents{{"c.mp4", "clip c"}, {"c.zav_hdr", ""}}));
        folder.write("c.zav", ""); // what the rename had reserved on the card

        std::vector<HeaderResult> results;
        MakeRunEvents events;
        events.Made = [&results](const HeaderResult& result) { results.push_back(result); };
        JournaledMake next(kind, "test", std::move(events));
        const std::error_code error = next.start();
        ASSERT_FALSE(error) << error.message();
        next.folder(listingOf(folder, {"c.mp4", "c.zav"}));
        next.finish();
        ASSERT_EQ(results.size(), 1u) << "the reservation is no clip";
        EXPECT_EQ(results[0].Outcome, HeaderOutcome::Written);
        EXPECT_EQ(results[0].ClipPath, folder.path("c.mp4"));
        if (kind == MakeRunKind::Journaled) {
            EXPECT_EQ(folder.read("c.zav"), "clip c");
            EXPECT_EQ(folder.read("c.zav_hdr").size(), 96u);
        }
    }
}

// Every file of the folder made anew with the same bytes and time, as a card through
// FUSE numbers its files anew when it is mounted again.
void renumber(const testing::TempFolder& folder)
{
    for (const auto& entry : fs::directory_iterator(folder.root())) {
        const fs::path copy = entry.path().string() + ".copy";
        fs::copy_file(entry.path(), copy);
        fs::last_write_time(copy, fs::last_write_time(entry.path()));
        fs::remove(entry.path());
        fs::rename(copy, entry.path());
    }
}

// Where identities do not last, a run is recognised by what does (the clips' sizes and
// times, the headers' bytes): after its files are numbered anew it is taken back whole.
// Where they last, a file numbered anew is another file, and is left.
TEST(UndoRemountedCard, IsTakenBackByWhatLasts)
{
    const FolderContents before = {{"a.mp4", "clip a"}, {"b.zav", "clip bb"}, {"b.zav_hdr", oldHeader}};
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "identities endure" : "identities made up");
        testing::TempFolder folder;
        make(folder, before);
        FaultyFileServices files;
        if (!last)
            files.identitiesDoNotLast();
        const std::string id = journaledRun(folder, {"a.mp4", "b.zav"}, files, Journaled::FromTheListing);
        ASSERT_FALSE(id.empty());
        renumber(folder);
        const UndoCounts counts = countsOf(undo(id));
        EXPECT_EQ(counts.TakenBack, last ? 0u : 2u);
        if (!last) {
            EXPECT_EQ(contentsOf(folder), before);
        }
    }
}

// Another folder put at the run's path (a second card mounted where the first was, a
// folder swapped for a link) holds the same names: undo leaves every file of it.
TEST(UndoSwappedFolder, LeavesTheOtherFolderAlone)
{
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link in its place" : "another folder in its place");
        testing::TempFolder folder;
        folder.write("card/a.mp4", "clip a");
        const std::string id = journaledRun(folder, {"card/a.mp4"});
        ASSERT_FALSE(id.empty());
        fs::rename(folder.path("card"), folder.path("first"));
        folder.write("second/a.zav", "clip a");
        folder.write("second/a.zav_hdr", folder.read("first/a.zav_hdr"));
        std::error_code linked;
        if (link)
            fs::create_directory_symlink(folder.path("second"), folder.path("card"), linked);
        if (linked)
            GTEST_SKIP() << "no folder links here: " << linked.message();
        if (!link)
            fs::rename(folder.path("second"), folder.path("card"));
        const std::vector<ClipUndo> results = undo(id);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].Header.Why, UndoSkip::FolderReplaced);
        EXPECT_TRUE(folder.exists("card/a.zav_hdr"));
        EXPECT_TRUE(folder.exists("card/a.zav"));
    }
}

// A header another program makes after the run wrote down its plans, where a plan makes a
// new one: the clip is planned again, so that undo puts those bytes back.
TEST(UndoKilledRun, AHeaderMadeAfterThePlansIsPutBack)
{
    for (const Journaled way : bothWays) {
        SCOPED_TRACE(describe(way));
        testing::TempFolder folder;
        folder.write("x.mp4", "clip");
        FaultyFileServices files;
        files.before("flush", 1, [&] { folder.write("x.zav_hdr", oldHeader); });
        const std::string id = journaledRun(folder, {"x.mp4"}, files, way);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(folder.read("x.zav_hdr").substr(0, 96), testing::headerFileBytes(100, "x"));
        for (const ClipUndo& clip : undo(id))
            EXPECT_FALSE(clip.skipped()) << clip.ZavPath;
        EXPECT_EQ(contentsOf(folder), (FolderContents{{"x.mp4", "clip"}, {"x.zav_hdr", oldHeader}}));
    }
}

// A clip found where an earlier clip of the batch is to be renamed gets its header only
// once that rename is done: here another file takes the name first, and the header records
// that file as it is, not the clip that could not be renamed.
TEST(UndoKilledRun, AClipFoundWhereAnEarlierRenameFailedIsPlannedAgain)
{
    for (const Journaled way : bothWays) {
        SCOPED_TRACE(describe(way));
        testing::TempFolder folder;
        folder.write("x.3gp", "clip");
        FaultyFileServices files;
        files.before("rename", 1, [&] { folder.write("x.zav", "another clip"); });
        ASSERT_FALSE(journaledRun(folder, {"x.3gp", "x.mp4"}, files, way).empty());
        EXPECT_EQ(folder.read("x.3gp"), "clip");
        EXPECT_EQ(folder.read("x.zav_hdr"), testing::headerFileBytes(108, "x"));
    }
}

// A clip its folder's listing knows is measured when its header is made, not when it is
// planned: a clip that grows in between gets a header for its new size, and one replaced
// or taken away is planned again. Undo takes the run back all the same.
TEST(UndoKilledRun, AListedClipIsMeasuredWhenItsHeaderIsMade)
{
    {
        testing::TempFolder probe;
        probe.write("x.mp4", "clip");
        if (listingOf(probe, {"x.mp4"}).listedIdentityOf(0).Node == 0)
            GTEST_SKIP() << "this host's folder listing says not which file each clip is: clips are measured "
                            "when planned";
    }
    struct Case {
        const char* name;
        std::function<void(const testing::TempFolder&)> meanwhile;
        FolderContents afterTheRun;
        FolderContents afterUndo;
    };
    const Case cases[] = {
        {"grows",
         [](const testing::TempFolder& f) { f.write("x.mp4", "a longer clip"); },
         {{"x.zav", "a longer clip"}, {"x.zav_hdr", testing::headerFileBytes(109, "x")}},
         {{"x.mp4", "a longer clip"}}},
        {"replaced",
         [](const testing::TempFolder& f) {
             std::filesystem::remove(f.path("x.mp4"));
             f.write("x.mp4", "another clip");
         },
         {{"x.zav", "another clip"}, {"x.zav_hdr", testing::headerFileBytes(108, "x")}},
         {{"x.mp4", "another clip"}}},
        {"taken away", [](const testing::TempFolder& f) { std::filesystem::remove(f.path("x.mp4")); }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        folder.write("x.mp4", "clip");
        FaultyFileServices files;
        files.before("flush", 1, [&] { c.meanwhile(folder); });
        const std::string id = journaledRun(folder, {"x.mp4"}, files, Journaled::FromTheListing);
        ASSERT_FALSE(id.empty());
        EXPECT_EQ(contentsOf(folder), c.afterTheRun);
        if (c.afterTheRun.empty()) {
            EXPECT_FALSE(readJournal(platform::hostFileServices(), id).Run) << "a run that changed nothing keeps none";
            continue;
        }
        undo(id);
        EXPECT_EQ(contentsOf(folder), c.afterUndo);
    }
}

// A run killed at every call it makes, its journal's included: undone afterwards, every
// clip is back under its old name with its old header, or none.
TEST(UndoKilledRun, EveryKillPointIsTakenBack)
{
    const FolderContents before = {{"a.mp4", "clip a"},   {"b.zav", "clip bb"},     {"b.zav_hdr", oldHeader},
                                   {"c.3gp", "clip ccc"}, {"c.zav_hdr", oldHeader}, {"d.mp4", "clip d"}};
    const std::vector<std::string> listed = {"a.mp4", "b.zav", "c.3gp", "d.mp4"};
    std::size_t callsOfARun = 0;
    for (const Journaled way : bothWays) {
        testing::TempFolder folder;
        make(folder, before);
        FaultyFileServices counting;
        ASSERT_FALSE(journaledRun(folder, listed, counting, way).empty());
        callsOfARun = std::max(callsOfARun, counting.calls());
    }
    ASSERT_GT(callsOfARun, 20u);
    for (const auto fault : {FaultyFileServices::Fault::Kill, FaultyFileServices::Fault::ShortWrite}) {
        for (std::size_t call = 1; call <= callsOfARun; ++call) {
            for (const Journaled way : bothWays) {
                testing::TempFolder folder;
                make(folder, before);
                FaultyFileServices faulty(call, std::make_error_code(std::errc::io_error), fault);
                journaledRun(folder, listed, faulty, way);
                SCOPED_TRACE("killed at call " + std::to_string(call) + " (" + faulty.faultedAt() + "), " +
                             describe(way));
                std::error_code error;
                const std::vector<std::string> ids = keptRunIds(platform::hostFileServices(), error);
                // A journal whose start was never durable names no run: the run did nothing.
                const JournalReading reading =
                    ids.empty() ? JournalReading{} : readJournal(platform::hostFileServices(), ids.back());
                if (reading.Run) {
                    const auto results = undoRun(*reading.Run, UndoMode::Write, platform::hostFileServices());
                    for (const ClipUndo& clip : results)
                        EXPECT_FALSE(clip.skipped()) << clip.ZavPath;
                }
                EXPECT_EQ(contentsOf(folder), before);
            }
        }
    }
}

// A run still going is never taken for one that was stopped: undo refuses it, touches
// nothing, and takes it back whole once it has ended.
TEST(UndoLiveRun, ARunStillGoingIsRefusedUntilItEnds)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip a");
    folder.write("b.3gp", "clip b");
    const FolderContents before = contentsOf(folder);
    JournaledMake run(MakeRunKind::Journaled, "test", {});
    const std::error_code error = run.start();
    ASSERT_FALSE(error) << error.message();
    run.named(folder.path("a.mp4"));
    run.settle();
    const FolderContents midway = contentsOf(folder);
    ASSERT_EQ(midway.count("a.zav"), 1u);

    const RunToUndo going = chooseRunToUndo(platform::hostFileServices());
    EXPECT_EQ(going.Verdict, UndoVerdict::Going);
    EXPECT_FALSE(going.Run);
    EXPECT_NE(going.Problem.find("still going"), std::string::npos) << going.Problem;
    const JournalSummaryReading summary = readJournalSummary(platform::hostFileServices(), run.id());
    ASSERT_TRUE(summary.Summary) << summary.Problem;
    EXPECT_TRUE(summary.Summary->Going);
    EXPECT_EQ(contentsOf(folder), midway);

    run.named(folder.path("b.3gp"));
    run.finish();
    const RunToUndo ended = chooseRunToUndo(platform::hostFileServices());
    EXPECT_EQ(ended.Verdict, UndoVerdict::TakeBack);
    ASSERT_TRUE(ended.Run) << ended.Problem;
    EXPECT_EQ(ended.Problem, "");
    EXPECT_EQ(ended.Run->Run.ClipCount, 2u);
    const TakenBack taken = takeBack(*ended.Run, UndoMode::Write, {}, platform::hostFileServices());
    EXPECT_EQ(taken.Counts.TakenBack, 2u);
    EXPECT_EQ(contentsOf(folder), before);
}

// Plans the run dropped unacted on (a header made meanwhile by another program) are
// written down as left: the journal holds the clip once, as the run changed it.
TEST(UndoLiveRun, APlanMadeAgainIsWrittenDownOnce)
{
    testing::TempFolder folder;
    folder.write("x.zav", "clip");
    FaultyFileServices files;
    // Between the plan and the act, another program makes the header the plan would create.
    files.before("flush", 1, [&] { folder.write("x.zav_hdr", std::string(96, 'o')); });
    const std::string id = journaledRun(folder, {"x.zav"}, files);
    ASSERT_FALSE(id.empty());
    const JournalReading reading = readJournal(platform::hostFileServices(), id);
    ASSERT_TRUE(reading.Run) << reading.Problem;
    EXPECT_EQ(reading.Run->ClipCount, 1u);
    ASSERT_EQ(reading.Run->Clips.size(), 1u);
    EXPECT_TRUE(reading.Run->Clips[0].HeaderExisted);
    undo(id);
    EXPECT_EQ(contentsOf(folder), (FolderContents{{"x.zav", "clip"}, {"x.zav_hdr", std::string(96, 'o')}}));
}

// Small folders as make's walk hands them out, one after another: "a/" with its clips.
using SmallFolders = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Two small folders: one clip to rename, one beside an old header, in each.
const SmallFolders twoSmallFolders = {{"a", {"a1.mp4", "a2.zav"}}, {"b", {"b1.3gp", "b2.zav"}}};
const FolderContents twoSmallFoldersBefore = {
    {"a/", ""}, {"a/a1.mp4", "clip a1"}, {"a/a2.zav", "clip a2"}, {"a/a2.zav_hdr", oldHeader},
    {"b/", ""}, {"b/b1.3gp", "clip b1"}, {"b/b2.zav", "clip b2"}, {"b/b2.zav_hdr", oldHeader}};

// A run over small folders, each listed and handed over as the walk does, its folder
// anchored meanwhile; `between` runs after each folder is handed over. The results the
// run handed out, in order.
std::vector<HeaderResult> runOver(const testing::TempFolder& folder, const SmallFolders& folders,
                                  platform::FileServices& files, const std::function<bool()>& goOn = {},
                                  const std::function<void(const std::string&)>& between = {})
{
    std::vector<HeaderResult> results;
    MakeRunEvents events;
    events.Made = [&results](const HeaderResult& result) { results.push_back(result); };
    if (goOn)
        events.GoOn = [&goOn](const MakeProgress&) { return goOn(); };
    JournaledMake run(MakeRunKind::Journaled, "test", std::move(events), files);
    if (const std::error_code error = run.start())
        return results;
    for (const auto& [name, clips] : folders) {
        {
            const std::string path = PathRules::host().withSeparator(folder.path(name));
            std::error_code error;
            const platform::OpenFolder opened(files, path, error);
            const platform::FolderAnchor anchor(files, path, opened);
            run.folder(listingOf(path, clips));
        }
        if (between)
            between(name);
        if (run.stopped())
            break;
    }
    run.finish();
    return results;
}

std::string lastRunId()
{
    std::error_code error;
    const std::vector<std::string> ids = keptRunIds(platform::hostFileServices(), error);
    return ids.empty() ? std::string{} : ids.back();
}

// Small folders share a batch, and one sync of the journal: a run over them stopped at
// any clip, or killed at any call, in its first folder or its second, is taken back whole.
TEST(JournaledBatch, OverSmallFoldersIsTakenBackWholeFromAnyStopOrKill)
{
    {
        testing::TempFolder folder;
        make(folder, twoSmallFoldersBefore);
        // Where a file system's sync does not reach its files (Windows), each header is
        // flushed on its own as well.
        platform::FileServices& host = platform::hostFileServices();
        std::error_code error;
        const platform::FileHandle lock = host.lockFolder(folder.root(), error);
        ASSERT_FALSE(error) << error.message();
        const std::size_t headerFlushes = host.syncsWholeFileSystem(lock) ? 0 : 4;
        host.unlockFolder(lock);
        host.close(lock);
        FaultyFileServices counting;
        bool secondSync = false;
        counting.before("flush", 1 + headerFlushes + 1, [&secondSync] { secondSync = true; });
        const std::vector<HeaderResult> results = runOver(folder, twoSmallFolders, counting);
        ASSERT_EQ(results.size(), 4u);
        for (const HeaderResult& result : results)
            EXPECT_EQ(result.Outcome, HeaderOutcome::Written) << result.ClipPath;
        EXPECT_FALSE(secondSync) << "the journal was synced once for each folder";
    }
    // Stopped before the nth ask of whether to go on: the clips handed out are the first
    // ones given, each written, and undo takes back all that was done.
    for (std::size_t asks = 1;; ++asks) {
        SCOPED_TRACE("stopped at ask " + std::to_string(asks));
        testing::TempFolder folder;
        make(folder, twoSmallFoldersBefore);
        std::size_t asked = 0;
        FaultyFileServices files;
        const std::vector<HeaderResult> results =
            runOver(folder, twoSmallFolders, files, [&asked, asks] { return ++asked < asks; });
        const std::vector<std::string> given = {folder.path("a/a1.mp4"), folder.path("a/a2.zav"),
                                                folder.path("b/b1.3gp"), folder.path("b/b2.zav")};
        ASSERT_LE(results.size(), given.size());
        for (std::size_t clip = 0; clip < results.size(); ++clip) {
            EXPECT_EQ(results[clip].ClipPath, given[clip]);
            EXPECT_EQ(results[clip].Outcome, HeaderOutcome::Written) << given[clip];
        }
        if (const std::string id = lastRunId(); !id.empty()) {
            for (const ClipUndo& clip : undo(id))
                EXPECT_FALSE(clip.skipped()) << clip.ZavPath;
        }
        EXPECT_EQ(contentsOf(folder), twoSmallFoldersBefore);
        if (results.size() == given.size())
            break;
    }
    std::size_t callsOfARun = 0;
    {
        testing::TempFolder folder;
        make(folder, twoSmallFoldersBefore);
        FaultyFileServices counting;
        runOver(folder, twoSmallFolders, counting);
        callsOfARun = counting.calls();
    }
    for (std::size_t call = 1; call <= callsOfARun; ++call) {
        testing::TempFolder folder;
        make(folder, twoSmallFoldersBefore);
        FaultyFileServices faulty(call, std::make_error_code(std::errc::io_error), FaultyFileServices::Fault::Kill);
        runOver(folder, twoSmallFolders, faulty);
        SCOPED_TRACE("killed at call " + std::to_string(call) + " (" + faulty.faultedAt() + ")");
        const std::string id = lastRunId();
        const JournalReading reading = id.empty() ? JournalReading{} : readJournal(platform::hostFileServices(), id);
        if (reading.Run) {
            for (const ClipUndo& clip : undoRun(*reading.Run, UndoMode::Write, platform::hostFileServices()))
                EXPECT_FALSE(clip.skipped()) << clip.ZavPath;
        }
        EXPECT_EQ(contentsOf(folder), twoSmallFoldersBefore);
    }
}

// A batch is acted on after the walk has left its first folder: a folder moved away and
// another put at its path meanwhile, the clips are made in the folder that was listed, and
// the other is left alone.
TEST(JournaledBatch, IsMadeInTheFoldersListedWhateverTheirPathsLeadToSince)
{
    if (platform::hostPathFlavour() == platform::PathFlavour::Windows)
        GTEST_SKIP() << "a folder a run holds cannot be moved on Windows";
    testing::TempFolder folder;
    make(folder, twoSmallFoldersBefore);
    const auto swap = [&folder](const std::string& name) {
        fs::rename(fsPathOf(folder.path(name)), fsPathOf(folder.path("listed-" + name)));
        folder.write(name + "/" + name + "1.mp4", "stranger");
    };
    const std::vector<HeaderResult> results = runOver(folder, twoSmallFolders, platform::hostFileServices(), {}, swap);
    ASSERT_EQ(results.size(), 4u);
    for (const HeaderResult& result : results)
        EXPECT_EQ(result.Outcome, HeaderOutcome::Written) << result.ClipPath;
    const FolderContents after = contentsOf(folder);
    for (const std::string name : {"a", "b"}) {
        EXPECT_EQ(after.at(name + "/" + name + "1.mp4"), "stranger");
        EXPECT_EQ(after.count(name + "/" + name + "1.zav"), 0u) << "the stranger was renamed";
        EXPECT_EQ(after.at("listed-" + name + "/" + name + "1.zav"), "clip " + name + "1");
        EXPECT_EQ(after.at("listed-" + name + "/" + name + "1.zav_hdr").size(), 96u);
    }
}

} // namespace
} // namespace zav
