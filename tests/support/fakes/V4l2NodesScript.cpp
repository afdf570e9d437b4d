/*
 * Maps device paths to scripted radios and decides what opening each path gives. Tests change the
 * map through calls such as add, unplug and plugIn, and radioNodes, open and groupOf answer from
 * it. Radios are shared, so one taken off the map lives on wherever else it is held.
 */
#include "fakes/V4l2NodesScript.h"

#include "fakes/V4l2DeviceScript.h"

#include <algorithm>
#include <cerrno>

namespace platform
{

std::shared_ptr<V4l2ScriptedRadio> V4l2NodesScript::add(const QString& path,
                                                        V4l2RadioProfile profile)
{
    auto radio = std::make_shared<V4l2ScriptedRadio>(std::move(profile));
    m_nodes[path].radio = radio;
    m_nodes[path].openError = 0;
    return radio;
}

void V4l2NodesScript::addFailing(const QString& path, int err)
{
    // A radio already at path stays there and its open handles keep working; only new opens fail.
    m_nodes[path].openError = err;
}

void V4l2NodesScript::unplug(const QString& path)
{
    const auto it = m_nodes.find(path);
    if (it == m_nodes.end()) return;
    // The radio is told as well, since open handles look at it and not at this map. The node's
    // group and open count go with the node.
    if (it->second.radio) it->second.radio->unplug();
    m_nodes.erase(it);
}

void V4l2NodesScript::plugIn(const QString& path, const std::shared_ptr<V4l2ScriptedRadio>& radio)
{
    radio->plugIn();
    m_nodes[path].radio = radio;
    m_nodes[path].openError = 0;
}

void V4l2NodesScript::setGroup(const QString& path, const QString& group)
{
    m_nodes[path].group = group;
}

std::shared_ptr<V4l2ScriptedRadio> V4l2NodesScript::radioAt(const QString& path) const
{
    const auto it = m_nodes.find(path);
    return it == m_nodes.end() ? nullptr : it->second.radio;
}

int V4l2NodesScript::opens(const QString& path) const
{
    const auto it = m_nodes.find(path);
    return it == m_nodes.end() ? 0 : it->second.opens;
}

QStringList V4l2NodesScript::radioNodes() const
{
    QStringList out;
    for (const auto& [path, node] : m_nodes)
        out << path;
    // radio10 after radio9, as on the machine.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        // Sorts by the number after the last "radio"; text that is no number counts as 0, and
        // equal numbers fall back to the path.
        const int na = a.mid(a.lastIndexOf(QLatin1String("radio")) + 5).toInt();
        const int nb = b.mid(b.lastIndexOf(QLatin1String("radio")) + 5).toInt();
        return na != nb ? na < nb : a < b;
    });
    return out;
}

std::unique_ptr<V4l2Device> V4l2NodesScript::open(const QString& path, int* err)
{
    int e = ENOENT;
    const auto it = m_nodes.find(path);
    if (it != m_nodes.end()) {
        // Failed opens count too. A node with neither a radio nor an error, as setGroup can make,
        // gives ENXIO.
        ++it->second.opens;
        e = it->second.openError;
        if (!e && !it->second.radio) e = ENXIO;
        if (!e && !it->second.radio->present()) e = ENODEV;
    }
    if (e) {
        if (err) *err = e;
        return nullptr;
    }
    return std::make_unique<V4l2DeviceScript>(path, it->second.radio, false);
}

QString V4l2NodesScript::groupOf(const QString& path) const
{
    const auto it = m_nodes.find(path);
    return it == m_nodes.end() ? QString() : it->second.group;
}

} // namespace platform
