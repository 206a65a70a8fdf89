// The error memory and device information windows offscreen, against the
// simulated drive: what the grids and labels show, the pick of a history
// row, the close that hides; each window rendered to a PNG.
#include "DiagnosticsFixture.h"
#include "core/forms/Twips.h"
#include "diagnostics/frmDeviceInfo.h"
#include "diagnostics/frmFehlerspeicher.h"
#include "support/Artefacts.h"
#include "support/ColumnFit.h"

#include <QFile>
#include <QLabel>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace qoma::guitest {
namespace {

using namespace gui;

class DiagnosticsFormsTest : public DiagnosticsFixture {};

TEST_F(DiagnosticsFormsTest, TheErrorMemoryWindowShowsFaultsHistoryAndThePickedValues)
{
    // The drive's clock stands still, so its running time reads as set however
    // long a loaded machine takes to get here.
    const auto at = sim::DriveClock::now();
    drive.setClock([at] { return at; });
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

    const QAbstractItemModel& history = *form.flxHistory->model();
    ASSERT_EQ(history.rowCount(), 4);
    EXPECT_EQ(history.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Number"));
    EXPECT_EQ(history.index(0, 0).data().toString(), QStringLiteral("last fault"));
    EXPECT_EQ(history.index(3, 0).data().toString(), QStringLiteral("last fault - 3"));
    EXPECT_FALSE(history.index(3, 1).data().toString().trimmed().isEmpty());
    EXPECT_EQ(history.index(3, 2).data(Qt::ToolTipRole).toString(), history.index(3, 2).data().toString().trimmed());
    EXPECT_FALSE(form.flxZusatzInfo->isVisibleTo(&form));
    // Without recorded values the history takes their room: no empty third.
    const auto roomBelow = [&form](const QWidget& grid) { return form.Frame2->height() - grid.geometry().bottom(); };
    EXPECT_LT(roomBelow(*form.flxHistory), gui::twipsToPixels(400));
    EXPECT_GT(roomBelow(*form.flxHistory), 0);
    saveArtefact(form, QStringLiteral("diagnostics-error-memory-no-entry-picked"));

    // The user's pick shows the recorded values.
    const QRect cell = form.flxHistory->visualRect(history.index(1, 0));
    QTest::mouseClick(form.flxHistory->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(window.state().selectedRow, 2);
    EXPECT_TRUE(form.flxZusatzInfo->isVisibleTo(&form));
    ASSERT_EQ(form.flxZusatzInfo->rowCount(), 7);
    EXPECT_EQ(form.flxZusatzInfo->item(2, 3)->text(), QStringLiteral("V"));
    EXPECT_LT(form.flxHistory->geometry().bottom(), form.lblZusatzInfo->geometry().top());
    EXPECT_LT(roomBelow(*form.flxZusatzInfo), gui::twipsToPixels(400));
    saveArtefact(form, QStringLiteral("diagnostics-error-memory"));

    // The close box hides it and keeps it loaded with what it shows; the
    // unload from code unloads it, and its next use loads it again.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(window.state().loaded);
    EXPECT_EQ(history.rowCount(), 4);
    form.unload();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(window.state().loaded);
}

// Each history row's three cells, in order: its position, its fault's text
// and its status, as the logic made them.
TEST_F(DiagnosticsFormsTest, TheHistoryColumnsShowPositionTextAndStatus)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(4), 0x80000021u, 0x0008, 3725);
    frmFehlerspeicher form(test.state, window);
    window.mnuFktFehlerspeicher_Click();
    const QAbstractItemModel& history = *form.flxHistory->model();
    const auto& rows = window.state().history;
    ASSERT_EQ(history.rowCount(), rows.size());
    ASSERT_EQ(history.columnCount(), 3);
    for (int r = 0; r < history.rowCount(); ++r) {
        SCOPED_TRACE(r);
        const QString cells[] = {rows[r].position, rows[r].text, rows[r].status};
        // Three different texts, so a cell showing another's is seen.
        EXPECT_NE(cells[0].trimmed(), cells[1].trimmed());
        EXPECT_NE(cells[1].trimmed(), cells[2].trimmed());
        EXPECT_NE(cells[0].trimmed(), cells[2].trimmed());
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(history.index(r, c).data().toString(), cells[c]) << "column " << c;
            EXPECT_EQ(history.index(r, c).data(Qt::ToolTipRole).toString(), cells[c].trimmed()) << "column " << c;
        }
    }
    form.close();
}

// The columns of short texts as wide as the texts the window puts in them:
// the positions of a history of twenty faults ("last fault - 19") and their
// device status, also when a fault's text needs more room than its column
// has (that text is the one cut, its tool tip tells it); the current
// faults' bit numbers; the recorded values' codes, values and units.
TEST_F(DiagnosticsFormsTest, EachColumnOfShortTextsIsWideEnoughForThem)
{
    QFile errorTexts(filePath("errcodes.ini"));
    ASSERT_TRUE(errorTexts.open(QIODevice::ReadOnly));
    QString texts = QString::fromLatin1(errorTexts.readAll());
    errorTexts.close();
    texts.replace(QStringLiteral("E7501=E7501: Fieldbus communication lost"),
                  QStringLiteral("E7501=E7501: Fieldbus communication lost: the master's cyclic telegram stayed away "
                                 "longer than the watchdog time set in the drive"));
    ASSERT_TRUE(errorTexts.open(QIODevice::WriteOnly | QIODevice::Truncate));
    errorTexts.write(texts.toLatin1());
    errorTexts.close();
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(20), 0x80000021u, 0x0008, 3725);
    frmFehlerspeicher form(test.state, window);
    window.mnuFktFehlerspeicher_Click();
    ASSERT_TRUE(form.isVisible());
    const QAbstractItemModel& history = *form.flxHistory->model();
    ASSERT_EQ(history.rowCount(), 20);
    const QRect cell = form.flxHistory->visualRect(history.index(0, 0));
    QTest::mouseClick(form.flxHistory->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(form.flxZusatzInfo->isVisibleTo(&form));
    saveArtefact(form, QStringLiteral("diagnostics-error-memory-long-fault-text"));

    struct Column {
        const QTableView* grid;
        int column;
    };
    const Column columns[] = {
        {form.flxHistory, 0},   {form.flxHistory, 2},    {form.flxActFehler, 0},
        {form.flxZusatzInfo, 0}, {form.flxZusatzInfo, 2}, {form.flxZusatzInfo, 3},
    };
    bool longTextShown = false;
    for (int r = 0; r < history.rowCount(); ++r)
        longTextShown = longTextShown || history.index(r, 1).data().toString().contains(QStringLiteral("watchdog"));
    EXPECT_TRUE(longTextShown);
    for (const Column& c : columns) {
        SCOPED_TRACE(c.grid->objectName().toStdString() + " column " + std::to_string(c.column));
        const QAbstractItemModel& rows = *c.grid->model();
        ASSERT_GT(rows.rowCount(), 0);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString text = rows.index(r, c.column).data().toString();
            EXPECT_TRUE(columnShowsWhole(*c.grid, c.column, text))
                << c.grid->columnWidth(c.column) << " pixels: " << text.toStdString();
        }
    }
    form.close();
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
    EXPECT_EQ(form.frameMotor->title(), QStringLiteral("Motor"));
    EXPECT_EQ(form.ProgNrLabel->text(), form.logic().state().progNr.text);
    EXPECT_EQ(form.SensortypLabel->text(), QStringLiteral("Incremental encoder"));
    // The drive's names padded with NULs show up to the first NUL, as the
    // platform's labels show them; the window's state keeps all sixteen.
    ASSERT_TRUE(form.logic().state().hersteller.text.contains(QChar(u'\0')));
    EXPECT_EQ(form.HerstellerLabel->text(), QStringLiteral("TARVELIN"));
    EXPECT_EQ(form.GeraetetypLabel->text(), QStringLiteral("QSD-SIM"));
    EXPECT_FALSE(form.lblP[8]->isVisible());
    saveArtefact(form, QString::fromLatin1(c.artefact));
    EXPECT_TRUE(test.messages.shown.empty());
}

// The room a right or bottom edge keeps to its window's edge.
int rightGap(const QWidget& w) { return w.parentWidget()->width() - (w.geometry().right() + 1); }
int bottomGap(const QWidget& w) { return w.parentWidget()->height() - (w.geometry().bottom() + 1); }

TEST_F(DiagnosticsFormsTest, MaximisedInTheMainWindowsAreaTheContentFillsTheWindows)
{
    connectDrive(kServoDrive, sim::ErrorMemory::sampleHistory(4));
    QMdiArea area;
    area.resize(1400, 1000);
    area.show();
    auto* memory = new frmFehlerspeicher(test.state, window);
    auto* info = new frmDeviceInfo(test.state, std::make_unique<DeviceInfoLogic>(test.state, list, link, 0x5A3C));
    info->logic().Form_Load();
    window.mnuFktFehlerspeicher_Click();
    window.flxHistory_Click(2);
    struct Designed {
        QWidget* form;
        QList<QWidget*> wide;  // keep their right margin
        QList<QWidget*> high;  // keep their bottom margin
    };
    const Designed forms[] = {
        {memory, {memory->Frame1, memory->Frame2, memory->flxActFehler, memory->flxHistory, memory->flxZusatzInfo},
         {memory->Frame2, memory->flxZusatzInfo}},
        {info, {info->frameDevice, info->frameHardware, info->HerstellerLabel}, {info->frameHardware}},
    };
    for (const Designed& d : forms) {
        SCOPED_TRACE(d.form->objectName().toStdString());
        QMdiSubWindow* child = area.addSubWindow(d.form);
        child->show();
        // As designed in the normal state.
        const QSize design = d.form->size();
        EXPECT_EQ(design, d.form->minimumSize());
        QList<int> rightGaps, bottomGaps;
        for (QWidget* w : d.wide) rightGaps << rightGap(*w);
        for (QWidget* w : d.high) bottomGaps << bottomGap(*w);
        child->showMaximized();
        ASSERT_GT(d.form->width(), design.width() + 100);
        ASSERT_GT(d.form->height(), design.height() + 100);
        for (qsizetype k = 0; k < d.wide.size(); ++k) EXPECT_EQ(rightGap(*d.wide[k]), rightGaps[k]) << k;
        for (qsizetype k = 0; k < d.high.size(); ++k) EXPECT_EQ(bottomGap(*d.high[k]), bottomGaps[k]) << k;
        saveArtefact(*child, d.form->objectName() + QStringLiteral("-maximised"));
        child->showNormal();
        EXPECT_EQ(d.form->size(), design);
    }
    // A grid's columns fill its width.
    const QTableView& history = *memory->flxHistory;
    int columns = 0;
    for (int c = 0; c < history.model()->columnCount(); ++c) columns += history.columnWidth(c);
    EXPECT_GT(columns, history.width() * 8 / 10);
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
