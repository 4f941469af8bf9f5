// The walk beside another program that swaps a folder for a symbolic link at the worst
// moment: after the folder was listed, before it is entered or worked in. The walk hands
// a folder out between the two, so the swap is made there, every time.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

#include "medialist/ClipCollection.h"
#include "cli/NamedPaths.h"
#include "runs/JournaledMake.h"
#include "header/VerifyClip.h"
#include "support/TempFolder.h"

namespace zav::cli {
namespace {

// Records what the walk hands out, and runs `AtFolder` as each folder is handed out.
class RecordedWalk final : public CollectedFiles {
  public:
    std::function<void(const FolderFiles&)> AtFolder;
    std::vector<std::string> Folders;
    std::vector<std::string> Errors;

    void namedClip(const std::string&) override {}
    void folder(const FolderFiles& files) override
    {
        Folders.push_back(files.Prefix);
        if (AtFolder)
            AtFolder(files);
    }
    void error(const std::string& path, const std::string& reason) override { Errors.push_back(path + ": " + reason); }

    void walk(const std::string& path)
    {
        const std::vector<std::string> arguments{path};
        NamedPaths paths(arguments);
        ClipCollector collector(WantedFiles::MediaClips, true, *this);
        collectFiles(paths, collector);
    }
};

// Another program moves `name` aside and puts a link to `target` in its place.
void swapForLink(const testing::TempFolder& folder, const std::string& name, const std::string& target)
{
    ASSERT_EQ(std::rename(folder.path(name).c_str(), folder.path(name + "-moved").c_str()), 0);
    ASSERT_EQ(::symlink(folder.path(target).c_str(), folder.path(name).c_str()), 0);
}

TEST(FolderWalk, ASubfolderThatALinkReplacedAfterTheListingIsReportedAndNotWalked)
{
    testing::TempFolder folder;
    folder.write("clips/a.mp4", "a");
    folder.write("clips/sub/b.mp4", "b");
    folder.write("elsewhere/c.mp4", "c");
    const std::string clips = folder.path("clips");
    RecordedWalk walk;
    walk.AtFolder = [&](const FolderFiles& files) {
        if (files.Prefix == clips + "/")
            swapForLink(folder, "clips/sub", "elsewhere");
    };
    walk.walk(clips);
    EXPECT_EQ(walk.Folders, std::vector<std::string>{clips + "/"});
    EXPECT_EQ(walk.Errors, std::vector<std::string>{clips + "/sub: not walked: a symbolic link took the "
                                                            "folder's place after it was listed"});
}

TEST(FolderWalk, HeadersAreMadeAndCheckedInTheFolderThatWasListed)
{
    testing::TempFolder folder;
    folder.write("clips/sub/b.mp4", "listed");
    folder.write("elsewhere/b.mp4", "outside");
    const std::string sub = folder.path("clips/sub") + "/";
    RecordedWalk walk;
    std::vector<HeaderResult> made;
    walk.AtFolder = [&](const FolderFiles& files) {
        if (files.Prefix != sub)
            return;
        swapForLink(folder, "clips/sub", "elsewhere");
        MakeRunEvents events;
        events.Made = [&made](const HeaderResult& result) { made.push_back(result); };
        JournaledMake run(MakeRunKind::Journaled, "zavhdr make", std::move(events));
        const std::error_code error = run.start();
        ASSERT_FALSE(error) << error.message();
        run.folder(files);
        run.finish();
        for (const HeaderResult& result : made)
            EXPECT_TRUE(verifyClip(result.ZavPath).matches()) << result.ZavPath;
    };
    walk.walk(folder.path("clips"));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].Outcome, HeaderOutcome::Written) << made[0].Error.message();
    EXPECT_EQ(walk.Folders, (std::vector<std::string>{folder.path("clips") + "/", sub}));
    EXPECT_EQ(folder.list("clips/sub-moved"), (std::vector<std::string>{"b.zav", "b.zav_hdr"}));
    EXPECT_EQ(folder.list("elsewhere"), std::vector<std::string>{"b.mp4"});
}

} // namespace
} // namespace zav::cli
