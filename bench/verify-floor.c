// verify-floor FOLDER: the least system work that `zavhdr verify FOLDER` needs. One
// listing of the folder; for each .zav clip in name order the held-open probe, one open
// of its header, one read of 96 bytes and a close; the bytes compared with those that
// generation would write. Headers that no listed clip names are reported after the clips.
#define _GNU_SOURCE
#include "floor.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Headers are kept as 64-bit hashes of their names, not as names: among 300,000 the
// chance that a collision hides a header with no clip is about one in 10^9, and their
// names are read again only when there is such a header to report.
typedef struct {
    uint64_t* hashes;
    size_t count;
    size_t capacity;
} HashList;

static HashList headers;

static uint64_t hashOf(const char* name)
{
    uint64_t hash = 14695981039346656037u;
    for (; *name; ++name)
        hash = (hash ^ (unsigned char)*name) * 1099511628211u;
    return hash;
}

static void append(HashList* list, uint64_t hash)
{
    if (list->count == list->capacity)
        list->hashes = realloc(list->hashes, (list->capacity = list->capacity * 2 + 1024) * sizeof *list->hashes);
    list->hashes[list->count++] = hash;
}

static int byValue(const void* left, const void* right)
{
    const uint64_t a = *(const uint64_t*)left;
    const uint64_t b = *(const uint64_t*)right;
    return a < b ? -1 : a > b;
}

static int isHeader(const char* name)
{
    return extensionIs(extensionOf(name), ".zav_hdr");
}

// Keeps the clips' names and notes the headers' hashes.
static int keepClips(const char* name)
{
    if (isHeader(name))
        append(&headers, hashOf(name));
    return extensionIs(extensionOf(name), ".zav");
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

// The hashes of headers that no clip claimed, sorted.
static HashList unclaimedHeaders(HashList* claimed)
{
    qsort(claimed->hashes, claimed->count, sizeof *claimed->hashes, byValue);
    qsort(headers.hashes, headers.count, sizeof *headers.hashes, byValue);
    HashList unclaimed = {NULL, 0, 0};
    for (size_t i = 0, j = 0; i < headers.count; ++i) {
        while (j < claimed->count && claimed->hashes[j] < headers.hashes[i])
            ++j;
        if (j == claimed->count || claimed->hashes[j] != headers.hashes[i])
            append(&unclaimed, headers.hashes[i]);
    }
    return unclaimed;
}

// Reads the folder again for the names of the headers no clip claimed; their number.
static size_t reportOrphans(const char* path, int folder, const HashList* unclaimed)
{
    DIR* listing = fdopendir(dup(folder));
    if (listing)
        rewinddir(listing); // the first listing left the shared offset at the end
    char** names = malloc(unclaimed->count * sizeof *names);
    size_t found = 0;
    for (struct dirent* entry; listing && found < unclaimed->count && (entry = readdir(listing)) != NULL;) {
        const uint64_t hash = hashOf(entry->d_name);
        if (isRegularEntry(folder, entry) && isHeader(entry->d_name) &&
            bsearch(&hash, unclaimed->hashes, unclaimed->count, sizeof hash, byValue))
            names[found++] = strdup(entry->d_name);
    }
    if (listing)
        closedir(listing);
    sortNames(names, found);
    for (size_t i = 0; i < found; ++i)
        problem(path, names[i], "a header with no clip");
    return found;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: verify-floor FOLDER\n");
        return 2;
    }
    const int folder = open(argv[1], O_RDONLY | O_DIRECTORY);
    size_t count = 0;
    char** clips = folder < 0 ? NULL : listFolder(folder, keepClips, &count);
    if (!clips) {
        fprintf(stderr, "verify-floor: %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    static char output[1 << 16];
    setvbuf(stdout, output, _IOFBF, sizeof output);
    const iconv_t toNarrow = iconv_open("CP949", "UTF-8");
    HashList claimed = {NULL, 0, 0};
    size_t problems = 0;
    char headerName[NAME_MAX + 8];
    for (size_t i = 0; i < count; ++i) {
        withExtension(headerName, sizeof headerName, clips[i], ".zav_hdr");
        append(&claimed, hashOf(headerName));
        problems += (size_t)verifyOne(argv[1], folder, clips[i], headerName, toNarrow);
    }
    const HashList unclaimed = unclaimedHeaders(&claimed);
    if (unclaimed.count > 0)
        problems += reportOrphans(argv[1], folder, &unclaimed);
    printf("%zu clip%s checked, ", count, count == 1 ? "" : "s");
    if (problems == 0)
        printf("no problems found\n");
    else
        printf("%zu problem%s found\n", problems, problems == 1 ? "" : "s");
    return problems == 0 ? 0 : 1;
}
