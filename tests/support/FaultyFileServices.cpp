/*
 * Forwards file operations to host_ and makes a chosen one fail, so tests can see how callers cope
 * with a fault at any point. Counted operations pass a name to fails(), which numbers them in one
 * sequence across all names and decides whether this one is hit. A hit normally returns error_
 * without touching the host; write, close and the file system sync still do some or all of the
 * real work. A few queries and the unlock bypass the count, so they neither use up a number nor
 * fail by it.
 */
#include "support/FaultyFileServices.h"

namespace zav::testing {

using namespace platform;

// Must be called exactly once per counted operation, since each call advances calls_ and so moves
// the point where failingCall_ lands. With calls_ starting at 0 and failingCall_ at 3, two
// operations pass, the third fails, and a fourth passes again unless the fault is Fault::Kill.
bool FaultyFileServices::fails(const char* call)
{
    // stepCalls_ advances only when a step is set and the name matches, so stepAt_ counts calls of
    // that one name, not all calls. The step runs before the fault is decided.
    if (step_ && stepCall_ == call && ++stepCalls_ == stepAt_)
        step_();
    ++calls_;
    // Under Fault::Kill, operations after the fault fail too. Returning here leaves faultedAt_
    // naming the call that failed first.
    if (fault_ == Fault::Kill && faulted())
        return true;
    if (calls_ != failingCall_)
        return false;
    faultedAt_ = call;
    return true;
}

FileStatus FaultyFileServices::statusOf(const std::string& path, Links links)
{
    if (!fails("status"))
        return host_.statusOf(path, links);
    FileStatus status;
    status.Error = error_;
    return status;
}

ExclusiveSize FaultyFileServices::exclusiveSizeOf(const std::string& path)
{
    if (!fails("probe"))
        return host_.exclusiveSizeOf(path);
    ExclusiveSize probe;
    probe.Error = error_;
    return probe;
}

FileHandle FaultyFileServices::open(const std::string& path, OpenMode mode, std::error_code& error)
{
    if (!fails("open"))
        return host_.open(path, mode, error);
    error = error_;
    return InvalidHandle;
}

FileStatus FaultyFileServices::statusOf(FileHandle file)
{
    if (!fails("file status"))
        return host_.statusOf(file);
    FileStatus status;
    status.Error = error_;
    return status;
}

std::error_code FaultyFileServices::seek(FileHandle file, std::uint64_t offset)
{
    return fails("seek") ? error_ : host_.seek(file, offset);
}

std::size_t FaultyFileServices::read(FileHandle file, void* buffer, std::size_t count, std::error_code& error)
{
    if (!fails("read"))
        return host_.read(file, buffer, count, error);
    error = error_;
    return 0;
}

std::size_t FaultyFileServices::write(FileHandle file, const void* buffer, std::size_t count, std::error_code& error)
{
    if (!fails("write"))
        return host_.write(file, buffer, count, error);
    // A count of 10 writes 5 bytes, and a count of 1 writes none. The error comes from the host,
    // not from error_, so the caller has to notice the short count.
    if (fault_ == Fault::ShortWrite) {
        // Part of the bytes reach the file, and the system says no more than that.
        return host_.write(file, buffer, count / 2, error);
    }
    error = error_;
    return 0;
}

std::error_code FaultyFileServices::flush(FileHandle file)
{
    return fails("flush") ? error_ : host_.flush(file);
}

std::error_code FaultyFileServices::close(FileHandle file)
{
    // The handle is closed all the same, as a real close that reports a late failure does.
    const std::error_code closed = host_.close(file);
    // fails() comes after the host call, so a step set for "close" runs with the handle already
    // closed. An injected error hides the host's own result.
    return fails("close") ? error_ : closed;
}

std::error_code FaultyFileServices::renameNoReplace(const std::string& from, const std::string& to)
{
    return fails("rename") ? error_ : host_.renameNoReplace(from, to);
}

std::error_code FaultyFileServices::replace(const std::string& from, const std::string& to)
{
    return fails("replace") ? error_ : host_.replace(from, to);
}

std::error_code FaultyFileServices::remove(const std::string& path)
{
    return fails("remove") ? error_ : host_.remove(path);
}

std::error_code FaultyFileServices::createDirectories(const std::string& path, FolderAccess access)
{
    return fails("create folders") ? error_ : host_.createDirectories(path, access);
}

FileHandle FaultyFileServices::lockFolder(const std::string& folder, const platform::FolderWait& wait,
                                          std::error_code& error)
{
    if (!fails("lock folder"))
        return host_.lockFolder(folder, wait, error);
    error = error_;
    return InvalidHandle;
}

void FaultyFileServices::unlockFolder(FileHandle lock)
{
    // Not counted, so the real lock is released even after Fault::Kill has struck.
    host_.unlockFolder(lock);
}

std::error_code FaultyFileServices::syncFileSystem(FileHandle folder)
{
    // The sync is done all the same, as a real one that reports an earlier lost write is.
    const std::error_code synced = host_.syncFileSystem(folder);
    return fails("sync file system") ? error_ : synced;
}

bool FaultyFileServices::syncsWholeFileSystem(FileHandle folder)
{
    return host_.syncsWholeFileSystem(folder);
}

FileServices::SpaceLeft FaultyFileServices::spaceLeftIn(const std::string& folder)
{
    if (!fails("space left"))
        return host_.spaceLeftIn(folder);
    SpaceLeft space;
    space.Error = error_;
    return space;
}

std::error_code FaultyFileServices::checkCreatable(const std::string& folder, std::string_view name)
{
    return fails("check creatable") ? error_ : host_.checkCreatable(folder, name);
}

std::error_code FaultyFileServices::checkWritable(const std::string& path)
{
    return fails("check writable") ? error_ : host_.checkWritable(path);
}

std::error_code FaultyFileServices::forEachName(const std::string& folder, const EachName& each)
{
    return fails("list folder") ? error_ : host_.forEachName(folder, each);
}

std::string FaultyFileServices::userConfigDirectory()
{
    return host_.userConfigDirectory();
}

std::string FaultyFileServices::userStateDirectory()
{
    return host_.userStateDirectory();
}

bool FaultyFileServices::identitiesEndure(const std::string& folder)
{
    // When identitiesDoNotLast_ is set, the host is not asked at all.
    return !identitiesDoNotLast_ && host_.identitiesEndure(folder);
}

std::error_code FaultyFileServices::syncFolder(const std::string& folder)
{
    return fails("sync folder") ? error_ : host_.syncFolder(folder);
}

FileHandle FaultyFileServices::openFolder(const std::string& path, std::error_code& error)
{
    // openFolderIn passes the same name, so a step set for "open folder" counts calls of both
    // methods together.
    if (!fails("open folder"))
        return host_.openFolder(path, error);
    error = error_;
    return InvalidHandle;
}

FileHandle FaultyFileServices::openFolderIn(FileHandle parent, const std::string& path, std::string_view name,
                                            std::error_code& error)
{
    if (!fails("open folder"))
        return host_.openFolderIn(parent, path, name, error);
    error = error_;
    return InvalidHandle;
}

std::error_code FaultyFileServices::forEachEntry(FileHandle folder, const std::string& path, const EachEntry& each)
{
    // Decided before the host lists anything, so a failed listing hands no entries to the
    // callback.
    if (fails("list folder"))
        return error_;
    if (!identitiesDoNotLast_)
        return host_.forEachEntry(folder, path, each);
    // Where identities do not endure, a listing gives none.
    return host_.forEachEntry(
        folder, path, [&each](std::string_view name, PathKind kind, const FileIdentity&) { each(name, kind, {}); });
}

} // namespace zav::testing
