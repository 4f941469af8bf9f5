// zavhdr: the command-line companion of ZavHdrInfo, for batch work on folders of clips.
#include "cli/CommandLine.h"

int main(int argc, char** argv)
{
    return zav::cli::runZavhdr(argc, argv);
}
