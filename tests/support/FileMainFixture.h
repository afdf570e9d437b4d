#pragma once

#include "MainFixture.h"
#include "TestFiles.h"
#include "platform/settings/JsonFileBacking.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// The window of MainFixture, but on the real settings file in a folder of its own.
struct FileMainFixture : MainFixture {
    using MainFixture::MainFixture;

    QTemporaryDir dir;
    platform::JsonFileBacking json{dir.path(), services.clock};
    TMainServices fileServices{services.createTuner, services.clock,   json,
                               services.bar,         services.tray,    services.url,
                               services.memory,      services.dialogs, services.productUrl};

    // The window writes its exit values into the store as it goes: it must go first.
    ~FileMainFixture() { form.reset(); }

    QString file() const { return dir.path() + QStringLiteral("/ZYN/WAVEDECK.json"); }
    void writeFile(const QByteArray& bytes) const { ::writeFile(file(), bytes); }
    TfrmMain& startOnFile()
    {
        form = std::make_unique<TfrmMain>(fileServices);
        return *form;
    }
    QJsonObject stored() const
    {
        QFile f(file());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
};
