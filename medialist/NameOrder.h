#pragma once
// The order a folder's names are shown and worked in, the same for the window and the
// command line: A to Z whatever the ASCII case, ties broken by the bytes ("a10.mp4"
// before "a2.MP4", "B.zav" before "b.zav").
#include <string>
#include <vector>

#include "medialist/FolderNames.h"

namespace zav {

// The names of a listing that `refs` point at.
void sortByName(const FolderNames& names, std::vector<FolderNames::Ref>& refs);
// Paths, as their text compares in that order: the paths of one folder by their names.
void sortByName(std::vector<std::string>& paths);

} // namespace zav
