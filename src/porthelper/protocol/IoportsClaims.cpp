/*
 * Parses the text of the kernel's port list and decides whether a driver holds a given range. Both
 * public functions rebuild the entries with entriesOf() and ask hiddenIn() whether the addresses
 * are usable; if they are not, claimedBy() falls back from comparing ranges to comparing names.
 */
#include "porthelper/protocol/IoportsClaims.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace wdport
{
namespace
{

struct Entry {
    unsigned long first = 0;
    unsigned long last = 0;
    std::string name;
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool parseHex(std::string_view s, unsigned long& out)
{
    // Eight digits fit in 32 bits, so the sum cannot overflow. For 030c it runs 0, 3, 48, 780.
    if (s.empty() || s.size() > 8) return false;
    out = 0;
    for (char c : s) {
        const int d = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : (std::isxdigit(static_cast<unsigned char>(c))
                                 ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                 : -1);
        if (d < 0) return false;
        out = out * 16 + unsigned(d);
    }
    return true;
}

// "  030c-030d : name"
bool parseLine(std::string_view line, Entry& e)
{
    line = trimmed(line);
    const auto dash = line.find('-');
    const auto colon = line.find(':');
    if (dash == std::string_view::npos || colon == std::string_view::npos || dash > colon)
        return false;
    if (!parseHex(trimmed(line.substr(0, dash)), e.first)) return false;
    if (!parseHex(trimmed(line.substr(dash + 1, colon - dash - 1)), e.last)) return false;
    e.name = std::string(trimmed(line.substr(colon + 1)));
    return true;
}

// Matches any part of the name, ignoring case, so "AIMSlab card" counts through "aimslab".
bool isRadioDriver(const std::string& name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static constexpr std::array<std::string_view, 5> family{"radio", "rtrack", "aimslab", "zoltrix",
                                                            "gemtek"};
    return std::any_of(family.begin(), family.end(),
                       [&](std::string_view w) { return lower.find(w) != std::string::npos; });
}

std::vector<Entry> entriesOf(std::string_view ioports)
{
    std::vector<Entry> entries;
    while (!ioports.empty()) {
        const auto nl = ioports.find('\n');
        const std::string_view line = ioports.substr(0, nl);
        // A last line without a newline consumes the rest, so the loop ends.
        ioports.remove_prefix(nl == std::string_view::npos ? ioports.size() : nl + 1);
        Entry e;
        // Bus windows are no driver's claim: one such as 0000-0cf7 would otherwise cover both card
        // addresses.
        if (!parseLine(line, e) || e.name.rfind("PCI Bus", 0) == 0) continue;
        entries.push_back(std::move(e));
    }
    return entries;
}

// The kernel shows unprivileged readers zeros for every address. An empty list also yields true,
// which addressesHidden() has to rule out itself.
bool hiddenIn(const std::vector<Entry>& entries)
{
    return std::all_of(entries.begin(), entries.end(),
                       [](const Entry& e) { return e.first == 0 && e.last == 0; });
}

} // namespace

std::string claimedBy(std::string_view ioports, unsigned first, unsigned last)
{
    const std::vector<Entry> entries = entriesOf(ioports);
    const bool hidden = hiddenIn(entries);
    for (const Entry& e : entries) {
        // Two inclusive ranges overlap when each starts no later than the other ends: 0300-030c
        // claims 030c-030d, while 0300-030b does not.
        const bool claims = hidden ? isRadioDriver(e.name) : (e.first <= last && e.last >= first);
        if (claims) return e.name.empty() ? std::string("(unnamed)") : e.name;
    }
    return {};
}

bool addressesHidden(std::string_view ioports)
{
    const std::vector<Entry> entries = entriesOf(ioports);
    return !entries.empty() && hiddenIn(entries);
}

} // namespace wdport
