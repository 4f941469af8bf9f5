// What undo-floor reads of the journal of the last run, and writes to it at the end.
#pragma once

#include <stddef.h>

// Says why the floor cannot go on, and ends it.
void die(const char* what, const char* detail);

// The folder of the journals, and the last run's journal there opened for appending (its
// name into `name`).
char* journalFolder(void);
int openLastJournal(const char* folder, char* name, size_t size);
char* readWhole(int fd, size_t* length);

int hexValue(char c);
size_t fieldsOf(char* line, char** fields, size_t most);
char* unescape(char* field);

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

// What readJournal found: the folders the run worked in, and its clips of the batches it
// closed, in the order written.
extern struct Folder* folders;
extern size_t folderCount;
extern struct Clip* clips;
extern size_t clipCount;

void readJournal(char* text, size_t length);

void markUndone(int journal, int completely);
