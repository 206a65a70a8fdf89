// The file dialogs: the program's "text|patterns" pairs as Qt's filter list,
// the default extension of a save, every file under "all files", and the
// start in the folder last used.
#include "core/forms/QtFileDialogService.h"
#include "support/Artefacts.h"
#include "fixtures/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

namespace qoma::guitest {
namespace {

using gui::FileDialogRequest;
using gui::QtFileDialogService;

const QString kQrxFilter = QStringLiteral("QRX files (*.qrx)|*.qrx|All files (*.*)|*.*");

TEST(QtFileDialogService, FilterPairsBecomeQtFilters)
{
    // The description stays whole (the dialog shows it); "*.*" needs no dot
    // in Qt's list: every file shows.
    EXPECT_EQ(QtFileDialogService::qtFilter(kQrxFilter),
              QStringLiteral("QRX files (*.qrx) (*.qrx);;All files (*.*) (*)"));
    // Several patterns stay apart.
    EXPECT_EQ(QtFileDialogService::qtFilter(QStringLiteral("Files|*.qrx;*.qre")), QStringLiteral("Files (*.qrx *.qre)"));
    EXPECT_EQ(QtFileDialogService::qtFilter(QStringLiteral("(*.*)|*.*")), QStringLiteral("(*.*) (*)"));
    EXPECT_EQ(QtFileDialogService::qtFilter(QString()), QString());
}

class FileDialogs : public ::testing::Test {
protected:
    FileDialogs()
    {
        for (const char* name : {"drive1", "old.qrx", "notes.txt"}) {
            QFile file(path(name));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString path(const char* name) const { return QDir(folder).filePath(QString::fromLatin1(name)); }

    // Runs the next dialog: answer gets it once it shows and ends it.
    void answerWith(std::function<void(QFileDialog&)> answer)
    {
        dialogs.onShow = [answer](QFileDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, answer] {
                answer(dialog);
                if (dialog.isVisible()) dialog.reject();
            });
        };
    }

    qoma::testing::TempFolder temp{"qoma-file-dialogs"};
    QString folder = QString::fromStdString(temp.path().string());
    QtFileDialogService dialogs;
};

TEST_F(FileDialogs, ASaveAddsTheExtensionAndStartsWhereTheLastChoiceWas)
{
    QString startedIn;
    answerWith([&](QFileDialog& dialog) {
        dialog.setDirectory(folder);
        saveArtefact(dialog, QStringLiteral("QtFileDialog_save"));
        dialog.selectFile(QStringLiteral("drive2"));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(dialogs.saveFileName({kQrxFilter, QString(), true, QString(), QStringLiteral("qrx")}), path("drive2.qrx"));

    // The next dialog starts in that folder; a typed extension is kept.
    answerWith([&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        dialog.selectFile(QStringLiteral("export1.csv"));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(dialogs.saveFileName({kQrxFilter, QString(), true, QString(), QStringLiteral("qrx")}), path("export1.csv"));
    EXPECT_EQ(startedIn, QDir(folder).absolutePath());

    // The extension comes before the question about replacing: "old" asks for old.qrx.
    bool asked = false;
    answerWith([&](QFileDialog& dialog) {
        dialog.selectFile(QStringLiteral("old"));
        QTimer::singleShot(0, &dialog, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->inherits("QMessageBox")) {
                    asked = true;
                    widget->close();
                }
        });
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(dialogs.saveFileName({kQrxFilter, QString(), true, QString(), QStringLiteral("qrx")}), QString());
    EXPECT_TRUE(asked);
}

TEST_F(FileDialogs, OpenStartsInTheLastFolderAndCancelGivesNothing)
{
    answerWith([&](QFileDialog& dialog) {
        dialog.setDirectory(folder);
        dialog.selectFile(QStringLiteral("drive1"));
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(dialogs.openFileName({kQrxFilter, QString(), false, QString(), QString()}), path("drive1"));
    // A dialog elsewhere (Qt remembers its folder too), then a new start of the program.
    qoma::testing::TempFolder elsewhere{"qoma-file-dialogs-other"};
    {
        const QString otherFolder = QString::fromStdString(elsewhere.path().string());
        QFile file(QDir(otherFolder).filePath(QStringLiteral("other.qrx")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QFileDialog other(nullptr, QString(), otherFolder);
        other.setOption(QFileDialog::DontUseNativeDialog);
        QTimer::singleShot(0, &other, [&other] {
            other.selectFile(QStringLiteral("other.qrx"));
            static_cast<QDialog&>(other).accept();
            if (other.isVisible()) other.reject();
        });
        other.exec();
    }
    QtFileDialogService afterRestart;
    dialogs.onShow = {};
    QString startedIn;
    afterRestart.onShow = [&](QFileDialog& dialog) {
        startedIn = dialog.directory().absolutePath();
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    };
    EXPECT_EQ(afterRestart.openFileName({kQrxFilter, QString(), false, QString(), QString()}), QString());
    EXPECT_EQ(startedIn, QDir(folder).absolutePath());
}

} // namespace
} // namespace qoma::guitest
