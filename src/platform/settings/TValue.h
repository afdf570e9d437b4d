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

    // The same value, knowing the setting it was read from and where that is kept: a conversion
    // of it that fails names both, and says so on standard error too.
    TValue storedAs(const QString& setting, const QString& where) const;
    const QString& setting() const { return m_setting; }

    // message, then which setting in which store: the platform's text stays first, as that is
    // what users search for.
    static QString namingSetting(const QString& message, const QString& setting,
                                 const QString& where);
    // What namingSetting puts after the message.
    static QString settingNote(const QString& setting, const QString& where);

    // The value alone: where it was read from does not make it another value.
    bool operator==(const TValue& other) const { return m_value == other.m_value; }

private:
    [[noreturn]] void raiseCastError() const;

    std::variant<std::monostate, qint32, QString> m_value;
    QString m_setting;
    QString m_where;
};
