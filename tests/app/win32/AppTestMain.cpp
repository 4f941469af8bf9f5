// The window's tests share the one application object of a run.
#include <gtest/gtest.h>

#include "widgets/Application.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    zav::widgets::TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
