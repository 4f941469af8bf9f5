// The shared work of the floor programs: listing, probing, header bytes, formatting.
#define _GNU_SOURCE
#include "floor.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

long long probeSize(int folder, const char* name)
{
    // Without O_NONBLOCK a lease held elsewhere would make the open wait for its break.
    const int fd = openat(folder, name, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : -1;
    // The size is read under a write lease, which only a file nobody else has open can
    // be given, and counts only if the lease is still held after it: another program
    // opening the clip meanwhile breaks it. The close gives the lease back, so that needs
    // no call of its own. A file system without leases is measured as it is.
    const int leased = fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    const int refused = !leased && (errno == EAGAIN || errno == EBUSY);
    struct stat info;
    long long size;
    if (fstat(fd, &info) != 0)
        size = -1;
    else if (!S_ISREG(info.st_mode))
        size = 0;
    else if (refused || (leased && fcntl(fd, F_GETLEASE) != F_WRLCK))
        size = -1;
    else
        size = info.st_size;
    close(fd);
    return size;
}

// How far down the ways of renaming without replacing the file system has sent us.
enum RenameWay { RenameAtomic, RenameByLink, RenameOntoReservation };
static enum RenameWay renameWay = RenameAtomic;

static int refusedHere(int error)
{
    return error == EINVAL || error == ENOSYS || error == EPERM || error == EOPNOTSUPP;
}

int renameNoReplace(int folder, const char* from, const char* to)
{
    if (renameWay == RenameAtomic) {
        if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        renameWay = RenameByLink;
    }
    if (renameWay == RenameByLink) {
        if (linkat(folder, from, folder, to, 0) == 0) {
            if (unlinkat(folder, from, 0) == 0)
                return 0;
            const int error = errno;
            unlinkat(folder, to, 0);
            return error;
        }
        if (!refusedHere(errno))
            return errno;
        renameWay = RenameOntoReservation;
    }
    // The exclusive create refuses a name that is taken; the rename then replaces only
    // the empty file just made for it.
    const int reservation = openat(folder, to, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (reservation < 0)
        return errno;
    close(reservation);
    if (renameat(folder, from, folder, to) == 0)
        return 0;
    const int error = errno;
    unlinkat(folder, to, 0);
    return error;
}

int isOnFuse(int folder)
{
    struct statfs info;
    return fstatfs(folder, &info) == 0 && info.f_type == 0x65735546;
}

int syncFileSystem(int folder, int onFuse)
{
    if (onFuse) {
        if (fsync(folder) != 0 && errno != EINVAL && errno != ENOSYS)
            return errno;
        sync();
    }
    return syncfs(folder) == 0 ? 0 : errno;
}

static char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// Folds as it compares, so that no folded copy of any name is kept.
static int byFoldedName(const void* left, const void* right)
{
    const unsigned char* a = *(const unsigned char* const*)left;
    const unsigned char* b = *(const unsigned char* const*)right;
    for (size_t i = 0;; ++i) {
        const unsigned char foldedA = (unsigned char)foldAscii((char)a[i]);
        const unsigned char foldedB = (unsigned char)foldAscii((char)b[i]);
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
        if (foldedA == '\0')
            return strcmp((const char*)a, (const char*)b);
    }
}

int isRegularEntry(int folder, const struct dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_REG;
    struct stat info;
    return fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

char** listFolder(int folder, WantedName wanted, size_t* count)
{
    DIR* listing = fdopendir(dup(folder));
    if (!listing)
        return NULL;
    rewinddir(listing); // a duplicate shares its offset in the folder with the original
    // The names end to end in one block: a few bytes over their lengths, not an
    // allocation each.
    size_t used = 0;
    size_t capacity = 1 << 16;
    char* block = malloc(capacity);
    *count = 0;
    for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
        if (!isRegularEntry(folder, entry) || !wanted(entry->d_name))
            continue;
        const size_t length = strlen(entry->d_name) + 1;
        while (used + length > capacity)
            block = realloc(block, capacity *= 2);
        memcpy(block + used, entry->d_name, length);
        used += length;
        ++*count;
    }
    closedir(listing);
    char** names = malloc((*count + 1) * sizeof *names);
    for (size_t i = 0, at = 0; i < *count; ++i, at += strlen(block + at) + 1)
        names[i] = block + at;
    sortNames(names, *count);
    return names;
}

void sortNames(char** names, size_t count)
{
    qsort(names, count, sizeof *names, byFoldedName);
}

const char* extensionOf(const char* name)
{
    const char* dot = strrchr(name, '.');
    const char* slash = strrchr(name, '/');
    return dot && (!slash || dot > slash) ? dot : name + strlen(name);
}

int extensionIs(const char* extension, const char* lowered)
{
    for (; *extension && *lowered; ++extension, ++lowered)
        if (foldAscii(*extension) != *lowered)
            return 0;
    return *extension == *lowered;
}

char* withExtension(char* buffer, size_t size, const char* name, const char* extension)
{
    const int baseLength = (int)(extensionOf(name) - name);
    snprintf(buffer, size, "%.*s%s", baseLength, name, extension);
    return buffer;
}

static void putUint32(unsigned char* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (unsigned char)(value >> (8 * i));
}

// Converts only as far as the title field needs: a buffer of 32 bytes holds at least
// 30 when iconv stops for room, since no character of code page 949 is longer than 2.
// A byte iconv refuses becomes one '?' (the bench's names are all in code page 949).
static size_t narrowTitle(char title[32], const char* base, size_t length, iconv_t toNarrow)
{
    char* in = (char*)base;
    char* out = title;
    size_t outLeft = 32;
    while (length > 0 && outLeft > 0) {
        if (iconv(toNarrow, &in, &length, &out, &outLeft) != (size_t)-1 || errno == E2BIG)
            break;
        *out++ = '?';
        --outLeft;
        ++in;
        --length;
        iconv(toNarrow, NULL, NULL, NULL, NULL);
    }
    return (size_t)(out - title);
}

void buildHeader(unsigned char header[HeaderSize], long long size, const char* name, iconv_t toNarrow)
{
    static const unsigned char fixedTail[36] = {0xA4, 0x05, 0xBA, 0x30, 0x06, 0,    0, 0, 0, 0,    0,    0,
                                                0xB0, 0,    0x90, 0,    0xE0, 0x15, 0, 0, 0, 0xF4, 0x0F, 0,
                                                0,    0,    0,    1,    0x0A, 0,    0, 0, 0, 0,    1,    0};
    const char* base = strrchr(name, '/');
    base = base ? base + 1 : name;
    char title[32];
    size_t titleLength = narrowTitle(title, base, (size_t)(extensionOf(base) - base), toNarrow);
    if (titleLength > TitleLength)
        titleLength = TitleLength;
    memset(header, 0, HeaderSize);
    putUint32(header, (uint32_t)size + HeaderSize);
    putUint32(header + 4, 11);
    memcpy(header + TitleOffset, title, titleLength);
    memcpy(header + 60, fixedTail, sizeof fixedTail);
}

const char* formatSize(char* buffer, size_t size, long long value, const char* separator)
{
    char digits[24];
    const int count =
        snprintf(digits, sizeof digits, "%llu", value < 0 ? 0 - (unsigned long long)value : (unsigned long long)value);
    size_t at = 0;
    if (value < 0)
        buffer[at++] = '-';
    const size_t separatorLength = strlen(separator);
    for (int i = 0; i < count && at + separatorLength + 2 < size; ++i) {
        if (i > 0 && (count - i) % 3 == 0) {
            memcpy(buffer + at, separator, separatorLength);
            at += separatorLength;
        }
        buffer[at++] = digits[i];
    }
    buffer[at] = '\0';
    return buffer;
}

const char* thousandsSeparator(void)
{
    static char separator[8] = ",";
    locale_t user = newlocale(LC_NUMERIC_MASK, "", (locale_t)0);
    if (user) {
        const char* given = nl_langinfo_l(THOUSEP, user);
        if (*given && strlen(given) < sizeof separator)
            strcpy(separator, given);
        freelocale(user);
    }
    return separator;
}

void putEscaped(const char* text, size_t length)
{
    // The floor's names are well-formed UTF-8, so only single-byte controls need a look.
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)text[i];
        if (c < 0x20 || c == 0x7F)
            printf("\\x%02x", c);
        else
            putchar_unlocked(c);
    }
}

void putName(const char* name)
{
    const char* at = name;
    while (*at && (unsigned char)*at >= 0x20 && *at != 0x7F)
        ++at;
    if (*at == '\0')
        fputs_unlocked(name, stdout);
    else
        putEscaped(name, strlen(name));
}
