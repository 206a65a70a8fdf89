/*
 * Finds and opens the manuals for a device, its parameters, its extension and the software. The
 * init methods look up the device's files by program number and keep their paths; the help methods
 * then start from these paths, so a device's help stays "not found" until they have run. Names are
 * resolved through Util::helpFilePath or Util::helpTarget before they reach the viewer, and
 * failures end in tell.
 */
#include "core/HelpSystem.h"

#include "core/AppState.h"
#include "core/DeveloperSwitches.h"
#include "core/ErrorTexts.h"
#include "core/HelpFiles.h"
#include "core/MessageRelay.h"
#include "core/ProfileText.h"
#include "core/SettingsKeys.h"
#include "core/StringIds.h"
#include "core/services/HelpViewer.h"

#include <QDir>
#include <QSettings>

namespace qoma::gui {
namespace {

const QString kHelpIndexFile = QStringLiteral("help.ini");

} // namespace

// The number is padded to five digits and a "0" is appended: 123 gives "00123" and then "001230".
// A longer number is not cut: 123456 gives "1234560".
QString HelpSystem::programKey(quint32 programNumber)
{
    return QString::number(programNumber).rightJustified(5, u'0') + u'0';
}

// Gives an empty string both for a refused name and for a file that does not exist, so callers
// need only one test.
QString HelpSystem::existingHelpFile(const QString& name) const
{
    const auto path = Util::helpFilePath(state_.programFolder, name);
    return path && Util::fileExists(*path) ? *path : QString();
}

void HelpSystem::initDeviceHelp(quint32 programNumber)
{
    const QString index = QDir(Util::helpFolder(state_.programFolder)).filePath(kHelpIndexFile);
    const QString x = Util::profileText(index, QStringLiteral("HelpOnDevice"), programKey(programNumber));
    // An entry "abc" leads to "help_abc.ini". Without an entry the path is emptied, so the help of
    // the device loaded before is not shown for this one.
    deviceHelpFile_ = x.isEmpty() ? QString() : existingHelpFile(QStringLiteral("help_") + x + QStringLiteral(".ini"));
    initDeviceExtentionHelp(programNumber);
}

void HelpSystem::initDeviceExtentionHelp(quint32 programNumber)
{
    const QString index = QDir(Util::helpFolder(state_.programFolder)).filePath(kHelpIndexFile);
    const QString name = Util::profileText(index, QStringLiteral("HelpOnDeviceExtention"), programKey(programNumber));
    // A missing entry needs no test here, because helpFilePath refuses an empty name.
    deviceExtHelpFile_ = existingHelpFile(name);
}

void HelpSystem::showParameterHelp(const QString& key)
{
    if (deviceHelpFile_.isEmpty()) return tell(str::kHelpFileNotFound);
    const QString reference = Util::profileText(deviceHelpFile_, QStringLiteral("Bookmark"), key);
    if (reference.isEmpty()) return tell(str::kHelpOnParameterMissing, key);
    // A reference without "#" names no file, or one outside the help folder.
    const auto target = Util::helpTarget(state_.programFolder, reference);
    if (!target) return tell(str::kHelpFileProblem);
    open(target->path, target->destination);
}

void HelpSystem::helpOnSoftware()
{
    const QSettings settings(QString::fromLatin1(settings::kOrganisation), state_.gAppName);
    readHelpFileName(state_, settings);
    if (state_.gSoftwareHelpFile.isEmpty()) return tell(str::kHelpFileNotFound);
    const auto path = Util::helpFilePath(state_.programFolder, state_.gSoftwareHelpFile);
    if (!path) return tell(str::kHelpFileProblem);
    open(*path, QString());
}

void HelpSystem::helpOnDevice(const QString& key)
{
    if (deviceHelpFile_.isEmpty()) return tell(str::kHelpFileNotFound);
    // The entry is a whole file name without a destination; a "#" in it would count as part of the
    // name.
    const QString name = Util::profileText(deviceHelpFile_, QStringLiteral("Filename"), key);
    if (name.isEmpty()) return tell(str::kHelpOnParameterMissing, key);
    const auto path = Util::helpFilePath(state_.programFolder, name);
    if (!path) return tell(str::kHelpFileProblem);
    open(*path, QString());
}

void HelpSystem::helpOnDeviceExtention()
{
    if (deviceExtHelpFile_.isEmpty()) return tell(str::kHelpFileNotFound);
    // This path was already resolved and checked for existence at initialisation, so it goes
    // straight to the viewer.
    open(deviceExtHelpFile_, QString());
}

void HelpSystem::open(const QString& path, const QString& destination)
{
    if (!viewer_.open(path, destination)) tell(str::kHelpFileProblem);
}

void HelpSystem::tell(int stringId, const QString& key)
{
    QString text = state_.str(stringId);
    // Tests for null, not empty: the default argument adds nothing, while an empty key that is not
    // null still adds a line with two quotes.
    if (!key.isNull()) text += QStringLiteral("\r\n\"") + key + u'"';
    Util::showMessage(state_, text, QString(), 0);
}

} // namespace qoma::gui
