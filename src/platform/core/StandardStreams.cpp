/*
 * Encodes text as UTF-8 and writes it to the standard streams, or hands error text to a
 * replaceable sink. One mutex covers both the use and the exchange of the sink, so a sink is never
 * swapped out in the middle of a call.
 */
#include "platform/core/StandardStreams.h"

#include <cstdio>
#include <mutex>

namespace platform
{
namespace
{

// The sound loops say their lines from threads of their own.
std::mutex& sinkLock()
{
    static std::mutex lock;
    return lock;
}

StandardErrorSink& sink()
{
    static StandardErrorSink s;
    return s;
}

void write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

void sayLine(const QString& line)
{
    writeStandardError(QStringLiteral("WAVEDECK: ") + line + QLatin1Char('\n'));
}

void writeStandardError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Held while the sink runs, and not recursive: a sink must not call sayLine,
    // writeStandardError or setStandardErrorSink itself.
    const std::lock_guard<std::mutex> hold(sinkLock());
    if (sink())
        sink()(bytes);
    else
        write(stderr, bytes);
}

void writeStandardOutput(const QString& text)
{
    write(stdout, text.toUtf8());
}

StandardErrorSink setStandardErrorSink(StandardErrorSink next)
{
    const std::lock_guard<std::mutex> hold(sinkLock());
    StandardErrorSink previous = std::move(sink());
    // A moved-from std::function has an unspecified value, so this assignment is needed even when
    // next is empty.
    sink() = std::move(next);
    return previous;
}

} // namespace platform
