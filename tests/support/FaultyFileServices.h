#pragma once
// The host's file services with one fault put in: the Nth call fails with a chosen
// error (or, for a write, falls short), as a full disk, an I/O error or a refused
// permission would make it; or, as when the program is killed there, the Nth call and
// every one after it do nothing and fail. Counting the calls of a run without a fault
// gives the failure points to try. It can also let something else happen just before a
// chosen call (another run going ahead at that step), to play out two runs at once in a
// fixed order.
#include <cstddef>
#include <functional>
#include <string>
#include <system_error>

#include "platform/FileServices.h"

namespace zav::testing {

class FaultyFileServices final : public platform::FileServices {
  public:
    enum class Fault { Error, ShortWrite, Kill };

    // No fault: calls are only counted.
    FaultyFileServices() = default;
    FaultyFileServices(std::size_t failingCall, std::error_code error, Fault fault = Fault::Error)
        : failingCall_(failingCall), error_(error), fault_(fault)
    {
    }

    // Runs `step` just before the nth call of the kind `call` ("rename", "open", ...).
    void before(std::string call, std::size_t nth, std::function<void()> step)
    {
        stepCall_ = std::move(call);
        stepAt_ = nth;
        step_ = std::move(step);
    }

    // Says of every folder that its file system makes its identities up, as FUSE may.
    void identitiesDoNotLast() { identitiesDoNotLast_ = true; }

    std::size_t calls() const { return calls_; }
    // Whether the fault was met, and at which kind of call.
    bool faulted() const { return !faultedAt_.empty(); }
    const std::string& faultedAt() const { return faultedAt_; }

    platform::FileStatus statusOf(const std::string& path, platform::Links links) override;
    platform::ExclusiveSize exclusiveSizeOf(const std::string& path) override;
    platform::FileHandle open(const std::string& path, platform::OpenMode mode, std::error_code& error) override;
    platform::FileStatus statusOf(platform::FileHandle file) override;
    std::size_t read(platform::FileHandle file, void* buffer, std::size_t count, std::error_code& error) override;
    std::error_code seek(platform::FileHandle file, std::uint64_t offset) override;
    std::size_t write(platform::FileHandle file, const void* buffer, std::size_t count,
                      std::error_code& error) override;
    std::error_code flush(platform::FileHandle file) override;
    std::error_code close(platform::FileHandle file) override;
    std::error_code renameNoReplace(const std::string& from, const std::string& to) override;
    std::error_code replace(const std::string& from, const std::string& to) override;
    std::error_code remove(const std::string& path) override;
    std::error_code createDirectories(const std::string& path, platform::FolderAccess access) override;
    platform::FileHandle lockFolder(const std::string& folder, const platform::FolderWait& wait,
                                    std::error_code& error) override;
    void unlockFolder(platform::FileHandle lock) override;
    bool othersWaitFor(platform::FileHandle lock) override { return host_.othersWaitFor(lock); }
    std::error_code syncFileSystem(platform::FileHandle folder) override;
    bool syncsWholeFileSystem(platform::FileHandle folder) override;
    SpaceLeft spaceLeftIn(const std::string& folder) override;
    std::error_code checkCreatable(const std::string& folder, std::string_view name) override;
    std::error_code checkWritable(const std::string& path) override;
    std::error_code forEachName(const std::string& folder, const EachName& each) override;
    std::string userConfigDirectory() override;
    std::string userStateDirectory() override;
    bool identitiesEndure(const std::string& folder) override;
    std::error_code syncFolder(const std::string& folder) override;
    std::string wholePathOf(const std::string& path) override { return host_.wholePathOf(path); }
    platform::FileHandle openFolder(const std::string& path, std::error_code& error) override;
    platform::FileHandle openFolderIn(platform::FileHandle parent, const std::string& path, std::string_view name,
                                      std::error_code& error) override;
    void closeFolder(platform::FileHandle folder) override { host_.closeFolder(folder); }
    std::error_code forEachEntry(platform::FileHandle folder, const std::string& path, const EachEntry& each) override;
    platform::FileHandle anchor(const std::string& folder, platform::FileHandle opened, bool copy) override
    {
        return host_.anchor(folder, opened, copy);
    }
    void dropAnchor(platform::FileHandle anchored, bool close) override { host_.dropAnchor(anchored, close); }

  private:
    // Counts the call; true when this is the one to fail.
    bool fails(const char* call);

    platform::FileServices& host_ = platform::hostFileServices();
    std::size_t calls_ = 0;
    std::size_t failingCall_ = 0; // 0: none
    std::error_code error_;
    Fault fault_ = Fault::Error;
    std::string faultedAt_;
    std::string stepCall_;
    std::size_t stepAt_ = 0;
    std::size_t stepCalls_ = 0;
    std::function<void()> step_;
    bool identitiesDoNotLast_ = false;
};

} // namespace zav::testing
