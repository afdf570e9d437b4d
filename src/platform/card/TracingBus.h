#pragma once

#include "platform/card/PortBus.h"

#include <cstdio>
#include <memory>

namespace platform
{

// Passes every access to the bus below and appends one line per access or sleep to a file,
// flushed line by line, so a card can be diagnosed and black-box tests can follow the protocol.
class TracingBus final : public PortBus
{
public:
    // Takes ownership of inner; file stays owned by the caller's FILE handle given here.
    TracingBus(std::unique_ptr<PortBus> inner, std::FILE* file);
    ~TracingBus() override;

    void out(quint16 port, quint8 value) override;
    quint8 in(quint16 port) override;
    void sleep(int ms) override;
    QString describe() const override { return m_inner->describe(); }

    // Opens path for appending; nullptr (and a message in error) when it cannot be opened.
    static std::FILE* openTraceFile(const QString& path, QString* error);

private:
    void line(const QString& text);

    std::unique_ptr<PortBus> m_inner;
    std::FILE* m_file;
};

} // namespace platform
