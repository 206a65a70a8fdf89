#include "mainwindow/ProtocolChoice.h"

#include "core/ProtocolSetting.h"

namespace qoma::gui {

ProtocolChoice::ProtocolChoice() : name_(QString::fromLatin1(Util::kDefaultProtocolName))
{
}

} // namespace qoma::gui
