// The recording window's form inside an MDI area: loaded through its owner,
// drawn from the logic in each state (PNG artefacts), laid out once per
// resize, and reloaded by its status poll only after a running command ended.
#include "RecordWindowFixture.h"
#include "core/Wait.h"
#include "support/UserInput.h"
#include "core/forms/Twips.h"
#include "recorder/OrsaBufferBuilder.h"
#include "recordwindow/QCustomPlotChart.h"
#include "recordwindow/RecordWindow.h"
#include "recordwindow/frmAufzTabelle.h"
#include "recordwindow/frmAufzeichnung.h"
#include "recordwindow/frmComment.h"
#include "support/Artefacts.h"
#include "support/FakeShell.h"
#include "support/PdfText.h"

#include <QAction>
#include <QIcon>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QPushButton>
#include <QTableView>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <QHeaderView>
#include <QStyle>
#include <QFontMetrics>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace qoma::guitest;
using namespace qoma::gui;

class FormAufzeichnung : public RecordWindowFixture {
protected:
    void SetUp() override
    {
        RecordWindowFixture::SetUp();
        area.resize(1300, 800);
        area.show();
        window = std::make_unique<RecordWindow>(RecordWindow::Deps{
            app.state, rec, *list, link, engine, [this] { return &area; },
            [this](std::function<void()> job) {
                auto made = std::make_unique<ManualPollTimer>();
                made->job = std::move(job);
                poll = made.get();
                return made;
            }});
        engine.window = window.get();
    }
    void TearDown() override { window.reset(); }

    frmAufzeichnung& open()
    {
        window->mnuAufzeichnung_Click();
        return *window->form();
    }
    // Opened on a description that lacks one of the generator's objects.
    frmAufzeichnung& openWithoutAGeneratorObject()
    {
        QByteArray gdb(kRecordGdb);
        gdb.replace("46,7,MTUNE_AMPL,Ampl,0,INT16,1,0,0,,,0,0,0x202E,7,0\r\n", "");
        return openOn(gdb);
    }
    // Opened on another description.
    frmAufzeichnung& openOn(const QByteArray& gdb)
    {
        useList(gdb.constData());
        window = std::make_unique<RecordWindow>(RecordWindow::Deps{
            app.state, rec, *list, link, engine, [this] { return &area; },
            [this](std::function<void()> job) {
                auto made = std::make_unique<ManualPollTimer>();
                made->job = std::move(job);
                poll = made.get();
                return made;
            }});
        engine.window = window.get();
        return open();
    }
    void artefact(const char* name)
    {
        Util::letEventsRun();
        saveArtefact(*window->subWindow(), QString::fromLatin1(name));
    }

    QMdiArea area;
    std::unique_ptr<RecordWindow> window;
    ManualPollTimer* poll = nullptr;
};

// A disconnect hides the window; one that was never opened is created for
// it, hidden.
TEST_F(FormAufzeichnung, HidingAWindowNeverLoadedCreatesItHidden)
{
    window->hideWindow();
    EXPECT_TRUE(window->isLoaded());
    EXPECT_EQ(window->loads(), 1);
    EXPECT_FALSE(window->subWindow()->isVisible());
    window->unload();
    // Opened, it is hidden and kept.
    open();
    ASSERT_TRUE(window->subWindow()->isVisible());
    window->hideWindow();
    EXPECT_FALSE(window->subWindow()->isVisible());
    EXPECT_TRUE(window->isLoaded());
    EXPECT_EQ(window->loads(), 2);
}

TEST_F(FormAufzeichnung, LoadedWindowShowsTheDriveSetUp)
{
    putObject(link, 50, 15, address(41, 5));
    putObject(link, 50, 19, address(41, 4));
    frmAufzeichnung& form = open();
    EXPECT_TRUE(window->subWindow()->isVisible());
    EXPECT_EQ(window->subWindow()->windowTitle(), QStringLiteral("Recording"));
    EXPECT_EQ(form.cbSignale->count(), 5);
    EXPECT_EQ(form.cbSignale->currentText(), QStringLiteral("Select signal"));
    EXPECT_EQ(form.listSignale->count(), 1);
    EXPECT_EQ(form.cbTrigger->currentText(), QStringLiteral("Actual"));
    EXPECT_EQ(form.tabStrip->count(), 3);
    EXPECT_EQ(form.tabStrip->tabText(1), QStringLiteral("Trigger"));
    EXPECT_EQ(form.toolButton(button::kStart)->toolTip(), QStringLiteral("Start acquisition"));
    EXPECT_TRUE(form.tabFrame[0]->isVisible());
    EXPECT_FALSE(form.progressFrame->isVisible());
    poll->fire();
    EXPECT_EQ(form.labelFSCStatus->text(), QStringLiteral("Stopped"));
    // Before any recording the chart names nothing.
    for (const QCPAxis* axis : form.iPlotX1->axisRect()->axes()) EXPECT_TRUE(axis->label().isEmpty());
    EXPECT_FALSE(form.iPlotX1->legend->visible());
    artefact("frmAufzeichnung-loaded");

    form.tabStrip->setCurrentIndex(1);
    EXPECT_TRUE(form.tabFrame[1]->isVisible());
    EXPECT_FALSE(form.tabFrame[0]->isVisible());
    artefact("frmAufzeichnung-trigger-tab");
}

// The tune tab's note: written by the status poll while the power stage has
// not been switched on from the main window, shown whole in its label, and
// empty once it has been switched on.
TEST_F(FormAufzeichnung, TheTuneNoteShowsWholeWhileThePowerStageIsOff)
{
    FakeShell main(app.state);
    frmAufzeichnung& form = open();
    form.tabStrip->setCurrentIndex(2);
    ASSERT_TRUE(form.tabFrame[2]->isVisible());
    poll->fire();
    const QString note = app.state.str(3452);
    EXPECT_EQ(note, QStringLiteral("TUNE only possible, if 'Command=Active' and 'Enable=Active'"));
    EXPECT_EQ(form.lblTuneHinweis->text(), note);
    ASSERT_TRUE(form.lblTuneHinweis->isVisible());
    // Whole: the wrapped text's height within the label's, and the label
    // within its frame, clear of the tab's other controls; so are the
    // tab's two headings.
    const QRect placed = form.lblTuneHinweis->geometry();
    EXPECT_LE(form.lblTuneHinweis->heightForWidth(placed.width()), placed.height());
    const QList<QWidget*> controls = form.tabFrame[2]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QLabel* own : {form.lblTuneHinweis, form.labelReference, form.lblControl}) {
        SCOPED_TRACE(own->text().toStdString());
        ASSERT_TRUE(controls.contains(own) && own->isVisible());
        EXPECT_TRUE(form.tabFrame[2]->rect().contains(own->geometry()));
        for (const QWidget* other : controls)
            if (other != own && other->isVisible()) {
                EXPECT_FALSE(other->geometry().intersects(own->geometry())) << other->objectName().toStdString();
            }
    }
    artefact("frmAufzeichnung-tune-tab");

    main.enableActive = true;
    poll->fire();
    EXPECT_TRUE(form.lblTuneHinweis->text().isEmpty());
}

// A description lacking some of the generator's objects: the Tuning tab is
// drawn disabled, its tool tip saying which are missing.
TEST_F(FormAufzeichnung, TheTuningTabIsDrawnDisabledWithItsReason)
{
    frmAufzeichnung& form = openWithoutAGeneratorObject();
    ASSERT_EQ(form.tabStrip->count(), 3);
    EXPECT_FALSE(form.tabStrip->isTabEnabled(2));
    EXPECT_EQ(form.tabStrip->tabToolTip(2), app.state.str(7160).arg(QStringLiteral("46.7")));
    EXPECT_TRUE(form.tabStrip->isTabEnabled(1));
    artefact("frmAufzeichnung-tuning-unavailable");
}

// A click on the disabled Tuning tab, or beside the tabs, selects no tab: the
// selected tab's frame stays shown. The keys choose a tab as a click does.
TEST_F(FormAufzeichnung, AClickThatSelectsNoTabLeavesTheSelectedTabsFrame)
{
    frmAufzeichnung& form = openWithoutAGeneratorObject();
    QTabBar& tabs = *form.tabStrip;
    const auto framesShown = [&form] {
        QList<int> shown;
        for (int i = 0; i < 3; ++i)
            if (form.tabFrame[i]->isVisible()) shown << i;
        return shown;
    };
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(1).center());
    ASSERT_EQ(framesShown(), QList<int>{1});
    const QPoint beside(tabs.tabRect(2).right() + 20, tabs.tabRect(2).center().y());
    ASSERT_LT(beside.x(), tabs.width());
    struct Click {
        const char* where;
        QPoint at;
    };
    for (const Click& click : {Click{"on the disabled Tuning tab", tabs.tabRect(2).center()}, Click{"beside the tabs", beside}}) {
        SCOPED_TRACE(click.where);
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, click.at);
        EXPECT_EQ(tabs.currentIndex(), 1);
        EXPECT_EQ(framesShown(), QList<int>{1});
    }
    tabs.setFocus();
    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_EQ(framesShown(), QList<int>{0});
}

// An address typed into the signal box survives the status poll's redraws
// while the user types, and Enter adds it to the recorded signals.
TEST_F(FormAufzeichnung, ASignalAddressTypedIntoTheBoxIsAdded)
{
    frmAufzeichnung& form = open();
    ASSERT_TRUE(form.cbSignale->isEditable());
    QLineEdit* edit = form.cbSignale->lineEdit();
    clickInto(*form.cbSignale);
    type(QStringLiteral("U16:28"));
    poll->fire(); // a status poll between two keys redraws the window
    type(QStringLiteral(".6"));
    EXPECT_EQ(edit->text(), QStringLiteral("U16:28.6"));
    press(Qt::Key_Return);
    for (const auto& shown : app.messages.shown) ADD_FAILURE() << shown.text.toStdString();
    ASSERT_EQ(form.listSignale->count(), 1);
    EXPECT_EQ(form.listSignale->item(0)->text(), QStringLiteral("U16:28.6"));
    EXPECT_EQ(form.cbSignale->currentText(), QStringLiteral("Select signal"));
}

TEST_F(FormAufzeichnung, OfflineWindowIsLocked)
{
    app.state.gConnectionKind = 0;
    frmAufzeichnung& form = open();
    poll->fire();
    EXPECT_FALSE(form.cbSignale->isEnabled());
    EXPECT_FALSE(form.txtDelay->isEnabled());
    EXPECT_TRUE(form.tabStrip->isEnabled());
    EXPECT_FALSE(form.toolButton(button::kStart)->isEnabled());
    EXPECT_TRUE(form.toolButton(button::kZoomIn)->isEnabled());
    artefact("frmAufzeichnung-offline");
}

// A click on Start takes the focus first (into the window it stands in): the
// delay field is left before the recording is armed, so a delay it refuses is
// replaced by the delay taken before, which the field shows again.
TEST_F(FormAufzeichnung, StartTakesTheFocusSoARefusedDelayIsReplacedFirst)
{
    frmAufzeichnung& form = open();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(window->subWindow());
    ASSERT_EQ(area.activeSubWindow(), window->subWindow());
    QLineEdit* delay = form.txtDelay;
    form.tabStrip->setCurrentIndex(1);
    window->logic()->tabStrip_Click(1);
    delay->setFocus();
    delay->selectAll();
    QTest::keyClicks(delay, QStringLiteral("2"));
    form.txtVal1->setFocus();
    ASSERT_EQ(window->logic()->state().txtDelay, QStringLiteral("2"));
    delay->setFocus();
    ASSERT_TRUE(delay->hasFocus());
    delay->selectAll();
    QTest::keyClicks(delay, QStringLiteral("9000"));
    QWidget* start = form.Toolbar->widgetForAction(form.toolButton(button::kStart));
    ASSERT_NE(start, nullptr);
    int armedWithDelayField = -1;
    engine.onArm = [&] { armedWithDelayField = delay->text().toInt(); };
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(engine.armings, 1);
    EXPECT_EQ(armedWithDelayField, 2) << "the field was left before the start";
    EXPECT_EQ(delay->text(), QStringLiteral("2"));
    EXPECT_EQ(rec.gTrigger.Dialog.valDelayMsec, 2);
    EXPECT_TRUE(app.messages.shown.empty());
}

// A field's list or context menu opening is no leaving of the field: the
// text stays as typed and is taken only when the focus goes to another
// control.
TEST_F(FormAufzeichnung, AListOrMenuOpeningLeavesNoField)
{
    frmAufzeichnung& form = open();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(window->subWindow());
    form.tabStrip->setCurrentIndex(1);
    QMenu menu;
    menu.addAction(QStringLiteral("Paste"));
    struct Field {
        const char* name;
        QLineEdit* edit;
        const char* typed;
        std::function<void()> opening;
        std::function<void()> closing;
        // The field's text once the field is left.
        const char* taken;
    };
    const Field fields[] = {
        {"trigger signal, its list", form.cbTrigger->lineEdit(), "28.x", [&] { form.cbTrigger->showPopup(); },
         [&] { form.cbTrigger->hidePopup(); }, "Select signal"},
        {"delay, a context menu", form.txtDelay, "9000", [&] { menu.popup(form.txtDelay->mapToGlobal(QPoint(2, 2))); },
         [&] { menu.close(); }, "0"},
    };
    for (const Field& field : fields) {
        SCOPED_TRACE(field.name);
        app.messages.shown.clear();
        field.edit->setFocus();
        ASSERT_TRUE(field.edit->hasFocus());
        field.edit->selectAll();
        QTest::keyClicks(field.edit, QString::fromLatin1(field.typed));
        field.opening();
        Util::letEventsRun();
        field.closing();
        Util::letEventsRun();
        EXPECT_EQ(field.edit->text(), QString::fromLatin1(field.typed));
        EXPECT_TRUE(app.messages.shown.empty());
        form.txtVal1->setFocus();
        ASSERT_FALSE(field.edit->hasFocus());
        EXPECT_EQ(field.edit->text(), QString::fromLatin1(field.taken));
    }
}

// A double-click in the signal list, below its lines too, removes the line
// selected and refreshes the samples text; on an empty list it refreshes the
// text only.
TEST_F(FormAufzeichnung, ADoubleClickAnywhereInTheSignalListIsTheListsDoubleClick)
{
    frmAufzeichnung& form = open();
    RecordWindowLogic& logic = *window->logic();
    logic.RemoveAllSignal();
    for (int entry : {2, 1, 3}) logic.cbSignale_Click(entry);
    const QStringList three = logic.state().listSignale;
    QListWidget& list = *form.listSignale;
    ASSERT_EQ(list.count(), 3);
    list.setCurrentRow(0);
    const QPoint below(list.viewport()->width() / 2, list.visualItemRect(list.item(2)).bottom() + 10);
    ASSERT_LT(below.y(), list.viewport()->height());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(logic.state().listSignale, (QStringList{three[1], three[2]}));
    EXPECT_EQ(logic.state().labelSamplesWert, QStringLiteral(" 500"));

    logic.RemoveAllSignal(); // which leaves the samples text as it was
    ASSERT_EQ(logic.state().labelSamplesWert, QStringLiteral(" 500"));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(logic.state().labelSamplesWert, QStringLiteral("0"));
    EXPECT_TRUE(app.messages.shown.empty());
}

TEST_F(FormAufzeichnung, UploadInProgressAndTheDrawnRecording)
{
    frmAufzeichnung& form = open();
    engine.status = 2;
    window->logic()->cbSignale_Click(1); // a signal to record
    form.toolButton(button::kStart)->trigger();
    EXPECT_TRUE(form.progressFrame->isVisible());
    EXPECT_EQ(form.progressBar->value(), 5);
    window->setProgress(60);
    window->showRecorderStatus(2);
    artefact("frmAufzeichnung-uploading");
    // The percentage reads light on the blue bar.
    window->setProgress(100);
    const QImage bar = form.progressBar->grab().toImage();
    int light = 0;
    for (int x = bar.width() / 3; x < bar.width() * 2 / 3; ++x)
        for (int y = 0; y < bar.height(); ++y) {
            const QColor c = bar.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200) ++light;
        }
    EXPECT_GT(light, 0);
    window->setProgress(60);

    window->logic()->RemoveAllSignal();
    for (int entry : {2, 1, 3}) window->logic()->cbSignale_Click(entry);
    window->getRecordingValues();
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(3, 200);
    for (int p = 0; p < 200; ++p) {
        buffer.samples[3 * p] = std::uint32_t(1500 + 1000 * std::sin(p / 20.0));
        buffer.samples[3 * p + 1] = std::uint32_t(std::int32_t(400 * std::cos(p / 15.0)));
        buffer.samples[3 * p + 2] = std::uint32_t(std::int32_t(p % 50 - 25)) & 0xFFFF;
    }
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    window->setProgressVisible(false);
    window->showRecorderStatus(3);
    window->Zeichnen();
    EXPECT_EQ(form.iPlotX1->graphCount(), 3);
    EXPECT_EQ(form.iPlotX1->channelCount(), 3);
    EXPECT_EQ(form.iPlotX1->axisCount(ChartAxis::Y), 3);
    form.toolButton(button::kCursor1)->trigger();
    EXPECT_TRUE(form.iPlotX1->cursorVisible(0));
    artefact("frmAufzeichnung-drawn");

    form.toolButton(button::kConfiguration)->trigger();
    EXPECT_FALSE(form.tabStrip->isVisible());
    artefact("frmAufzeichnung-configuration-hidden");
    const int chartHeight = form.iPlotX1->height();
    form.toolButton(button::kConfiguration)->trigger();
    EXPECT_TRUE(form.tabStrip->isVisible());
    EXPECT_EQ(form.tabStrip->y(), form.iPlotX1->y() + form.iPlotX1->height());
    EXPECT_LE(form.iPlotX1->height(), chartHeight);
}

TEST_F(FormAufzeichnung, TableAndCommentFromTheToolbar)
{
    frmAufzeichnung& form = open();
    for (int entry : {2, 1}) window->logic()->cbSignale_Click(entry);
    window->getRecordingValues();
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(2, 50);
    buffer.sampleTime = 500;
    rec.gOrsaDatenstring = buffer.text();
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    window->Zeichnen();

    form.toolButton(button::kTable)->trigger();
    frmAufzTabelle* table = window->tableForm();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    // At its designed place in the main window's area.
    EXPECT_EQ(table->parentWidget()->pos(), QPoint(twipsToPixels(45), twipsToPixels(435)));
    EXPECT_EQ(table->flxTabelle->model()->rowCount(), 50);
    EXPECT_EQ(table->flxTabelle->model()->columnCount(), 3);
    EXPECT_EQ(table->flxTabelle->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Speed   [  ]"));
    table->buttonCopy->click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("\tSpeed   [  ]\tActual   [  ]\r\n0")));
    saveArtefact(*table->parentWidget(), QStringLiteral("frmAufzTabelle"));
    table->buttonClose->click();
    Util::letEventsRun();
    EXPECT_EQ(window->tableForm(), nullptr);

    rec.gScopeComment = QStringLiteral("line one\\r\\nline two");
    form.toolButton(button::kComment)->trigger();
    frmComment* comment = window->commentForm();
    ASSERT_NE(comment, nullptr);
    EXPECT_TRUE(comment->isVisible());
    EXPECT_EQ(comment->rtbEdit->document()->firstBlock().text(), QStringLiteral("line one"));
    EXPECT_EQ(comment->rtbEdit->document()->lastBlock().text(), QStringLiteral("line two"));
    comment->rtbEdit->setPlainText(QStringLiteral("a remark"));
    saveArtefact(*comment->parentWidget(), QStringLiteral("frmComment"));
    comment->okButton->click();
    EXPECT_FALSE(comment->parentWidget()->isVisible());
    EXPECT_EQ(rec.gScopeComment, QStringLiteral("a remark"));
}

// The table window opens at its design size, its frame around it, and a
// recording of four channels shows its five columns whole, none cut by the
// table's edge.
TEST_F(FormAufzeichnung, TheTableOpensAtItsDesignSizeWithEveryColumnWhole)
{
    // A signal of a long name among them.
    QByteArray gdb(kRecordGdb);
    gdb.replace("MONC_IREFQ,Current,", "MONC_IREFQ,Statusword,");
    openOn(gdb);
    RecordWindowLogic& logic = *window->logic();
    for (const char* name : {"Speed", "Actual", "Voltage", "Statusword"})
        logic.cbSignale_Click(int(logic.state().cbSignale.items.indexOf(QString::fromLatin1(name))));
    window->getRecordingValues();
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(4, 200);
    rec.gOrsaDatenstring = buffer.text();
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    window->Zeichnen();
    window->showTable();
    Util::letEventsRun();
    frmAufzTabelle* table = window->tableForm();
    ASSERT_NE(table, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(table->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(table->size(), QSize(twipsToPixels(frmAufzTabelle::kWidth), twipsToPixels(frmAufzTabelle::kHeight)));
    EXPECT_EQ(frame->size(), table->size().grownBy(frame->contentsMargins()));
    QTableView& grid = *table->flxTabelle;
    ASSERT_EQ(grid.model()->columnCount(), 5);
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(column);
        EXPECT_GE(grid.columnViewportPosition(column), 0);
        EXPECT_LE(grid.columnViewportPosition(column) + grid.columnWidth(column), grid.viewport()->width());
    }
    EXPECT_LE(grid.geometry().right(), table->buttonClose->x());
    // Every heading whole in its column: each word within the column's
    // width, the lines within the heading's height.
    QHeaderView& heads = *grid.horizontalHeader();
    const QFontMetrics metrics(heads.font());
    const int margin = heads.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &heads);
    for (int column = 0; column < 5; ++column) {
        const QString text = grid.model()->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(text.toStdString());
        const int room = heads.sectionSize(column) - 2 * margin;
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
            EXPECT_LE(metrics.horizontalAdvance(word), room) << word.toStdString();
        const QRect drawn = metrics.boundingRect(QRect(0, 0, room, 1000), Qt::AlignCenter | Qt::TextWordWrap, text);
        EXPECT_LE(drawn.height(), heads.height() - margin);
    }
    EXPECT_NE(heads.defaultAlignment().toInt() & Qt::TextWordWrap, 0) << "the headings are drawn wrapped";
    EXPECT_EQ(grid.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Statusword   [  ]"));
    saveArtefact(*frame, QStringLiteral("frmAufzTabelle-four-channels"));
}

// With the recording window maximised, the table window opens maximised and
// the table fills it, as the comment's text fills a maximised comment window.
TEST_F(FormAufzeichnung, TableAndCommentFillAMaximisedWindow)
{
    open();
    QMdiSubWindow* recording = window->subWindow();
    recording->showMaximized();
    Util::letEventsRun();
    ASSERT_TRUE(recording->isMaximized());

    window->showTable();
    Util::letEventsRun();
    frmAufzTabelle* table = window->tableForm();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->windowTitle(), QStringLiteral("Aufzeichnung Tabelle"));
    QWidget* tableWindow = table->parentWidget();
    EXPECT_TRUE(tableWindow->isMaximized());
    EXPECT_GT(table->flxTabelle->width(), tableWindow->width() * 3 / 4);
    EXPECT_GT(table->flxTabelle->height(), tableWindow->height() * 3 / 4);
    saveArtefact(*tableWindow, QStringLiteral("frmAufzTabelle-maximised"));

    window->showComment();
    Util::letEventsRun();
    frmComment* comment = window->commentForm();
    ASSERT_NE(comment, nullptr);
    auto* commentWindow = qobject_cast<QMdiSubWindow*>(comment->parentWidget());
    ASSERT_NE(commentWindow, nullptr);
    commentWindow->showMaximized();
    Util::letEventsRun();
    EXPECT_GT(comment->rtbEdit->width(), commentWindow->width() * 3 / 4);
    EXPECT_GT(comment->rtbEdit->height(), commentWindow->height() / 2);
    saveArtefact(*commentWindow, QStringLiteral("frmComment-maximised"));
    // Its OK hides it; the window maximised before is maximised again.
    comment->okButton->click();
    EXPECT_FALSE(commentWindow->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tableWindow->isMaximized(); }, 2000));
}

// Every text these windows are given, where it shows, whole: the curve
// table keeps its design caption and shows a picture on its copy button; the
// comment window and the buttons are localised; the chart names its time
// axis; the tune tab's unit labels follow the loop, and autostart names
// itself in the caption.
TEST_F(FormAufzeichnung, EachGivenTextShowsWhereItBelongs)
{
    frmAufzeichnung& form = open();
    for (int entry : {2, 1}) window->logic()->cbSignale_Click(entry);
    window->getRecordingValues();
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(2, 10);
    rec.gOrsaDatenstring = buffer.text();
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    window->Zeichnen();
    window->showTable();
    window->showComment();
    Util::letEventsRun();
    frmAufzTabelle* table = window->tableForm();
    frmComment* comment = window->commentForm();
    ASSERT_TRUE(table && comment);

    const auto fits = [](const QWidget* widget) { return widget->width() >= widget->sizeHint().width(); };
    struct Shown {
        const char* where;
        std::function<QString()> text;
        const char* expected;
        std::function<bool()> whole;
    };
    const auto tuneUnit = [&](int loop) {
        return [&, loop] {
            window->logic()->cbTuneTyp_Click(loop);
            Util::letEventsRun();
            return form.labelUnitAmp->text() + u'|' + form.labelUnitOffset->text();
        };
    };
    const Shown rows[] = {
        {"curve table caption", [&] { return table->windowTitle(); }, "Aufzeichnung Tabelle", [] { return true; }},
        {"curve table close button", [&] { return table->buttonClose->text(); }, "Close",
         [&] { return fits(table->buttonClose); }},
        {"curve table copy button", [&] { return table->buttonCopy->text(); }, "",
         [&] { return !table->buttonCopy->icon().pixmap(table->buttonCopy->iconSize()).isNull(); }},
        {"comment caption", [&] { return comment->windowTitle(); }, "Description of acquisition data",
         [] { return true; }},
        {"comment OK", [&] { return comment->okButton->text(); }, "OK", [&] { return fits(comment->okButton); }},
        {"time axis", [&] { return form.iPlotX1->xAxis->label(); }, "Time [ms]", [] { return true; }},
        {"tune tab's reference heading", [&] { return form.labelReference->text(); }, "Reference",
         [&] { return fits(form.labelReference); }},
        {"tune tab's control heading", [&] { return form.lblControl->text(); }, "Control",
         [&] { return fits(form.lblControl); }},
        {"units, current control", tuneUnit(0), " 10 mA| 10 mA",
         [&] { return fits(form.labelUnitAmp) && fits(form.labelUnitOffset); }},
        {"units, speed control", tuneUnit(1), " 1/min| 1/min", [&] { return fits(form.labelUnitAmp); }},
        {"units, position control", tuneUnit(2), "  usr |  usr ", [&] { return fits(form.labelUnitAmp); }},
        {"caption with autostart",
         [&] {
             window->logic()->optionAutostart_Click(1);
             Util::letEventsRun();
             return window->subWindow()->windowTitle();
         },
         "Recording - Tune active", [] { return true; }},
    };
    for (const Shown& row : rows) {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(row.text(), QString::fromUtf8(row.expected));
        EXPECT_TRUE(row.whole());
    }
    saveArtefact(*table->parentWidget(), QStringLiteral("frmAufzTabelle-caption"));
    form.tabStrip->setCurrentIndex(2);
    artefact("frmAufzeichnung-tune-units");
}

TEST_F(FormAufzeichnung, PrintedToPdf)
{
    frmAufzeichnung& form = open();
    for (int entry : {2, 1}) window->logic()->cbSignale_Click(entry);
    window->getRecordingValues();
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(2, 100);
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    window->Zeichnen();
    rec.gScopeComment = QStringLiteral("first line\\nsecond line"); // a break typed in the comment window
    const QString pdf = QString::fromStdString((app.folder.path() / "recording.pdf").string());
    window->choosePrinter = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    form.toolButton(button::kPrint)->trigger();
    // (The page header names the identification objects this small list lacks.)
    for (const auto& shown : app.messages.shown) EXPECT_FALSE(shown.text.contains(QStringLiteral("cannot be printed")));
    keepArtefact(pdf, QStringLiteral("recording.pdf"));
    const QString text = pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) could not read the printout";
    EXPECT_FALSE(text.contains(QStringLiteral("\\n")));
    for (const char* expected : {"Recording", "Timebase", "Trigger", "Tuning", "Reference",
                                 "Description of acquisition data", "first line", "second line"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    // The first signal as the value, a blank, the others as the unit; the
    // tune signal row: labelSignal's caption, then the test signal.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Signal\\s+Speed , Actual"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Signal\\s+Signal square symetric"))))
        << text.toStdString();
}

TEST_F(FormAufzeichnung, PrintFailureEndsTheJobAndSaysSo)
{
    open();
    const QString pdf = QString::fromStdString((app.folder.path() / "failed.pdf").string());
    window->choosePrinter = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    QGuiApplication::clipboard()->clear(); // no chart picture to print
    window->printRecording();
    ASSERT_FALSE(app.messages.shown.empty());
    EXPECT_TRUE(app.messages.shown.back().text.contains(QStringLiteral("cannot be printed")));
    EXPECT_TRUE(QFileInfo(pdf).size() > 0) << "the job was ended";

    app.messages.shown.clear();
    window->choosePrinter = [](QPrinter&) { return false; }; // cancelled: nothing
    window->printRecording();
    EXPECT_TRUE(app.messages.shown.empty());
}

// Each value axis is scaled to its own curve: a constant signal lies inside
// a band around its value, a zero signal off the axis line, a changing one
// inside a margin. Zoom + zooms the value axes and keeps the whole time axis,
// in the window's axes and in the one paint that shows the zoom.
TEST_F(FormAufzeichnung, ValueAxesFitTheirCurvesAndZoomAloneTheTimeAxisStays)
{
    frmAufzeichnung& form = open();
    for (const char* name : {"Voltage", "Current", "Actual"})
        window->logic()->cbSignale_Click(int(window->logic()->state().cbSignale.items.indexOf(QString::fromLatin1(name))));
    window->getRecordingValues();
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(3, 40);
    buffer.sampleTime = 128000; // 40 points: 0 to 5120 ms
    for (int p = 0; p < 40; ++p) {
        buffer.samples[3 * p] = 3250;              // Voltage, 1 decimal: 325 V throughout
        buffer.samples[3 * p + 1] = 0;             // Current: 0 throughout
        buffer.samples[3 * p + 2] = std::uint32_t(10 * p); // Actual, 1 decimal: 0 to 39
    }
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    window->Zeichnen();
    QCustomPlotChart& chart = *form.iPlotX1;
    ASSERT_EQ(chart.axisCount(ChartAxis::Y), 3);
    const double values[][2] = {{325, 325}, {0, 0}, {0, 39}}; // lowest and highest of each curve
    for (int y = 0; y < 3; ++y) {
        SCOPED_TRACE(y);
        const double lo = chart.axisMin(ChartAxis::Y, y);
        const double hi = lo + chart.axisSpan(ChartAxis::Y, y);
        EXPECT_LT(lo, values[y][0]);
        EXPECT_GT(hi, values[y][1]);
        // Scaled to the curve, not to a fixed range around it.
        EXPECT_LT(hi - lo, 3 * std::max(1.0, values[y][1] - values[y][0]) + 0.25 * std::abs(values[y][1]));
    }
    artefact("frmAufzeichnung-constant-and-zero");

    std::vector<double> spans;
    for (int y = 0; y < 3; ++y) spans.push_back(chart.axisSpan(ChartAxis::Y, y));
    // The time axis as each paint of the chart showed it.
    QList<double> paintedTimeSpans;
    QObject::connect(&chart, &QCustomPlot::afterReplot, &chart,
                     [&] { paintedTimeSpans << chart.axisSpan(ChartAxis::X, 0); });
    form.toolButton(button::kZoomIn)->trigger();
    Util::letEventsRun();
    EXPECT_EQ(paintedTimeSpans, QList<double>{5120});
    EXPECT_EQ(chart.axisMin(ChartAxis::X, 0), 0);
    EXPECT_EQ(chart.axisSpan(ChartAxis::X, 0), 5120);
    for (int y = 0; y < 3; ++y) EXPECT_NEAR(chart.axisSpan(ChartAxis::Y, y), spans[std::size_t(y)] / 1.2, 1e-9) << y;
    artefact("frmAufzeichnung-zoomed-in");
}

TEST_F(FormAufzeichnung, CursorsMovedByKeyboardAndMouseReadTheirSample)
{
    frmAufzeichnung& form = open();
    for (int entry : {2, 1}) window->logic()->cbSignale_Click(entry);
    window->getRecordingValues();
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(2, 40);
    buffer.sampleTime = 1000;
    for (int p = 0; p < 40; ++p) {
        buffer.samples[2 * p] = std::uint32_t(100 * p);
        buffer.samples[2 * p + 1] = std::uint32_t(std::int32_t(-10 * p));
    }
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    window->Zeichnen();
    QCustomPlotChart& chart = *form.iPlotX1;
    form.toolButton(button::kCursor1)->trigger();
    form.toolButton(button::kCursor2)->trigger();
    chart.setCursorX(0, 10);
    EXPECT_EQ(chart.cursorX(0), 10);
    EXPECT_EQ(chart.cursorY(0), 900); // the sample at 10 ms is point 10: 100 × 9

    // The arrow keys move the active cursor sample by sample.
    chart.setFocus();
    for (int i = 0; i < 3; ++i) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(&chart, &right);
    }
    EXPECT_EQ(chart.cursorX(0), 13);
    EXPECT_EQ(chart.cursorY(0), 1200);

    // Dragging cursor 2 with the mouse onto 30 ms.
    chart.setCursorX(1, 20);
    chart.replot();
    QCPAxis* time = chart.axisRect()->axes(QCPAxis::atBottom).first();
    const QPointF from(time->coordToPixel(20), chart.height() / 2.0);
    const QPointF to(time->coordToPixel(30), chart.height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, from, chart.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, chart.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, chart.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&chart, &press);
    QCoreApplication::sendEvent(&chart, &move);
    QCoreApplication::sendEvent(&chart, &release);
    EXPECT_EQ(chart.cursorX(1), 30);
    EXPECT_EQ(chart.cursorY(1), -29); // point 30 of Actual: -10 × 29 with one decimal
    EXPECT_EQ(chart.activeCursor(), 1);
    // The type button steps the reading through X/Y, dX, dY to 1/dX, in hertz
    // (the time axis is in milliseconds).
    for (int i = 0; i < 4; ++i) form.toolButton(button::kCursor2Type)->trigger();
    EXPECT_TRUE(chart.cursorReading(1).startsWith(QStringLiteral("1/dX: "))) << chart.cursorReading(1).toStdString();
    EXPECT_TRUE(chart.cursorReading(1).endsWith(QStringLiteral(" Hz"))) << chart.cursorReading(1).toStdString();
    artefact("frmAufzeichnung-cursors");
}

// A drawing from a record is painted once, when it is complete: every point
// of every channel is in that one paint, each curve shows in its colour, and
// both data cursors are there, hidden, with their buttons usable.
TEST_F(FormAufzeichnung, ADrawingFromARecordIsPaintedOnceAndWhole)
{
    frmAufzeichnung& form = open();
    window->logic()->RemoveAllSignal();
    for (int entry : {2, 1, 3}) window->logic()->cbSignale_Click(entry);
    window->getRecordingValues();
    constexpr int kPoints = 3000;
    OrsaBufferBuilder buffer = OrsaBufferBuilder::counting(3, kPoints);
    buffer.sampleTime = 250;
    for (int p = 0; p < kPoints; ++p) {
        buffer.samples[3 * p] = std::uint32_t(1500 + 1000 * std::sin(p / 90.0));
        buffer.samples[3 * p + 1] = std::uint32_t(std::int32_t(400 * std::cos(p / 70.0)));
        buffer.samples[3 * p + 2] = std::uint32_t(std::int32_t(p % 500 - 250)) & 0xFFFF;
    }
    rec.gOrsaParam = *orsaParam::decode(buffer.text());
    rec.keepSignalsOfRecording(); // as the decode of a whole upload does
    QCustomPlotChart& chart = *form.iPlotX1;
    Util::letEventsRun(); // nothing of the opening left to paint

    // What each paint of the chart held.
    QList<int> pointsPainted;
    QObject::connect(&chart, &QCustomPlot::afterReplot, &chart, [&] {
        int points = 0;
        for (int g = 0; g < chart.graphCount(); ++g) points += chart.graph(g)->dataCount();
        pointsPainted << points;
    });
    window->Zeichnen();
    Util::letEventsRun();
    EXPECT_EQ(pointsPainted, QList<int>{3 * kPoints});

    ASSERT_EQ(chart.channelCount(), 3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(chart.pointCount(c), kPoints) << c;
    EXPECT_EQ(chart.axisMin(ChartAxis::X, 0), 0);
    EXPECT_EQ(chart.axisSpan(ChartAxis::X, 0), kPoints * 0.25);
    ASSERT_EQ(chart.cursorCount(), 2);
    for (int cursor : {0, 1}) EXPECT_FALSE(chart.cursorVisible(cursor)) << cursor;
    for (int b : {button::kCursor1, button::kCursor1Type, button::kCursor2, button::kCursor2Type}) {
        EXPECT_TRUE(form.toolButton(b)->isEnabled()) << b;
        EXPECT_FALSE(form.toolButton(b)->isChecked()) << b;
    }

    // Each curve's colour inside the plot area, outside the legend (the
    // value axes wear their channels' colours too, so they are left out).
    const QImage picture = chart.grab().toImage();
    const QRect plot = chart.axisRect()->rect();
    const QRect legend = chart.legend->outerRect();
    for (int c = 0; c < 3; ++c) {
        const QColor want(int(chart.channelColor(c) & 0xFF), int((chart.channelColor(c) >> 8) & 0xFF),
                          int((chart.channelColor(c) >> 16) & 0xFF));
        int near = 0;
        for (int x = plot.left(); x <= plot.right(); ++x)
            for (int y = plot.top(); y <= plot.bottom(); ++y) {
                if (legend.contains(x, y)) continue;
                const QColor got = picture.pixelColor(x, y);
                near += std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                            std::abs(got.blue() - want.blue()) <
                        60;
            }
        EXPECT_GT(near, plot.width() / 4) << "channel " << c;
    }
    artefact("frmAufzeichnung-drawn-from-a-record");
}

TEST_F(FormAufzeichnung, LayoutRunsOncePerResizeAndFitsTheHeight)
{
    frmAufzeichnung& form = open();
    QMdiSubWindow* sub = window->subWindow();
    sub->resize(900, 200); // far too low for toolbar, chart and tab strip
    Util::letEventsRun();
    EXPECT_EQ(form.deepestLayout(), 1);
    EXPECT_EQ(form.tabStrip->y(), form.iPlotX1->y() + form.iPlotX1->height());
    EXPECT_GE(form.height(), form.tabStrip->y() + form.tabStrip->height() - 1);
    sub->resize(1200, 760);
    Util::letEventsRun();
    EXPECT_EQ(form.deepestLayout(), 1);
    // The window's inner height fitted to toolbar, chart and tab strip (within pixel rounding).
    EXPECT_NEAR(form.tabStrip->y() + form.tabStrip->height(), form.height(), 3);
    for (QFrame* frame : form.tabFrame) EXPECT_EQ(frame->y() + frame->height(), form.tabStrip->y() + form.tabStrip->height());
}

TEST_F(FormAufzeichnung, ActivationCountsTheMainWindowsBarsIntoTheMinimumOnce)
{
    window->mainWindowBars = [] { return 2400.0; };
    open();
    const RecordingWindowSizes sizes = window->sizes();
    EXPECT_GT(sizes.tabStripHeight, 0);
    EXPECT_GT(sizes.borderHeight, 0);
    EXPECT_EQ(window->gRecordingMinHeight(), recordingMinHeight(sizes, 2400));
    EXPECT_EQ(window->gRecordingMinWidth(), recordingMinWidth(sizes));
    window->subWindow()->hide();
    window->mainWindowBars = [] { return 9000.0; };
    window->mnuAufzeichnung_Click();
    EXPECT_EQ(window->gRecordingMinHeight(), recordingMinHeight(sizes, 2400));
}

TEST_F(FormAufzeichnung, CloseBoxHidesAndKeepsTheWindow)
{
    open();
    RecordWindowLogic* before = window->logic();
    window->subWindow()->close();
    EXPECT_FALSE(window->subWindow()->isVisible());
    EXPECT_EQ(window->logic(), before);
    const QSettings settings(QString::fromLatin1(settings::kOrganisation), app.state.gAppName);
    EXPECT_TRUE(settings.contains(QStringLiteral("Windows/frmAufzeichnung_Width")));
    window->mnuAufzeichnung_Click();
    EXPECT_TRUE(window->subWindow()->isVisible());
    EXPECT_EQ(window->loads(), 1);
}

TEST_F(FormAufzeichnung, PollReloadWaitsForTheRunningStart)
{
    // Loaded offline; the drive connects while Start waits for the recorder.
    app.state.gConnectionKind = 0;
    frmAufzeichnung& form = open();
    app.state.gConnectionKind = 4;
    app.state.gUseComponent = false;
    engine.runs = {false};
    window->logic()->cbSignale_Click(1); // a signal to record
    engine.duringRun = [this] {
        poll->fire();           // the poll finds the inputs locked and the connect complete
        Util::letEventsRun();   // the nested wait lets the posted reload run
    };
    form.toolButton(button::kStart)->trigger();
    EXPECT_EQ(window->loads(), 1);
    Util::letEventsRun();
    EXPECT_EQ(window->loads(), 2);
    EXPECT_FALSE(window->subWindow()->isVisible());
    EXPECT_TRUE(window->logic()->state().inputsEnabled);
}

// The chart reuses the data of the curves a new drawing takes away: each
// drawing shows exactly its own points, fewer or more than the one before,
// given in pieces, or given before the channel knew its axes.
TEST(ChartRedraw, EachDrawingShowsExactlyItsOwnPoints)
{
    QCustomPlotChart chart;
    struct Drawing {
        int points;
        double offset;
    };
    for (const Drawing d : {Drawing{1000, 0}, Drawing{400, 5000}, Drawing{1500, -7}, Drawing{1500, 3}}) {
        SCOPED_TRACE(d.points);
        chart.removeAll();
        chart.addAxis(ChartAxis::X);
        auto xAt = [&](int i) { return d.offset + i; };
        auto yAt = [&](int c, int i) { return c * 100000 + d.offset + 2 * i; };
        for (int c = 0; c < 2; ++c) {
            const int k = chart.addChannel();
            const int y = chart.addAxis(ChartAxis::Y);
            QVector<double> x(d.points), v(d.points);
            for (int i = 0; i < d.points; ++i) {
                x[i] = xAt(i);
                v[i] = yAt(c, i);
            }
            const int half = d.points / 2;
            const QString yName = QStringLiteral("Y-Axis %1").arg(y + 1);
            if (c == 0) chart.setChannelAxes(k, QStringLiteral("X-Axis 1"), yName);
            chart.addPoints(k, x.first(half), v.first(half));
            chart.addPoints(k, x.mid(half), v.mid(half));
            if (c == 1) chart.setChannelAxes(k, QStringLiteral("X-Axis 1"), yName);
        }
        for (int c = 0; c < 2; ++c) {
            ASSERT_EQ(chart.pointCount(c), d.points) << "channel " << c;
            for (int i : {0, d.points / 2 - 1, d.points / 2, d.points - 1}) {
                EXPECT_EQ(chart.pointX(c, i), xAt(i)) << "channel " << c << " point " << i;
                EXPECT_EQ(chart.pointY(c, i), yAt(c, i)) << "channel " << c << " point " << i;
            }
        }
    }
}

} // namespace
