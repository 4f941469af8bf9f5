#pragma once
// One folder's names as a listing gave them, each with what stands under it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/FileServices.h"

namespace zav {

// The names of one folder listing, packed into large blocks rather than one string
// each; a block is never moved, so a folder of many names costs no copy as it grows.
// A name is found by the reference `add` gives for it, its block and its place there.
class FolderNames {
  public:
    using Ref = std::uint32_t;

    Ref add(std::string_view name, platform::PathKind kind);
    std::string_view operator[](Ref ref) const
    {
        const char* name = nameAt(ref);
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(name[-2]) |
                                                     (static_cast<unsigned char>(name[-1]) & 0x0F) << 8);
        return {name, length};
    }
    // What the listing said stands under the name, a link not followed.
    platform::PathKind kindOf(Ref ref) const
    {
        return static_cast<platform::PathKind>(static_cast<unsigned char>(nameAt(ref)[-1]) >> 4);
    }
    // Calls `each` with every name and its kind, in the order they were added.
    template <typename Each> void forEach(Each each) const
    {
        for (std::size_t block = 0; block < blocks_.size(); ++block) {
            const std::size_t end = block + 1 == blocks_.size() ? used_ : BlockSize;
            for (std::size_t at = 0; at + 2 <= end;) {
                const Ref ref = static_cast<Ref>(block << BlockBits | (at + 2));
                const std::string_view name = (*this)[ref];
                if (name.empty())
                    break; // the zeros after the last name of a full block
                each(name, kindOf(ref));
                at += name.size() + 2;
            }
        }
    }

  private:
    const char* nameAt(Ref ref) const { return blocks_[ref >> BlockBits].get() + (ref & (BlockSize - 1)); }

    static constexpr unsigned BlockBits = 18;
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockBits;

    // The names, each after two bytes: its length in the low 12 bits (a name is at most
    // 765 bytes, 255 UTF-16 units) and its kind in the high 4. A block starts zeroed and
    // is left when the next name does not fit, so its unused end reads as no name.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = BlockSize; // bytes taken in the last block
};

} // namespace zav
