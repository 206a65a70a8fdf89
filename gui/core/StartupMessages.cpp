/*
 * Reads one bit's start-up message from its ini section and makes a substitute when there is no
 * text.
 */
#include "core/StartupMessages.h"

#include "core/ProfileText.h"

#include <QDir>

namespace qoma::gui::Util {
namespace {

constexpr int kCancelButton = 1;

} // namespace

StartupMessage readStartupMessageTexts(const QString& programFolder, int bit)
{
    const QString path = QDir(programFolder).filePath(QString::fromLatin1(kStartupMessageFile));
    const QString section = QStringLiteral("STARTUPMSG_BIT_") + QString::number(bit);
    StartupMessage message;
    message.text = profileText(path, section, QStringLiteral("MSG"));
    // In the order of buttonText's elements, on which kCancelButton relies too.
    const char* keys[] = {"OK", "CANCEL", "HELP"};
    for (std::size_t i = 0; i < message.buttonText.size(); ++i)
        message.buttonText[i] = profileText(path, section, QString::fromLatin1(keys[i]));
    // Bit 7 without a text gives "Bit = 7"; captions already read are dropped, so a lone OK or
    // HELP entry has no effect.
    if (message.text.isEmpty()) {
        message.text = QStringLiteral("Bit = ") + QString::number(bit);
        message.buttonText = {};
        message.buttonText[kCancelButton] = QStringLiteral("Cancel");
    }
    return message;
}

} // namespace qoma::gui::Util
