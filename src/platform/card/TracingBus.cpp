/*
 * Wraps another bus and logs what passes through it. Each call goes to the inner bus first and is
 * written down after it returns, so a line stands for a finished access and a read can show its
 * value. With a null file the calls still pass, unlogged.
 */
#include "platform/card/TracingBus.h"

#include <cerrno>
#include <cstring>

#include <QFile>

namespace platform
{

TracingBus::TracingBus(std::unique_ptr<PortBus> inner, std::FILE* file)
    : m_inner(std::move(inner)), m_file(file)
{
}

TracingBus::~TracingBus()
{
    // The file is closed here, so whoever passed it in must not close it too.
    if (m_file) std::fclose(m_file);
}

std::FILE* TracingBus::openTraceFile(const QString& path, QString* error)
{
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "a");
    if (!f && error) *error = QString::fromLocal8Bit(std::strerror(errno));
    return f;
}

void TracingBus::line(const QString& text)
{
    if (!m_file) return;
    const QByteArray bytes = text.toLatin1();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

void TracingBus::out(quint16 port, quint8 value)
{
    m_inner->out(port, value);
    line(QStringLiteral("out %1 %2").arg(portText(port), byteText(value)));
}

quint8 TracingBus::in(quint16 port)
{
    const quint8 v = m_inner->in(port);
    line(QStringLiteral("in %1 %2").arg(portText(port), byteText(v)));
    return v;
}

void TracingBus::sleep(int ms)
{
    m_inner->sleep(ms);
    line(QStringLiteral("sleep %1").arg(ms));
}

} // namespace platform
