/*
 * Converts a settings value to an integer, a text or a boolean according to its kind. A value from
 * the store carries its setting's name and place, attached by storedAs, and raiseCastError adds
 * them to the message when a text does not convert.
 */
#include "platform/settings/TValue.h"

#include "platform/core/Exception.h"

#include "platform/core/StandardStreams.h"

#include <QCoreApplication>

namespace
{

const QString kInvalidCast =
    QCoreApplication::translate("TValue", "Invalid variant type conversion");

// Writes out only on success. Surrounding spaces are accepted and 32-bit overflow is refused: " 42
// " gives 42, "2147483648" fails.
bool parseDecimal(const QString& text, qint32& out)
{
    // QString::toInt stops at an embedded NUL and would read "5<NUL>junk" as 5.
    if (text.contains(QChar(0))) return false;
    bool ok = false;
    const qint32 v = text.trimmed().toInt(&ok, 10);
    if (ok) out = v;
    return ok;
}

} // namespace

TValue TValue::storedAs(const QString& setting, const QString& where) const
{
    TValue v = *this;
    v.m_setting = setting;
    v.m_where = where;
    return v;
}

QString TValue::namingSetting(const QString& message, const QString& setting, const QString& where)
{
    QString text = message;
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    return text + settingNote(setting, where);
}

// TRegistryEnhanced::BadValueMessage looks for this exact ending to avoid naming a setting twice,
// so the wording must come from here alone.
QString TValue::settingNote(const QString& setting, const QString& where)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside a setting's name is not
    // replaced.
    return QCoreApplication::translate("TValue", " (setting \"%1\" in %2)").arg(setting, where);
}

void TValue::raiseCastError() const
{
    // A value that did not come through storedAs has no setting to name, and nothing is printed.
    if (m_setting.isEmpty()) throw EVariantTypeCastError(kInvalidCast);
    const QString text = namingSetting(kInvalidCast, m_setting, m_where);
    platform::sayLine(text);
    throw EVariantTypeCastError(text);
}

qint32 TValue::AsInteger() const
{
    switch (kind()) {
    case Kind::Empty:
        return 0;
    case Kind::Integer:
        return std::get<qint32>(m_value);
    // An empty text is not Kind::Empty: it fails to parse and raises instead of giving 0.
    case Kind::Text: {
        qint32 v = 0;
        if (parseDecimal(std::get<QString>(m_value), v)) return v;
        raiseCastError();
    }
    }
    return 0;
}

QString TValue::AsString() const
{
    switch (kind()) {
    case Kind::Empty:
        return QString();
    case Kind::Integer:
        return QString::number(std::get<qint32>(m_value));
    case Kind::Text:
        return std::get<QString>(m_value);
    }
    return QString();
}

bool TValue::AsBoolean() const
{
    switch (kind()) {
    case Kind::Empty:
        return false;
    case Kind::Integer:
        return std::get<qint32>(m_value) != 0;
    case Kind::Text: {
        const QString t = std::get<QString>(m_value).trimmed();
        // The words are tried before the number: "TRUE" and "2" give true, "0" gives false, "yes"
        // raises.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        qint32 v = 0;
        if (parseDecimal(t, v)) return v != 0;
        raiseCastError();
    }
    }
    return false;
}
