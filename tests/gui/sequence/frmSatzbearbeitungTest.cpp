// The record window's form offscreen over the simulated drive: the grid drawn
// with its colours, an open text editor and value list, the reduced mode,
// with pictures for a reviewer.
#include "SequenceFixture.h"

#include "sequence/MotionSequenceWindow.h"
#include "sequence/frmSatzbearbeitung.h"
#include "core/SettingsKeys.h"
#include "core/forms/SpinButtons.h"
#include "core/forms/Twips.h"
#include "core/forms/VisiblePlace.h"
#include "support/Artefacts.h"
#include "support/LiveMessageBoxes.h"
#include "support/ManualPollTimer.h"
#include "support/UserInput.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

namespace qoma::guitest {
namespace {

using namespace gui;

class frmSatzbearbeitungTest : public SequenceFixture {};

// The program's own boxes, answered from a script; a box asked for while
// another is open is kept but not opened (the live boxes answer the active
// box, so a second one would leave the first unanswered).
class OneOpenBox : public MessageService {
public:
    int show(MessageIcon icon, const QString& title, const QString& text, MessageButtons buttons) override
    {
        shown.push_back(text);
        if (open_) return answer::kOk;
        open_ = true;
        const int answer = live.show(icon, title, text, buttons);
        open_ = false;
        return answer;
    }

    LiveMessageBoxes live;
    std::vector<QString> shown;

private:
    bool open_ = false;
};

TEST_F(frmSatzbearbeitungTest, DrawsTheRecordsTheirColoursAndTheEditors)
{
    driveRecord(0, 1, 1000, 500, 1);
    driveRecord(1, 2, -250, 800, 2);
    driveRecord(2, 0, 0, 0, -1);
    driveRecord(3, 4, 300, 0, 0);
    ManualPollTimer timer;
    SatzbearbeitungLogic logic({&editor, &module, &timer, {}, [] { return QStringLiteral("00200000"); }});
    timer.job = [&logic] { logic.timerLesewerte_Timer(); };
    frmSatzbearbeitung form(test.state, logic);
    ASSERT_TRUE(logic.Form_Load());
    EXPECT_FALSE(form.isVisible());
    logic.show();
    timer.fire();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Motion Sequence Mode"));
    EXPECT_EQ(form.sendButton->toolTip(), QStringLiteral("markierten Datensatz zu Antrieb senden"));
    EXPECT_EQ(form.lblSatzbetriebsart->text(), QStringLiteral("Name"));
    EXPECT_EQ(form.lblDatensaetze->text(), QStringLiteral("Forced value"));
    EXPECT_EQ(form.lblSatznummer->text(), QStringLiteral("Satznummer"));
    EXPECT_TRUE(form.sendAllButton->isEnabled());
    EXPECT_EQ(form.lblXend->text(), QStringLiteral("XEND"));
    EXPECT_EQ(form.flxDatensatz->rowCount(), 17);
    EXPECT_EQ(form.flxDatensatz->columnCount(), 16);
    EXPECT_EQ(form.flxDatensatz->item(0, 4)->text(), QStringLiteral("Speed"));
    EXPECT_EQ(form.flxDatensatz->item(2, 2)->text(), QStringLiteral("-250"));
    EXPECT_EQ(form.flxDatensatz->item(3, 4)->background().color(), QColor(0xE1, 0xE1, 0xE1)); // type 0
    EXPECT_EQ(form.flxDatensatz->item(1, 0)->background().color(), QColor(0, 0xFF, 0));       // marked
    EXPECT_EQ(form.cbSatzbetrieb->currentText(), QStringLiteral("Sequential records"));
    saveArtefact(form, QStringLiteral("sequence-records"));

    logic.flxDatensatz_Click(1, 4);
    ASSERT_TRUE(form.txtEingabe->isVisible());
    EXPECT_EQ(form.txtEingabe->text(), QStringLiteral("500"));
    form.txtEingabe->setText(QStringLiteral("750"));
    emit form.txtEingabe->textEdited(QStringLiteral("750"));
    EXPECT_EQ(form.flxDatensatz->item(1, 4)->background().color(), QColor(0xFF, 0xFF, 0)); // yellow
    saveArtefact(form, QStringLiteral("sequence-text-editor"));
    emit form.txtEingabe->returnPressed();
    EXPECT_FALSE(form.txtEingabe->isVisible());

    logic.flxDatensatz_Click(2, 1);
    ASSERT_TRUE(form.cbAuswahl->isVisible());
    EXPECT_EQ(form.cbAuswahl->count(), 5);
    saveArtefact(form, QStringLiteral("sequence-type-list"));
    emit form.cbAuswahl->activated(0);
    EXPECT_FALSE(form.cbAuswahl->isVisible());
    EXPECT_EQ(form.flxDatensatz->item(2, 2)->background().color(), QColor(0xE1, 0xE1, 0xE1));

    emit form.cbSatzbetrieb->activated(0);
    EXPECT_EQ(form.flxDatensatz->columnCount(), 10);
    // No blank area where the next record and delay columns stood.
    const int last = form.flxDatensatz->columnCount() - 1;
    EXPECT_GE(form.flxDatensatz->columnViewportPosition(last) + form.flxDatensatz->columnWidth(last),
              form.flxDatensatz->viewport()->width());
    saveArtefact(form, QStringLiteral("sequence-direct-selection"));
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(logic.state().loaded);
}

// The grid's header row and number column are its fixed row and column:
// six clicks down the vertical scroll bar leave the header row as it was,
// clicks right along the horizontal one leave the number column as it was,
// while the records moved beneath them; a click on a record's number in the
// scrolled grid still marks that record.
TEST_F(frmSatzbearbeitungTest, TheHeaderRowAndTheNumberColumnStayWhileTheGridScrolls)
{
    ManualPollTimer timer;
    SatzbearbeitungLogic logic({&editor, &module, &timer, {}, [] { return QStringLiteral("00200000"); }});
    timer.job = [&logic] { logic.timerLesewerte_Timer(); };
    frmSatzbearbeitung form(test.state, logic);
    ASSERT_TRUE(logic.Form_Load());
    logic.show();
    timer.fire(); // XEND: a click on a number marks its record
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTableWidget* grid = form.flxDatensatz;
    QScrollBar& vertical = *grid->verticalScrollBar();
    QScrollBar& horizontal = *grid->horizontalScrollBar();
    ASSERT_TRUE(vertical.isVisible());
    ASSERT_TRUE(horizontal.isVisible());

    // Where the grid shows its first row and first column, inside its frame
    // and beside its scroll bars.
    const int edge = grid->frameWidth();
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int numberWidth = QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("000"));
    const QRect headerRow(edge, edge, grid->width() - 2 * edge - vertical.width(), rowHeight - 1);
    const QRect numberColumn(edge, edge + rowHeight, numberWidth,
                             grid->height() - 2 * edge - horizontal.height() - rowHeight);
    const QRect firstRecordRow = headerRow.translated(0, rowHeight);
    const auto shown = [grid](const QRect& part) { return grid->grab(part).toImage(); };

    const QImage headersAtTheTop = shown(headerRow);
    const QImage recordsAtTheTop = shown(firstRecordRow);
    for (int click = 0; click < 6; ++click) clickScrollArrow(vertical, true);
    ASSERT_GT(vertical.value(), 0);
    EXPECT_NE(shown(firstRecordRow), recordsAtTheTop);
    EXPECT_EQ(shown(headerRow), headersAtTheTop);

    const QImage numbersAtTheLeft = shown(numberColumn);
    const QImage headersAtTheLeft = shown(headerRow);
    for (int click = 0; click < 6; ++click) clickScrollArrow(horizontal, true);
    ASSERT_GT(horizontal.value(), 0);
    EXPECT_NE(shown(headerRow), headersAtTheLeft);
    EXPECT_EQ(shown(numberColumn), numbersAtTheLeft);
    saveArtefact(form, QStringLiteral("sequence-records-scrolled"));

    // Record 10's number, where the pointer finds it now.
    const QPoint number(edge + numberWidth / 2, grid->viewport()->y() + grid->rowViewportPosition(11) + rowHeight / 2);
    ASSERT_TRUE(grid->rect().contains(number));
    QWidget* under = grid->childAt(number);
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(grid, number));
    EXPECT_EQ(form.txtSollPos->text(), QStringLiteral("10"));
    EXPECT_EQ(grid->item(11, 0)->background().color(), QColor(0, 0xFF, 0));
}

// The number box's arrows step the record number within the records, each
// from the number typed into the box: at the last record the up arrow keeps
// that number, at record 0 the down arrow keeps 0, and the marked row stays
// with the number shown.
TEST_F(frmSatzbearbeitungTest, TheArrowsKeepTheNumberAtEitherEnd)
{
    ManualPollTimer timer;
    SatzbearbeitungLogic logic({&editor, &module, &timer, {}, [] { return QStringLiteral("00200000"); }});
    timer.job = [&logic] { logic.timerLesewerte_Timer(); };
    frmSatzbearbeitung form(test.state, logic);
    ASSERT_TRUE(logic.Form_Load());
    logic.show();
    timer.fire();
    ASSERT_TRUE(form.txtSollPos->isVisible());
    ASSERT_TRUE(form.UpDown1->isVisible());
    QTableWidget* grid = form.flxDatensatz;
    ASSERT_EQ(grid->rowCount(), 17); // records 0 to 15
    const struct {
        const char* typed;
        bool up;
        const char* shown;
    } steps[] = {{"14", true, "15"}, {"15", true, "15"}, {"1", false, "0"}, {"0", false, "0"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.typed) + (step.up ? " up" : " down"));
        QTest::mouseClick(form.txtSollPos, Qt::LeftButton);
        form.txtSollPos->selectAll();
        QTest::keyClicks(form.txtSollPos, QString::fromLatin1(step.typed));
        ASSERT_EQ(form.txtSollPos->text(), QLatin1String(step.typed));
        QTest::mouseClick(step.up ? form.UpDown1->up : form.UpDown1->down, Qt::LeftButton);
        EXPECT_EQ(form.txtSollPos->text(), QLatin1String(step.shown));
        const int marked = QString::fromLatin1(step.shown).toInt() + 1;
        for (int row = 1; row < grid->rowCount(); ++row)
            EXPECT_EQ(grid->item(row, 0)->background().color() == QColor(0, 0xFF, 0), row == marked) << row;
    }
}

// The drop-down cells (type, next record) are worked with the mouse: a click
// opens the list and a click on an entry takes it.
TEST_F(frmSatzbearbeitungTest, ADropDownCellIsChosenWithTheMouse)
{
    driveRecord(1, 1, 1000, 500, 2);
    ManualPollTimer timer;
    SatzbearbeitungLogic logic({&editor, &module, &timer, {}, [] { return QStringLiteral("00200000"); }});
    frmSatzbearbeitung form(test.state, logic);
    ASSERT_TRUE(logic.Form_Load());
    logic.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const struct {
        int col;
        QString chosen;
    } cases[] = {{1, QStringLiteral("Relative")}, {10, QStringLiteral(" 5")}};
    for (const auto& c : cases) {
        QTableWidget* grid = form.flxDatensatz;
        const QRect cell = grid->visualRect(grid->model()->index(2, c.col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(form.cbAuswahl->isVisible()) << c.col;
        QTest::mouseClick(form.cbAuswahl, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.cbAuswahl->view()->isVisible(); }, 2000)) << c.col;
        EXPECT_TRUE(form.cbAuswahl->isVisible()) << c.col; // still open
        const int entry = form.cbAuswahl->findText(c.chosen);
        ASSERT_GE(entry, 0) << c.col;
        QAbstractItemView* list = form.cbAuswahl->view();
        const QModelIndex index = list->model()->index(entry, 0);
        list->scrollTo(index);
        QTest::mouseMove(list->viewport(), list->visualRect(index).center() + QPoint(0, 12));
        QTest::mouseMove(list->viewport(), list->visualRect(index).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.cbAuswahl->isVisible(); }, 2000)) << c.col;
        EXPECT_EQ(grid->item(2, c.col)->text(), c.chosen) << c.col;
        EXPECT_EQ(grid->item(2, c.col)->background().color(), QColor(0xFF, 0xFF, 0)) << c.col; // unsent
    }
}

// Enter or an arrow key ends an open drop-down cell without a choice: the
// cell keeps its value and the grid has the focus.
TEST_F(frmSatzbearbeitungTest, AKeyEndsADropDownCellWithoutAChoice)
{
    driveRecord(1, 1, 1000, 500, 2);
    ManualPollTimer timer;
    SatzbearbeitungLogic logic({&editor, &module, &timer, {}, [] { return QStringLiteral("00200000"); }});
    frmSatzbearbeitung form(test.state, logic);
    ASSERT_TRUE(logic.Form_Load());
    logic.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTableWidget* grid = form.flxDatensatz;
    const QString type = grid->item(2, 1)->text();
    const QColor back = grid->item(2, 1)->background().color();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
        SCOPED_TRACE(key);
        const QRect cell = grid->visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(form.cbAuswahl->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.cbAuswahl->hasFocus(); }, 2000));
        QTest::keyClick(form.cbAuswahl, key);
        EXPECT_FALSE(form.cbAuswahl->isVisible());
        EXPECT_EQ(grid->item(2, 1)->text(), type);
        EXPECT_EQ(grid->item(2, 1)->background().color(), back);
        EXPECT_TRUE(grid->hasFocus());
    }
}

// Keys typed into a cell are taken as far as the check takes them, however
// the edit ends: the cell shows the value held, never the refused text, and
// no box comes.
TEST_F(frmSatzbearbeitungTest, ARefusedTextLeavesTheCellAtTheValueHeld)
{
    driveRecord(1, 1, 1000, 500, 2);
    OneOpenBox boxes;
    test.state.messages = &boxes;
    ManualPollTimer timer;
    SatzbearbeitungLogic logic({&editor, &module, &timer, {}, [] { return QStringLiteral("00200000"); }});
    timer.job = [&logic] { logic.timerLesewerte_Timer(); };
    frmSatzbearbeitung form(test.state, logic);
    boxes.live.owner = [&form] { return &form; };
    ASSERT_TRUE(logic.Form_Load());
    logic.show();
    timer.fire(); // XEND: the transfers are open
    ASSERT_TRUE(form.sendAllButton->isEnabled());

    QTableWidget* grid = form.flxDatensatz;
    const struct {
        const char* how;
        std::function<void()> end;
        bool gridFocused; // a key that ends the editor gives the grid the focus
    } endings[] = {
        {"Return", [&] { QTest::keyClick(form.txtEingabe, Qt::Key_Return); }, true},
        {"arrow", [&] { QTest::keyClick(form.txtEingabe, Qt::Key_Down); }, true},
        {"send all with the editor open", [&] { QTest::mouseClick(form.sendAllButton, Qt::LeftButton); }, false},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.how);
        boxes.shown.clear();
        form.activateWindow(); // offscreen, a closed box gives the activation back to no one
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        const QRect cell = grid->visualRect(grid->model()->index(2, 4)); // record 1's speed
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(form.txtEingabe->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.txtEingabe->hasFocus(); }, 2000));
        form.txtEingabe->selectAll();
        QTest::keyClicks(form.txtEingabe, QStringLiteral("12abc"));
        EXPECT_EQ(grid->item(2, 4)->text(), QStringLiteral("12")); // "1" and "12" taken
        ending.end();
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(grid->item(2, 4)->text(), QStringLiteral("12"));
        EXPECT_FALSE(form.txtEingabe->isVisible());
        if (ending.gridFocused) EXPECT_TRUE(grid->hasFocus());
    }
    EXPECT_EQ(driveField(1, sim::op::kRecordSpeed), 12);
}

// The share of a widget's drawn pixels, in percent, that are yellow (red and
// green high, blue low) or white.
enum class Back { Yellow, White };
int percentDrawn(QWidget& widget, Back back)
{
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool yellow = c.red() > 200 && c.green() > 200 && c.blue() < 100;
            const bool white = c.red() > 245 && c.green() > 245 && c.blue() > 245;
            if (back == Back::Yellow ? yellow : white) ++count;
        }
    return image.isNull() ? 0 : count * 100 / (image.width() * image.height());
}

// The record mode box and the cell editor show yellow while they hold an
// edit not yet sent, and white again once it is: their colour follows each
// change, not only the first.
TEST_F(frmSatzbearbeitungTest, TheModeBoxAndTheCellEditorShowYellowUntilSent)
{
    driveRecord(1, 1, 1000, 500, 2);
    ManualPollTimer timer;
    SatzbearbeitungLogic logic({&editor, &module, &timer, {}, [] { return QStringLiteral("00200000"); }});
    timer.job = [&logic] { logic.timerLesewerte_Timer(); };
    frmSatzbearbeitung form(test.state, logic);
    ASSERT_TRUE(logic.Form_Load());
    logic.show();
    timer.fire(); // XEND: the transfers are open
    ASSERT_TRUE(form.sendAllButton->isEnabled());
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTableWidget* grid = form.flxDatensatz;
    const auto openSpeedCell = [&] {
        const QRect cell = grid->visualRect(grid->model()->index(2, 4)); // record 1's speed
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(form.txtEingabe->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.txtEingabe->hasFocus(); }, 2000));
    };
    const struct {
        const char* what;
        QWidget* box;
        std::function<void()> show; // the box shown as it stands
        std::function<void()> edit; // an edit not yet sent
    } boxes[] = {
        {"mode box", form.cbSatzbetrieb, [] {},
         [&] {
             form.cbSatzbetrieb->setFocus();
             const int before = form.cbSatzbetrieb->currentIndex();
             QTest::keyClick(form.cbSatzbetrieb, Qt::Key_Up);
             ASSERT_NE(form.cbSatzbetrieb->currentIndex(), before);
         }},
        {"cell editor", form.txtEingabe, openSpeedCell,
         [&] {
             form.txtEingabe->selectAll();
             QTest::keyClicks(form.txtEingabe, QStringLiteral("7"));
         }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.what);
        b.show();
        EXPECT_EQ(percentDrawn(*b.box, Back::Yellow), 0);
        EXPECT_GT(percentDrawn(*b.box, Back::White), 30);
        b.edit();
        EXPECT_GT(percentDrawn(*b.box, Back::Yellow), 30);
        QTest::mouseClick(form.sendAllButton, Qt::LeftButton);
        b.show();
        EXPECT_EQ(percentDrawn(*b.box, Back::Yellow), 0);
        EXPECT_GT(percentDrawn(*b.box, Back::White), 30);
    }
    EXPECT_EQ(driveField(1, sim::op::kRecordSpeed), 7);
}

// The window as the program holds it, with its own timer: the operation
// panel's poll reads the sequence control without the window, but moving the
// window's marker loads it, hidden; and a link lost inside its poll's read
// (the connection closed and the child windows unloaded before the read
// returns) leaves a poll that touches nothing more.
TEST_F(frmSatzbearbeitungTest, ALinkLostInsideThePollUnloadsTheWindowSafely)
{
    MotionSequenceWindow holder({&test.state, &editor, &module, {}, [] { return QStringLiteral("00200000"); },
                                 [] { return nullptr; }, {}});
    // Nothing bound yet: nothing known, nothing read, no window.
    EXPECT_FALSE(holder.acknowledge().has_value());
    EXPECT_FALSE(holder.readActiveRecord().has_value());
    EXPECT_FALSE(holder.loaded());
    holder.markActiveRecord(2);
    ASSERT_TRUE(holder.loaded());
    EXPECT_FALSE(holder.form()->isVisible());
    EXPECT_EQ(holder.window().state().markerRow, 3);
    // The load bound the control: the word it read, and the active record read now.
    const auto ack = holder.acknowledge();
    ASSERT_TRUE(ack.has_value());
    EXPECT_EQ(*ack & 0x4000u, 0x4000u); // XEND
    EXPECT_TRUE(holder.readActiveRecord().has_value());
    ASSERT_EQ(holder.recordCount(), 16);
    bool lost = false;
    int accessesAfter = 0;
    access.onAccess = [&](qint16, qint16) {
        if (lost) {
            ++accessesAfter;
            return;
        }
        // What the link does when it finds the drive gone in the middle of a read.
        lost = true;
        test.state.gConnectionKind = 0;
        holder.unload();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost; }, 5000));
    EXPECT_FALSE(holder.loaded());
    QTest::qWait(50);
    EXPECT_EQ(accessesAfter, 0);
    // The word as last read needs no access and no window.
    EXPECT_TRUE(holder.acknowledge().has_value());
    EXPECT_EQ(accessesAfter, 0);
    EXPECT_FALSE(holder.loaded());
}

// Opened offline the window starts no poll; given the focus it polls again,
// and the one tick, finding no connection, stops the poll once more.
TEST_F(frmSatzbearbeitungTest, TheFocusStartsThePollAgain)
{
    test.state.gConnectionKind = 0;
    ManualPollTimer timer;
    SatzbearbeitungLogic logic({&editor, &module, &timer, {}, {}});
    timer.job = [&logic] { logic.timerLesewerte_Timer(); };
    frmSatzbearbeitung form(test.state, logic);
    ASSERT_TRUE(logic.Form_Load());
    EXPECT_FALSE(timer.isActive());
    logic.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The offscreen platform does not always hand the activation on.
    if (QApplication::activeWindow() != &form) QApplication::setActiveWindow(&form);
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), SatzbearbeitungLogic::kPollMilliseconds);
    EXPECT_TRUE(timer.fire());
    EXPECT_FALSE(timer.isActive());
}

// A place kept from a run on a larger screen (moved there, then closed) is
// not where the window opens now: it opens whole on the screen, and a place
// on the screen is kept as far as the window fits.
TEST_F(frmSatzbearbeitungTest, AWindowKeptOffTheScreenOpensWholeOnIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Kept {
        const char* name;
        QPoint place;
        bool keptAsItIs;
    };
    const Kept cases[] = {
        {"past the right edge", {screen.right() + 20, 40}, false},
        {"below the bottom", {40, screen.bottom() + 100}, false},
        {"on the screen", {screen.left() + 30, screen.top() + 40}, true},
    };
    for (const Kept& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings settings(QString::fromLatin1(gui::settings::kOrganisation), test.state.gAppName);
            settings.setValue(QStringLiteral("Windows/frmSatzbearbeitung_Left"), gui::pixelsToTwips(c.place.x()));
            settings.setValue(QStringLiteral("Windows/frmSatzbearbeitung_Top"), gui::pixelsToTwips(c.place.y()));
        }
        ManualPollTimer timer;
        SatzbearbeitungLogic logic({&editor, &module, &timer, {}, [] { return QStringLiteral("00200000"); }});
        timer.job = [&logic] { logic.timerLesewerte_Timer(); };
        frmSatzbearbeitung form(test.state, logic);
        ASSERT_TRUE(logic.Form_Load());
        logic.show();
        timer.fire();
        ASSERT_TRUE(form.isVisible());
        EXPECT_TRUE(screen.contains(form.frameGeometry()));
        // The place kept is where the window (its frame) stands; the window,
        // wider than the test's screen, moves left as far as it must.
        if (c.keptAsItIs) {
            EXPECT_EQ(form.pos().y(), c.place.y());
        }
        form.close();
    }
}

} // namespace
} // namespace qoma::guitest
