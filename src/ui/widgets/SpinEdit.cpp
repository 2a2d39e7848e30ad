/*
 * Keeps a spin box's value in range by clamping typed text and program values alike through Clamp.
 */
#include "SpinEdit.h"

#include <algorithm>
#include <limits>

namespace {

bool AllDigits(const QString& text)
{
    // True for an empty text too, so the field can be cleared while typing.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}

SpinEdit::SpinEdit(QWidget* parent)
    : QSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

void SpinEdit::SetValue(qint64 value)
{
    setValue(Clamp(value));
}

int SpinEdit::Value() const
{
    return valueFromText(cleanText());
}

QValidator::State SpinEdit::validate(QString& text, int&) const
{
    // Any run of digits is taken and clamped; anything else cannot be typed.
    return AllDigits(text.trimmed()) ? QValidator::Acceptable : QValidator::Invalid;
}

int SpinEdit::valueFromText(const QString& text) const
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || !AllDigits(digits))
        return minimum();
    // Digits beyond 64 bits, such as twenty nines, fail to convert and read as the maximum.
    bool fits = false;
    const qint64 value = digits.toLongLong(&fits);
    return fits ? Clamp(value) : maximum();
}

int SpinEdit::Clamp(qint64 value) const
{
    // Clamped before narrowing: with a maximum of 100, 4294967295 gives 100 and not -1.
    return static_cast<int>(std::clamp<qint64>(value, minimum(), maximum()));
}
