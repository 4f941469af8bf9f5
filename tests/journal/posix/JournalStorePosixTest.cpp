// The journal's files against what POSIX hosts can put at their names (a pipe, a link),
// who may read them, and a user with no home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "journal/JournalTesting.h"
#include "runs/RunJournal.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

namespace fs = std::filesystem;

platform::FileServices& files()
{
    return platform::hostFileServices();
}

// Looks the folder up at each call, so the path follows the XDG_STATE_HOME and HOME in force at
// that moment.
std::string journalPathOf(const std::string& id)
{
    return journalFolder(files()) + "/" + id + std::string(JournalExtension);
}

// Journals a dry run over a.mp4, which each caller writes into the folder first, and gives the
// run's id, or an empty string if the journal could not be started or written; callers check for
// that before using the id.
std::string madeRun(const testing::TempFolder& folder)
{
    RunJournal journal(files());
    // Both calls give an error code, true on failure, so a journal that did not start is handed no
    // clips.
    if (journal.start("test") || testing::recordClips(journal, {folder.path("a.mp4")}))
        return {};
    journal.finish();
    return journal.id();
}

// Sets (or, with no value, unsets) an environment variable for the test's span.
class ScopedVariable {
  public:
    // Keeps the name's pointer, not a copy, so the name must outlive the object; the string
    // literals used here do.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        // The old value is copied because a later setenv or unsetenv may overwrite what getenv
        // points to.
        if (const char* old = std::getenv(name))
            old_ = old;
        // An empty string is set as an empty value; only nullopt unsets the variable.
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // A copy would put the old value back a second time, perhaps over a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Looks at the name itself, not through a link, and drops the file type bits: a plain file's
// 0100600 comes out as 0600.
mode_t accessOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// What stands at the newest run's name is named; undo cannot reach past it to an older
// run, and nothing hangs on a pipe, reading or marking.
TEST(JournalStorePosix, ANewestJournalThatIsNoFileOfItsOwnIsNamed)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path, const std::string& sound)> put;
        const char* said;
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& path, const std::string&) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "it is not a plain file"},
        {"a link to a sound journal",
         [](const std::string& path, const std::string& sound) { fs::create_symlink(sound, path); },
         "it is a link, not the journal's own file"},
        {"a dangling link", [](const std::string& path, const std::string&) { fs::create_symlink("nowhere", path); },
         "it is a link, not the journal's own file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder folder;
        folder.write("a.mp4", "clip");
        const std::string older = madeRun(folder);
        ASSERT_FALSE(older.empty());
        // The high leading number sorts this id after the older run's, which makes it the newest.
        const std::string id = "000099-20240131-120000";
        c.put(journalPathOf(id), journalPathOf(older));
        std::error_code error;
        EXPECT_EQ(keptRunIds(files(), error).back(), id);
        const std::string said = "cannot read the journal of run " + id + ": " + c.said;
        const JournalReading reading = readJournal(files(), id);
        EXPECT_FALSE(reading.Run);
        EXPECT_EQ(reading.Problem, said);
        EXPECT_EQ(readJournalSummary(files(), id).Problem, said);
        // An error code that is true: marking must fail too, not write through the link or wait on
        // the pipe.
        EXPECT_TRUE(markUndone(files(), id));
    }
}

TEST(JournalStorePosix, TheFoldersMadeAndTheJournalsAreTheUsersAlone)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    // Under this mask a folder asked for with 0777 would come out 0755 and a file asked for with
    // 0666 would be 0644, so the 0700 and 0600 below cannot be the mask's doing. The mask is the
    // whole process's, hence put back right after the run.
    const mode_t mask = ::umask(022);
    ASSERT_EQ(::chmod(folder.stateHome().c_str(), 0755), 0);
    // Two levels are missing here, so the run has to make both, and each is checked. The variable
    // stays set to the end of the test, as the later path lookups depend on it.
    const ScopedVariable state("XDG_STATE_HOME", folder.stateHome() + "/new/state");
    const std::string id = madeRun(folder);
    ::umask(mask);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(accessOf(folder.stateHome()), 0755u) << "a folder the user made is left as it is";
    EXPECT_EQ(accessOf(folder.stateHome() + "/new"), 0700u);
    EXPECT_EQ(accessOf(folder.stateHome() + "/new/state"), 0700u);
    EXPECT_EQ(accessOf(journalFolder(files())), 0700u);
    EXPECT_EQ(accessOf(journalPathOf(id)), 0600u);
    ASSERT_FALSE(markUndone(files(), id));
    // Checked again after marking, since a journal rewritten or replaced on the way could end up
    // with other permissions.
    EXPECT_EQ(accessOf(journalPathOf(id)), 0600u);
}

TEST(JournalStorePosix, WithNoHomeFolderARunIsRefused)
{
    testing::TempFolder folder;
    folder.write("a.mp4", "clip");
    struct Case {
        std::optional<std::string> state;
        std::optional<std::string> home;
    };
    // Neither variable gives an absolute path in these pairs: unset, relative and empty values all
    // count as no folder.
    const Case cases[] = {
        {std::nullopt, std::nullopt}, {"relative/state", std::nullopt}, {"", ""}, {std::nullopt, "relative/home"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        const ScopedVariable state("XDG_STATE_HOME", c.state);
        const ScopedVariable home("HOME", c.home);
        RunJournal journal(files());
        const std::error_code error = journal.start("test");
        EXPECT_EQ(error, JournalError::NoUserFolder);
        EXPECT_EQ(error.message(), "no per-user folder for the journal: set HOME or XDG_STATE_HOME");
        // The listing must give the same error, so that having no folder is not mistaken for
        // having no runs.
        std::error_code listed;
        EXPECT_TRUE(keptRunIds(files(), listed).empty());
        EXPECT_EQ(listed, JournalError::NoUserFolder);
    }
    // A relative XDG_STATE_HOME is passed over for the home folder's.
    const ScopedVariable state("XDG_STATE_HOME", "relative/state");
    const ScopedVariable home("HOME", folder.stateHome());
    EXPECT_EQ(journalFolder(files()), folder.stateHome() + "/.local/state/ZavHdrInfo");
    // A whole run shows that the folders missing under the home folder are made as well, not just
    // named.
    EXPECT_FALSE(madeRun(folder).empty());
}

} // namespace
} // namespace zav
