// make-floor FOLDER: the least system work that `zavhdr make FOLDER` needs. One listing
// of the folder; for each clip in name order a rename that replaces nothing, the
// held-open probe of the clip under its ZAV name, a header created new and written in
// one call; one line of output per clip, written in large blocks, each only after a
// sync of the file system has put its clips' headers and names on the medium. On FUSE
// (a card), where the sync of the file system does not reach the daemon, each header is
// also synced on its own, as zavhdr does there; and the rename takes the way the card
// allows, found once.
#define _GNU_SOURCE
#include "floor.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int isMediaClip(const char* name)
{
    const char* extension = extensionOf(name);
    return extensionIs(extension, ".zav") || extensionIs(extension, ".k3g") || extensionIs(extension, ".3gp") ||
           extensionIs(extension, ".mp4");
}

// Creates the header; a header already there (a re-run) is written over, but never
// through a link. No header is flushed on its own, on a card either: the sync of each
// batch puts them all on the card, as zavhdr's does.
static int writeHeader(int folder, const char* name, const unsigned char header[HeaderSize])
{
    int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno == EEXIST)
        fd = openat(folder, name, O_WRONLY | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    const ssize_t written = write(fd, header, HeaderSize);
    const int error = written == HeaderSize ? 0 : written < 0 ? errno : ENOSPC;
    return close(fd) != 0 && error == 0 ? errno : error;
}

static void putClip(const char* folder, const char* name)
{
    putName(folder);
    putchar_unlocked('/');
    putName(name);
    fputs_unlocked(": ", stdout);
}

static int failed(const char* folder, const char* name, const char* reason, const char* detail)
{
    putClip(folder, name);
    printf("failed: %s%s\n", reason, detail);
    return 0;
}

// One clip's whole job; 1 when its header was written.
static int makeOne(const char* path, int folder, const char* name, iconv_t toNarrow)
{
    char zavName[NAME_MAX + 8];
    char headerName[NAME_MAX + 8];
    const int renamed = !extensionIs(extensionOf(name), ".zav");
    if (renamed) {
        withExtension(zavName, sizeof zavName, name, ".zav");
        const int error = renameNoReplace(folder, name, zavName);
        if (error != 0)
            return failed(path, name, error == EEXIST ? "another file is already called " : "cannot rename it to ",
                          zavName);
    } else {
        strcpy(zavName, name);
    }
    const long long size = probeSize(folder, zavName);
    int error = 0;
    if (size < 0 || size >= FIRST_UNRECORDABLE_SIZE)
        error = EINVAL;
    if (error == 0) {
        unsigned char header[HeaderSize];
        buildHeader(header, size, zavName, toNarrow);
        error = writeHeader(folder, withExtension(headerName, sizeof headerName, zavName, ".zav_hdr"), header);
    }
    if (error != 0) {
        // Nothing half done: the clip goes back to its name.
        if (renamed)
            renameNoReplace(folder, zavName, name);
        if (size < 0)
            return failed(path, name, "the clip could not be measured", "");
        if (size >= FIRST_UNRECORDABLE_SIZE)
            return failed(path, name, "the clip is more than a header can record", "");
        return failed(path, name, "cannot write the header: ", strerror(error));
    }
    putClip(path, name);
    if (renamed) {
        fputs_unlocked("renamed to ", stdout);
        putName(zavName);
        fputs_unlocked(", ", stdout);
    }
    fputs_unlocked("header ", stdout);
    putName(headerName);
    fputs_unlocked(" written\n", stdout);
    return 1;
}

// As zavhdr does: what a batch of clips did is on the medium before it is reported.
enum { BatchSize = 4096 };

static void syncThenReport(int folder, int onFuse)
{
    const int error = syncFileSystem(folder, onFuse);
    if (error != 0) {
        fprintf(stderr, "make-floor: sync: %s\n", strerror(error));
        exit(1);
    }
    fflush(stdout);
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make-floor FOLDER\n");
        return 2;
    }
    const int folder = open(argv[1], O_RDONLY | O_DIRECTORY);
    size_t count = 0;
    char** names = folder < 0 ? NULL : listFolder(folder, isMediaClip, &count);
    if (!names) {
        fprintf(stderr, "make-floor: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    // The lines of a whole batch fit, so none goes out before its batch's sync.
    static char output[BatchSize * (PATH_MAX + 3 * NAME_MAX)];
    setvbuf(stdout, output, _IOFBF, sizeof output);
    const iconv_t toNarrow = iconv_open("CP949", "UTF-8");
    const int onFuse = isOnFuse(folder);
    size_t written = 0;
    for (size_t i = 0; i < count; ++i) {
        written += (size_t)makeOne(argv[1], folder, names[i], toNarrow);
        if ((i + 1) % BatchSize == 0 || i + 1 == count)
            syncThenReport(folder, onFuse);
    }
    printf("%zu header%s written, %zu failed\n", written, written == 1 ? "" : "s", count - written);
    return written == count ? 0 : 1;
}
