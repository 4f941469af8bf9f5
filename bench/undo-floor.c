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

#include <dirent.h>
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
#include <zlib.h>

enum { BatchSize = 4096 };

static void die(const char* what, const char* detail)
{
    fprintf(stderr, "undo-floor: %s%s\n", what, detail);
    exit(2);
}

static char* journalFolder(void)
{
    static char folder[PATH_MAX];
    const char* state = getenv("XDG_STATE_HOME");
    if (state && *state == '/')
        snprintf(folder, sizeof folder, "%s/ZavHdrInfo", state);
    else if (getenv("HOME"))
        snprintf(folder, sizeof folder, "%s/.local/state/ZavHdrInfo", getenv("HOME"));
    else
        die("no per-user folder for the journal", "");
    return folder;
}

// The run with the highest number: runs are named "NNNNNN-date-time".
static int openLastJournal(const char* folder, char* name, size_t size)
{
    DIR* listing = opendir(folder);
    if (!listing)
        die(folder, ": cannot be listed");
    unsigned long long best = 0;
    *name = '\0';
    for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
        const size_t length = strlen(entry->d_name);
        if (length < 9 || strcmp(entry->d_name + length - 8, ".journal") != 0)
            continue;
        const unsigned long long number = strtoull(entry->d_name, NULL, 10);
        if (number > best && strlen(entry->d_name) < size) {
            best = number;
            strcpy(name, entry->d_name);
        }
    }
    const int fd = *name ? openat(dirfd(listing), name, O_RDWR | O_APPEND | O_NOFOLLOW) : -1;
    closedir(listing);
    if (fd < 0)
        die("no journal of a run in ", folder);
    return fd;
}

static char* readWhole(int fd, size_t* length)
{
    struct stat info;
    if (fstat(fd, &info) != 0)
        die("cannot look at the journal", "");
    char* text = malloc((size_t)info.st_size + 1);
    size_t at = 0;
    for (ssize_t got; at < (size_t)info.st_size && (got = read(fd, text + at, (size_t)info.st_size - at)) > 0;)
        at += (size_t)got;
    text[at] = '\0';
    *length = at;
    return text;
}

static int hexValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Cuts the line's checksum off, once it holds: 0 when it does not.
static int checkedLine(char* line, size_t length)
{
    if (length < 9 || line[length - 9] != '\t')
        return 0;
    unsigned long written = 0;
    for (size_t i = length - 8; i < length; ++i) {
        const int digit = hexValue(line[i]);
        if (digit < 0)
            return 0;
        written = written << 4 | (unsigned long)digit;
    }
    line[length - 9] = '\0';
    return crc32(crc32(0L, Z_NULL, 0), (const Bytef*)line, (uInt)(length - 9)) == written;
}

// Splits the line at its tabs, in place: the number of fields.
static size_t fieldsOf(char* line, char** fields, size_t most)
{
    size_t count = 0;
    for (char* at = line; count < most;) {
        fields[count++] = at;
        at = strchr(at, '\t');
        if (!at)
            break;
        *at++ = '\0';
    }
    return count;
}

// A field's %XX escapes undone, in place.
static char* unescape(char* field)
{
    char* out = field;
    for (const char* in = field; *in; ++in) {
        if (*in == '%' && hexValue(in[1]) >= 0 && hexValue(in[2]) >= 0) {
            *out++ = (char)(hexValue(in[1]) << 4 | hexValue(in[2]));
            in += 2;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
    return field;
}

struct Folder {
    char* path; // ending in '/'
    int fd;     // opened when a clip of it is first taken back
    int onFuse;
    int touched; // changed since the last sync
};

struct Clip {
    char* line; // its fields after "clip", split when it is taken back
    size_t folder;
    int left; // the run left it as it was
};

static struct Folder* folders;
static size_t folderCount;
static struct Clip* clips;
static size_t clipCount;

static void* grown(void* list, size_t count, size_t size)
{
    if ((count & (count - 1)) == 0)
        list = realloc(list, (count ? 2 * count : 16) * size);
    return list;
}

// Each batch names its folder again: one entry a folder, opened and synced once.
static size_t folderNamed(const char* path)
{
    const size_t length = strlen(path);
    const int slashed = length > 0 && path[length - 1] == '/';
    for (size_t i = folderCount; i-- > 0;)
        if (strncmp(folders[i].path, path, length) == 0 && strcmp(folders[i].path + length, slashed ? "" : "/") == 0)
            return i;
    folders = grown(folders, folderCount, sizeof *folders);
    char* withSlash = malloc(length + 2);
    snprintf(withSlash, length + 2, "%s%s", path, slashed ? "" : "/");
    folders[folderCount] = (struct Folder){withSlash, -1, 0, 0};
    return folderCount++;
}

// The journal's clips of the batches the run closed, in the order written.
static void readJournal(char* text, size_t length)
{
    size_t lineNumber = 0;
    size_t batchStart = 0; // the open batch's first clip
    size_t folder = SIZE_MAX;
    for (char* line = text; line < text + length;) {
        char* end = memchr(line, '\n', (size_t)(text + length - line));
        if (!end)
            break; // cut short: never acted on
        *end = '\0';
        ++lineNumber;
        if (!checkedLine(line, (size_t)(end - line)))
            break; // damaged from here: only the batches before are trusted
        char* f[4] = {NULL};
        const char* kind = line;
        if (lineNumber == 1) {
            if (strncmp(line, "ZavHdrInfo run journal\t", 23) != 0 || atoi(line + 23) < 2)
                die("a journal this floor does not read", "");
        } else if (strncmp(kind, "folder\t", 7) == 0) {
            if (fieldsOf(line, f, 4) != 4)
                break;
            folder = folderNamed(unescape(f[1]));
        } else if (strncmp(kind, "clip\t", 5) == 0) {
            if (folder == SIZE_MAX)
                break; // a clip of no folder: damage
            clips = grown(clips, clipCount, sizeof *clips);
            clips[clipCount++] = (struct Clip){line + 5, folder, 0};
        } else if (strncmp(kind, "batch\t", 6) == 0) {
            batchStart = clipCount;
        } else if (strncmp(kind, "left\t", 5) == 0) {
            if (fieldsOf(line, f, 3) != 3)
                break;
            const size_t first = strtoul(f[1], NULL, 10);
            const size_t count = strtoul(f[2], NULL, 10);
            for (size_t i = first; i < first + count && i < clipCount; ++i)
                clips[i].left = 1;
        } else if (strncmp(kind, "undone\t", 7) == 0) {
            die("the last run is already undone", "");
        }
        line = end + 1;
    }
    clipCount = batchStart; // an open batch was never acted on
}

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

static void markUndone(int journal, int completely)
{
    char line[64];
    int length = snprintf(line, sizeof line, "undone\t%lld\t%s", (long long)time(NULL), completely ? "all" : "part");
    const unsigned long sum = crc32(crc32(0L, Z_NULL, 0), (const Bytef*)line, (uInt)length);
    length += snprintf(line + length, sizeof line - (size_t)length, "\t%08lx\n", sum);
    if (write(journal, line, (size_t)length) != length || fsync(journal) != 0)
        die("cannot mark the run undone", "");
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
