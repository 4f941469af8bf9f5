/*
 * Looks for the first argument that is exactly a help or version option, prints its text and gives
 * status 0, on which main ends before it creates the application object.
 */
#include "app/InfoOptions.h"

#include <string_view>

namespace zav {

std::optional<int> answerInfoOption(int argc, char** argv, std::FILE* out)
{
    // Starts at 1 because argv[0] is by convention the program's name. The first match wins
    // wherever it stands: "a.zav --version --help" prints the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs("Usage: ZavHdrInfo [CLIP | FOLDER]...\n"
                       "       ZavHdrInfo --help | --version\n"
                       "Opens ZavHdrInfo's window: inspect the header of a ZAV clip, collect clips into a\n"
                       "list, and rename them to .zav and write their headers. Clips and folders given\n"
                       "join the list, as when dropped on it. For folders of clips and for scripts, see\n"
                       "zavhdr(1).\n"
                       "\n"
                       "  -h, --help  show this help and exit\n"
                       "  --version   show the version and exit\n",
                       out);
            return 0;
        }
        if (argument == "--version") {
            std::fputs("ZavHdrInfo " ZAV_VERSION "\n", out);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace zav
