// verify-floor FOLDER: the least system work that `zavhdr verify FOLDER` needs. One
// listing of the folder; for each .zav clip in name order the held-open probe, one open
// of its header, one read of 96 bytes and a close; the bytes compared with those that
// generation would write. Headers that no listed clip names are reported after the clips.
#define _GNU_SOURCE
#include "floor.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int isClipOrHeader(const char* extension)
{
    return extensionIs(extension, ".zav") || extensionIs(extension, ".zav_hdr");
}

// The header names that the listed clips claim, as an open-addressing hash set.
typedef struct {
    char** slots;
    size_t mask;
} NameSet;

static size_t hashOf(const char* name)
{
    size_t hash = 14695981039346656037u;
    for (; *name; ++name)
        hash = (hash ^ (unsigned char)*name) * 1099511628211u;
    return hash;
}

static NameSet newNameSet(size_t count)
{
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    return (NameSet){calloc(size, sizeof(char*)), size - 1};
}

static int nameSetHas(const NameSet* set, const char* name, int insert)
{
    size_t at = hashOf(name) & set->mask;
    for (; set->slots[at]; at = (at + 1) & set->mask)
        if (strcmp(set->slots[at], name) == 0)
            return 1;
    if (insert)
        set->slots[at] = strdup(name);
    return 0;
}

static void problem(const char* folder, const char* name, const char* what)
{
    putName(folder);
    putchar_unlocked('/');
    putName(name);
    printf(": %s\n", what);
}

// One clip's check; the number of problems found.
static int verifyOne(const char* path, int folder, const char* clip, const char* headerName, iconv_t toNarrow)
{
    const long long size = probeSize(folder, clip);
    if (size < 0 || size >= FIRST_UNRECORDABLE_SIZE) {
        problem(path, clip, size < 0 ? "the clip cannot be measured" : "the clip is too large for a header");
        return 1;
    }
    const int fd = openat(folder, headerName, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        problem(path, clip, errno == ENOENT ? "the header is missing" : "the header cannot be read");
        return 1;
    }
    unsigned char actual[HeaderSize];
    const ssize_t got = read(fd, actual, HeaderSize);
    close(fd);
    if (got != HeaderSize) {
        problem(path, clip, got < 0 ? "the header cannot be read" : "the header is too short");
        return 1;
    }
    unsigned char expected[HeaderSize];
    buildHeader(expected, size, clip, toNarrow);
    if (memcmp(actual, expected, HeaderSize) == 0)
        return 0;
    problem(path, clip, "the header is not what generation would write");
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: verify-floor FOLDER\n");
        return 2;
    }
    const int folder = open(argv[1], O_RDONLY | O_DIRECTORY);
    size_t count = 0;
    char** names = folder < 0 ? NULL : listFolder(folder, isClipOrHeader, &count);
    if (!names) {
        fprintf(stderr, "verify-floor: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    static char output[1 << 16];
    setvbuf(stdout, output, _IOFBF, sizeof output);
    const iconv_t toNarrow = iconv_open("CP949", "UTF-8");
    NameSet claimed = newNameSet(count);
    size_t clips = 0;
    size_t problems = 0;
    char headerName[NAME_MAX + 8];
    for (size_t i = 0; i < count; ++i) {
        if (!extensionIs(extensionOf(names[i]), ".zav"))
            continue;
        withExtension(headerName, sizeof headerName, names[i], ".zav_hdr");
        nameSetHas(&claimed, headerName, 1);
        ++clips;
        problems += (size_t)verifyOne(argv[1], folder, names[i], headerName, toNarrow);
    }
    for (size_t i = 0; i < count; ++i) {
        if (extensionIs(extensionOf(names[i]), ".zav") || nameSetHas(&claimed, names[i], 0))
            continue;
        problem(argv[1], names[i], "a header with no clip");
        ++problems;
    }
    printf("%zu clip%s checked, ", clips, clips == 1 ? "" : "s");
    if (problems == 0)
        printf("no problems found\n");
    else
        printf("%zu problem%s found\n", problems, problems == 1 ? "" : "s");
    return problems == 0 ? 0 : 1;
}
