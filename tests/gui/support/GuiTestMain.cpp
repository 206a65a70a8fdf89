// The main of the GUI test programs: one QApplication for the whole program
// (offscreen, from the test environment) and a settings folder of its own,
// removed at the end.
#include "support/TestSettings.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qoma::guitest::TestSettings::prepareProcess();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    qoma::guitest::TestSettings::cleanUpProcess();
    return result;
}
