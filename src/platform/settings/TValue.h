#pragma once

#include <QString>
#include <QtGlobal>
#include <variant>

// A settings value: empty, a 32-bit integer or a text, with the conversions callers apply to what
// the store returns. Failed conversions raise EVariantTypeCastError.
class TValue
{
public:
    enum class Kind { Empty, Integer, Text };

    TValue() = default;
    TValue(qint32 value) : m_value(value) {}
    TValue(const QString& text) : m_value(text) {}
    TValue(const char* text) : m_value(QString::fromUtf8(text)) {}

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }

    // Empty gives 0; a text converts when it is a decimal number.
    qint32 AsInteger() const;
    // Empty gives ""; an integer gives its decimal digits.
    QString AsString() const;
    // 0 is false, any other integer true; a text holding a number or True/False converts too.
    bool AsBoolean() const;

    bool operator==(const TValue& other) const = default;

private:
    std::variant<std::monostate, qint32, QString> m_value;
};
