// inspect-floor HEADER...: the least system work that `zavhdr inspect HEADER...` needs.
// For each header one open, one read of its first 38 bytes and a close, the held-open
// probe of its companion clip, and the three information lines.
#define _GNU_SOURCE
#include "floor.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static uint32_t getUint32(const unsigned char* at)
{
    return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

static void putTitle(const unsigned char* field, iconv_t toHost)
{
    const unsigned char* end = memchr(field, 0, TitleLength);
    size_t inLeft = end ? (size_t)(end - field) : TitleLength;
    char* in = (char*)field;
    char title[4 * TitleLength];
    char* out = title;
    size_t outLeft = sizeof title;
    while (inLeft > 0 && iconv(toHost, &in, &inLeft, &out, &outLeft) == (size_t)-1) {
        // A byte that is not code page 949 (a character cut in two by the field's end) shows as U+FFFD.
        if (outLeft < 3)
            break;
        memcpy(out, "\xEF\xBF\xBD", 3);
        out += 3;
        outLeft -= 3;
        ++in;
        --inLeft;
        iconv(toHost, NULL, NULL, NULL, NULL);
    }
    putEscaped(title, (size_t)(out - title));
}

// One header's lines; 0 when it could not be read.
static int inspectOne(const char* path, iconv_t toHost, const char* separator, int first)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        fprintf(stderr, "inspect-floor: %s: cannot open the header: %s\n", path, strerror(errno));
        return 0;
    }
    unsigned char header[HeaderReadSize];
    const ssize_t got = read(fd, header, sizeof header);
    close(fd);
    if (got != HeaderReadSize) {
        fprintf(stderr, "inspect-floor: %s: too short for a header\n", path);
        return 0;
    }
    char companion[PATH_MAX];
    const long long clipSize = probeSize(AT_FDCWD, withExtension(companion, sizeof companion, path, ".zav"));
    const char* name = strrchr(path, '/');
    char recorded[40];
    char real[40];
    fputs_unlocked(first ? "파일명 : " : "\n파일명 : ", stdout);
    putName(name ? name + 1 : path);
    printf("\n사이즈 : %s   (", formatSize(recorded, sizeof recorded, getUint32(header) - HeaderSize, separator));
    if (clipSize == 0)
        fputs_unlocked(".zav파일 없음", stdout);
    else
        printf(".zav파일 : %s", formatSize(real, sizeof real, clipSize, separator));
    fputs_unlocked(") Bytes\n타이틀 : ", stdout);
    putTitle(header + TitleOffset, toHost);
    putchar_unlocked('\n');
    return 1;
}

int main(int argc, char** argv)
{
    static char output[1 << 16];
    setvbuf(stdout, output, _IOFBF, sizeof output);
    const iconv_t toHost = iconv_open("UTF-8", "CP949");
    const char* separator = thousandsSeparator();
    int shown = 0;
    for (int i = 1; i < argc; ++i)
        shown += inspectOne(argv[i], toHost, separator, shown == 0);
    return shown == argc - 1 ? 0 : 1;
}
