#pragma once

#include "platform/core/ModuleLinker.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>

namespace platform
{

// Libraries by path, each with its symbols or the error its opening fails with; every open and
// close noted in order ("open PATH", "close PATH").
class ModuleLinkerScript final : public ModuleLinker
{
public:
    struct Library {
        std::map<std::string, void*> symbols;
        QString error; // when set, opening fails with it
    };

    void add(const QString& path, Library library) { m_libraries[path] = std::move(library); }

    bool exists(const QString& path) const override { return m_libraries.count(path) > 0; }
    std::unique_ptr<ModuleLibrary> open(const QString& path, QString* why) override;

    // The events so far; others (a loop's end) may be noted in the same list.
    const QStringList& events() const { return *m_events; }
    void note(const QString& event) { m_events->append(event); }

private:
    std::map<QString, Library> m_libraries;
    std::shared_ptr<QStringList> m_events = std::make_shared<QStringList>();
};

} // namespace platform
