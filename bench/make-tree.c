// make-tree N FOLDER: makes FOLDER and fills it with N clips of a few KiB for the bench.
// The names mix what users' folders hold: short and long ASCII names, Korean names,
// titles over the header's 30 bytes (cut inside a Korean character in some), upper-case
// extensions, and clips that already carry their ZAV name. The clips are sparse: only
// their sizes matter, and a tree of 300,000 then costs a tmpfs no data pages.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* const namePatterns[] = {
    "c%lu.mp4",                                                   // short
    "clip %lu.3gp",                                               // with a space
    "holiday-at-the-seaside-with-the-whole-family-%06lu.mp4",     // a title cut at 30 bytes
    "뮤직비디오 %lu.k3g",                                         // Korean
    "Track_%lu.zav",                                              // already a ZAV clip
    "%lu번째 여름휴가 바닷가에서 온 가족이 함께 찍은 동영상.3gp", // Korean, cut at 30 bytes
    "MV_%lu.MP4",                                                 // an upper-case extension
    "노래 %lu.zav",                                               // Korean, already a ZAV clip
};

int main(int argc, char** argv)
{
    char* end = NULL;
    const unsigned long count = argc == 3 ? strtoul(argv[1], &end, 10) : 0;
    if (argc != 3 || *end != '\0') {
        fprintf(stderr, "usage: make-tree N FOLDER\n");
        return 2;
    }
    if (mkdir(argv[2], 0755) != 0 && errno != EEXIST) {
        fprintf(stderr, "make-tree: %s: %s\n", argv[2], strerror(errno));
        return 1;
    }
    const int folder = open(argv[2], O_RDONLY | O_DIRECTORY);
    const size_t patterns = sizeof namePatterns / sizeof *namePatterns;
    for (unsigned long i = 0; folder >= 0 && i < count; ++i) {
        char name[256];
        snprintf(name, sizeof name, namePatterns[i % patterns], i);
        const int fd = openat(folder, name, O_WRONLY | O_CREAT | O_EXCL, 0644);
        // 1 to 8 KiB, spread by a multiplicative hash so that sizes do not follow names.
        const off_t size = 1024 + (off_t)((i * 2654435761u) % 7168);
        if (fd < 0 || ftruncate(fd, size) != 0 || close(fd) != 0) {
            fprintf(stderr, "make-tree: %s/%s: %s\n", argv[2], name, strerror(errno));
            return 1;
        }
    }
    if (folder < 0) {
        fprintf(stderr, "make-tree: %s: %s\n", argv[2], strerror(errno));
        return 1;
    }
    return 0;
}
