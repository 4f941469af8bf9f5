// What Linux tells of a folder's file system by the type statfs names: whether it keeps
// its files' numbers, how it counts a name's length, whether it is FUSE.
#include "platform/linux/FileSystemTypes.h"

#include "platform/posix/FolderListing.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

namespace zav::platform {
namespace {

// What statfs says of every FUSE file system.
constexpr unsigned long fuseMagic = 0x65735546;

// The file systems whose inode numbers belong to the files themselves: they last across
// mounts and are what a listing names. FUSE, overlays and network file systems may make
// theirs up, so they are not taken at their word.
bool numbersLast(const struct statfs& info)
{
    constexpr unsigned long tmpfs = 0x01021994, ext = 0xEF53, xfs = 0x58465342, btrfs = 0x9123683E, f2fs = 0xF2F52010;
    const auto type = static_cast<unsigned long>(info.f_type);
    return type == tmpfs || type == ext || type == xfs || type == btrfs || type == f2fs;
}

// The type of the FUSE file system mounted on the device, as /proc/self/mountinfo names
// it ("fuseblk" for one over a block device, "fuse.<name>" for the others).
std::string fuseTypeOf(dev_t device)
{
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers, field;
        fields >> id >> parent >> numbers;
        if (numbers != wanted)
            continue;
        while (fields >> field && field != "-") {
        }
        fields >> field;
        return field;
    }
    return {};
}

} // namespace

bool numbersEndureOn(const std::string& folder)
{
    struct statfs info {};
    return ::statfs(folderPathOf(folder), &info) == 0 && numbersLast(info);
}

// So on the file systems a folder of clips is made on by Linux itself; FUSE and overlays
// may number their entries otherwise, so they are not taken at their word.
bool listingNamesInodes(int folder)
{
    struct statfs info {};
    return ::fstatfs(folder, &info) == 0 && numbersLast(info);
}

// The file systems of Windows and of memory cards count in UTF-16 units.
bool namesCountUtf16Units(const std::string& folder)
{
    struct statfs info {};
    if (::statfs(folderPathOf(folder), &info) != 0)
        return false;
    constexpr unsigned long msdos = 0x4d44, exfat = 0x2011BAB0, ntfs = 0x5346544e, ntfs3 = 0x7366746e,
                            smb2 = 0xFE534D42, cifs = 0xFF534D42;
    const auto type = static_cast<unsigned long>(info.f_type);
    if (type == msdos || type == exfat || type == ntfs || type == ntfs3 || type == smb2 || type == cifs)
        return true;
    if (type != fuseMagic)
        return false;
    struct stat where {};
    if (::stat(folder.c_str(), &where) != 0)
        return false;
    // FUSE over a block device is exFAT, NTFS or FAT in practice; the others say what they are.
    const std::string fuseType = fuseTypeOf(where.st_dev);
    for (const char* windowsLike : {"fuseblk", "fuse.exfat", "fuse.fusefat", "fuse.ntfs-3g", "fuse.ntfs", "fuse.vfat"})
        if (fuseType == windowsLike)
            return true;
    return false;
}

bool onFuse(int folder)
{
    struct statfs info {};
    return ::fstatfs(folder, &info) == 0 && static_cast<unsigned long>(info.f_type) == fuseMagic;
}

} // namespace zav::platform
