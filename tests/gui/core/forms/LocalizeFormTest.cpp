// Form localisation: every kind of control takes its text from the string
// table by the number its design carries, and keeps its design text otherwise.
#include "core/forms/FlexGridFormat.h"
#include "core/forms/LocalizeForm.h"
#include "core/StringTable.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace qoma::gui;

// Holds a string table and an empty main window. Tests put controls with design texts and tags
// into the window, call localizeForm and compare what each control then shows.
class LocalizeForm : public testing::Test {
protected:
    void SetUp() override
    {
        // load() gives a value that tests false when it succeeds. Each line is a number, a tab and
        // the text. A failed ASSERT in SetUp keeps the test body from running against an empty
        // table.
        ASSERT_FALSE(
            strings.load("1000\t&File\n"
                         "1035\tOpen\n"
                         "2016\tSend parameter group to drive\n"
                         "2021\t<Name          |>Value   |^Unit\n"
                         "2216\tName\n"
                         "2236\tUser\n"
                         "2299\tTuning\n"
                         "2379\tSet the switch with the mouse.\n"
                         "3004\tWARNING\n"
                         "3612\tTARVELIN Drive Commissioning\n"));
    }

    // The window becomes the parent, so it owns the widget and deletes it; this also places the
    // widget among the window's children.
    template <typename T>
    T* add(const QString& name)
    {
        auto* widget = new T(&window);
        widget->setObjectName(name);
        return widget;
    }
    // The tag is a dynamic property, so any QObject can carry one, the window itself included.
    static void tag(QObject* object, const QString& value) { object->setProperty(kTagProperty, value); }

    StringTable strings;
    QMainWindow window;
};

TEST_F(LocalizeForm, LabelsTakeTheirTagAsWholeNumber)
{
    struct Case {
        const char* tag;
        const char* expected;
    };
    // A label's tag must be a number as a whole, blanks around it aside: " 2236 " works, "2236x"
    // does not. Numbers without an entry, zero and negative ones leave the design text.
    const Case cases[] = {{"2236", "User"},   {"", "design"},      {" 2236 ", "User"}, {"2236x", "design"},
                          {"9999", "design"}, {"40000", "design"}, {"0", "design"},    {"-2236", "design"}};
    for (const auto& c : cases) {
        auto* label = add<QLabel>(QStringLiteral("label"));
        label->setText(QStringLiteral("design"));
        tag(label, QString::fromLatin1(c.tag));
        localizeForm(window, strings);
        EXPECT_EQ(label->text().toStdString(), c.expected) << "tag '" << c.tag << "'";
        // Removed at once, so that the next round's window holds just the label under test.
        delete label;
    }
}

TEST_F(LocalizeForm, WindowCaptionFromItsTagOrAsDesigned)
{
    window.setWindowTitle(QStringLiteral("QOMA"));
    localizeForm(window, strings);
    EXPECT_EQ(window.windowTitle(), "QOMA");
    // The same window is localised a second time here: an earlier call without a tag does not stop
    // a later one from taking effect.
    tag(&window, QStringLiteral("3612"));
    localizeForm(window, strings);
    EXPECT_EQ(window.windowTitle(), "TARVELIN Drive Commissioning");
}

TEST_F(LocalizeForm, MenusByTheirFirstFourCharacters)
{
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("1000 Datei"));
    QAction* open = file->addAction(QStringLiteral("1035 Öffnen"));
    QAction* separator = file->addSeparator();
    // The first four characters are "10 D", which is no number, so the text stays. With "1000
    // Datei" they are 1000, and the whole text is replaced, not just the number.
    QAction* twoDigits = file->addAction(QStringLiteral("10 Datei"));
    QAction* plain = file->addAction(QStringLiteral("Beenden"));
    // A menu inside a menu checks that the walk goes down below the menu bar's own entries.
    QMenu* sub = file->addMenu(QStringLiteral("2299 Abstimmung"));
    localizeForm(window, strings);
    EXPECT_EQ(file->title(), "&File");
    EXPECT_EQ(open->text(), "Open");
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(twoDigits->text(), "10 Datei");
    EXPECT_EQ(plain->text(), "Beenden");
    EXPECT_EQ(sub->title(), "Tuning");
}

TEST_F(LocalizeForm, ToolbarButtonsTakeTheirToolTipsOnly)
{
    QToolBar* bar = window.addToolBar(QStringLiteral("bar"));
    QAction* open = bar->addAction(QStringLiteral("Open button"));
    // The number stands in the tool tip here, not in the text, and the button's text must survive
    // unchanged.
    open->setToolTip(QStringLiteral("1035 Öffnen"));
    QAction* tcp = bar->addAction(QStringLiteral("TCP"));
    tcp->setToolTip(QStringLiteral("ModbusTCP-Verbindung..."));
    localizeForm(window, strings);
    EXPECT_EQ(open->toolTip(), "Open");
    EXPECT_EQ(open->text(), "Open button");
    EXPECT_EQ(tcp->toolTip(), "ModbusTCP-Verbindung...");
}

TEST_F(LocalizeForm, GridTakesItsTagAsFormatStringNotAsCaption)
{
    auto* grid = add<QTableWidget>(QStringLiteral("flexGrid"));
    // Entry 2021 describes columns, not a caption: "|" separates them, and a leading "<", ">" or
    // "^" aligns left, right or centre. The blanks after "Name" widen its column but are dropped
    // from the header text.
    tag(grid, QStringLiteral("2021"));
    grid->setToolTip(QStringLiteral("2379 Schalter mit der Maus setzen."));
    localizeForm(window, strings);
    EXPECT_EQ(grid->property(kFormatStringProperty).toString(), "<Name          |>Value   |^Unit");
    ASSERT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Name");
    // textAlignment() also carries the vertical flags, so the mask keeps the horizontal part for
    // the comparison.
    EXPECT_EQ(grid->horizontalHeaderItem(1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_GT(grid->columnWidth(0), grid->columnWidth(2));
    EXPECT_EQ(grid->toolTip(), "Set the switch with the mouse.");
}

TEST_F(LocalizeForm, OtherControlsByTheLeadingNumberOfTagAndToolTip)
{
    auto* button = add<QPushButton>(QStringLiteral("cmdSend"));
    button->setText(QStringLiteral("Senden"));
    // Unlike a label's tag, this one may have words after its number: 2016 is taken and
    // "Parametergruppe" ignored.
    tag(button, QStringLiteral("2016 Parametergruppe"));
    auto* group = add<QGroupBox>(QStringLiteral("frame"));
    tag(group, QStringLiteral("3004"));
    auto* edit = add<QLineEdit>(QStringLiteral("txtValue"));
    edit->setText(QStringLiteral("12"));
    // 2236 has an entry, yet the edit must keep "12": its text is a value, not a caption. Only its
    // tool tip is translated.
    tag(edit, QStringLiteral("2236"));
    edit->setToolTip(QStringLiteral("2379 Schalter"));
    auto* untouched = add<QPushButton>(QStringLiteral("cmdOther"));
    untouched->setText(QStringLiteral("Other"));
    untouched->setToolTip(QStringLiteral("Press here"));
    localizeForm(window, strings);
    EXPECT_EQ(button->text(), "Send parameter group to drive");
    EXPECT_EQ(group->title(), "WARNING");
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(edit->toolTip(), "Set the switch with the mouse.");
    EXPECT_EQ(untouched->text(), "Other");
    EXPECT_EQ(untouched->toolTip(), "Press here");
}

TEST_F(LocalizeForm, TabsAndListViewColumns)
{
    auto* tabs = add<QTabBar>(QStringLiteral("TabStrip1"));
    tabs->addTab(QStringLiteral("Aufzeichnung"));
    // A tab is not a widget and cannot hold a property, so its tag travels as tab data. The second
    // tab has none and keeps its text.
    tabs->setTabData(0, QStringLiteral("2299"));
    tabs->setTabToolTip(0, QStringLiteral("1035 Öffnen"));
    tabs->addTab(QStringLiteral("Fest"));
    tabs->setTabToolTip(1, QStringLiteral("nur Text"));
    auto* list = add<QTreeWidget>(QStringLiteral("lvSignals"));
    list->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Wert")});
    // List columns carry their tags in the header item under kTagRole, one for each column; "x" is
    // no number, so column 1 keeps "Wert".
    list->headerItem()->setData(0, kTagRole, QStringLiteral("2216"));
    list->headerItem()->setData(1, kTagRole, QStringLiteral("x"));
    localizeForm(window, strings);
    EXPECT_EQ(tabs->tabText(0), "Tuning");
    EXPECT_EQ(tabs->tabToolTip(0), "Open");
    EXPECT_EQ(tabs->tabText(1), "Fest");
    EXPECT_EQ(tabs->tabToolTip(1), "nur Text");
    EXPECT_EQ(list->headerItem()->text(0), "Name");
    EXPECT_EQ(list->headerItem()->text(1), "Wert");
}

} // namespace
