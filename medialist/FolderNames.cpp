#include "medialist/FolderNames.h"

#include <algorithm>

namespace zav {

FolderNames::Ref FolderNames::add(std::string_view name, platform::PathKind kind)
{
    // A name is at most a few hundred bytes, far less than a block.
    if (used_ + name.size() + 2 > BlockSize) {
        blocks_.push_back(std::make_unique<char[]>(BlockSize));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    at[0] = static_cast<char>(name.size() & 0xFF);
    at[1] = static_cast<char>(name.size() >> 8 | static_cast<std::size_t>(kind) << 4);
    std::copy(name.begin(), name.end(), at + 2);
    const auto ref = static_cast<Ref>((blocks_.size() - 1) << BlockBits | (used_ + 2));
    used_ += name.size() + 2;
    return ref;
}

} // namespace zav
