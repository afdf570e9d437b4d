// The user's sound server through libpulse: PulseAudio itself, or PipeWire's pipewire-pulse.
// One context on a mainloop of its own, run only inside a call, so that the one thread that
// calls needs no lock.
#include "platform/audio/SoundServer.h"

#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <pulse/pulseaudio.h>

namespace platform
{
namespace
{

// What a loopback of this program carries, in its arguments too: a crash leaves PulseAudio's
// module loaded after the client has gone, and the next start finds it by this.
constexpr char kMark[] = "application.name=WAVEDECK";
// Limits each single request, not a whole method: startLoopback() makes several and can take
// longer.
constexpr int kCallMs = 3000;

// Reads the context's latest error, so call it before another request can replace that.
QString nodeError(const char* what, pa_context* context)
{
    return QStringLiteral("the sound server: %1 failed (%2)")
        .arg(QLatin1String(what), QString::fromUtf8(pa_strerror(pa_context_errno(context))));
}

// The alternative is tried only when key is absaltogether absent; a value that is present but no
// decimal number gives -1 at once.
int numberOf(const pa_proplist* props, const char* key, const char* alternative)
{
    const char* value = pa_proplist_gets(props, key);
    if (!value) value = pa_proplist_gets(props, alternative);
    bool ok = false;
    const int n = value ? QString::fromUtf8(value).toInt(&ok) : -1;
    return ok ? n : -1;
}

// Serves both pa_source_info and pa_sink_info, whose fields used here have the same names.
template <typename Info> SoundServer::Node nodeOf(const Info* i)
{
    // PulseAudio names the ALSA device alsa.*, PipeWire api.alsa.pcm.* (and mostly both).
    return SoundServer::Node{QString::fromUtf8(i->name), QString::fromUtf8(i->description),
                             numberOf(i->proplist, "alsa.card", "api.alsa.pcm.card"),
                             numberOf(i->proplist, "alsa.device", "api.alsa.pcm.device")};
}

// A module argument's value as the server's parser reads it: one word, no quoting.
bool plainArgument(const QString& value)
{
    // A space would end the value and start another argument: "a sink=b" given as a source would
    // also set the sink.
    for (const QChar c : value)
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') ||
            c == QLatin1Char('\\') || c == QLatin1Char('=') || !c.isPrint())
            return false;
    return !value.isEmpty();
}

struct LoopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
// Disconnects explicitly, so that the connection ends even if something else still holds a
// reference to the context.
struct ContextFree {
    void operator()(pa_context* context) const
    {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

// Makes libpulse's asynchronous requests look synchronous. Each method passes the address of a
// local variable to a callback, and wait() runs the mainloop until the request has ended, by which
// time the callback has filled it. Callbacks therefore run on the calling thread, inside wait() or
// run(). The other methods may be used only after connect() has returned true.
class PulseServer final : public SoundServer
{
public:
    bool connect(int timeoutMs, QString* why)
    {
        m_loop.reset(pa_mainloop_new());
        pa_proplist* props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "WAVEDECK");
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "wavedeck");
        m_context.reset(
            pa_context_new_with_proplist(pa_mainloop_get_api(m_loop.get()), "WAVEDECK", props));
        // The context keeps its own copy of the properties.
        pa_proplist_free(props);
        if (!m_context) return fail(why, QStringLiteral("no sound server context"));
        // No server is started for the asking: without one the sound goes through ALSA.
        if (pa_context_connect(m_context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return fail(why, nodeError("connecting", m_context.get()));
        // A failed state ends the wait as well, so a refused connection is reported at once and
        // not after timeoutMs.
        const bool ready = run(
            [this] {
                const pa_context_state_t s = pa_context_get_state(m_context.get());
                return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
            },
            timeoutMs);
        // When ready is true but the state is not READY, the context holds an error worth showing;
        // otherwise there is only silence to report.
        if (!ready || pa_context_get_state(m_context.get()) != PA_CONTEXT_READY)
            return fail(why, ready ? nodeError("connecting", m_context.get())
                                   : QStringLiteral("the sound server did not answer"));
        QString name;
        const auto info = [](pa_context*, const pa_server_info* i, void* user) {
            *static_cast<QString*>(user) = QString::fromUtf8(i ? i->server_name : "");
        };
        if (!wait(pa_context_get_server_info(m_context.get(), info, &name), why)) return false;
        m_kind = name.contains(QLatin1String("PipeWire")) ? QStringLiteral("PipeWire")
                                                          : QStringLiteral("PulseAudio");
        return true;
    }

    QString kind() const override { return m_kind; }

    std::vector<Node> sources(QString* why) override
    {
        List list;
        // libpulse calls this once per source with eol 0, then a last time with eol positive at
        // the end of the list or negative on an error.
        const auto each = [](pa_context*, const pa_source_info* i, int eol, void* user) {
            auto* l = static_cast<List*>(user);
            if (eol < 0) l->failed = true;
            if (eol || !i) return;
            // A monitor source carries what a sink is playing, not a capture device, so it is left
            // out.
            if (i->monitor_of_sink == PA_INVALID_INDEX) l->nodes.push_back(nodeOf(i));
        };
        if (!wait(pa_context_get_source_info_list(m_context.get(), each, &list), why) ||
            list.failed)
            return {};
        return list.nodes;
    }

    std::vector<Node> sinks(QString* why) override
    {
        List list;
        const auto each = [](pa_context*, const pa_sink_info* i, int eol, void* user) {
            auto* l = static_cast<List*>(user);
            if (eol < 0) l->failed = true;
            if (eol || !i) return;
            l->nodes.push_back(nodeOf(i));
        };
        if (!wait(pa_context_get_sink_info_list(m_context.get(), each, &list), why) || list.failed)
            return {};
        return list.nodes;
    }

    // Returns the index of the loaded module, which stopLoopback() and setLoopbackGain() take as
    // their id, or -1 with the reason in *why. Names are checked before the server is asked for
    // anything.
    int startLoopback(const QString& source, const QString& sink, unsigned latencyMs,
                      QString* why) override
    {
        // An empty sink is allowed: its argument is then left out and the server chooses.
        if (!plainArgument(source) || (!sink.isEmpty() && !plainArgument(sink))) {
            fail(why, QStringLiteral("the sound server's node names \"%1\" and \"%2\" cannot be "
                                     "passed to its loopback")
                          .arg(source, sink));
            return -1;
        }
        // Has to come before loading, since the new module carries the same mark and would be
        // removed too. It also means that one marked loopback exists at a time.
        if (!removeLeftovers(why)) return -1;
        QString args = QStringLiteral("source=%1 ").arg(source);
        if (!sink.isEmpty()) args += QStringLiteral("sink=%1 ").arg(sink);
        // The first arg() fills %1 with the latency, the second fills both places of %2 with the
        // mark. With source a, sink b and 30 ms the text begins "source=a sink=b latency_msec=30".
        args += QStringLiteral("latency_msec=%1 source_dont_move=true "
                               "sink_input_properties=%2 source_output_properties=%2")
                    .arg(latencyMs)
                    .arg(QLatin1String(kMark));
        // Stays invalid unless the server reports a module, which is how a refused load is told
        // from a successful one.
        quint32 index = PA_INVALID_INDEX;
        const auto loaded = [](pa_context*, uint32_t idx, void* user) {
            *static_cast<quint32*>(user) = idx;
        };
        if (!wait(pa_context_load_module(m_context.get(), "module-loopback",
                                         args.toUtf8().constData(), loaded, &index),
                  why))
            return -1;
        if (index == PA_INVALID_INDEX) {
            fail(why, nodeError("starting the loopback", m_context.get()));
            return -1;
        }
        return int(index);
    }

    bool stopLoopback(int id, QString* why) override
    {
        bool ok = false;
        if (!wait(pa_context_unload_module(m_context.get(), quint32(id), succeeded, &ok), why))
            return false;
        return ok || fail(why, nodeError("stopping the loopback", m_context.get()));
    }

    // Finds the playback stream that belongs to module id and sets its volume. It can block for
    // longer than kCallMs, because the search, its last listing and the volume request are timed
    // separately.
    bool setLoopbackGain(int id, float gain, QString* why) override
    {
        // The loopback's playback stream appears a moment after the module is loaded.
        struct Found {
            quint32 module;
            quint32 index = PA_INVALID_INDEX;
            quint8 channels = 0;
        } found{quint32(id)};
        const auto each = [](pa_context*, const pa_sink_input_info* i, int eol, void* user) {
            auto* f = static_cast<Found*>(user);
            // Other programs' streams are passed over by their owner. A listing that fails leaves
            // index invalid too, so it is simply repeated until the deadline.
            if (eol || !i || i->owner_module != f->module) return;
            f->index = i->index;
            // The volume set below needs one value per channel of this stream.
            f->channels = i->volume.channels;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallMs);
        while (found.index == PA_INVALID_INDEX) {
            if (!wait(pa_context_get_sink_input_info_list(m_context.get(), each, &found), why))
                return false;
            if (found.index != PA_INVALID_INDEX) break;
            if (std::chrono::steady_clock::now() > deadline)
                return fail(why, QStringLiteral("the sound server's loopback has no playback"));
            // The condition is never true, so this is a pause of 20 ms in which the mainloop still
            // handles the server's messages. A lost connection cuts it short.
            run([] { return false; }, 20);
        }
        pa_cvolume volume;
        // The gain is a linear factor, while PulseAudio's volume scale is cubic: 0.5 becomes about
        // 79% of PA_VOLUME_NORM. Clamping turns a gain of 1.5 into 1.0, so the loopback does not
        // amplify.
        pa_cvolume_set(&volume, std::max<quint8>(found.channels, 1),
                       pa_sw_volume_from_linear(std::clamp(double(gain), 0.0, 1.0)));
        bool ok = false;
        if (!wait(pa_context_set_sink_input_volume(m_context.get(), found.index, &volume, succeeded,
                                                   &ok),
                  why))
            return false;
        return ok || fail(why, nodeError("setting the loopback's volume", m_context.get()));
    }

private:
    // What the list callbacks of sources() and sinks() fill; failed marks a list that broke off,
    // whose nodes are then not returned.
    struct List {
        std::vector<Node> nodes;
        bool failed = false;
    };

    // The callback for requests that answer only yes or no. Callers start their flag as false, so
    // an answer that never comes counts as a failure.
    static void succeeded(pa_context*, int success, void* user)
    {
        *static_cast<bool*>(user) = success != 0;
    }

    // Returns false in every case, so that callers can store the reason and return in one
    // expression; why may be null.
    static bool fail(QString* why, const QString& text)
    {
        if (why) *why = text;
        return false;
    }

    // Loopbacks a crashed copy left: found by their mark, unloaded.
    bool removeLeftovers(QString* why)
    {
        // Collected first and unloaded after the listing has ended: unloading waits by running the
        // mainloop, which must not be run again from inside one of its callbacks.
        std::vector<quint32> stale;
        const auto each = [](pa_context*, const pa_module_info* i, int eol, void* user) {
            if (eol || !i || !i->name || !i->argument) return;
            // Both the module's name and the mark must match, so loopbacks loaded by others are
            // left alone.
            if (qstrcmp(i->name, "module-loopback") == 0 && std::strstr(i->argument, kMark))
                static_cast<std::vector<quint32>*>(user)->push_back(i->index);
        };
        if (!wait(pa_context_get_module_info_list(m_context.get(), each, &stale), why))
            return false;
        for (const quint32 index : stale) {
            bool ok = false;
            // Only an unanswered request stops the start. A refusal, as for a module that has gone
            // in the meantime, leaves ok false and the next one is tried.
            if (!wait(pa_context_unload_module(m_context.get(), index, succeeded, &ok), why))
                return false;
        }
        return true;
    }

    // The mainloop run until done() or timeoutMs; false when the time ran out or the server
    // went away.
    bool run(const std::function<bool()>& done, int timeoutMs)
    {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
        while (!done()) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context.get()))) return false;
            // Worked out anew in each pass, so that events arriving in between do not extend the
            // total time. The mainloop takes microseconds: 3000 ms starts as 3000000.
            const auto left = duration_cast<microseconds>(deadline - steady_clock::now()).count();
            if (left <= 0) return false;
            if (pa_mainloop_prepare(m_loop.get(), int(left)) < 0 ||
                pa_mainloop_poll(m_loop.get()) < 0 || pa_mainloop_dispatch(m_loop.get()) < 0)
                return false;
        }
        return true;
    }

    // The operation run to its end; false and *why when it could not be (server gone, slow).
    bool wait(pa_operation* op, QString* why)
    {
        // libpulse gives no operation when it cannot send the request, for example on a context
        // that is no longer connected.
        if (!op) return fail(why, nodeError("a request", m_context.get()));
        const bool done =
            run([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, kCallMs);
        // Without this a late answer could still call the callback, which would write to a local
        // variable of a method that has returned.
        if (!done) pa_operation_cancel(op);
        // Needed on both outcomes: the request handed this reference to the caller.
        pa_operation_unref(op);
        return done || fail(why, QStringLiteral("the sound server did not answer"));
    }

    // The loop outlives its context (members end in reverse order).
    std::unique_ptr<pa_mainloop, LoopFree> m_loop;
    std::unique_ptr<pa_context, ContextFree> m_context;
    QString m_kind;
};

} // namespace

std::unique_ptr<SoundServer> connectSoundServer(int timeoutMs, QString* why)
{
    auto server = std::make_unique<PulseServer>();
    // On failure the half-made server is destroyed here, which ends its context and then its loop.
    if (!server->connect(timeoutMs, why)) return nullptr;
    return server;
}

} // namespace platform
