#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

// Writes data to path, making its folders; a failure fails the test that called it.
inline void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}

// Empties a folder between tests. Links go as links: a folder behind one stays untouched.
inline void emptyFolder(const QString& path)
{
    const auto entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                  QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entries)
        if (e.isSymLink() || !e.isDir())
            QFile::remove(e.filePath());
        else
            QDir(e.filePath()).removeRecursively();
}
