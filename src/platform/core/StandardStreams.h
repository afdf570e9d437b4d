#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform
{

// The program's lines on standard error and its answers on standard output, written through
// stdio as UTF-8 and flushed at once. Not iostreams: their start-up alone (std::ios_base::Init,
// run by every file that includes <iostream>) maps some 600 KiB of libstdc++ into every start.

// "WAVEDECK: " + line and a line end on standard error.
void sayLine(const QString& line);
// text as it is, on standard error or standard output.
void writeStandardError(const QString& text);
void writeStandardOutput(const QString& text);

// Where standard error's text goes instead while a test listens (empty: standard error itself);
// the previous sink is returned.
using StandardErrorSink = std::function<void(const QByteArray& text)>;
StandardErrorSink setStandardErrorSink(StandardErrorSink sink);

} // namespace platform
