// zavhdr: the command-line companion of ZavHdrInfo, for batch work on folders of clips.
#include "cli/CommandLine.h"
#include "cli/ProgramArguments.h"
#include "platform/ProcessMemory.h"

int main(int argc, char** argv)
{
    zav::platform::returnLargeBlocksWhenFreed();
    std::vector<std::string> arguments = zav::cli::programArguments(argc, argv);
    std::vector<char*> words;
    for (std::string& argument : arguments)
        words.push_back(argument.data());
    words.push_back(nullptr);
    return zav::cli::runZavhdrOnStandardStreams(static_cast<int>(arguments.size()), words.data());
}
