#include "WrapEdit.h"

#include "Translator.h"

#include "common/NumberText.h"

#include <QLineEdit>

#include <algorithm>

namespace Nexolink::dialogs {

int decimalDigits(int value)
{
    return static_cast<int>(QString::number(value).size());
}

WrapEdit::WrapEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setAccelerated(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        wrap();
        emit textEdited(text);
    });
}

void WrapEdit::setValidRange(int lowest, int highest)
{
    lowest_ = lowest;
    highest_ = std::max(lowest, highest);
}

void WrapEdit::setMaxDigits(int digits)
{
    lineEdit()->setMaxLength(digits);
}

int WrapEdit::maxDigits() const
{
    return lineEdit()->maxLength();
}

void WrapEdit::setWrapAround(bool on)
{
    wrapAround_ = on;
}

QString WrapEdit::text() const
{
    return lineEdit()->text();
}

void WrapEdit::setText(const QString& text)
{
    lineEdit()->setText(text);
}

int WrapEdit::value() const
{
    return corvane::toLong(toWString(text()));
}

void WrapEdit::wrap()
{
    if (!wrapAround_) return;
    const int current = value();
    // Setting the text runs this again, which then finds a valid value.
    if (current > highest_)
        setValue(lowest_);
    else if (current < lowest_)
        setValue(highest_);
}

void WrapEdit::stepBy(int steps)
{
    // The arrows reach one step past each end, which wraps to the other end.
    // Wrapped here rather than through the text: a value one past the end
    // may have more digits than the edit takes.
    const long long next = static_cast<long long>(value()) + steps;
    long long shown = std::clamp<long long>(next, lowest_ - 1LL, highest_ + 1LL);
    if (wrapAround_ && shown > highest_) shown = lowest_;
    if (wrapAround_ && shown < lowest_) shown = highest_;
    setValue(static_cast<int>(shown));
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled WrapEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

QValidator::State WrapEdit::validate(QString& input, int& pos) const
{
    for (QChar c : input) {
        if (!c.isDigit()) return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

} // namespace Nexolink::dialogs
