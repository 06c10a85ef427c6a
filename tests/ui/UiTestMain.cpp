#include <gtest/gtest.h>

#include "ui/Application.h"

// UI tests run on Qt's offscreen platform unless told otherwise.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    testing::InitGoogleTest(&argc, argv);
    corvane::CorvaneApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
