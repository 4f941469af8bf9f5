// verify on a real memory card's file system, mounted the way many desktops mount cards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli/RunZavhdr.h"
#include "support/TempFolder.h"

namespace zav {
namespace {

using testing::runZavhdr;

// An exFAT image mounted through FUSE on a loop device: a memory card's file system,
// blind to case. Setting it up needs root, loop devices, exfatprogs and exfat-fuse.
class ExfatCard {
  public:
    explicit ExfatCard(const testing::TempFolder& folder)
        : image_(folder.root() + "/card.img"), mountPoint_(folder.makeFolder("card"))
    {
        if (std::system(("truncate -s 8M " + image_ + " && mkfs.exfat " + image_ + " >/dev/null 2>&1").c_str()) != 0)
            return;
        if (FILE* losetup = ::popen(("losetup -f --show " + image_ + " 2>/dev/null").c_str(), "r")) {
            char line[256] = {};
            if (std::fgets(line, sizeof line, losetup))
                loop_ = std::string(line, std::strcspn(line, "\n"));
            ::pclose(losetup);
        }
        mounted_ = !loop_.empty() &&
                   std::system(("mount.exfat-fuse " + loop_ + " " + mountPoint_ + " >/dev/null 2>&1").c_str()) == 0;
    }
    ~ExfatCard()
    {
        if (mounted_)
            std::system(("fusermount -u " + mountPoint_ + " 2>/dev/null || umount " + mountPoint_).c_str());
        if (!loop_.empty())
            std::system(("losetup -d " + loop_).c_str());
    }
    bool mounted() const { return mounted_; }

  private:
    std::string image_;
    std::string mountPoint_;
    std::string loop_;
    bool mounted_ = false;
};

// On a card y.zav and Y.ZAV_HDR are one clip and its header however they are named:
// the clip is checked once, with the title make gave it.
TEST(Verify, OnACardBlindToCaseEachClipIsCheckedOnce)
{
    testing::TempFolder folder;
    const ExfatCard card(folder);
    if (!card.mounted())
        GTEST_SKIP() << "no exFAT card image: this needs root, a loop device, exfatprogs and exfat-fuse";
    folder.write("card/y.zav", "clip");
    folder.write("card/Y.ZAV_HDR", "stale data");
    folder.write("card/Z.ZAV", "clip");
    folder.write("card/z.zav_hdr", "stale data");
    ASSERT_EQ(runZavhdr({"make", "card"}, folder.root()).Status, 0);
    for (const auto& arguments :
         {std::vector<std::string>{"verify", "card"},
          std::vector<std::string>{"verify", "card/Y.ZAV_HDR", "card/y.zav", "card/z.zav_hdr"}}) {
        const auto run = runZavhdr(arguments, folder.root());
        EXPECT_EQ(run.Out, "2 clips checked, no problems found\n") << arguments.size();
        EXPECT_EQ(run.Status, 0);
    }
}

} // namespace
} // namespace zav
