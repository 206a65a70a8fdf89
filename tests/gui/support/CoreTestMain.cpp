// The main of the GUI's logic test programs: a QCoreApplication, no widgets,
// and a settings folder of its own, removed at the end.
#include "support/TestSettings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qoma::guitest::TestSettings::prepareProcess();
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    qoma::guitest::TestSettings::cleanUpProcess();
    return result;
}
