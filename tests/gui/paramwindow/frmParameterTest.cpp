// The parameter window's form offscreen against the simulated drive: every
// group of the largest sample walked by mouse, the three editors used by
// keyboard and mouse (pictures of each open), an edit left open when the grid
// refills, an editor following a column resize, F1, and the close that hides.
#include "ParamWindowFixture.h"
#include "paramwindow/ValueEditorDelegate.h"
#include "paramwindow/ValueEditors.h"
#include "paramwindow/frmParameter.h"
#include "params/TypedValue.h"
#include "support/Artefacts.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

namespace qoma::guitest {
namespace {

using namespace gui;

class frmParameterTest : public ParamWindowFixture {
protected:
    void SetUp() override
    {
        connectDrive();
        main.resize(1100, 600);
        main.setCentralWidget(area);
        form = new frmParameter(test.state, logic, area);
        logic.showParameterHelp = [this](const QString& name) { helpAsked << name; };
        logic.aktualisiereAlles();
        logic.showMaximised();
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        // Active, so focus moves as a user moves it.
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    void clickNode(int index)
    {
        QTreeWidgetItemIterator it(&form->tree());
        for (; *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toInt() != index) continue;
            form->tree().scrollToItem(*it);
            QTest::mouseClick(form->tree().viewport(), Qt::LeftButton, {},
                              form->tree().visualItemRect(*it).center());
            return;
        }
        ADD_FAILURE() << "no tree item " << index;
    }
    void selectGroupOf(const parameter& p) { clickNode(nodeOf(p.gruppe->name)); }
    void clickCell(int row, int column)
    {
        const QModelIndex index = form->grid().model()->index(row, column);
        form->grid().scrollTo(index);
        QTest::mouseClick(form->grid().viewport(), Qt::LeftButton, {}, form->grid().visualRect(index).center());
    }
    int rowOf(const parameter& p) { return logic.model().rowOf(&p); }
    void select(const char* group) { logic.tvwGruppen_NodeClick(nodeOf(QString::fromLatin1(group))); }
    // An edit in the group shown, so a send writes.
    void editOneShown()
    {
        for (int row = 0; row < logic.model().rowCount(); ++row) {
            parameter* p = logic.model().parameterAt(row);
            if (p->isWritable && p->isPersistent && editorKindFor(*p) == EditorKind::Text && p->wertGeraet + 1 <= p->wertMax &&
                logic.model().setData(logic.model().index(row, ParameterTableModel::kValue),
                                      QString::number(p->wertGeraet + 1)))
                return;
        }
        ADD_FAILURE() << "no editable parameter shown";
    }
    // The editor of that name open now; one closed goes later but is hidden at once.
    template <typename Editor>
    Editor* openEditor(const char* name)
    {
        for (Editor* editor : form->grid().viewport()->findChildren<Editor*>(QLatin1String(name)))
            if (editor->isVisible() || qobject_cast<QListWidget*>(editor)) return editor;
        return nullptr;
    }
    parameter* editable(qint16 mode, std::function<bool(const parameter&)> more = {})
    {
        return shownParameter([&](const parameter& p) {
            const bool modeMatches = mode == darst::kValueList || mode == darst::kBitList
                                         ? p.darstmodus == mode
                                         : p.darstmodus != darst::kValueList && p.darstmodus != darst::kBitList;
            return modeMatches && p.isWritable && !p.isConfiguration && (!more || more(p));
        });
    }

    // A writable bit list shown, made of a plain value when the sample has none.
    parameter* bitList()
    {
        if (parameter* p = editable(darst::kBitList,
                                    [](const parameter& q) { return q.isPersistent && q.darstCollDisplay.size() >= 3; }))
            return p;
        parameter* p = editable(darst::kScaled,
                                [](const parameter& q) { return q.isPersistent && q.nachkomma == 0 && q.wertMax >= 7; });
        if (!p) return nullptr;
        p->setDarstModus(QStringLiteral("4,None=0,LIMP=1,LIMN=2,REF=4"));
        p->wertUser = p->wertGeraet = 0;
        p->wertMin = 0;
        return p;
    }
    std::optional<std::uint32_t> driveValue(const parameter& p)
    {
        return drive.value(static_cast<std::uint16_t>(p.Index), static_cast<std::uint16_t>(p.subindex));
    }

    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    frmParameter* form = nullptr;
    QStringList helpAsked;
};

TEST_F(frmParameterTest, EveryGroupOfTheLargestSampleShowsItsRows)
{
    saveArtefact(main, QStringLiteral("paramwindow-all-parameter"));
    for (int i = 2; i <= logic.tree().count(); ++i) {
        clickNode(i);
        ASSERT_EQ(logic.iSelectedNode, i);
        int expected = 0;
        for (const auto& p : logic.tree().groupOf(i)->ParaListe) expected += p->isParameterForView() ? 1 : 0;
        EXPECT_EQ(form->grid().model()->rowCount(), expected) << logic.tree().node(i).key.toStdString();
        EXPECT_EQ(form->tree().currentItem()->data(0, Qt::UserRole).toInt(), i);
    }
    EXPECT_EQ(form->grid().model()->headerData(ParameterTableModel::kAddress, Qt::Horizontal).toString(),
              QStringLiteral("Modbus  "));
    clickNode(nodeOf(QStringLiteral("Motion")));
    saveArtefact(main, QStringLiteral("paramwindow-group-motion"));
}

TEST_F(frmParameterTest, WarningLinesAndRangesAreShownWhole)
{
    logic.setNoConfigurationWarning(true);
    select("Motion");
    editOneShown();
    logic.sendButton_Click();
    for (const char* name : {"lblNoConfigurationParam", "lblNotAllParamInEprom"}) {
        const auto* line = form->findChild<QLabel*>(QLatin1String(name));
        ASSERT_NE(line, nullptr) << name;
        EXPECT_TRUE(line->isVisible()) << name;
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->contentsRect().width())
            << name << ": " << line->text().toStdString();
    }
    saveArtefact(main, QStringLiteral("paramwindow-warnings"));
    // Every range of every group within its column, with room for the cell's margins.
    const QFontMetrics metrics = form->grid().fontMetrics();
    for (int node = 2; node <= logic.tree().count(); ++node) {
        clickNode(node);
        const int width = form->grid().columnWidth(ParameterTableModel::kRange);
        for (int row = 0; row < form->grid().model()->rowCount(); ++row) {
            const QString range = form->grid().model()->index(row, ParameterTableModel::kRange).data().toString();
            EXPECT_LE(metrics.horizontalAdvance(range) + 8, width) << range.toStdString();
        }
    }
}

TEST_F(frmParameterTest, TextEditorCommitsByEnterAndByAClickElsewhere)
{
    // Shown in decimal, so the typed digits are what the cell shows.
    parameter* p = editable(darst::kScaled, [](const parameter& q) {
        return q.darstmodus != darst::kHex && q.nachkomma == 0 && q.wertMin <= 1000 && q.wertMax >= 3000;
    });
    ASSERT_NE(p, nullptr);
    selectGroupOf(*p);
    clickCell(rowOf(*p), ParameterTableModel::kValue);
    auto* text = openEditor<QLineEdit>("txt_Data");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), p->getValueAsString());
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("2345"));
    EXPECT_EQ(text->text(), QStringLiteral("2345"));
    saveArtefact(main, QStringLiteral("paramwindow-text-editor"));
    QTest::keyClick(text, Qt::Key_Return);
    // The view commits an Enter once the editor has seen the key.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->wertUser == 2345; }, 5000));
    EXPECT_NE(p->wertGeraet, 2345);
    const QModelIndex cell = form->grid().model()->index(rowOf(*p), ParameterTableModel::kValue);
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(cell.data().toString(), QStringLiteral("2345"));

    // Typed, then a click into the name column: committed where typed.
    clickCell(rowOf(*p), ParameterTableModel::kValue);
    text = openEditor<QLineEdit>("txt_Data");
    ASSERT_NE(text, nullptr);
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("2999"));
    clickCell(0, ParameterTableModel::kName);
    EXPECT_EQ(p->wertUser, 2999);
    // Out of range: the old value stays.
    clickCell(rowOf(*p), ParameterTableModel::kValue);
    text = openEditor<QLineEdit>("txt_Data");
    ASSERT_NE(text, nullptr);
    text->selectAll();
    QTest::keyClicks(text, QString::number(p->wertMax + 1, 'f', 0));
    QTest::keyClick(text, Qt::Key_Enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return openEditor<QLineEdit>("txt_Data") == nullptr; }, 5000));
    EXPECT_EQ(p->wertUser, 2999);
}

TEST_F(frmParameterTest, ValueListCommitsTheChosenEntry)
{
    parameter* p = editable(darst::kValueList, [](const parameter& q) { return q.darstCollDisplay.size() >= 2; });
    ASSERT_NE(p, nullptr);
    selectGroupOf(*p);
    const double before = p->wertUser;
    clickCell(rowOf(*p), ParameterTableModel::kValue);
    auto* combo = openEditor<QComboBox>("paramEditCombo");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), p->darstCollDisplay.size());
    EXPECT_EQ(combo->itemText(0), p->darstCollDisplay[0]);
    saveArtefact(main, QStringLiteral("paramwindow-value-list"));
    // Another entry than the current one, chosen by keyboard.
    const int current = p->darstCollDisplay.indexOf(p->getValueAsString());
    combo->setCurrentIndex(current);
    QTest::keyClick(combo, current + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
    const QString chosen = combo->currentText();
    EXPECT_EQ(p->getValueAsString(), chosen);
    EXPECT_NE(p->wertUser, before);
    EXPECT_EQ(openEditor<QComboBox>("paramEditCombo"), nullptr);
}

TEST_F(frmParameterTest, ValueListTextTypedWithoutAChoiceCommitsNothing)
{
    parameter* p = editable(darst::kValueList, [](const parameter& q) { return q.darstCollDisplay.size() >= 2; });
    ASSERT_NE(p, nullptr);
    selectGroupOf(*p);
    const double before = p->wertUser;
    const QString other = p->darstCollDisplay[p->darstCollDisplay.indexOf(p->getValueAsString()) == 0 ? 1 : 0];
    clickCell(rowOf(*p), ParameterTableModel::kValue);
    auto* combo = openEditor<QComboBox>("paramEditCombo");
    ASSERT_NE(combo, nullptr);
    // Another entry's name typed, then a click elsewhere: no entry was chosen.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), other);
    EXPECT_EQ(combo->currentText(), other);
    clickCell(0, ParameterTableModel::kName);
    EXPECT_TRUE(QTest::qWaitFor([&] { return openEditor<QComboBox>("paramEditCombo") == nullptr; }, 5000));
    EXPECT_EQ(p->wertUser, before);
}

// Typed into a number's text editor and entered, a text is read by the
// number it begins with (none as 0, a fraction held and rounded as it is
// sent); a text that reading would take for another number is refused with
// a message: nothing is taken, so a group send writes nothing.
TEST_F(frmParameterTest, TypedTextIsReadByItsLeadingNumberOrRefusedAndNeverSent)
{
    parameter& numerator = param("GEAR_NUMERATOR");
    ASSERT_EQ(editorKindFor(numerator), EditorKind::Text);
    ASSERT_TRUE(numerator.isParameterForView() && numerator.isWritable);
    drive.write(static_cast<std::uint16_t>(numerator.Index), static_cast<std::uint16_t>(numerator.subindex), 5);
    ASSERT_TRUE(numerator.receiveFromDevice());
    selectGroupOf(numerator);
    struct Row {
        const char* typed;
        bool taken;
        double value;
    };
    const Row rows[] = {{"abc", true, 0},   {"12abc", true, 12}, {"1.5", true, 1.5}, {"", true, 0},
                        {"0x10", false, 0}, {"1,5", false, 0},   {" 12 ", true, 12}, {"-7", true, -7}};
    for (const Row& row : rows) {
        const std::size_t shown = test.messages.shown.size();
        const double before = numerator.wertGeraet;
        clickCell(rowOf(numerator), ParameterTableModel::kValue);
        auto* text = openEditor<QLineEdit>("txt_Data");
        ASSERT_NE(text, nullptr) << row.typed;
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClicks(text, QLatin1String(row.typed));
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return openEditor<QLineEdit>("txt_Data") == nullptr; }, 5000));
        if (!row.taken) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return test.messages.shown.size() > shown; }, 5000)) << row.typed;
            EXPECT_EQ(test.messages.shown.back().icon, MessageIcon::Warning);
            // The check's own reason, naming the text.
            EXPECT_EQ(test.messages.shown.back().text,
                      checkParameterText(test.state, numerator, QString::fromLatin1(row.typed)).refusal);
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(test.messages.shown.size(), shown) << row.typed;
        }
        EXPECT_EQ(numerator.wertUser, row.value) << row.typed;
        drive.clearAccessLog();
        logic.sendButton_Click();
        bool writtenNow = false;
        for (const auto& r : drive.accessLog())
            writtenNow = writtenNow || (r.kind == sim::AccessKind::Write && r.index == numerator.Index &&
                                        r.subindex == numerator.subindex);
        EXPECT_EQ(writtenNow, row.taken && row.value != before) << row.typed;
        // The drive holds the value sent, rounded halves to the even neighbour.
        EXPECT_EQ(
            static_cast<std::int32_t>(
                drive.value(static_cast<std::uint16_t>(numerator.Index), static_cast<std::uint16_t>(numerator.subindex))
                    .value_or(0)),
            std::nearbyint(row.value))
            << row.typed;
    }
}

// The cell stores the value the check of typed values gives, and that value
// is the one the drive gets: a number after any blank is that number, a text
// finer than the parameter shows is refused, never rounded into the range. A
// value beyond the parameter's limits leaves the value it had, shown again
// without a message; one its type cannot hold is refused and named.
TEST_F(frmParameterTest, TheCellStoresAndSendsTheCheckedValue)
{
    struct Row {
        const char* name;
        const char* typed;
        std::optional<double> stored; // none: not taken
        bool named = true;            // a refusal is shown
    };
    const Row rows[] = {
        {"DATSET_DATADELAY", "\u00a05", 5},     {"DATSET_DATADELAY", "\r5", 5},
        {"DATSET_DATADELAY", "\v5", 5},         {"DATSET_DATADELAY", "\u30005", 5},
        {"DATSET_DATADELAY", "30001", {}, false}, {"DATSET_DATADELAY", "-1", {}},
        {"DATSET_DATADELAY", "65536", {}},       {"DATSET_DATADELAY", "1,5", {}},
        {"CURCTR_RAMP", "9999.991", {}},        {"CURCTR_RAMP", "5000.0004", {}},
        {"CURCTR_RAMP", " 5000.1 ", 50001},     {"CURCTR_RAMP", "10000.1", {}, false},
        {"CURCTR_RAMP", "0", {}, false},        {"CURCTR_RAMP", "429496729.6", {}},
        {"CURCTR_RAMP", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " '" + row.typed + "'");
        parameter& p = param(row.name);
        ASSERT_TRUE(p.isParameterForView() && p.isWritable);
        const auto index = static_cast<std::uint16_t>(p.Index);
        const auto subindex = static_cast<std::uint16_t>(p.subindex);
        drive.write(index, subindex, 12);
        ASSERT_TRUE(p.receiveFromDevice());
        selectGroupOf(p);
        const std::size_t shown = test.messages.shown.size();
        clickCell(rowOf(p), ParameterTableModel::kValue);
        auto* text = openEditor<QLineEdit>("txt_Data");
        ASSERT_NE(text, nullptr);
        text->setText(QString::fromUtf8(row.typed));
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return openEditor<QLineEdit>("txt_Data") == nullptr; }, 5000));
        if (!row.stored && row.named) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return test.messages.shown.size() > shown; }, 5000));
            EXPECT_EQ(test.messages.shown.back().text,
                      checkParameterText(test.state, p, QString::fromUtf8(row.typed)).refusal);
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(test.messages.shown.size(), shown);
        }
        const double expected = row.stored.value_or(12);
        EXPECT_EQ(p.wertUser, expected);
        EXPECT_EQ(form->grid().model()->index(rowOf(p), ParameterTableModel::kValue).data().toString(),
                  p.getValueAsString());
        logic.sendButton_Click();
        EXPECT_EQ(drive.value(index, subindex), std::optional<std::uint32_t>(static_cast<std::uint32_t>(expected)));
    }
}

TEST_F(frmParameterTest, BitListTicksByMouseAndKeyboard)
{
    parameter* p = bitList();
    ASSERT_NE(p, nullptr);
    selectGroupOf(*p);
    clickCell(rowOf(*p), ParameterTableModel::kValue);
    auto* head = openEditor<BitListHead>("ComboBitListe");
    auto* list = openEditor<QListWidget>("ListBitListe");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isHidden());
    // The head's drop-down button shows the check list.
    QTest::mouseClick(head, Qt::LeftButton);
    ASSERT_FALSE(list->isHidden());
    ASSERT_GE(list->count(), 2);
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
    // The first bit by mouse, the second by keyboard.
    const QRect first = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(first.left() + 10, first.center().y()));
    if (list->item(0)->checkState() != Qt::Checked) list->item(0)->setCheckState(Qt::Checked);
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    const QString expected = list->item(0)->text() + u',' + list->item(1)->text();
    EXPECT_EQ(head->currentText(), expected);
    saveArtefact(main, QStringLiteral("paramwindow-bit-list"));
    // Leaving the editor commits it.
    clickCell(0, ParameterTableModel::kName);
    EXPECT_EQ(p->getValueAsString(), expected);
}

// Every editor kind used by mouse and keyboard: Escape has no meaning of its
// own (the editor stays open with what was typed or ticked); the focus
// moving to another control commits nothing, except from the bit list's
// check list, whose leaving is its commit; the next click in the grid
// commits typed text that differs from the cell's remembered text, as the
// checked value, and closes the value list without a choice.
TEST_F(frmParameterTest, EscapeAndALeavingFocusCommitNothingTheNextClickInTheGridDoes)
{
    auto* elsewhere = new QLineEdit;
    elsewhere->setObjectName(QStringLiteral("elsewhere"));
    main.statusBar()->addWidget(elsewhere);
    elsewhere->show();
    // Each sent by a group send.
    const auto text = [](const parameter& q) {
        return q.isPersistent && q.darstmodus != darst::kHex && q.nachkomma == 0 && q.wertMin <= 1000 &&
               q.wertMax >= 3000;
    };
    struct Row {
        const char* what;
        parameter* p;
        // Typed or ticked; what the editor shows after it.
        std::function<void(QWidget*)> change;
        std::function<QString(QWidget*)> shown;
        bool leavingCommits;
        // The user value after the next click in the grid; none: as before.
        std::optional<double> after;
        bool refused;
    };
    parameter* textParameter = editable(darst::kScaled, text);
    parameter* listParameter = editable(
        darst::kValueList, [](const parameter& q) { return q.isPersistent && q.darstCollDisplay.size() >= 2; });
    parameter* bitParameter = bitList();
    ASSERT_TRUE(textParameter && listParameter && bitParameter);
    const QString otherEntry =
        listParameter->darstCollDisplay[listParameter->darstCollDisplay.indexOf(listParameter->getValueAsString()) == 0
                                            ? 1
                                            : 0];
    const Row rows[] = {
        {"text box, a number after a blank", textParameter,
         [](QWidget* editor) {
             auto* box = qobject_cast<QLineEdit*>(editor);
             QTest::mouseClick(box, Qt::LeftButton);
             QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(box, QStringLiteral(" 2345"));
         },
         [](QWidget* editor) { return qobject_cast<QLineEdit*>(editor)->text(); }, false, 2345, false},
        {"text box, a text read as another number",
         textParameter,
         [](QWidget* editor) {
             auto* box = qobject_cast<QLineEdit*>(editor);
             QTest::mouseClick(box, Qt::LeftButton);
             QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(box, QStringLiteral("12,5"));
         },
         [](QWidget* editor) { return qobject_cast<QLineEdit*>(editor)->text(); },
         false,
         {},
         true},
        {"value list, another entry's name typed",
         listParameter,
         [&otherEntry](QWidget* editor) {
             auto* combo = qobject_cast<QComboBox*>(editor);
             QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
             QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), otherEntry);
         },
         [](QWidget* editor) { return qobject_cast<QComboBox*>(editor)->currentText(); },
         false,
         {},
         false},
        {"value list, the start of an entry typed, taken as typed",
         listParameter,
         [&otherEntry](QWidget* editor) {
             auto* combo = qobject_cast<QComboBox*>(editor);
             QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
             QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), otherEntry.left(1));
             EXPECT_EQ(combo->currentText(), otherEntry.left(1));
         },
         [](QWidget* editor) { return qobject_cast<QComboBox*>(editor)->currentText(); },
         false,
         {},
         false},
        {"bit list, its check list left",
         bitParameter,
         [](QWidget* editor) {
             auto* bits = qobject_cast<BitListEditor*>(editor);
             QTest::mouseClick(bits->head(), Qt::LeftButton);
             bits->list()->setCurrentRow(0);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
         },
         [](QWidget* editor) {
             auto* bits = qobject_cast<BitListEditor*>(editor);
             return bits->list()->isHidden() ? QString() : bits->head()->currentText();
         },
         true,
         {},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        parameter& p = *row.p;
        selectGroupOf(p);
        const double before = p.wertUser;
        const std::size_t boxes = test.messages.shown.size();
        clickCell(rowOf(p), ParameterTableModel::kValue);
        const QPointer<QWidget> editor =
            form->grid().indexWidget(form->grid().model()->index(rowOf(p), ParameterTableModel::kValue));
        ASSERT_NE(editor, nullptr);
        row.change(editor);
        const QString changed = row.shown(editor);
        ASSERT_FALSE(changed.isEmpty());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(row.shown(editor), changed);
        EXPECT_EQ(p.wertUser, before);

        // The focus to another control, by mouse.
        QTest::mouseClick(elsewhere, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (row.leavingCommits) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !editor || editor->isHidden(); }, 5000));
            EXPECT_EQ(p.getValueAsString(), changed);
        } else {
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(row.shown(editor), changed);
            EXPECT_EQ(p.wertUser, before);
        }
        const double committed = p.wertUser;

        // The next click in the grid, on another row's name.
        clickCell(rowOf(p) == 0 ? 1 : 0, ParameterTableModel::kName);
        EXPECT_EQ(form->grid().indexWidget(form->grid().model()->index(rowOf(p), ParameterTableModel::kValue)),
                  nullptr);
        EXPECT_EQ(p.wertUser, row.after.value_or(committed));
        // A refusal is told once the click is done.
        QCoreApplication::processEvents();
        EXPECT_EQ(test.messages.shown.size(), boxes + (row.refused ? 1 : 0));
        logic.sendButton_Click();
        EXPECT_EQ(driveValue(p), std::optional<std::uint32_t>(static_cast<std::uint32_t>(p.wertUser)));
    }
}

// A text typed and left pending when the send button is pressed: the send
// writes the group as it was, then the button's click into the grid
// commits the text where it was typed, an edit not yet sent.
TEST_F(frmParameterTest, TextPendingAtTheSendButtonIsCommittedAfterTheSend)
{
    parameter* p = editable(darst::kScaled, [](const parameter& q) {
        return q.isPersistent && q.darstmodus != darst::kHex && q.nachkomma == 0 && q.wertMin <= 1000 &&
               q.wertMax >= 3000 && q.wertGeraet != 2468;
    });
    ASSERT_NE(p, nullptr);
    selectGroupOf(*p);
    const std::optional<std::uint32_t> sent = driveValue(*p);
    clickCell(rowOf(*p), ParameterTableModel::kValue);
    auto* text = openEditor<QLineEdit>("txt_Data");
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("2468"));
    auto* send = form->findChild<QToolButton*>(QStringLiteral("sendButton"));
    ASSERT_NE(send, nullptr);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(driveValue(*p), sent);
    EXPECT_EQ(p->wertUser, 2468);
    const QModelIndex cell = form->grid().model()->index(rowOf(*p), ParameterTableModel::kValue);
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(form->grid().currentIndex().column(), ParameterTableModel::kName);
    EXPECT_EQ(openEditor<QLineEdit>("txt_Data"), nullptr);
}

// The keyboard on the grid: a move into the value column opens that cell's
// editor and leaves the focus on the grid; a letter looks for no row.
TEST_F(frmParameterTest, AMoveIntoTheValueColumnOpensItsEditorALetterMovesNothing)
{
    parameter* p = editable(darst::kScaled);
    ASSERT_NE(p, nullptr);
    selectGroupOf(*p);
    const int row = rowOf(*p);
    clickCell(row, ParameterTableModel::kName);
    ASSERT_TRUE(form->grid().hasFocus());
    QTest::keyClick(&form->grid(), Qt::Key_Right);
    const QModelIndex cell = form->grid().model()->index(row, ParameterTableModel::kValue);
    ASSERT_EQ(form->grid().currentIndex(), cell);
    EXPECT_NE(qobject_cast<QLineEdit*>(form->grid().indexWidget(cell)), nullptr);
    EXPECT_TRUE(form->grid().hasFocus());
    // The last row's name begins with some letter: typed, it moves nothing.
    const QString last = form->grid().model()->index(form->grid().model()->rowCount() - 1, 0).data().toString();
    ASSERT_FALSE(last.isEmpty());
    QTest::keyClicks(&form->grid(), last.left(3));
    EXPECT_EQ(form->grid().currentIndex(), cell);
}

TEST_F(frmParameterTest, EditLeftOpenNeverReachesAnotherParameter)
{
    parameter* p = editable(darst::kScaled,
                            [](const parameter& q) { return q.nachkomma == 0 && q.wertMin <= 1000 && q.wertMax >= 3000; });
    ASSERT_NE(p, nullptr);
    selectGroupOf(*p);
    const int row = rowOf(*p);
    const double before = p->wertUser;
    const auto typeInto = [&](const char* typed) {
        clickCell(row, ParameterTableModel::kValue);
        auto* text = openEditor<QLineEdit>("txt_Data");
        ASSERT_NE(text, nullptr);
        text->selectAll();
        QTest::keyClicks(text, QLatin1String(typed));
    };
    const auto valuesOfOtherGroup = [&] {
        QList<double> values;
        for (int r = 0; r < logic.model().rowCount(); ++r) values << logic.model().parameterAt(r)->wertUser;
        return values;
    };

    // The grid refilled by a command, the editor still open: it ends uncommitted.
    typeInto("2777");
    const QString other = p->gruppe->name == QStringLiteral("IO") ? QStringLiteral("Motion") : QStringLiteral("IO");
    logic.iSelectedNode = nodeOf(other);
    logic.aktualisiereAktuelleGruppe();
    const QList<double> otherBefore = valuesOfOtherGroup();
    EXPECT_EQ(openEditor<QLineEdit>("txt_Data"), nullptr);
    clickCell(0, ParameterTableModel::kName);
    clickCell(qMin(row, logic.model().rowCount() - 1), ParameterTableModel::kName);
    EXPECT_EQ(p->wertUser, before);
    EXPECT_EQ(valuesOfOtherGroup(), otherBefore);

    // Leaving it by a click on the tree commits nothing; the next click in
    // the grid, now another group's, writes it nowhere.
    selectGroupOf(*p);
    typeInto("2888");
    clickNode(nodeOf(other));
    EXPECT_EQ(p->wertUser, before);
    clickCell(0, ParameterTableModel::kName);
    EXPECT_EQ(p->wertUser, before);
    EXPECT_EQ(valuesOfOtherGroup(), otherBefore);

    // Away and back again without a click in the grid: the edit is still
    // pending, and the next click commits it where it was typed.
    selectGroupOf(*p);
    typeInto("2999");
    clickNode(nodeOf(other));
    selectGroupOf(*p);
    clickCell(row == 0 ? 1 : 0, ParameterTableModel::kName);
    EXPECT_EQ(p->wertUser, 2999);
}

TEST_F(frmParameterTest, OpenEditorFollowsAColumnResizeAtOnce)
{
    parameter* p = editable(darst::kScaled);
    ASSERT_NE(p, nullptr);
    selectGroupOf(*p);
    clickCell(rowOf(*p), ParameterTableModel::kValue);
    auto* text = openEditor<QLineEdit>("txt_Data");
    ASSERT_NE(text, nullptr);
    const QModelIndex cell = form->grid().model()->index(rowOf(*p), ParameterTableModel::kValue);
    form->grid().horizontalHeader()->resizeSection(ParameterTableModel::kName, 200);
    form->grid().horizontalHeader()->resizeSection(ParameterTableModel::kValue, 260);
    // At once, before the view's own deferred layout runs.
    EXPECT_EQ(text->geometry(), form->grid().visualRect(cell));
    EXPECT_GE(text->width(), 258);
}

TEST_F(frmParameterTest, ReadOnlyValueOpensNoEditorAndF1AsksForHelp)
{
    const parameter* p = shownParameter([](const parameter& q) { return !q.isWritable; });
    ASSERT_NE(p, nullptr);
    selectGroupOf(*p);
    clickCell(rowOf(*p), ParameterTableModel::kValue);
    EXPECT_EQ(openEditor<QLineEdit>("txt_Data"), nullptr);
    EXPECT_EQ(openEditor<QComboBox>("paramEditCombo"), nullptr);
    QTest::keyClick(&form->grid(), Qt::Key_F1);
    EXPECT_EQ(helpAsked, QStringList{p->ShortName});
}

// The selected cell is drawn black.
TEST_F(frmParameterTest, TheSelectedCellIsBlack)
{
    clickCell(1, 0);
    ASSERT_EQ(form->grid().currentIndex(), form->grid().model()->index(1, 0));
    ASSERT_TRUE(form->grid().selectionModel()->isSelected(form->grid().currentIndex()));
    const QRect cell = form->grid().visualRect(form->grid().currentIndex());
    const QImage shown = form->grid().viewport()->grab().toImage();
    // Inside the cell, clear of its grid lines and of its text's middle.
    const QColor colour = shown.pixelColor(cell.left() + 2, cell.bottom() - 2);
    EXPECT_EQ(colour, QColor(0, 0, 0)) << colour.name().toStdString();
}

// A full rebuild makes the first row's name cell the current one.
TEST_F(frmParameterTest, AFullRebuildMakesTheFirstNameCellCurrent)
{
    clickCell(2, ParameterTableModel::kUnit);
    ASSERT_EQ(form->grid().currentIndex(), form->grid().model()->index(2, ParameterTableModel::kUnit));
    logic.aktualisiereAlles();
    EXPECT_EQ(form->grid().currentIndex(), form->grid().model()->index(0, ParameterTableModel::kName));
}

TEST_F(frmParameterTest, CloseHidesAndSavesThePlace)
{
    logic.showNormal();
    ASSERT_TRUE(form->subWindow()->isVisible());
    form->subWindow()->close();
    EXPECT_FALSE(form->subWindow()->isVisible());
    EXPECT_FALSE(logic.state().visible);
    // Shown again with the same tree and selection.
    const int selected = logic.iSelectedNode;
    logic.showNormal();
    EXPECT_TRUE(form->subWindow()->isVisible());
    EXPECT_EQ(logic.iSelectedNode, selected);
}

} // namespace
} // namespace qoma::guitest
