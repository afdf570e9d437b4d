/*
 * Points the standard error descriptor at a temporary file from construction until the first
 * text() or destruction; what is written after text() goes to the old target again.
 */
#pragma once

#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <iostream>
#include <unistd.h>

// Everything written to standard error while it lives, read back by text().
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        // Otherwise text buffered earlier would land in the file.
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_file.handle(), STDERR_FILENO);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() { restore(); }
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        // After text() the destructor finds -1 here and does nothing.
        if (m_saved < 0) return;
        std::cerr.flush();
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};
