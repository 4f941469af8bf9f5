// The walk with one look at a path (or the opening or listing of a folder) failing, at
// every point in turn: the path that could not be looked at is reported with the
// system's reason, and the walk hands out all the rest as it would have; nothing is left
// out in silence or said to be missing.
#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

#include "medialist/ClipCollection.h"
#include "support/FaultyFileServices.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::FaultyFileServices;
using Handed = std::map<std::string, std::string>; // path: what the walk said of it

class RecordedWalk final : public CollectedFiles {
  public:
    Handed handed;

    void namedClip(const std::string& path) override { handed[path] = "named clip"; }
    void folder(const FolderFiles& files) override
    {
        handed[files.Prefix] = std::to_string(files.HeaderKeys.size()) + " headers";
        for (const FolderNames::Ref clip : files.Clips)
            handed[files.pathOf(clip)] = "listed clip";
    }
    void error(const std::string& path, const std::string& reason) override { handed[path] = reason; }
};

TEST(WalkFaults, APathThatCannotBeLookedAtIsReportedAndTheRestHandedOut)
{
    testing::TempFolder folder;
    folder.write("clips/a.zav", "a");
    folder.write("clips/a.zav_hdr", "h");
    folder.write("elsewhere/c.zav", "c");
    folder.write("elsewhere/c.zav_hdr", "h");
    folder.write("other/n.zav", "n");
    ASSERT_EQ(::symlink(folder.path("elsewhere/c.zav").c_str(), folder.path("clips/l.zav").c_str()), 0);
    ASSERT_EQ(::symlink(folder.path("elsewhere/c.zav_hdr").c_str(), folder.path("clips/l.zav_hdr").c_str()), 0);
    const std::string clips = folder.path("clips");
    const std::string named = folder.path("other/n.zav");
    const auto walk = [&](FaultyFileServices& files) {
        RecordedWalk recorded;
        ClipCollector collector(WantedFiles::ZavClipsAndHeaders, false, recorded, files);
        collector.addNamed(clips);
        collector.addNamed(named);
        return recorded.handed;
    };

    FaultyFileServices counting;
    const Handed clean = walk(counting);
    ASSERT_EQ(clean, (Handed{{clips + "/", "2 headers"},
                             {folder.path("clips/a.zav"), "listed clip"},
                             {folder.path("clips/l.zav"), "listed clip"},
                             {named, "named clip"}}));

    const std::string failed = "cannot look at it: " + std::make_error_code(std::errc::io_error).message();
    const std::string unlisted = "cannot list the folder: " + std::make_error_code(std::errc::io_error).message();
    Handed folderUnseen = {{clips, failed}, {named, "named clip"}};
    Handed folderUnlisted = {{clips, unlisted}, {named, "named clip"}};
    Handed clipLinkUnseen = clean;
    clipLinkUnseen[folder.path("clips/l.zav")] = failed;
    Handed headerLinkUnseen = clean;
    headerLinkUnseen[clips + "/"] = "1 headers";
    headerLinkUnseen[folder.path("clips/l.zav_hdr")] = failed;
    Handed namedUnseen = clean;
    namedUnseen[named] = failed;
    // What the walk hands out, by the one path reported and why.
    const std::map<std::string, Handed> expected = {
        {clips + ": " + failed, folderUnseen},
        {clips + ": " + unlisted, folderUnlisted},
        {folder.path("clips/l.zav") + ": " + failed, clipLinkUnseen},
        {folder.path("clips/l.zav_hdr") + ": " + failed, headerLinkUnseen},
        {named + ": " + failed, namedUnseen},
    };
    std::map<std::string, int> seen; // each path's look fails at one call, the folder's opening and listing at one each
    for (std::size_t call = 1; call <= counting.calls(); ++call) {
        FaultyFileServices faulty(call, std::make_error_code(std::errc::io_error));
        const Handed handed = walk(faulty);
        SCOPED_TRACE("call " + std::to_string(call) + " (" + faulty.faultedAt() + ")");
        std::string unseen;
        for (const auto& [path, said] : handed)
            if (said == failed || said == unlisted)
                unseen = path + ": " + said;
        ASSERT_TRUE(expected.count(unseen)) << "one path is reported: " << unseen;
        EXPECT_EQ(handed, expected.at(unseen));
        ++seen[unseen];
    }
    EXPECT_EQ(seen.size(), expected.size()) << "every look is swept";
}

} // namespace
} // namespace zav
