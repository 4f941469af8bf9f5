#pragma once
// The host's file services, as the core needs them: what stands at a path, the
// exclusive size probe, opens that share with other programs and never follow a link
// when writing, renames that never replace a file, the names in a folder, and folders
// held open while a run lists them and works in them (OpenFolder, FolderAnchor).
//
// One object per host behind a small interface, so that tests can put a double in its
// place that fails at a chosen call (a full disk, an I/O error) where a real fault is
// hard to make.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace zav::platform {

// Link: a symbolic link (or reparse point), seen only when links are not followed.
enum class PathKind { Missing, File, Directory, Link, Other };

enum class Links { Follow, DontFollow };

// Which file a path leads to, whatever name it was reached by.
struct FileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Node = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileStatus {
    PathKind Kind = PathKind::Missing;
    std::uint64_t Size = 0;
    std::uint64_t LinkCount = 0; // names the file has; more than one means hard links
    FileIdentity Identity;
    std::int64_t ModifiedTime = 0; // nanoseconds since 1970 (on Windows, in 100 ns steps)
    std::error_code Error;         // why the path could not be looked at; empty when it plainly is missing
};

// The exclusive size probe: the file opened for reading with no sharing granted to
// others, so it fails while another program holds the file open.
struct ExclusiveSize {
    FileStatus Status;     // what stood at the path; Kind is Missing when nothing did
    std::error_code Error; // why the file could not be opened or measured
};

using FileHandle = std::intptr_t;

// How a run waits for a folder another run is working in.
using FolderWaiting = std::function<void(const std::string& folder)>;
struct FolderWait {
    FolderWaiting Waiting;      // told once, when the wait begins
    std::function<bool()> GoOn; // false gives the wait up; none waits for as long as it takes
    // Taken only if it is free at once: no wait, and resource_unavailable_try_again while
    // another run has it or waits for it. A run that holds folders already asks so, so
    // that two runs never wait for each other.
    bool AtOnce = false;
};
inline constexpr FileHandle InvalidHandle = -1;

enum class OpenMode {
    SharedRead, // reading, granting others read and write sharing; never waits on a pipe
    ReadItself, // as SharedRead, what stands at the path itself: a link is refused (too_many_symbolic_link_levels),
                // and where folders cannot be read as files (Windows) a folder too (is_a_directory)
    ExistingForWrite, // writing an existing file in place from its start, not shortened; a link is refused
    CreateNew,        // a new file with read and write access; fails when anything is at the path, a link included
    Rewrite,          // creates the file or empties the one there, for a temporary file only its writer uses
    CreatePrivate,    // as CreateNew, a file only its owner may read and write; never waits on a pipe
    Append,           // writing at the end of an existing file; a link is refused; never waits on a pipe
};

// Who may enter the folders createDirectories makes (a folder already there is left as it is).
enum class FolderAccess {
    Shared,    // as the user's file-creation mask allows
    OwnerOnly, // the user alone
};

// The path a host's call is given for `folder`. A folder given as "" (the folder part of
// a bare file name) is the current folder, to every call that takes a folder and to
// OpenFolder; a path given as "" names nothing. Each host takes every folder through this
// one helper (what it gives points into `folder`), so that nobody else spells the
// current folder.
inline const char* folderPathOf(const std::string& folder)
{
    return folder.empty() ? "." : folder.c_str();
}

class FileServices {
  public:
    virtual ~FileServices() = default;

    virtual FileStatus statusOf(const std::string& path, Links links) = 0;
    virtual ExclusiveSize exclusiveSizeOf(const std::string& path) = 0;

    virtual FileHandle open(const std::string& path, OpenMode mode, std::error_code& error) = 0;
    virtual FileStatus statusOf(FileHandle file) = 0;
    // Both go on until `count` bytes are done, the end of the file or an error.
    virtual std::size_t read(FileHandle file, void* buffer, std::size_t count, std::error_code& error) = 0;
    virtual std::size_t write(FileHandle file, const void* buffer, std::size_t count, std::error_code& error) = 0;
    // The next read or write starts `offset` bytes into the file.
    virtual std::error_code seek(FileHandle file, std::uint64_t offset) = 0;
    // Makes what was written durable.
    virtual std::error_code flush(FileHandle file) = 0;
    // Reports the error of a late write-back too.
    virtual std::error_code close(FileHandle file) = 0;

    // Renames `from` to `to`, refusing when anything exists at `to`, on file systems that
    // cannot refuse by themselves too.
    virtual std::error_code renameNoReplace(const std::string& from, const std::string& to) = 0;
    // Renames `from` over `to` in one step: a reader sees the old file or the new one.
    virtual std::error_code replace(const std::string& from, const std::string& to) = 0;
    virtual std::error_code remove(const std::string& path) = 0;
    // Creates a folder and its parents where missing.
    virtual std::error_code createDirectories(const std::string& path, FolderAccess access) = 0;

    // Takes the folder for this run alone among the runs that ask the same way, waiting
    // while another has it, so that two runs over one folder never undo each other's
    // work. Nothing is made in the folder for it. The handle is given back with
    // unlockFolder and closed with close; until then it also names the folder's file
    // system to syncFileSystem.
    // While another run has it, `wait` is told once, asked a few times a second whether to
    // go on waiting (no: operation_canceled), and a run that finds others already waiting
    // waits behind them, so that a folder given back is taken by one who waited.
    virtual FileHandle lockFolder(const std::string& folder, const FolderWait& wait, std::error_code& error) = 0;
    FileHandle lockFolder(const std::string& folder, std::error_code& error)
    {
        return lockFolder(folder, FolderWait{}, error);
    }
    virtual void unlockFolder(FileHandle lock) = 0;
    // Whether another run waits for the folder `lock` holds: the holder then gives it back
    // between two clips. Hosts that cannot tell say no.
    virtual bool othersWaitFor(FileHandle lock) = 0;
    // Puts on the medium what was written and renamed on the file system of a folder
    // since its handle was had (or last synced), and says whether any of it failed.
    virtual std::error_code syncFileSystem(FileHandle folder) = 0;
    // Whether syncFileSystem alone puts the files written there on the medium; where it
    // does not (Windows), each file is flushed before its close as well.
    virtual bool syncsWholeFileSystem(FileHandle folder) = 0;
    // The room left for new files on the folder's file system, as this program may use it.
    struct SpaceLeft {
        std::uint64_t Bytes = 0;
        std::uint64_t UnitSize = 0; // the smallest piece a file takes (a block, a cluster); 0 when unknown
        std::error_code Error;
    };
    virtual SpaceLeft spaceLeftIn(const std::string& folder) = 0;

    // Why a new file of the name `name` could not be made in `folder` (the folder refuses
    // us, or the name is too long for its file system, measured as that file system counts
    // a name's length); empty when nothing stands in the way.
    virtual std::error_code checkCreatable(const std::string& folder, std::string_view name) = 0;
    // Why the existing file at `path` could not be written; empty when it can.
    virtual std::error_code checkWritable(const std::string& path) = 0;

    // Calls `each` with every name in the folder ("." and ".." left out), in no order, and
    // what the listing says stands there, a link not followed (never Missing).
    using EachName = std::function<void(std::string_view name, PathKind kind)>;
    virtual std::error_code forEachName(const std::string& folder, const EachName& each) = 0;

    // The folder under which per-user settings live (with no trailing separator).
    virtual std::string userConfigDirectory() = 0;
    // The folder under which per-user state that is no setting lives (the journal of runs),
    // with no trailing separator; empty when the user has none (no home folder is named).
    virtual std::string userStateDirectory() = 0;
    // Whether the identities the folder's file system gives its files last (a file keeps
    // its numbers across mounts and while nobody holds it). Where they are made up anew
    // (FUSE, network file systems), or the file system is unknown, a file is recognised
    // by its size and time instead.
    virtual bool identitiesEndure(const std::string& folder) = 0;
    // Makes the names made in a folder durable, as flush does a file's bytes.
    virtual std::error_code syncFolder(const std::string& folder) = 0;

    // `path` made whole: a relative path is taken from the current folder (on Windows also
    // normalised, as Windows itself takes it). Unchanged when the current folder is unknown.
    virtual std::string wholePathOf(const std::string& path) = 0;

    // Folders held open, for OpenFolder. The folder at `path`, a link there followed; the
    // handle is given back with closeFolder.
    virtual FileHandle openFolder(const std::string& path, std::error_code& error) = 0;
    // The folder `name` directly in the open folder `parent`, opened from it, never through
    // a link (too_many_symbolic_link_levels) and never anything but a folder
    // (not_a_directory); `path` is where it is, the parent's path and `name`.
    virtual FileHandle openFolderIn(FileHandle parent, const std::string& path, std::string_view name,
                                    std::error_code& error) = 0;
    virtual void closeFolder(FileHandle folder) = 0;
    // As forEachName, for the open folder at `path`, with each entry's identity where the
    // listing gives the one its status would, which it does only on file systems known to
    // and whose identities endure (identitiesEndure); else Node is 0.
    using EachEntry = std::function<void(std::string_view name, PathKind kind, const FileIdentity& identity)>;
    virtual std::error_code forEachEntry(FileHandle folder, const std::string& path, const EachEntry& each) = 0;

    // For FolderAnchor: reach the files directly in `folder` through the open folder
    // `opened` (a copy of its handle where `copy` says so), on this thread, until
    // dropAnchor of the handle this gives; InvalidHandle when no anchor is had (another
    // thread has its anchors, or the host has no such opens), and paths are then walked as
    // always. `close` closes the handle as the anchor goes.
    virtual FileHandle anchor(const std::string& folder, FileHandle opened, bool copy) = 0;
    virtual void dropAnchor(FileHandle anchored, bool close) = 0;

    PathKind kindOf(const std::string& path) { return statusOf(path, Links::Follow).Kind; }
    // What stands at the folder, a link followed.
    FileStatus folderStatus(const std::string& folder) { return statusOf(folderPathOf(folder), Links::Follow); }
};

// The host's own file services.
FileServices& hostFileServices();

// A folder held open while a walk lists it and works in it. A subfolder is opened from
// its parent's handle by its name, never through a link and never by walking its path
// again, so that a folder swapped for a link (or a junction) after it was listed is
// refused rather than entered. It is opened, listed and given back through the services
// it is given.
class OpenFolder {
  public:
    // The folder at `path` ("" for the current one); a link there is followed, as the
    // user named it.
    OpenFolder(FileServices& files, const std::string& path, std::error_code& error);
    // The folder `name` directly in `parent`, through the parent's services; a link there
    // is refused with too_many_symbolic_link_levels, anything else but a folder with
    // not_a_directory.
    OpenFolder(const OpenFolder& parent, std::string_view name, std::error_code& error);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool isOpen() const { return handle_ != InvalidHandle; }
    FileHandle handle() const { return handle_; }
    // As FileServices::forEachName, for this folder (see FileServices::forEachEntry).
    std::error_code forEachEntry(const FileServices::EachEntry& each) const;

  private:
    FileServices* files_;
    std::string path_;
    FileHandle handle_ = InvalidHandle;
};

// While one lives, `files` reach the files directly in `folder` (a path ending in a
// separator, as "clips/") through the folder's handle instead of walking the whole path
// again for each call: a run over a folder of many clips spends far less in the system,
// and the folder it works in is the one it opened and listed, whatever becomes of the path
// meanwhile. Paths elsewhere are walked as always, and so are the calls of other threads
// while this one's anchors live. Hosts without such opens take it as a no-op.
//
// Anchors for different folders may live at once, each reaching its own folder; one made
// for a folder anchored already leaves the first in place, and takes over when it ends.
class FolderAnchor {
  public:
    FolderAnchor(FileServices& files, const std::string& folder, const OpenFolder& opened)
        : files_(files), handle_(opened.isOpen() ? files.anchor(folder, opened.handle(), true) : InvalidHandle),
          closes_(true)
    {
    }
    // The folder `lock` holds, as lockFolder gave it; the handle stays the caller's and
    // must outlive the anchor.
    FolderAnchor(FileServices& files, const std::string& folder, FileHandle lock)
        : files_(files), handle_(lock == InvalidHandle ? InvalidHandle : files.anchor(folder, lock, false)),
          closes_(false)
    {
    }
    ~FolderAnchor()
    {
        if (handle_ != InvalidHandle)
            files_.dropAnchor(handle_, closes_);
    }
    FolderAnchor(const FolderAnchor&) = delete;
    FolderAnchor& operator=(const FolderAnchor&) = delete;

  private:
    FileServices& files_;
    // The handle this anchor put in place: none when it could not be had. A handle the
    // anchor opened itself is closed with it.
    FileHandle handle_;
    bool closes_;
};

// An open file, closed when it goes out of scope.
class OpenFile {
  public:
    OpenFile() = default;
    OpenFile(FileServices& files, const std::string& path, OpenMode mode, std::error_code& error)
        : files_(&files), handle_(files.open(path, mode, error))
    {
    }
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(); }

    bool isOpen() const { return handle_ != InvalidHandle; }
    FileStatus status() { return files_->statusOf(handle_); }
    std::size_t read(void* buffer, std::size_t count, std::error_code& error)
    {
        return files_->read(handle_, buffer, count, error);
    }
    std::size_t write(const void* buffer, std::size_t count, std::error_code& error)
    {
        return files_->write(handle_, buffer, count, error);
    }
    // Writes all `count` bytes or says why not; a write that stops short of them is a
    // full disk (no_space_on_device), for the medium took no more. `written` says how
    // many went.
    std::error_code writeAll(const void* buffer, std::size_t count, std::size_t& written);
    std::error_code writeAll(const void* buffer, std::size_t count)
    {
        std::size_t written = 0;
        return writeAll(buffer, count, written);
    }
    std::error_code seek(std::uint64_t offset) { return files_->seek(handle_, offset); }
    std::error_code flush() { return files_->flush(handle_); }
    std::error_code close();

  private:
    FileServices* files_ = nullptr;
    FileHandle handle_ = InvalidHandle;
};

} // namespace zav::platform
