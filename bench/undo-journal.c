// undo-floor's reading of the journal: the last run's journal found by one listing of
// the journals' folder and read whole in a few calls, each line's checksum checked,
// only the batches the run closed trusted; and the run marked undone at the end.
#define _GNU_SOURCE
#include "undo-journal.h"

#include <dirent.h>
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

void die(const char* what, const char* detail)
{
    fprintf(stderr, "undo-floor: %s%s\n", what, detail);
    exit(2);
}

char* journalFolder(void)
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
int openLastJournal(const char* folder, char* name, size_t size)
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

char* readWhole(int fd, size_t* length)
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

int hexValue(char c)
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
size_t fieldsOf(char* line, char** fields, size_t most)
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
char* unescape(char* field)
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

struct Folder* folders;
size_t folderCount;
struct Clip* clips;
size_t clipCount;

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
void readJournal(char* text, size_t length)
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

void markUndone(int journal, int completely)
{
    char line[64];
    int length = snprintf(line, sizeof line, "undone\t%lld\t%s", (long long)time(NULL), completely ? "all" : "part");
    const unsigned long sum = crc32(crc32(0L, Z_NULL, 0), (const Bytef*)line, (uInt)length);
    length += snprintf(line + length, sizeof line - (size_t)length, "\t%08lx\n", sum);
    if (write(journal, line, (size_t)length) != length || fsync(journal) != 0)
        die("cannot mark the run undone", "");
}
