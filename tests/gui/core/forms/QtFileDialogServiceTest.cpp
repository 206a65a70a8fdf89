// The file dialogs' filters: the program's "text|patterns" pairs as Qt's filter list.
#include "core/forms/QtFileDialogService.h"

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using gui::QtFileDialogService;

TEST(QtFileDialogService, FilterPairsBecomeQtFilters)
{
    EXPECT_EQ(QtFileDialogService::qtFilter(QStringLiteral("QRX Dateien (*.qrx)|*.qrx|Alle Dateien (*.*)|*.*")),
              QStringLiteral("QRX Dateien (*.qrx);;Alle Dateien (*.*)"));
    // A description without its patterns gets them; several patterns stay apart.
    EXPECT_EQ(QtFileDialogService::qtFilter(QStringLiteral("Files|*.qrx;*.qre")),
              QStringLiteral("Files (*.qrx *.qre)"));
    EXPECT_EQ(QtFileDialogService::qtFilter(QString()), QString());
}

} // namespace
} // namespace qoma::guitest
