// The window's tests share the one application object of a run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "widgets/Application.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests at build time needs no display either.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    zav::widgets::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
