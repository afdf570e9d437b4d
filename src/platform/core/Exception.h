#pragma once

#include <QString>
#include <stdexcept>

// The error every failing handler raises. The application's notify() catches it once and shows
// message() in an error box; the handler is abandoned at the throw.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A text that does not convert to the number or time asked for.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A tagged settings value that does not convert to the kind asked for.
class EVariantTypeCastError : public Exception
{
public:
    using Exception::Exception;
};

// A settings value that could not be stored in an opened key.
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};
