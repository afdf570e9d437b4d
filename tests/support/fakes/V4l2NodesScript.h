#pragma once

#include "fakes/V4l2ScriptedRadio.h"
#include "platform/v4l2/V4l2Nodes.h"

#include <map>
#include <memory>

namespace platform
{

// A scripted /dev: which radio nodes exist, what opening each does and which group owns it.
// A radio is plugged in at a node, unplugged, and plugged in again at the same or another node.
class V4l2NodesScript final : public V4l2Nodes
{
public:
    // Plugs a new radio in at path and returns it, for the test to inspect and script.
    std::shared_ptr<V4l2ScriptedRadio> add(const QString& path, V4l2RadioProfile profile);
    // A node that exists but whose open fails with err (EACCES, EBUSY, ...).
    void addFailing(const QString& path, int err);
    // The radio at path pulled out: the node goes, and every handle on it answers ENODEV.
    void unplug(const QString& path);
    // A radio unplugged before, back at path (the kernel may give it another number).
    void plugIn(const QString& path, const std::shared_ptr<V4l2ScriptedRadio>& radio);
    void setGroup(const QString& path, const QString& group);
    std::shared_ptr<V4l2ScriptedRadio> radioAt(const QString& path) const;
    int opens(const QString& path) const;

    QStringList radioNodes() const override;
    std::unique_ptr<V4l2Device> open(const QString& path, int* err) override;
    QString groupOf(const QString& path) const override;

private:
    struct Node {
        std::shared_ptr<V4l2ScriptedRadio> radio;
        int openError = 0;
        QString group = QStringLiteral("audio");
        int opens = 0;
    };
    std::map<QString, Node> m_nodes;
};

} // namespace platform
