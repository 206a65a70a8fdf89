/*
 * Turns flash state and end state numbers into fixed names through two tables indexed directly by
 * the number, so the order of the names must match the numeric values, and a new state needs its
 * name at the same position.
 */
#include "flashtools/FlashStateNames.h"

namespace Nexolink {

using corvane::WString;

namespace {

// A value outside the table gives a default WString, not an error. With the 14 flash state names,
// 13 gives "FINISHED", while 14 and -1 give the default.
WString nameAt(const std::vector<WString>& names, int32_t value)
{
    if (value < 0 || static_cast<std::size_t>(value) >= names.size()) return WString();
    return names[static_cast<std::size_t>(value)];
}

} // namespace

const FlashStateNames& FlashStateNames::getInstance()
{
    static const FlashStateNames instance;
    return instance;
}

// By value, FlashState and FlashEndState.
FlashStateNames::FlashStateNames()
    : flashStateNames_{WString("No Flash"),        WString("Starting"),          WString("PREPAIRED"),
                       WString("REQUESTED"),       WString("APIPREPAIRED"),      WString("APISENDING"),
                       WString("APISEND"),         WString("APIFINISHED"),       WString("ERASESECTIONCOMMANDSEND"),
                       WString("ERASINGSECTIONS"), WString("ERASEDALLSECTIONS"), WString("FLASHDATASENDING"),
                       WString("FLASHDATASEND"),   WString("FINISHED")},
      endStateNames_{WString("NOTSTARTED"),           WString("RUNNING"),
                     WString("FINISHED_SUCCESSFULL"), WString("USER_CANCEL_IN_PROGRESS"),
                     WString("USER_STOPPED"),         WString("STOPPED")}
{}

WString FlashStateNames::getFlashStateName(int32_t flashState) const
{
    return nameAt(flashStateNames_, flashState);
}

WString FlashStateNames::getEndStateName(int32_t endState) const
{
    return nameAt(endStateNames_, endState);
}

} // namespace Nexolink
