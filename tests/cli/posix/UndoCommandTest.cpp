// zavhdr undo after zavhdr make, as a user runs them: from any folder, saying what it
// takes back and what it skips, once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>

#include "cli/RunZavhdr.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::runZavhdr;

// Maps each path below root to its contents, folders to "<folder>". Equal snapshots mean the same
// names and bytes; times and permissions are not compared.
std::map<std::string, std::string> snapshotOf(const std::string& root)
{
    std::map<std::string, std::string> snapshot;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::ifstream in(entry.path(), std::ios::binary);
        snapshot[entry.path().lexically_relative(root).string()] =
            entry.is_directory() ? "<folder>" : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return snapshot;
}

// a.mp4, b.zav with an old header of 100 bytes, c.3gp in "clips".
void makeClips(const testing::TempFolder& folder)
{
    // The clips cover both kinds of change: a.mp4 and c.3gp are renamed and gain a header, while
    // b.zav keeps its name and has its old header replaced, which undo must bring back.
    folder.write("clips/a.mp4", std::string(1000, 'a'));
    folder.write("clips/b.zav", "bbbbb");
    folder.write("clips/b.zav_hdr", std::string(100, 'o'));
    folder.write("clips/c.3gp", "ccccccc");
    folder.makeFolder("elsewhere");
}

TEST(Undo, TakesBackTheLastRunFromAnyFolderOnce)
{
    testing::TempFolder folder;
    makeClips(folder);
    // Taken before make and compared after undo. The journal is kept after an undo, so it has to
    // lie outside root() for the two to match.
    const auto before = snapshotOf(folder.root());
    ASSERT_EQ(runZavhdr({"make", "clips"}, folder.root()).Status, 0);
    const std::string clips = folder.path("clips/");

    // Run from another folder than make was, so the paths it prints have to be whole ones, not
    // relative to either folder.
    const auto list = runZavhdr({"undo", "--list"}, folder.path("elsewhere"));
    EXPECT_EQ(list.Status, 0);
    EXPECT_NE(list.Out.find("  3 clips  " + clips + "\n"), std::string::npos) << list.Out;

    // The dry run comes before the real undo, which must still find all 3 clips: a dry run may not
    // mark the run as undone.
    const auto dryRun = runZavhdr({"undo", "--dry-run"}, folder.path("elsewhere"));
    EXPECT_EQ(dryRun.Status, 0);
    EXPECT_NE(dryRun.Out.find("3 clips would be taken back, 0 skipped\n"), std::string::npos) << dryRun.Out;

    const auto undo = runZavhdr({"undo"}, folder.path("elsewhere"));
    EXPECT_EQ(undo.Status, 0);
    // Undo works backwards through the run: c, then b, then a.
    EXPECT_EQ(undo.Out, clips + "c.zav: renamed back to c.3gp, header c.zav_hdr removed\n" + clips +
                            "b.zav: header b.zav_hdr put back as it was\n" + clips +
                            "a.zav: renamed back to a.mp4, header a.zav_hdr removed\n"
                            "3 clips taken back, 0 skipped\n");
    EXPECT_EQ(undo.Err, "");
    EXPECT_EQ(snapshotOf(folder.root()), before);

    // A second undo is no failure: status 0, no results, and a note on standard error. The run
    // stays in the list, marked as undone.
    const auto again = runZavhdr({"undo"}, folder.root());
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(again.Out, "");
    EXPECT_NE(again.Err.find("was already undone"), std::string::npos) << again.Err;
    EXPECT_NE(runZavhdr({"undo", "--list"}, folder.root()).Out.find("(undone "), std::string::npos);
}

TEST(Undo, SkipsWhatChangedSaysWhyAndFails)
{
    testing::TempFolder folder;
    makeClips(folder);
    ASSERT_EQ(runZavhdr({"make", "clips"}, folder.root()).Status, 0);
    // make has renamed the old a.mp4 to a.zav, so this new file takes the name undo would need.
    folder.write("clips/a.mp4", "a new clip under the old name");
    const auto undo = runZavhdr({"undo", "--json"}, folder.root());
    EXPECT_EQ(undo.Status, 1);
    const auto json = testing::parsedJson(undo.Out);
    ASSERT_EQ(json.size(), 3u);
    // Records come in the order undo works, c, b, a, so the clip in question is the last.
    const auto& a = json[2];
    EXPECT_EQ(a["path"], folder.path("clips/a.zav"));
    EXPECT_EQ(a["status"], "skipped");
    EXPECT_EQ(a["rename_step"]["reason"], "another file has its old name");
    // The steps hang together: with the rename refused, the header step is skipped as well.
    EXPECT_EQ(a["header_step"]["reason"], "the clip keeps its name");
    EXPECT_EQ(folder.read("clips/a.mp4"), "a new clip under the old name");
    EXPECT_EQ(folder.read("clips/a.zav"), std::string(1000, 'a'));
}

// A clip another program holds open is left when its header would be made, after the run
// wrote it down: the journal then says the run left it, and undo neither counts nor names it.
TEST(Undo, AClipLeftAsInUseIsNoneOfTheRunsChanges)
{
    testing::TempFolder folder;
    makeClips(folder);
    {
        const std::ifstream holder(folder.path("clips/a.mp4"));
        const auto made = runZavhdr({"make", "clips"}, folder.root());
        EXPECT_EQ(made.Status, 1);
        EXPECT_NE(made.Out.find("clips/a.mp4: failed: the clip could not be measured: another program is using it"),
                  std::string::npos)
            << made.Out;
    }
    EXPECT_EQ(folder.read("clips/a.mp4"), std::string(1000, 'a'));
    const auto undone = runZavhdr({"undo"}, folder.root());
    EXPECT_EQ(undone.Status, 0) << undone.Err;
    EXPECT_EQ(undone.Out.find("/clips/a."), std::string::npos) << undone.Out;
    EXPECT_NE(undone.Out.find("\n2 clips taken back, 0 skipped\n"), std::string::npos) << undone.Out;
}

// A run whose undo skipped a clip stays undoable for that clip: once the obstacle is
// gone, the next undo takes it back, and only then is the run undone.
TEST(Undo, ARunWithASkippedClipCanBeFinished)
{
    testing::TempFolder folder;
    makeClips(folder);
    const auto before = snapshotOf(folder.root());
    ASSERT_EQ(runZavhdr({"make", "clips"}, folder.root()).Status, 0);
    folder.write("clips/a.mp4", "in the way");
    const auto first = runZavhdr({"undo"}, folder.root());
    EXPECT_EQ(first.Status, 1);
    EXPECT_NE(first.Out.find("2 clips taken back, 1 skipped"), std::string::npos) << first.Out;
    EXPECT_EQ(runZavhdr({"undo", "--list"}, folder.root()).Out.find("(undone "), std::string::npos);

    std::filesystem::remove(folder.path("clips/a.mp4"));
    const auto second = runZavhdr({"undo"}, folder.root());
    EXPECT_EQ(second.Status, 0) << second.Err;
    // b and c went back the first time, so now they count as having nothing to take back: 1 + 0 +
    // 2 = 3.
    EXPECT_NE(second.Out.find("1 clip taken back, 0 skipped, 2 with nothing to take back"), std::string::npos)
        << second.Out;
    EXPECT_EQ(snapshotOf(folder.root()), before);
    EXPECT_NE(runZavhdr({"undo"}, folder.root()).Err.find("was already undone"), std::string::npos);
}

TEST(Undo, ADryRunKeepsNoJournal)
{
    testing::TempFolder folder;
    makeClips(folder);
    ASSERT_EQ(runZavhdr({"make", "--dry-run", "clips"}, folder.root()).Status, 0);
    EXPECT_EQ(runZavhdr({"undo", "--list"}, folder.root()).Out, "no runs are kept\n");
}

TEST(Undo, AJournalThatCannotBeWrittenStopsMakeBeforeAnyClip)
{
    testing::TempFolder folder;
    makeClips(folder);
    // A file cannot hold a folder, so the journal has nowhere to go. It is written before the
    // snapshot, which therefore includes it.
    const std::string notAFolder = folder.write("elsewhere/state", "a file where the state folder would be");
    const auto before = snapshotOf(folder.root());
    ::setenv("XDG_STATE_HOME", notAFolder.c_str(), 1);
    // zavhdr sees the variable just set, since the child starts with the test's environment.
    const auto make = runZavhdr({"make", "clips"}, folder.root());
    EXPECT_EQ(make.Status, 1);
    EXPECT_NE(make.Err.find("cannot write the journal of this run"), std::string::npos) << make.Err;
    EXPECT_EQ(snapshotOf(folder.root()), before);
}

// A clip whose header's name is longer than the file system takes (83 Korean letters: 257
// bytes with ".zav_hdr") cannot be looked at for the journal: it fails alone, as the dry
// run foresees, and the other clip is written and can be taken back.
TEST(Undo, AClipTheJournalCannotLookAtFailsAlone)
{
    testing::TempFolder folder;
    std::string longName;
    // Each letter takes 3 bytes, so the name has 249. With ".mp4" it is 253, within the 255 bytes
    // common file systems allow, and so the clip itself can be written; only the header's name is
    // too long.
    for (int i = 0; i < 83; ++i)
        longName += "\xEA\xB0\x80"; // 가
    folder.write("clips/ok.mp4", "ok");
    folder.write("clips/" + longName + ".mp4", "long");
    // The dry run has to come first, as it leaves both clips in place for the real run.
    for (const char* mode : {"--dry-run", "--json"}) {
        SCOPED_TRACE(mode);
        const auto make = runZavhdr({"make", mode, "clips/ok.mp4", "clips/" + longName + ".mp4"}, folder.root());
        EXPECT_EQ(make.Status, 1);
        // The failure belongs to one clip; a message about the journal would mean that the whole
        // run was stopped.
        EXPECT_EQ(make.Err.find("journal"), std::string::npos) << make.Err;
        if (std::string(mode) == "--dry-run") {
            EXPECT_NE(make.Out.find("1 header would be written, 1 would fail"), std::string::npos) << make.Out;
            continue;
        }
        const auto json = testing::parsedJson(make.Out);
        ASSERT_EQ(json.size(), 2u);
        EXPECT_EQ(json[0]["outcome"], "written");
        EXPECT_NE(json[1]["error"].get<std::string>().find("too long"), std::string::npos) << json[1];
    }
    EXPECT_EQ(folder.read("clips/" + longName + ".mp4"), "long");
    EXPECT_EQ(runZavhdr({"undo"}, folder.root()).Status, 0);
    EXPECT_EQ(folder.read("clips/ok.mp4"), "ok");
}

TEST(Undo, ADamagedJournalTakesNothingBack)
{
    testing::TempFolder folder;
    makeClips(folder);
    ASSERT_EQ(runZavhdr({"make", "clips"}, folder.root()).Status, 0);
    const auto afterMake = snapshotOf(folder.root());
    for (const auto& entry : std::filesystem::directory_iterator(folder.stateHome() + "/ZavHdrInfo")) {
        // Opened with in as well as out, which keeps the contents; out alone would empty the file.
        std::fstream journal(entry.path(), std::ios::binary | std::ios::in | std::ios::out);
        journal.seekp(60);
        journal.put('#');
    }
    const auto undo = runZavhdr({"undo"}, folder.root());
    EXPECT_EQ(undo.Status, 1);
    EXPECT_NE(undo.Err.find("is damaged"), std::string::npos) << undo.Err;
    EXPECT_NE(undo.Err.find("nothing was taken back"), std::string::npos) << undo.Err;
    // Compared with the state after make, not before it: a damaged journal must stop undo before
    // its first clip, not part way.
    EXPECT_EQ(snapshotOf(folder.root()), afterMake);
}

// A journal damaged after its clips: they are taken back, and undo says only those before
// the damage were, and fails, as clips past it may be left; the list says the journal is damaged.
TEST(Undo, AJournalDamagedPartWayTakesBackWhatItHoldsAndFails)
{
    testing::TempFolder folder;
    makeClips(folder);
    const auto before = snapshotOf(folder.root());
    ASSERT_EQ(runZavhdr({"make", "clips"}, folder.root()).Status, 0);
    for (const auto& entry : std::filesystem::directory_iterator(folder.stateHome() + "/ZavHdrInfo"))
        std::ofstream(entry.path(), std::ios::binary | std::ios::app) << "clip\tcut";
    EXPECT_NE(runZavhdr({"undo", "--list"}, folder.root()).Out.find("(journal damaged)"), std::string::npos);

    const auto undo = runZavhdr({"undo"}, folder.root());
    EXPECT_EQ(undo.Status, 1);
    EXPECT_NE(undo.Err.find("; only the clips recorded before the damage are taken back\n"), std::string::npos)
        << undo.Err;
    EXPECT_NE(undo.Out.find("3 clips taken back, 0 skipped\n"), std::string::npos) << undo.Out;
    EXPECT_EQ(snapshotOf(folder.root()), before);
    const auto list = runZavhdr({"undo", "--list"}, folder.root());
    EXPECT_NE(list.Out.find("(journal damaged)  (partly undone "), std::string::npos) << list.Out;
}

// The kept runs name their folders as a reader writes them, whatever path make was given.
TEST(Undo, ListsFoldersWhole)
{
    testing::TempFolder folder;
    folder.write("t1/a.mp4", "a");
    folder.write("t1/sub/b.mp4", "b");
    // The first path goes into t1, back out through "..", and in again, so it stands for t1/; the
    // clip named second lies in t1/sub/. The list must show these two folders without the detours.
    ASSERT_EQ(runZavhdr({"make", "./t1/.//../t1/", "t1/sub/../sub/b.mp4"}, folder.root()).Status, 0);
    const auto list = runZavhdr({"undo", "--list"}, folder.root());
    EXPECT_NE(list.Out.find("  2 clips  " + folder.path("t1/") + ", " + folder.path("t1/sub/") + "\n"),
              std::string::npos)
        << list.Out;
}

// A second run over clips already made finds every header right: it writes none, keeps no
// journal, and undo then takes back the run that made them.
TEST(Undo, ARunThatChangedNothingHidesNoRunBeforeIt)
{
    testing::TempFolder folder;
    makeClips(folder);
    const auto before = snapshotOf(folder.root());
    ASSERT_EQ(runZavhdr({"make", "clips"}, folder.root()).Status, 0);
    const auto made = snapshotOf(folder.root());
    const auto foreseen = runZavhdr({"make", "--dry-run", "clips"}, folder.root());
    EXPECT_NE(foreseen.Out.find("clips/a.zav: header a.zav_hdr is already right\n"), std::string::npos) << foreseen.Out;
    const auto again = runZavhdr({"make", "clips"}, folder.root());
    EXPECT_EQ(again.Status, 0);
    EXPECT_NE(again.Out.find("clips/b.zav: header b.zav_hdr already right\n"), std::string::npos) << again.Out;
    EXPECT_NE(again.Out.find("0 headers written, 3 already right, 0 failed"), std::string::npos) << again.Out;
    EXPECT_EQ(snapshotOf(folder.root()), made);
    const auto list = runZavhdr({"undo", "--list"}, folder.root()).Out;
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1) << list;
    EXPECT_NE(list.find("  3 clips  "), std::string::npos) << list;
    ASSERT_EQ(runZavhdr({"undo"}, folder.root()).Status, 0);
    EXPECT_EQ(snapshotOf(folder.root()), before);
}

// Two runs at once over one folder, or over many small folders walked in opposite orders
// (each holding several folders of a batch, and meeting the other's): neither waits for the
// other for ever, each writes a clip down once and takes back only what it changed
// itself, whichever is undone first.
TEST(Undo, TwoRunsAtOnceEachTakeBackWhatTheyChanged)
{
    struct Case {
        const char* name;
        int folders;
        int clipsEach;
    };
    for (const Case c : {Case{"one folder", 1, 2000}, Case{"small folders in opposite orders", 200, 10}}) {
        for (const bool newerFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) +
                         (newerFirst ? ", the newer run undone first" : ", the older run undone first"));
            testing::TempFolder folder;
            std::vector<std::string> forwards = {"make"};
            std::vector<std::string> backwards = {"make"};
            for (int f = 0; f < c.folders; ++f) {
                const std::string name = "clips/f" + std::to_string(1000 + f);
                for (int i = 0; i < c.clipsEach; ++i)
                    folder.write(name + "/c" + std::to_string(i) + (i % 2 ? ".mp4" : ".zav"), std::to_string(i));
                forwards.push_back(name);
            }
            backwards.insert(backwards.end(), forwards.rbegin(), forwards.rend() - 1);
            const auto before = snapshotOf(folder.root());
            auto first = std::async(std::launch::async, [&] { return runZavhdr(forwards, folder.root()); });
            auto second = std::async(std::launch::async, [&] { return runZavhdr(backwards, folder.root()); });
            const auto one = first.get();
            const auto other = second.get();
            ASSERT_EQ(one.Status, 0) << one.Err;
            ASSERT_EQ(other.Status, 0) << other.Err;
            EXPECT_EQ(runZavhdr({"verify", "-r", "clips"}, folder.root()).Status, 0);

            const auto list = testing::parsedJson(runZavhdr({"undo", "--list", "--json"}, folder.root()).Out);
            std::size_t changed = 0;
            std::vector<std::string> ids;
            for (const auto& run : list) {
                changed += run["clips"].get<std::size_t>();
                ids.push_back(run["run"]);
            }
            EXPECT_EQ(changed, static_cast<std::size_t>(c.folders * c.clipsEach)) << list.dump();
            if (!newerFirst)
                std::reverse(ids.begin(), ids.end());
            for (const std::string& id : ids) {
                const auto undone = runZavhdr({"undo", id}, folder.root());
                EXPECT_EQ(undone.Status, 0) << undone.Err;
                EXPECT_EQ(undone.Out.find("skipped:"), std::string::npos) << undone.Out;
            }
            EXPECT_EQ(snapshotOf(folder.root()), before);
        }
    }
}

// The run's folder found at another place (a card mounted elsewhere): undo says how to
// reach it and takes nothing back; told where it is now, it takes the run back there.
TEST(Undo, ARunsFolderAtAnotherPlaceIsReachedWhereItIsNow)
{
    testing::TempFolder folder;
    makeClips(folder);
    folder.makeFolder("clips/sub");
    folder.write("clips/sub/d.k3g", "dd");
    ASSERT_EQ(runZavhdr({"make", "-r", "clips"}, folder.root()).Status, 0);
    std::filesystem::rename(folder.path("clips"), folder.path("elsewhere/card"));
    const auto moved = snapshotOf(folder.root());

    const auto refused = runZavhdr({"undo"}, folder.root());
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("clips/: the run's folder is not there"), std::string::npos) << refused.Err;
    EXPECT_NE(refused.Err.find(" --in FOLDER"), std::string::npos) << refused.Err;
    EXPECT_EQ(snapshotOf(folder.root()), moved);

    EXPECT_EQ(runZavhdr({"undo", "--in", "nowhere"}, folder.root()).Status, 1);
    const auto undone = runZavhdr({"undo", "--in", "elsewhere/card"}, folder.root());
    EXPECT_EQ(undone.Status, 0) << undone.Err;
    EXPECT_NE(undone.Out.find("4 clips taken back, 0 skipped"), std::string::npos) << undone.Out;
    EXPECT_EQ(folder.read("elsewhere/card/a.mp4"), std::string(1000, 'a'));
    EXPECT_EQ(folder.read("elsewhere/card/sub/d.k3g"), "dd");
    EXPECT_EQ(folder.read("elsewhere/card/b.zav_hdr"), std::string(100, 'o'));
}

// A run's id is named in UTC: the list gives its times in the same clock, whatever the
// user's zone, and says so; the JSON's times carry their zone.
TEST(Undo, ListsIdsAndTimesInOneClock)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "a");
    const char* zone = std::getenv("TZ");
    const std::string previous = zone ? zone : "";
    ::setenv("TZ", "KST-9", 1);
    ASSERT_EQ(runZavhdr({"make", "a.mp4"}, folder.root()).Status, 0);
    const auto list = runZavhdr({"undo", "--list"}, folder.root());
    const auto json = runZavhdr({"undo", "--list", "--json"}, folder.root());
    if (zone)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");

    // "000001-20270104-135500  2027-01-04 13:55:00 UTC  1 clip  /..."
    ASSERT_GE(list.Out.size(), 22u) << list.Out;
    const std::string day = list.Out.substr(7, 8);
    const std::string time = list.Out.substr(16, 6);
    const std::string date = day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
    const std::string clock = time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + time.substr(4, 2);
    EXPECT_EQ(list.Out.substr(22, 33), "  " + date + " " + clock + " UTC  1 clip") << list.Out;
    EXPECT_EQ(testing::parsedJson(json.Out).at(0).at("started"), date + "T" + clock + "Z");
}

} // namespace
} // namespace zav
