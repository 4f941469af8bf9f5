// undo-floor: the least system work that `zavhdr undo` needs to take back the last run of
// make. One listing of the journals' folder for the last run; its journal read whole in
// a few calls, each line's checksum checked, only the batches the run closed trusted; then
// for each clip, last change first: a look at the clip under its ZAV name and at its
// header (lstat), the header's first bytes read and compared with what the run wrote, the
// header removed (or its old bytes written back), the clip renamed back without replacing
// anything (its old name is not looked at: the rename refuses a taken one); a sync of the
// file system before each batch of lines is reported, and the run marked undone. On FUSE
// (a card) a header written back is synced on its own, as make's floor syncs each header
// there, and the rename takes the way the card allows, found once.
#define _GNU_SOURCE
#include "floor.h"
#include "undo-journal.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { BatchSize = 4096 };

static unsigned long long numberOf(const char* field)
{
    return strtoull(field, NULL, 10);
}

static long long nanosecondsOf(const struct timespec* time)
{
    return (long long)time->tv_sec * 1000000000LL + time->tv_nsec;
}

static int folderOf(struct Folder* folder)
{
    if (folder->fd < 0) {
        folder->fd = open(folder->path, O_RDONLY | O_DIRECTORY);
        if (folder->fd < 0)
            die(folder->path, ": cannot be opened");
        folder->onFuse = isOnFuse(folder->fd);
    }
    return folder->fd;
}

static size_t takenBack;
static size_t skipped;

static int skip(const struct Folder* folder, const char* name, const char* why)
{
    putName(folder->path);
    putName(name);
    printf(": skipped: %s\n", why);
    ++skipped;
    return 0;
}

// Reads up to a header's bytes from the header that was looked at: their count, or -1.
static ssize_t readHeaderStart(int folder, const char* name, unsigned char bytes[HeaderSize])
{
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    const ssize_t got = read(fd, bytes, HeaderSize);
    close(fd);
    return got;
}

static int writeOldBytes(int folder, const char* name, const unsigned char* bytes, size_t length, int onFuse)
{
    const int fd = openat(folder, name, O_WRONLY | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    int error = pwrite(fd, bytes, length, 0) == (ssize_t)length ? 0 : errno ? errno : ENOSPC;
    if (error == 0 && onFuse && fsync(fd) != 0)
        error = errno;
    return close(fd) != 0 && error == 0 ? errno : error;
}

// 1 when the clip was taken back.
static int takeBack(struct Clip* clip, iconv_t toNarrow)
{
    struct Folder* where = &folders[clip->folder];
    const int folder = folderOf(where);
    char* f[12] = {NULL};
    const size_t count = fieldsOf(clip->line, f, 12);
    const int oldHeader = count == 12 && strcmp(f[7], "old") == 0;
    if (!oldHeader && (count != 8 || strcmp(f[7], "new") != 0))
        return skip(where, clip->line, "a clip line this floor does not read");
    const char* listed = unescape(f[0]);
    const int renames = f[1][0] == 'r';
    const int identityLasts = f[2][0] == 'l';
    const int measured = f[5][0] != '-';
    char zavName[NAME_MAX + 8];
    char headerName[NAME_MAX + 8];
    if (renames)
        withExtension(zavName, sizeof zavName, listed, ".zav");
    else
        snprintf(zavName, sizeof zavName, "%s", listed);
    withExtension(headerName, sizeof headerName, zavName, ".zav_hdr");

    struct stat atZav;
    struct stat header;
    if (fstatat(folder, zavName, &atZav, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(atZav.st_mode))
        return skip(where, zavName, "the clip is gone or is no plain file");
    if (identityLasts && (atZav.st_dev != numberOf(f[3]) || atZav.st_ino != numberOf(f[4])))
        return skip(where, zavName, "another file stands at the clip's name");
    if (measured) {
        const long long apart = nanosecondsOf(&atZav.st_mtim) - (long long)numberOf(f[6]);
        const long long allowed = identityLasts ? 0 : 2000000000LL; // FAT keeps times to 2 s
        if ((long long)numberOf(f[5]) != atZav.st_size || apart > allowed || -apart > allowed)
            return skip(where, zavName, "the clip was changed");
    }
    if (fstatat(folder, headerName, &header, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(header.st_mode) ||
        header.st_nlink != 1)
        return skip(where, zavName, "the header is gone or is no plain file of one name");
    if (oldHeader && identityLasts && (header.st_dev != numberOf(f[8]) || header.st_ino != numberOf(f[9])))
        return skip(where, zavName, "another file stands at the header's name");
    unsigned char bytes[HeaderSize];
    const ssize_t got = readHeaderStart(folder, headerName, bytes);
    if (got < 0 || got != (header.st_size < HeaderSize ? header.st_size : HeaderSize))
        return skip(where, zavName, "the header cannot be read");
    // Unmeasured, the clip's size is the one the header records, and the clip's own.
    long long size = measured ? (long long)numberOf(f[5]) : -1;
    if (!measured && got >= 4)
        size = (long long)(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (unsigned)bytes[3] << 24) - HeaderSize;
    if (!measured && size != atZav.st_size)
        return skip(where, zavName, "the clip was changed");
    unsigned char written[HeaderSize];
    buildHeader(written, size, zavName, toNarrow);

    int error = 0;
    if (!oldHeader) {
        if (header.st_size > HeaderSize || memcmp(bytes, written, (size_t)got) != 0)
            return skip(where, zavName, "the header was changed");
        error = unlinkat(folder, headerName, 0) == 0 ? 0 : errno;
    } else {
        unsigned char old[HeaderSize];
        const size_t oldLength = strlen(f[11]) / 2;
        for (size_t i = 0; i < oldLength && i < HeaderSize; ++i)
            old[i] = (unsigned char)(hexValue(f[11][2 * i]) << 4 | hexValue(f[11][2 * i + 1]));
        if ((unsigned long long)header.st_size != numberOf(f[10]) || oldLength < HeaderSize || got != HeaderSize ||
            memcmp(bytes, written, HeaderSize) != 0)
            return skip(where, zavName, "the header was changed");
        error = writeOldBytes(folder, headerName, old, HeaderSize, where->onFuse);
    }
    if (error != 0)
        return skip(where, zavName, strerror(error));
    if (renames && (error = renameNoReplace(folder, zavName, listed)) != 0)
        return skip(where, zavName, error == EEXIST ? "another file took its old name" : strerror(error));
    where->touched = 1;
    ++takenBack;
    putName(where->path);
    putName(renames ? zavName : listed);
    fputs_unlocked(": ", stdout);
    if (renames) {
        fputs_unlocked("renamed back to ", stdout);
        putName(listed);
        fputs_unlocked(", ", stdout);
    }
    fputs_unlocked("header ", stdout);
    putName(headerName);
    fputs_unlocked(oldHeader ? " put back as it was\n" : " removed\n", stdout);
    return 1;
}

// What the lines say is on the medium before they go out.
static void syncThenReport(void)
{
    for (size_t i = 0; i < folderCount; ++i) {
        if (!folders[i].touched)
            continue;
        const int error = syncFileSystem(folders[i].fd, folders[i].onFuse);
        if (error != 0)
            die("sync: ", strerror(error));
        folders[i].touched = 0;
    }
    fflush(stdout);
}

int main(int argc, char** argv)
{
    (void)argv;
    if (argc != 1) {
        fprintf(stderr, "usage: undo-floor (it takes back the last run in $XDG_STATE_HOME/ZavHdrInfo)\n");
        return 2;
    }
    char name[NAME_MAX + 1];
    const int journal = openLastJournal(journalFolder(), name, sizeof name);
    size_t length = 0;
    char* text = readWhole(journal, &length);
    readJournal(text, length);
    // The lines of a whole batch fit, so none goes out before its batch's sync.
    static char output[BatchSize * (PATH_MAX + 3 * NAME_MAX)];
    setvbuf(stdout, output, _IOFBF, sizeof output);
    const iconv_t toNarrow = iconv_open("CP949", "UTF-8");
    size_t done = 0;
    for (size_t i = clipCount; i-- > 0;) {
        if (clips[i].left)
            continue;
        takeBack(&clips[i], toNarrow);
        if (++done % BatchSize == 0)
            syncThenReport();
    }
    syncThenReport();
    markUndone(journal, skipped == 0);
    close(journal);
    printf("%zu clip%s taken back, %zu skipped\n", takenBack, takenBack == 1 ? "" : "s", skipped);
    return skipped == 0 ? 0 : 1;
}
