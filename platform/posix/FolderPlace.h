#pragma once
// Where the file services reach a path from: the folder anchored for a name directly in
// it, or else the current folder, as the path says (PosixFileServices::placeOf).

namespace zav::platform {

// A path as the *at calls take it: a folder's descriptor (AT_FDCWD for the current
// folder) and the name from there.
struct Place {
    int Folder;
    const char* Name; // points into the path it was made from
};

} // namespace zav::platform
