#pragma once
// The texts of the drive's start-up messages from "startup.ini" in the
// program folder: per bit n the section "STARTUPMSG_BIT_n" with the message
// "MSG" and the captions "OK", "CANCEL" and the help reference "HELP". A bit
// without a message gets "Bit = n" and a lone "Cancel".

#include <QString>

#include <array>

namespace qoma::gui {

inline constexpr char kStartupMessageFile[] = "startup.ini";

struct StartupMessage {
    QString text;
    std::array<QString, 3> buttonText; // OK, CANCEL, HELP
};

namespace Util {
StartupMessage readStartupMessageTexts(const QString& programFolder, int bit);
} // namespace Util

} // namespace qoma::gui
