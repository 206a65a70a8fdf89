// Every text the core's windows, messages and logs show, as the program
// writes it (misspellings and German design captions included), and where it
// shows: each row reads it from the running window or routine.
#include "core/DatabaseDownload.h"
#include "core/DebugOut.h"
#include "core/ErrorTexts.h"
#include "core/ExpertCode.h"
#include "core/HelpSystem.h"
#include "core/HttpGet.h"
#include "core/MainModul.h"
#include "core/MessageRelay.h"
#include "core/SettingsKeys.h"
#include "core/ProgressLogic.h"
#include "core/StartupMessages.h"
#include "core/StringIds.h"
#include "core/VersionText.h"
#include "core/forms/frmConfirm.h"
#include "core/forms/frmError.h"
#include "core/forms/frmLogin.h"
#include "core/forms/frmProgress.h"
#include "core/forms/frmStartUpMsg.h"
#include "core/services/HelpViewer.h"
#include "support/TestSettings.h"
#include "support/TestState.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qoma::gui;

// Every open fails, so a help request that gets as far as showing a document still ends in a
// message box, and no outside program starts while the tests run.
class NoViewer : public HelpViewer {
public:
    bool open(const QString&, const QString&) override { return false; }
    void closeWindows() override {}
};

// Replaces the file's whole content, since WriteOnly truncates. A file that can't be opened is
// passed over silently; the row that needed it then fails on its text. Folders are not created, so
// the caller makes them first.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// One expected text. `text` is compared character for character, line breaks included, `where`
// only names the row in a failure, and `shown` produces the actual text from the state it is
// handed.
struct Row {
    const char* text;
    const char* where;
    std::function<QString(qoma::guitest::TestState&)> shown;
};

// The last box the program showed.
QString lastBox(qoma::guitest::TestState& t)
{
    // With no box shown the result is an empty string, so the row fails on the comparison; back()
    // on an empty list would be undefined behaviour.
    return t.messages.shown.empty() ? QString() : t.messages.shown.back().text;
}

// The login window is only built, neither shown nor run, so the texts read are the ones its
// constructor leaves. `read` must return a copy of the text, because the form and its logic end
// with this call.
QString loginControl(qoma::guitest::TestState& t, const std::function<QString(frmLogin&)>& read)
{
    // The login logic can't be built without an expert code, so one is made on the spot from its
    // own hash. The rows read captions only and never log in with it.
    LoginLogic logic(t.state, *ExpertCode::fromHash(ExpertCode::hashOf(QStringLiteral("318205"), 10)));
    frmLogin form(t.state, logic);
    return read(form);
}

// The confirmation's texts as the window shows them once it is open.
QString confirmControl(qoma::guitest::TestState& t, const std::function<QString(frmConfirm&)>& read)
{
    ConfirmLogic logic;
    frmConfirm form(t.state, logic);
    QString text;
    // Queued before runModal, because that call blocks until the window closes. The zero timer
    // fires once the modal event loop runs, reads the text from the open window and closes it;
    // without the close the test would hang in runModal. The form is the timer's context, so the
    // call is dropped if the form goes first.
    QTimer::singleShot(0, &form, [&] {
        text = read(form);
        form.close();
    });
    form.runModal();
    return text;
}

// A point of the instructions, after its large bullet.
QString afterBullet(const QString& text)
{
    const QString bullet = QStringLiteral("\u25CF ");
    // A point that lost its bullet gets "(no bullet) " put in front, so its row fails and the
    // message tells why. With the bullet, two characters (the sign and the blank) are cut off and
    // the bare sentence is left to compare.
    return text.startsWith(bullet) ? text.mid(bullet.size()) : QStringLiteral("(no bullet) ") + text;
}

// The pointer to member picks the button, so one helper serves cmdOk, cmdYes and cmdNo. The window
// has been given no message, which is why the captions are still those of the design.
QString relayButton(qoma::guitest::TestState& t, QPushButton* frmError::*button)
{
    frmError window(t.state, nullptr);
    return (window.*button)->text();
}

// Works like confirmControl, but here the modal run is needed for the content as well: the bit is
// passed to runModal, so the text and button that depend on it can only be read while the window
// is open.
QString startupControl(qoma::guitest::TestState& t, int bit, const std::function<QString(frmStartUpMsg&)>& read)
{
    StartUpMsgLogic logic(t.state, nullptr);
    frmStartUpMsg form(t.state, logic);
    QString text;
    QTimer::singleShot(0, &form, [&] {
        text = read(form);
        form.close();
    });
    form.runModal(bit);
    return text;
}

// Runs one help request against a viewer that can't open anything and returns the box it led to.
// If the request shows no box the result is empty, as the state is new for each row.
QString helpMessage(qoma::guitest::TestState& t, const std::function<void(HelpSystem&)>& ask)
{
    NoViewer viewer;
    HelpSystem help(t.state, viewer);
    ask(help);
    return lastBox(t);
}

// Returns what the check writes into a log that starts empty, so a leading "\r\n" in the expected
// text comes from the check itself. With `show` set the failure also goes to a message box, which
// the caller reads with lastBox.
QString httpLog(qoma::guitest::TestState& t, const HttpAnswer& answer, bool show = false)
{
    QString log;
    Util::checkHttpResponse(t.state, answer, log, show);
    return log;
}

// An answer whose header did arrive. The status line and the number are given separately, so a
// malformed line such as "HTTP/1.1" can be paired with status 0. The case without a header uses a
// plain HttpAnswer instead.
HttpAnswer answerWith(const char* statusLine, int status)
{
    HttpAnswer answer;
    answer.headerReceived = true;
    answer.statusLine = QString::fromLatin1(statusLine);
    answer.status = status;
    return answer;
}

// Brings the progress into a state in which its next timer step fails, then calls that step
// directly, so no time has to pass. Which of the two error texts appears depends on the IO mode at
// that moment.
QString progressError(qoma::guitest::TestState& t, bool ioProgress)
{
    ProgressLogic progress(t.state);
    progress.show();
    progress.SetProgressKonst2(1);
    progress.SetProgressBase(0);
    // Has to be set before the timer step, which is where the error text is chosen: false gives
    // the SetProgressBar text, true the SetIoInProgressBar one.
    t.state.gIoProgressMode = ioProgress;
    progress.ProgressTimer_Timer();
    t.state.gIoProgressMode = false;
    // Only the first line of the box is compared, so whatever follows the first line break does
    // not matter to the row. A text without a break comes back whole.
    return lastBox(t).section(u'\n', 0, 0);
}

QString debugLine(qoma::guitest::TestState& t, const QString& place)
{
    // Cleared first, so the last line afterwards can only come from the debugOut call below; if
    // that call traces nothing, the result is empty and the row fails.
    t.debugLines.clear();
    Util::debugOut(t.state, QStringLiteral("Status"), place);
    return t.debugLines.isEmpty() ? QString() : QString::fromLatin1(t.debugLines.back());
}

// Several rows use the comma operator: the left side runs the routine, the right side yields the
// text, as in `setProgramTexts(t.state), t.state.gProgramTitle`. The order of the two matters,
// since the title is read only after it was set. Rows don't depend on one another, so they can be
// added or moved freely.
const Row kRows[] = {
    // Start-up.
    {"TARVELIN Drive Commissioning", "the program's title (gProgramTitle)",
     [](auto& t) { return setProgramTexts(t.state), t.state.gProgramTitle; }},
    {"V1.106 - pending", "the program's version text (gProgramVersion): splash and #AppPrgVers=",
     [](auto& t) { return setProgramTexts(t.state), t.state.gProgramVersion; }},
    {"Can't set Developer flag", "start-up box when the developer date cannot be read",
     [](auto& t) { return t.state.str(str::kCannotSetDeveloperFlag); }},
    {"Can't get Debug flag", "start-up box when the developer flags cannot be read",
     [](auto& t) { return t.state.str(str::kCannotGetDebugFlag); }},
    {"Can't find Help on Software filename", "box when the help file name cannot be read",
     [](auto& t) { return t.state.str(str::kCannotFindHelpFileName); }},
    // Login window.
    {"user dialog", "frmLogin caption", [](auto& t) { return loginControl(t, [](frmLogin& f) { return f.windowTitle(); }); }},
    {"Login", "frmLogin frameLogin", [](auto& t) { return loginControl(t, [](frmLogin& f) { return f.frameLogin->title(); }); }},
    {"User", "frmLogin lblUser", [](auto& t) { return loginControl(t, [](frmLogin& f) { return f.lblUser->text(); }); }},
    {"password(6 chars)", "frmLogin lblPwd", [](auto& t) { return loginControl(t, [](frmLogin& f) { return f.lblPwd->text(); }); }},
    {"Login USER", "frmLogin cancelButton",
     [](auto& t) { return loginControl(t, [](frmLogin& f) { return f.cancelButton->text(); }); }},
    {"Login EXPERT", "frmLogin okButton", [](auto& t) { return loginControl(t, [](frmLogin& f) { return f.okButton->text(); }); }},
    {"USER", "frmLogin cbUser entry 0", [](auto& t) { return loginControl(t, [](frmLogin& f) { return f.cbUser->itemText(0); }); }},
    {"EXPERTE", "frmLogin cbUser entry 1",
     [](auto& t) { return loginControl(t, [](frmLogin& f) { return f.cbUser->itemText(1); }); }},
    // Safety confirmation.
    {"Attention", "frmConfirm caption", [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return f.windowTitle(); }); }},
    {"WARNING", "frmConfirm lblWarning", [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return f.lblWarning->text(); }); }},
    {"Injury and system damage by unexpected reactions.", "frmConfirm lblTextBold1",
     [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return f.lblTextBold1->text(); }); }},
    {"Drive systems may execute unexpected movements as a result of incorrect data or other errors.",
     "frmConfirm lblTextStart", [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return f.lblTextStart->text(); }); }},
    {"Use this tool only if you know and understand the contents of the relevant manuals.", "frmConfirm lblTextPunkt(0)",
     [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return afterBullet(f.lblTextPunkt[0]->text()); }); }},
    {"Make sure that a functioning button for EMERGENCY STOP is within reach.", "frmConfirm lblTextPunkt(1)",
     [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return afterBullet(f.lblTextPunkt[1]->text()); }); }},
    {"Do not operate a drive system with unknown settings or data.", "frmConfirm lblTextPunkt(2)",
     [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return afterBullet(f.lblTextPunkt[2]->text()); }); }},
    {"Do not start the system until you are sure that no persons are in the action zone of moving system components "
     "and the system can be operated safely.",
     "frmConfirm lblTextPunkt(3)",
     [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return afterBullet(f.lblTextPunkt[3]->text()); }); }},
    {"Do not leave the activated system unattended.", "frmConfirm lblTextPunkt(4)",
     [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return afterBullet(f.lblTextPunkt[4]->text()); }); }},
    {"Make sure that the system is free and ready for the motion before starting the function.",
     "frmConfirm lblTextPunkt(5)",
     [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return afterBullet(f.lblTextPunkt[5]->text()); }); }},
    {"Non-observance of these precautions may result in death, serious injury or material damage.",
     "frmConfirm lblTextBold2", [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return f.lblTextBold2->text(); }); }},
    {"If you agree to observe these conditions please press the key combination <Alt+F> to activate the connection.",
     "frmConfirm lblTextEnde", [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return f.lblTextEnde->text(); }); }},
    {"Close", "frmConfirm closeButton", [](auto& t) { return confirmControl(t, [](frmConfirm& f) { return f.closeButton->text(); }); }},
    // Help.
    {"Helpfile not found!", "help on the device without a help index file",
     [](auto& t) { return helpMessage(t, [](HelpSystem& h) { h.helpOnDevice(QStringLiteral("Name")); }); }},
    {"Problems with helpfile occured!", "help on the software whose manual cannot be shown",
     [](auto& t) {
         // The setting is not part of the row's TestState, so it would outlive the row; that is
         // why it is cleared again below.
         qoma::guitest::TestSettings::set(settings::kHelpOnSoftware, QStringLiteral("missing.pdf"));
         // The text is taken into a variable before the settings are cleared, because the help
         // system has to run while the manual's name is still set.
         const QString text = helpMessage(t, [](HelpSystem& h) { h.helpOnSoftware(); });
         qoma::guitest::TestSettings::clear();
         return text;
     }},
    {"Help on parameter not available!\r\n\"Speed\"", "context help (F1) on a parameter without a bookmark",
     [](auto& t) {
         // Context help needs two files: the index help.ini, which leads device 123 by its key
         // 001230 to number 12, and help_12.ini with the bookmarks of that device. Only Accel has
         // a bookmark there, so the request for Speed gets past the index and fails at the
         // parameter.
         const QDir program(t.state.programFolder);
         // Opening a file for writing does not create its folder, so without this both files would
         // silently be missing.
         program.mkdir(QStringLiteral("help"));
         writeFile(program.filePath(QStringLiteral("help/help.ini")), "[HelpOnDevice]\r\n001230=12\r\n");
         writeFile(program.filePath(QStringLiteral("help/help_12.ini")), "[Bookmark]\r\nAccel=manual.pdf#Accel\r\n");
         return helpMessage(t, [](HelpSystem& h) {
             // The device must be set up before a parameter is asked for, as this is what picks
             // the bookmark file.
             h.initDeviceHelp(123);
             h.showParameterHelp(QStringLiteral("Speed"));
         });
     }},
    // Start-up messages.
    {"StartUpMessage", "frmStartUpMsg caption",
     [](auto& t) { return startupControl(t, 5, [](frmStartUpMsg& f) { return f.windowTitle(); }); }},
    {"Help", "frmStartUpMsg buttonHelp", [](auto& t) { return startupControl(t, 5, [](frmStartUpMsg& f) { return f.buttonHelp->text(); }); }},
    {"Bit = 5", "frmStartUpMsg text for a bit without a section",
     [](auto& t) { return startupControl(t, 5, [](frmStartUpMsg& f) { return f.lblMultiTextField->text(); }); }},
    {"Cancel", "frmStartUpMsg buttonCancel for a bit without a section",
     [](auto& t) { return startupControl(t, 5, [](frmStartUpMsg& f) { return f.buttonCancel->text(); }); }},
    // Error texts.
    {"E1234: Unknown error number", "error text of a code errcodes.ini lacks",
     [](auto& t) { return Util::getErrorText(t.state, u"00001234"); }},
    {"Unknown error number", "signal error text of a code sigerror.ini lacks",
     [](auto& t) { return Util::getSignalErrorText(t.state, u"00001234"); }},
    // The relayed message window keeps its design captions.
    {"OK", "frmError cmdOk", [](auto& t) { return relayButton(t, &frmError::cmdOk); }},
    {"Yes", "frmError cmdYes", [](auto& t) { return relayButton(t, &frmError::cmdYes); }},
    {"Abbrechen", "frmError cmdNo", [](auto& t) { return relayButton(t, &frmError::cmdNo); }},
    {"ERROR", "relayed message's title when none is given",
     [](auto& t) { return Util::showMessage(t.state, QStringLiteral("x"), QString(), 0), t.messages.shown.back().title; }},
    // Downloads.
    {"Searching IP adress of server...", "download log, transfer state 1", [](auto&) { return Util::inetStateText(1); }},
    {"IP adresse of server found", "download log, transfer state 2", [](auto&) { return Util::inetStateText(2); }},
    {"Request sended", "download log, transfer state 6", [](auto&) { return Util::inetStateText(6); }},
    {"unknow status: 13", "download log, transfer state 13", [](auto&) { return Util::inetStateText(13); }},
    {"\r\nHTTP download successful", "download log after status 200",
     [](auto& t) { return httpLog(t, answerWith("HTTP/1.0 200 OK", 200)); }},
    {"\r\nERROR:  404 Not Found", "download log after status 404",
     [](auto& t) { return httpLog(t, answerWith("HTTP/1.1 404 Not Found", 404)); }},
    {"\r\nERROR: illegal HTTP header", "download log after a status line without a blank",
     [](auto& t) { return httpLog(t, answerWith("HTTP/1.1", 0)); }},
    {"\r\nERROR: no HTTP header received", "download log without a header",
     [](auto& t) { return httpLog(t, HttpAnswer()); }},
    {"Internet download failed:\nFile not existing on server", "box after status 404",
     [](auto& t) { return httpLog(t, answerWith("HTTP/1.1 404 Not Found", 404), true), lastBox(t); }},
    // Traces and the version.
    {"QOMA: Status\r\n", "trace line without a place", [](auto& t) { return debugLine(t, QString()); }},
    {"QOMA->frmMain.StatusAktualisieren(): Status\r\n", "trace line of the status poll",
     [](auto& t) { return debugLine(t, QStringLiteral("frmMain.StatusAktualisieren()")); }},
    {"Version V1.106 Release ", "the about box's version text, before the date",
     [](auto& t) {
         // The numbers 1, 1, 6 read as V1.106, the last one in two digits. The cut keeps "Version
         // " (8), "V1.106" (6), a blank (1) and "Release " (8), together 23 characters, so the
         // date that follows stays out of the comparison.
         return Util::versionText(t.state.strings, {1, 1, 6}, QDateTime(QDate(2024, 3, 7), QTime(9, 0)), QLocale::c())
             .left(23);
     }},
    // Progress window.
    {"Loading configuration...", "frmProgress lblProgress",
     [](auto& t) {
         // The form works on the logic it is given, so the logic is built first and outlives it.
         // The label is read after show() on the logic, without the form itself being run.
         ProgressLogic logic(t.state);
         frmProgress form(logic, t.state.strings, nullptr);
         logic.show();
         return form.lblProgress->text();
     }},
    {"Error in frmProgress SetProgressBar", "box of a failing progress", [](auto& t) { return progressError(t, false); }},
    {"Error in frmProgress SetIoInProgressBar", "box of a failing IO progress",
     [](auto& t) { return progressError(t, true); }},
};

// Walks the table and compares each text as UTF-8. EXPECT rather than ASSERT lets the remaining
// rows run after a mismatch, and the trace adds the row's place to the failure.
TEST(ShownTexts, EachTextWhereItShows)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.where);
        // A new state for each row: boxes, trace lines and program texts left by one row can't be
        // taken for those of the next.
        qoma::guitest::TestState t;
        EXPECT_EQ(row.shown(t).toStdString(), row.text);
    }
}

// The version text of the splash and the parameter files goes with the
// program's version numbers.
TEST(ShownTexts, TheVersionTextNamesTheProgramsVersion)
{
    qoma::guitest::TestState t;
    setProgramTexts(t.state);
    // The blank after the number is part of the check. "V1.106 - pending" begins with "V1.106 ",
    // while a text such as "V1.1060 - pending" would not pass for version V1.106.
    EXPECT_TRUE(t.state.gProgramVersion.startsWith(Util::versionNumberText(Util::programVersion()) + u' '));
}

} // namespace
