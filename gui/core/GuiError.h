#pragma once
// A run-time error of the GUI program with its number and description, as the
// program's error boxes show them ("Error in " where, the number and the
// description on further lines).

#include <QString>

#include <stdexcept>

namespace qoma::gui {

namespace error {
inline constexpr int kOverflow = 6;
inline constexpr int kDivisionByZero = 11;
// A failure that is not one of the program's own errors.
inline constexpr int kInternal = 51;
inline constexpr int kSettingsAccess = 75;
} // namespace error

class GuiError : public std::runtime_error {
public:
    GuiError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description)
    {}
    int number() const { return number_; }
    const QString& description() const { return description_; }

    static GuiError overflow() { return GuiError(error::kOverflow, QStringLiteral("Overflow")); }
    static GuiError divisionByZero() { return GuiError(error::kDivisionByZero, QStringLiteral("Division by zero")); }
    static GuiError internal(const QString& description) { return GuiError(error::kInternal, description); }

private:
    int number_;
    QString description_;
};

// message, a line break, the number, a line break and the description.
QString standardErrorText(const QString& message, const GuiError& error);

} // namespace qoma::gui
