// The size probe beside another program that opens the same clip over and over, as a
// thumbnailer or a file indexer does: the probe's lease is broken now and then, and
// that never ends this program.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/FileServices.h"
#include "support/TempFolder.h"

namespace zav::platform {
namespace {

// A child process that opens and closes `path` until it is stopped.
class Opener {
  public:
    explicit Opener(const std::string& path) : child_(::fork())
    {
        if (child_ != 0)
            return;
        for (;;) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            if (fd >= 0)
                ::close(fd);
        }
    }
    ~Opener()
    {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    Opener(const Opener&) = delete;
    Opener& operator=(const Opener&) = delete;
    bool started() const { return child_ > 0; }

  private:
    pid_t child_;
};

TEST(LeaseBreak, AClipOpenedDuringTheProbeIsInUseAndNothingEnds)
{
    zav::testing::TempFolder folder;
    const std::string clip = folder.write("clip.mp4", "1234567");
    const Opener opener(clip);
    ASSERT_TRUE(opener.started());
    for (int probe = 0; probe < 2000; ++probe) {
        const ExclusiveSize result = hostFileServices().exclusiveSizeOf(clip);
        if (result.Error)
            ASSERT_EQ(result.Error, std::errc::device_or_resource_busy) << result.Error.message();
        else
            ASSERT_EQ(result.Status.Size, 7u);
    }
}

} // namespace
} // namespace zav::platform
