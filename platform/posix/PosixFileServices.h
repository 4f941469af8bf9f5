#pragma once
// The file services as any POSIX system gives them: looks, opens, reads and writes,
// renames that never replace, listings, the folder lock and the user's folders. A POSIX
// host derives its own services from these, adds what only its kernel can say (how to
// put a whole file system on the medium, which file systems keep their files' numbers)
// and overrides what its kernel does better (a rename that refuses by itself, a probe
// that can tell whether another program holds the file).
#include "platform/FileServices.h"
#include "platform/posix/FolderPlace.h"

#include <atomic>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace zav::platform {

// The folder where a file system last refused a call that every clip there would make
// (a rename that refuses by itself, a hard link): it is not asked again for each clip. A
// call skipped so takes the way that any file system allows, so a folder wrongly taken
// for such a one costs time, never a file.
class RefusedBefore {
  public:
    bool in(const std::string& path) const;
    void note(const std::string& path);

  private:
    std::string folder_;
    bool known_ = false;
};

class PosixFileServices : public FileServices {
  public:
    FileStatus statusOf(const std::string& path, Links links) override;
    ExclusiveSize exclusiveSizeOf(const std::string& path) override;

    FileHandle open(const std::string& path, OpenMode mode, std::error_code& error) override;
    FileStatus statusOf(FileHandle file) override;
    std::size_t read(FileHandle file, void* buffer, std::size_t count, std::error_code& error) override;
    std::error_code seek(FileHandle file, std::uint64_t offset) override;
    std::size_t write(FileHandle file, const void* buffer, std::size_t count, std::error_code& error) override;
    std::error_code flush(FileHandle file) override;
    std::error_code close(FileHandle file) override;

    std::error_code renameNoReplace(const std::string& from, const std::string& to) override;
    std::error_code replace(const std::string& from, const std::string& to) override;
    std::error_code remove(const std::string& path) override;
    std::error_code createDirectories(const std::string& path, FolderAccess access) override;

    FileHandle lockFolder(const std::string& folder, const FolderWait& wait, std::error_code& error) override;
    void unlockFolder(FileHandle lock) override;
    // POSIX has no way for a waiting run to say so: no run is seen waiting.
    bool othersWaitFor(FileHandle lock) override;

    SpaceLeft spaceLeftIn(const std::string& folder) override;
    std::error_code checkCreatable(const std::string& folder, std::string_view name) override;
    std::error_code checkWritable(const std::string& path) override;
    std::error_code forEachName(const std::string& folder, const EachName& each) override;

    std::string userConfigDirectory() override;
    std::string userStateDirectory() override;
    std::error_code syncFolder(const std::string& folder) override;

    std::string wholePathOf(const std::string& path) override;

    FileHandle openFolder(const std::string& path, std::error_code& error) override;
    FileHandle openFolderIn(FileHandle parent, const std::string& path, std::string_view name,
                            std::error_code& error) override;
    void closeFolder(FileHandle folder) override;
    std::error_code forEachEntry(FileHandle folder, const std::string& path, const EachEntry& each) override;

    FileHandle anchor(const std::string& folder, FileHandle opened, bool copy) override;
    void dropAnchor(FileHandle anchored, bool close) override;

  protected:
    // Opens the path (reached through the anchored folder where it lies in it), again
    // when a signal interrupts the open.
    int openRetrying(const std::string& path, int flags, mode_t mode = 0);

    // Where the path is reached from: the anchored folder, for a name directly in it on
    // the thread that anchored it; else the current folder, as the path says.
    Place placeOf(const std::string& path) const;
    // The descriptor of the anchored folder when `folder` is the one anchored (with its
    // separator) and this is the thread that anchored it; else -1.
    int anchoredFolder(const std::string& folder) const;

    // The size probe's measure of the file it opened. POSIX has no sharing modes and
    // nothing tells whether another program holds the file, so the file counts as
    // nobody else's; a host that can tell overrides it.
    virtual ExclusiveSize measureAlone(int file);
    // Marks this run as waiting for the open folder (or no longer), so that the folder's
    // holder sees it in othersWaitFor; false where the host has no such mark.
    virtual bool markWaiting(int folder, bool waiting);
    // Whether the folder's file system counts a name's length in UTF-16 units, as those
    // of Windows and of memory cards do, rather than in bytes. No, where the host cannot
    // tell: a name is then measured in bytes, which are never fewer.
    virtual bool countsUtf16Units(const std::string& folder);

  private:
    std::error_code takeFolderLock(int folder, const std::string& path, const FolderWait& wait);

    // The anchored folders, opened, each with its path with the separator; only the thread
    // that anchored them (none while no anchor lives) reads or changes them. A run holds
    // few folders at once: looking through them costs less than a map would. The first of
    // a folder's anchors is the one its paths go through.
    struct Anchor {
        std::string Folder;
        int Descriptor = -1;
    };
    const Anchor* anchorOf(std::string_view folder) const;
    std::atomic<std::thread::id> anchorThread_{};
    std::vector<Anchor> anchors_;
};

} // namespace zav::platform
