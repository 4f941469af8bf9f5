#pragma once
// Which file a name stands for whatever the case of either, as a clip takes its header
// and a header its clip: the file of that very name, or else, where there is none, the
// first (by its bytes) of those whose names differ from it only in ASCII case. Make,
// verification and inspection all choose so.
#include <string>
#include <vector>

#include "base/PathRules.h"
#include "folders/CaseBlindFolders.h"

namespace zav {

// Of `names`, the one `wanted` takes: itself, or else the first by its bytes of those the
// same as it but for ASCII case; only names that `mayTake` lets go count. Null for none.
template <typename MayTake>
const std::string* chooseInAnyCase(const std::string& wanted, const std::vector<std::string>& names, MayTake mayTake)
{
    const std::string* chosen = nullptr;
    for (const std::string& name : names) {
        if (!mayTake(name))
            continue;
        if (name == wanted)
            return &name;
        if (sameButForAsciiCase(name, wanted) && (!chosen || name < *chosen))
            chosen = &name;
    }
    return chosen;
}

inline const std::string* chooseInAnyCase(const std::string& wanted, const std::vector<std::string>& names)
{
    return chooseInAnyCase(wanted, names, [](const std::string&) { return true; });
}

// Looks at `path` (`look` says what it finds there), and where `nothing` says of that
// that nothing is there (a look that failed is no proof of it), at the name chosen among
// those of its folder that differ from it only in case: the folder is listed only then.
// `path` becomes the path looked at last, and `name`, where given (its name in
// `folders`), with it.
template <typename Look, typename Nothing>
auto lookInAnyCase(CaseBlindFolders& folders, std::string& path, Look look, Nothing nothing,
                   CaseBlindFolders::Name* name = nullptr)
{
    auto found = look(path);
    if (nothing(found)) {
        const std::vector<std::string> others = name ? folders.casesOfMissing(*name) : folders.casesOfMissing(path);
        if (const std::string* other = chooseInAnyCase(path, others)) {
            path = *other;
            if (name)
                *name = folders.nameOf(path);
            found = look(path);
        }
    }
    return found;
}

} // namespace zav
