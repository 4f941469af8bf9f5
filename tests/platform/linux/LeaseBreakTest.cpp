// The size probe beside another program that opens the same clip, as a thumbnailer or a
// file indexer does: the probe's lease is broken, and that never ends this program.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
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
    for (int probe = 0; probe < 50000; ++probe) {
        const ExclusiveSize result = hostFileServices().exclusiveSizeOf(clip);
        if (result.Error)
            ASSERT_EQ(result.Error, std::errc::device_or_resource_busy) << result.Error.message();
        else
            ASSERT_EQ(result.Status.Size, 7u);
    }
}

// The break itself, made at a chosen moment: the kernel tells the lease's holder with a
// signal that by default ends a program; once the probe has run, it ends nothing.
TEST(LeaseBreak, ABreakNeverEndsTheProgram)
{
    zav::testing::TempFolder folder;
    const std::string clip = folder.write("clip.mp4", "1234567");
    ASSERT_EQ(hostFileServices().exclusiveSizeOf(clip).Status.Size, 7u);
    const int held = ::open(clip.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    if (::fcntl(held, F_SETLEASE, F_WRLCK) != 0) {
        ::close(held);
        GTEST_SKIP() << "no leases here: " << std::strerror(errno);
    }
    const pid_t opener = ::fork();
    if (opener == 0) {
        ::open(clip.c_str(), O_RDONLY | O_NONBLOCK); // starts the break and returns at once
        ::_exit(0);
    }
    ASSERT_GT(opener, 0);
    ASSERT_EQ(::waitpid(opener, nullptr, 0), opener);
    EXPECT_EQ(::fcntl(held, F_GETLEASE), F_RDLCK) << "the lease is being broken";
    ::close(held);
}

} // namespace
} // namespace zav::platform
