/*
 * Gives the protocol name its default until another is set.
 */
#include "mainwindow/ProtocolChoice.h"

#include "core/ProtocolSetting.h"

namespace qoma::gui {

ProtocolChoice::ProtocolChoice() : name_(QString::fromUtf16(Util::kDefaultProtocolName)) {}

} // namespace qoma::gui
