#pragma once
// Every modal message box of the program goes through this service: the
// program shows Qt message boxes, tests answer from a script.

#include <QString>

namespace qoma::gui {

enum class MessageIcon { None, Information, Question, Warning, Critical };
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };

// The answers, numbered as the program's callers test them.
namespace answer {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kAbort = 3;
inline constexpr int kRetry = 4;
inline constexpr int kIgnore = 5;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;
} // namespace answer

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the box and returns the answer; closing a box answers its cancel
    // button (Cancel, No, or OK for a box with OK alone).
    virtual int show(MessageIcon icon, const QString& title, const QString& text, MessageButtons buttons) = 0;
};

} // namespace qoma::gui
