// The error memory and device information windows offscreen, against the
// simulated drive: what the grids and labels show, the pick of a history
// row, the close that hides; each window rendered to a PNG.
#include "DiagnosticsFixture.h"
#include "diagnostics/frmDeviceInfo.h"
#include "diagnostics/frmFehlerspeicher.h"
#include "support/Artefacts.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace qoma::guitest {
namespace {

using namespace gui;

class DiagnosticsFormsTest : public DiagnosticsFixture {};

TEST_F(DiagnosticsFormsTest, TheErrorMemoryWindowShowsFaultsHistoryAndThePickedValues)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(4), 0x80000021u, 0x0008, 3725);
    frmFehlerspeicher form(test.state, window);
    window.mnuFktFehlerspeicher_Click();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Error memory"));
    EXPECT_EQ(form.txtAktBtrStdCounter->text().trimmed(), QStringLiteral("1:02:05"));

    ASSERT_EQ(form.flxActFehler->rowCount(), 4);
    EXPECT_EQ(form.flxActFehler->item(0, 0)->text(), QStringLiteral("0"));
    EXPECT_EQ(form.flxActFehler->item(0, 0)->background().color(), QColor(255, 0, 0));
    EXPECT_EQ(form.flxActFehler->item(3, 0)->text(), QStringLiteral("3"));
    EXPECT_EQ(form.flxActFehler->item(3, 0)->background().color(), QColor(255, 255, 0));
    EXPECT_EQ(form.flxActFehler->horizontalHeaderItem(1)->text(), QStringLiteral("Fault"));

    ASSERT_EQ(form.flxHistory->rowCount(), 4);
    EXPECT_EQ(form.flxHistory->item(0, 0)->text(), QStringLiteral("last fault"));
    EXPECT_EQ(form.flxHistory->item(3, 0)->text(), QStringLiteral("last fault - 3"));
    EXPECT_FALSE(form.flxZusatzInfo->isVisibleTo(&form));

    // The user's pick shows the recorded values.
    const QRect cell = form.flxHistory->visualItemRect(form.flxHistory->item(1, 0));
    QTest::mouseClick(form.flxHistory->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(window.state().selectedRow, 2);
    EXPECT_TRUE(form.flxZusatzInfo->isVisibleTo(&form));
    ASSERT_EQ(form.flxZusatzInfo->rowCount(), 7);
    EXPECT_EQ(form.flxZusatzInfo->item(2, 3)->text(), QStringLiteral("V"));
    saveArtefact(form, QStringLiteral("diagnostics-error-memory"));

    // Closing hides it; its next use loads it again.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(window.state().loaded);
}

struct DriveType {
    QString sample;
    const char* artefact;
    const char* firstType;
};

void PrintTo(const DriveType& type, std::ostream* out)
{
    *out << type.artefact;
}

class DeviceInformationWindow : public DiagnosticsFixture, public ::testing::WithParamInterface<DriveType> {};

TEST_P(DeviceInformationWindow, ShowsTheDrivesNameplate)
{
    const DriveType& c = GetParam();
    connectDrive(c.sample);
    frmDeviceInfo form(test.state, std::make_unique<DeviceInfoLogic>(test.state, list, link, 0x5A3C));
    form.logic().Form_Load();
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Device information"));
    EXPECT_EQ(form.HwInfoLabel[1]->text(), QString::fromLatin1(c.firstType));
    EXPECT_EQ(form.lblP[0]->text(), QStringLiteral("Component"));
    EXPECT_EQ(form.ProgNrLabel->text(), form.logic().state().progNr.text);
    EXPECT_EQ(form.SensortypLabel->text(), QStringLiteral("Incremental encoder"));
    EXPECT_FALSE(form.lblP[8]->isVisible());
    saveArtefact(form, QString::fromLatin1(c.artefact));
    EXPECT_TRUE(test.messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(TwoTypes, DeviceInformationWindow,
                         ::testing::Values(DriveType{kServoDrive, "diagnostics-device-info-servo", "0x12 Mainboard 2"},
                                           DriveType{kStepperDrive, "diagnostics-device-info-stepper", "0x12"}),
                         [](const auto& info) {
                             const std::string artefact = info.param.artefact;
                             return artefact.substr(artefact.rfind('-') + 1);
                         });

} // namespace
} // namespace qoma::guitest
