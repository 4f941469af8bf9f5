// What the floor programs share. Each floor does the least system work that one zavhdr
// command's job needs, so that the benchmark can say how far zavhdr is above it.
#pragma once

#include <iconv.h>
#include <stddef.h>
#include <stdint.h>

enum { HeaderSize = 96, HeaderReadSize = 38, TitleOffset = 8, TitleLength = 30 };

// The first clip size whose size + 96 no longer fits the header's 32 bits.
#define FIRST_UNRECORDABLE_SIZE ((1LL << 32) - HeaderSize)

// A clip's size as the held-open probe gives it: 0 when no file is there, -1 when
// another program holds it open or it cannot be opened.
long long probeSize(int folder, const char* name);

// The names of the folder's plain files that `wanted` accepts, sorted as zavhdr prints
// them: A to Z whatever the case, ties broken by the bytes.
typedef int (*WantedName)(const char* name);
char** listFolder(int folder, WantedName wanted, size_t* count);
void sortNames(char** names, size_t count);

// A rename that never replaces an existing file at `to`, in one folder: renameat2 with
// RENAME_NOREPLACE, or where the file system refuses that (FUSE), a hard link and an
// unlink, or where it refuses links too (exFAT and FAT through FUSE), an empty file made
// exclusively at `to` and the rename onto it. What the file system refused once is not
// asked again. 0, or the errno.
int renameNoReplace(int folder, const char* from, const char* to);

// Whether the folder is on FUSE, whose daemon a sync of the file system does not reach.
int isOnFuse(int folder);
// Puts what was written in the folder's file system on the medium: a syncfs, and on FUSE
// first the folder's own fsync (the daemon writes out what it holds) and a sync of
// everything (the daemon's device is not the file system's own). 0, or the errno.
int syncFileSystem(int folder, int onFuse);

struct dirent;
int isRegularEntry(int folder, const struct dirent* entry);

// The extension of a name ("" when it has none) and whether it is `lowered` whatever its case.
const char* extensionOf(const char* name);
int extensionIs(const char* extension, const char* lowered);

// `name` with its extension replaced by `extension`, in a buffer of the caller's.
char* withExtension(char* buffer, size_t size, const char* name, const char* extension);

// The 96 header bytes for a clip of `size` bytes whose name is `name`; `toNarrow`
// converts UTF-8 to code page 949.
void buildHeader(unsigned char header[HeaderSize], long long size, const char* name, iconv_t toNarrow);

// `value` with the thousands separator of the user's numbers, into `buffer`.
const char* formatSize(char* buffer, size_t size, long long value, const char* separator);
const char* thousandsSeparator(void);

// Writes `text` to standard output with its control characters escaped.
void putEscaped(const char* text, size_t length);
void putName(const char* name);
