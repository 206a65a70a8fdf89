// The Edit menu on the main window's active child window through the
// clipboard (a text box, a grid, a label, no child window), the logic's
// rules with doubles, and Exit: the orderly disconnect comes before the
// window's close request.
#include "mainwindow/EditCommands.h"
#include "mainwindow/MainWindowLogic.h"
#include "mainwindow/MenuEntries.h"
#include "mainwindow/ProtocolChoice.h"
#include "mainwindow/frmMain.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using namespace gui;

// Keeps its content in memory and logs the writing calls in order, so a test can tell a clear
// followed by a set from a set alone. Reading through text() leaves no log entry, which is why the
// paste rows expect an empty log.
struct ClipboardDouble : TextClipboard {
    void clear() override
    {
        content.reset();
        log << "clear";
    }
    void setText(const QString& text) override
    {
        content = text;
        log << "set " + text;
    }
    QString text() const override { return content.value_or(QString()); }
    // No value after clear(); text() then returns an empty string.
    std::optional<QString> content;
    QStringList log;
};

// Lives only during one command: what it is given goes to replaced.
struct TargetDouble : EditTarget {
    bool isTextBox() const override { return textBox; }
    std::optional<QString> selectedText() const override { return selection; }
    void replaceSelection(const QString& text) override { *replaced = text; }
    bool textBox = true;
    std::optional<QString> selection;
    // Points at a variable of the test, since the target is gone by the time the result is
    // checked. It must be set before replaceSelection() is called, which writes through it
    // unchecked.
    std::optional<QString>* replaced = nullptr;
};

TEST(EditCommandsTest, CutCopyPasteByTheKindOfControl)
{
    struct Row {
        const char* command;
        bool childWindow;
        bool textBox;
        std::optional<QString> selection;
        QStringList clipboardLog;
        std::optional<QString> replaced;
    };
    // In the last column an empty string means the selection was replaced by nothing, while
    // nullopt means replaceSelection() was never called. Cutting "abc" therefore expects an empty
    // string, and copying it expects nullopt.
    const Row rows[] = {
        {"cut", true, true, QString("abc"), {"set abc"}, QString()},
        {"cut", true, false, QString("abc"), {}, std::nullopt},
        {"cut", false, true, QString("abc"), {}, std::nullopt},
        {"copy", true, true, QString("abc"), {"clear", "set abc"}, std::nullopt},
        {"copy", true, false, QString("label"), {"clear", "set label"}, std::nullopt},
        // A control without selected text: the clipboard is left empty.
        {"copy", true, false, std::nullopt, {"clear"}, std::nullopt},
        {"copy", false, true, QString("abc"), {}, std::nullopt},
        {"paste", true, true, QString("abc"), {}, QString("pasted")},
        {"paste", true, false, QString("abc"), {}, std::nullopt},
        {"paste", false, true, QString("abc"), {}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.command << " child " << row.childWindow << " text box " << row.textBox);
        ClipboardDouble clipboard;
        // Set directly rather than through setText(), so the log starts empty.
        clipboard.content = QStringLiteral("pasted");
        std::optional<QString> replaced;
        EditCommands edit(clipboard);
        edit.activeControl = [&]() -> std::unique_ptr<EditTarget> {
            // No target stands for no active child window; the commands must then leave the
            // clipboard alone, even for copy.
            if (!row.childWindow) return nullptr;
            auto target = std::make_unique<TargetDouble>();
            target->textBox = row.textBox;
            target->selection = row.selection;
            target->replaced = &replaced;
            return target;
        };
        const QString name = QLatin1String(row.command);
        // Any command name other than cut and copy runs paste, so a misspelt row would not be
        // noticed here.
        if (name == "cut")
            edit.mnuEditCut_Click();
        else if (name == "copy")
            edit.mnuEditCopy_Click();
        else
            edit.mnuEditPaste_Click();
        EXPECT_EQ(clipboard.log, row.clipboardLog);
        EXPECT_EQ(replaced, row.replaced);
    }
}

class EditForm : public ::testing::Test {
protected:
    EditForm()
    {
        TestSettings::clear();
        logic = std::make_unique<MainWindowLogic>(test.state, protocol);
        window = std::make_unique<frmMain>(test.state, *logic);
        // Set before the load, so that code reaching the main form through the state finds it
        // already there.
        test.state.gMainForm = logic.get();
        logic->MDIForm_Load();
        window->show();
    }
    // Runs before the members are destroyed, so the state never points to a deleted logic.
    ~EditForm() override { test.state.gMainForm = nullptr; }

    // The sub window takes ownership of the content and the area that of the sub window, so
    // callers pass a bare new and delete nothing.
    QMdiSubWindow* addChild(QWidget* content)
    {
        QMdiSubWindow* child = window->mdiArea().addSubWindow(content);
        child->show();
        window->mdiArea().setActiveSubWindow(child);
        // Focus goes to the content once its window is active, making it the control the Edit menu
        // acts on.
        content->setFocus();
        return child;
    }
    void trigger(const char* entry) { window->entry(QLatin1String(entry))->trigger(); }

    TestState test;
    ProtocolChoice protocol;
    // Declared before the window, so the window is destroyed first and the logic it was built with
    // outlives it.
    std::unique_ptr<MainWindowLogic> logic;
    std::unique_ptr<frmMain> window;
};

TEST_F(EditForm, CutCopyPasteOnTheActiveChildWindow)
{
    QClipboard* clipboard = QApplication::clipboard();
    // No child window: nothing happens.
    clipboard->setText(QStringLiteral("kept"));
    trigger(menu::kEditCopy);
    EXPECT_EQ(clipboard->text(), "kept");

    auto* box = new QLineEdit(QStringLiteral("hello world"));
    addChild(box);
    // Five characters from position 6 of "hello world" are "world"; the later cut takes the first
    // six, "hello " with its blank.
    box->setSelection(6, 5);
    trigger(menu::kEditCopy);
    EXPECT_EQ(clipboard->text(), "world");
    box->setSelection(0, 6);
    trigger(menu::kEditCut);
    EXPECT_EQ(clipboard->text(), "hello ");
    EXPECT_EQ(box->text(), "world");
    box->setCursorPosition(5);
    trigger(menu::kEditPaste);
    EXPECT_EQ(box->text(), "worldhello ");

    // A grid: copy empties the clipboard, paste changes nothing.
    auto* grid = new QTableWidget(2, 2);
    grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("cell")));
    addChild(grid);
    trigger(menu::kEditCopy);
    EXPECT_TRUE(clipboard->text().isEmpty());
    // Refilled because the copy emptied it: paste now has text it could wrongly insert, and cut
    // has content it could wrongly overwrite.
    clipboard->setText(QStringLiteral("x"));
    trigger(menu::kEditPaste);
    trigger(menu::kEditCut);
    EXPECT_EQ(grid->item(0, 0)->text(), "cell");
    EXPECT_EQ(clipboard->text(), "x");
    EXPECT_EQ(test.messages.shown.size(), 0u);
}

TEST_F(EditForm, ExitDisconnectsBeforeTheCloseRequest)
{
    test.state.gConnectionKind = 4;
    // Starts at a value neither outcome gives: -1 means close was never requested, 4 that it came
    // before the disconnect, 0 that the order was right.
    qint16 kindAtClose = -1;
    logic->form.close = [&] { kindAtClose = test.state.gConnectionKind; };
    trigger(menu::kFileExit);
    EXPECT_EQ(kindAtClose, 0);
}

} // namespace
} // namespace qoma::guitest
