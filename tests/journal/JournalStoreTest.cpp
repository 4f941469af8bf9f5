// The journal's files: ids in the order runs were made whatever the clock says, the last
// runs kept, journals that are not what their names say named rather than skipped, undo
// marks that two undos at once both leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "base/PathRules.h"
#include "journal/ClipsNewestFirst.h"
#include "journal/JournalTesting.h"
#include "journal/RunIds.h"
#include "runs/RunJournal.h"
#include "support/FaultyFileServices.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

namespace fs = std::filesystem;

platform::FileServices& files()
{
    return platform::hostFileServices();
}

fs::path fsPathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

fs::path journalPathOf(const std::string& id)
{
    return fsPathOf(journalFolder(files())) / fsPathOf(id + std::string(JournalExtension));
}

// A run of make over the folder's clip a.mp4; its id.
std::string madeRun(const testing::TempFolder& folder, platform::FileServices& through = files())
{
    RunJournal journal(through);
    if (journal.start("test") || testing::recordClips(journal, {folder.path("a.mp4")}))
        return {};
    journal.finish();
    return journal.id();
}

// A journal of one clip, written as a run would write it, put under the id's name.
void putJournal(const testing::TempFolder& folder, const std::string& id)
{
    JournalWriter writer;
    writer.start(id, 1, "test");
    JournalClip clip;
    clip.ListedPath = folder.path("a.mp4");
    clip.ZavPath = folder.path("a.zav");
    writer.clip(PathRules::host().withSeparator(folder.root()), clip);
    writer.end();
    fs::create_directories(journalPathOf(id).parent_path());
    std::ofstream(journalPathOf(id), std::ios::binary) << writer.lines();
}

TEST(JournalIds, OrderRunsAsTheyWereMadeOldOnesFirst)
{
    const char* inOrder[] = {"20240131-120000",        "20240131-120000-02",     "20991231-235959",
                             "000001-20991231-235959", "000002-20240131-120000", "000010-20000101-000000",
                             "1234567-20000101-000000"};
    for (std::size_t i = 0; i < std::size(inOrder); ++i) {
        EXPECT_TRUE(isRunId(inOrder[i])) << inOrder[i];
        for (std::size_t j = 0; j < std::size(inOrder); ++j)
            EXPECT_EQ(runMadeBefore(inOrder[i], inOrder[j]), i < j) << inOrder[i] << " " << inOrder[j];
    }
    for (const char* notAnId : {"", "x", "2024013-120000", "000001-2024013-120000", "000001-20240131-120000-02",
                                "-20240131-120000", "a00001-20240131-120000"})
        EXPECT_FALSE(isRunId(notAnId)) << notAnId;
}

TEST(JournalIds, ManyRunsInOneSecondEachKeepTheirOwn)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    std::vector<std::string> made;
    for (std::size_t i = 0; i < KeptRuns + 5; ++i)
        made.push_back(madeRun(folder));
    std::error_code error;
    const std::vector<std::string> kept = keptRunIds(files(), error);
    ASSERT_FALSE(error);
    // The last runs made are the ones kept, in the order they were made.
    EXPECT_EQ(kept, std::vector<std::string>(made.end() - KeptRuns, made.end()));
}

// Runs made before the clock was set back carry later times: the run made now still
// comes after them, is kept, and is the one undo takes.
TEST(JournalIds, AClockSetBackStillPutsTheNewRunLast)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    for (int i = 0; i < 30; ++i)
        putJournal(folder, "2099123" + std::to_string(i % 10) + "-23595" + std::to_string(i / 10));
    putJournal(folder, "000041-20991231-235959");
    const std::string id = madeRun(folder);
    EXPECT_EQ(id.substr(0, 7), "000042-");
    std::error_code error;
    const std::vector<std::string> kept = keptRunIds(files(), error);
    ASSERT_EQ(kept.size(), KeptRuns);
    EXPECT_EQ(kept.back(), id);
    EXPECT_EQ(kept[kept.size() - 2], "000041-20991231-235959");
}

TEST(JournalIds, ARunNumberTakenMeanwhileIsPassedOver)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    putJournal(folder, "000003-20240131-120000");
    // Another run takes the next number between this one's listing and its create.
    testing::FaultyFileServices racing;
    racing.before("open", 1, [&] { putJournal(folder, "000004-20240131-120000"); });
    RunJournal journal(racing);
    ASSERT_FALSE(journal.start("test"));
    journal.finish();
    EXPECT_EQ(journal.id().substr(0, 7), "000005-");
    const JournalReading other = readJournal(files(), "000004-20240131-120000");
    ASSERT_TRUE(other.Run) << "the other run's journal is left whole";
    EXPECT_EQ(other.Run->Recorded, JournalRun::Record::Complete);
}

TEST(JournalStore, ANewestJournalThatIsAFolderIsNamed)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    ASSERT_FALSE(madeRun(folder).empty());
    const std::string id = "000099-20240131-120000";
    fs::create_directories(journalPathOf(id));
    std::error_code error;
    EXPECT_EQ(keptRunIds(files(), error).back(), id) << "undo takes it, and cannot reach past it";
    const std::string said = "cannot read the journal of run " + id + ": it is not a plain file";
    EXPECT_FALSE(readJournal(files(), id).Run);
    EXPECT_EQ(readJournal(files(), id).Problem, said);
    EXPECT_EQ(readJournalSummary(files(), id).Problem, said);
    EXPECT_EQ(markUndone(files(), id), JournalError::NotAFile);
}

TEST(JournalStore, AJournalLargerThanUndoReadsIsRefused)
{
    testing::TempFolder folder;
    const std::string id = "000001-20240131-120000";
    putJournal(folder, id);
    fs::resize_file(journalPathOf(id), LargestJournal + 1);
    const JournalReading reading = readJournal(files(), id);
    EXPECT_FALSE(reading.Run);
    EXPECT_NE(reading.Problem.find("larger than any journal undo reads"), std::string::npos) << reading.Problem;
}

TEST(JournalStore, ADamagedJournalGivesTheClipsItCanTrust)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    const std::string id = madeRun(folder);
    std::ofstream(journalPathOf(id), std::ios::binary | std::ios::app) << "clip\tb.mp4";
    const JournalReading reading = readJournal(files(), id);
    ASSERT_TRUE(reading.Run);
    EXPECT_EQ(reading.Run->Recorded, JournalRun::Record::Damaged);
    EXPECT_EQ(reading.Run->Clips.size(), 1u);
    EXPECT_NE(reading.Problem.find("the journal of run " + id + " is damaged at line 7"), std::string::npos)
        << reading.Problem;
    const JournalSummaryReading summary = readJournalSummary(files(), id);
    ASSERT_TRUE(summary.Summary);
    EXPECT_EQ(summary.Summary->ClipCount, 1u);
    EXPECT_EQ(summary.Problem, reading.Problem);

    // An undo's mark still reads after the damage.
    ASSERT_FALSE(markUndone(files(), id, false));
    EXPECT_FALSE(readJournal(files(), id).Run->UndoneCompletely);
    EXPECT_TRUE(readJournal(files(), id).Run->Undone);
}

// A clip that cannot be looked at stops the run before it: the journal says no more than
// the batches made durable, and no end that would make the run seem whole.
TEST(JournalStore, ARunStoppedByAFailedRecordReadsAsStopped)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    folder.write("b.mp4", "clip");
    std::size_t callsOfTheFirstBatch = 0;
    {
        testing::FaultyFileServices counting;
        RunJournal journal(counting);
        ASSERT_FALSE(journal.start("test"));
        ASSERT_FALSE(testing::recordClips(journal, {folder.path("a.mp4")}));
        callsOfTheFirstBatch = counting.calls();
        journal.finish();
    }
    // The second batch's first write fails: a clip that cannot be looked at only fails
    // alone, but a journal that cannot be written stops the run.
    for (std::size_t call = callsOfTheFirstBatch + 1;; ++call) {
        testing::FaultyFileServices probe(call, std::make_error_code(std::errc::io_error));
        RunJournal attempt(probe);
        ASSERT_FALSE(attempt.start("test"));
        ASSERT_FALSE(testing::recordClips(attempt, {folder.path("a.mp4")}));
        testing::recordClips(attempt, {folder.path("b.mp4")});
        attempt.finish();
        removeJournal(files(), attempt.id());
        if (probe.faultedAt() == "write") {
            callsOfTheFirstBatch = call - 1;
            break;
        }
        ASSERT_LT(call, callsOfTheFirstBatch + 50) << "the second batch is never written";
    }
    testing::FaultyFileServices faulty(callsOfTheFirstBatch + 1, std::make_error_code(std::errc::io_error));
    RunJournal journal(faulty);
    ASSERT_FALSE(journal.start("test"));
    ASSERT_FALSE(testing::recordClips(journal, {folder.path("a.mp4")}));
    EXPECT_TRUE(testing::recordClips(journal, {folder.path("b.mp4")}));
    EXPECT_EQ(faulty.faultedAt(), "write");
    journal.finish();
    const JournalReading reading = readJournal(files(), journal.id());
    ASSERT_TRUE(reading.Run) << reading.Problem;
    EXPECT_EQ(reading.Run->Recorded, JournalRun::Record::Stopped) << reading.Problem;
    EXPECT_EQ(reading.Run->Clips.size(), 1u);
}

TEST(JournalStore, TwoUndosAtOnceBothLeaveTheirMark)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    const std::string id = madeRun(folder);
    std::error_code errors[2];
    std::thread first([&] {
        for (int i = 0; i < 20 && !errors[0]; ++i)
            errors[0] = markUndone(files(), id, false);
    });
    for (int i = 0; i < 20 && !errors[1]; ++i)
        errors[1] = markUndone(files(), id, true);
    first.join();
    EXPECT_FALSE(errors[0]) << errors[0].message();
    EXPECT_FALSE(errors[1]) << errors[1].message();
    std::ifstream in(journalPathOf(id), std::ios::binary);
    std::size_t marks = 0;
    for (std::string line; std::getline(in, line);)
        marks += line.rfind("undone\t", 0) == 0;
    EXPECT_EQ(marks, 40u);
    const JournalReading reading = readJournal(files(), id);
    ASSERT_TRUE(reading.Run);
    EXPECT_EQ(reading.Run->Recorded, JournalRun::Record::Complete) << reading.Problem;
}

// Where a file system makes its numbers up, each clip is measured and known by its size
// and time, even where the listing gave its number.
TEST(JournalPlan, ClipsAreMeasuredWhereIdentitiesDoNotLast)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    testing::FaultyFileServices madeUp;
    madeUp.identitiesDoNotLast();
    RunJournal journal(madeUp);
    ASSERT_FALSE(journal.start("test"));
    ASSERT_FALSE(testing::recordClips(journal, {folder.path("a.mp4")}, platform::FileIdentity{1, 2}));
    journal.finish();
    const JournalReading reading = readJournal(files(), journal.id());
    ASSERT_TRUE(reading.Run) << reading.Problem;
    ASSERT_EQ(reading.Run->Clips.size(), 1u);
    const JournalClip& clip = reading.Run->Clips[0];
    EXPECT_FALSE(clip.IdentityEndures);
    EXPECT_TRUE(clip.Measured);
    EXPECT_EQ(clip.ClipSize, 4u);
    EXPECT_NE(clip.ClipIdentity, (platform::FileIdentity{1, 2})) << "the clip's own, not the listing's";
    EXPECT_EQ(clip.FolderIdentity.Node, 0u);
}

// Undo reads a run back a batch at a time, newest clip first, without the clips the run
// left; a journal changed under it meanwhile is said to have changed, never misread.
TEST(JournalStore, ARunIsReadBackNewestFirstABatchAtATime)
{
    testing::TempFolder folder;
    const std::string id = "000001-20240131-120000";
    JournalWriter writer;
    writer.start(id, 1, "test");
    const std::string where = PathRules::host().withSeparator(folder.root());
    for (int batch = 0; batch < 3; ++batch) {
        for (int clip = 0; clip < 4; ++clip) {
            JournalClip each;
            each.ListedPath = where + "c" + std::to_string(batch * 4 + clip) + ".mp4";
            each.ZavPath = each.ListedPath;
            writer.clip(where, each);
        }
        writer.closeBatch();
    }
    writer.left(5, 2);
    writer.end();
    fs::create_directories(journalPathOf(id).parent_path());
    std::ofstream(journalPathOf(id), std::ios::binary) << writer.lines();

    const JournalForUndoReading reading = readJournalForUndo(files(), id);
    ASSERT_TRUE(reading.Journal) << reading.Problem;
    EXPECT_EQ(reading.Journal->Run.ClipCount, 10u);
    EXPECT_EQ(reading.Journal->Batches.size(), 3u);
    ClipsNewestFirst clips(files(), *reading.Journal);
    std::vector<std::string> order;
    for (JournalClip clip; clips.next(clip);)
        order.push_back(PathRules::host().fileName(clip.ListedPath));
    EXPECT_FALSE(clips.error());
    EXPECT_EQ(order, (std::vector<std::string>{"c11.mp4", "c10.mp4", "c9.mp4", "c8.mp4", "c7.mp4", "c4.mp4", "c3.mp4",
                                               "c2.mp4", "c1.mp4", "c0.mp4"}));

    // The same journal cut short after it was first read: its first batches are not there.
    std::ofstream(journalPathOf(id), std::ios::binary) << writer.lines().substr(0, 40);
    ClipsNewestFirst cut(files(), *reading.Journal);
    JournalClip clip;
    EXPECT_FALSE(cut.next(clip));
    EXPECT_EQ(cut.error(), make_error_code(JournalError::ChangedWhileRead));
}

} // namespace
} // namespace zav
