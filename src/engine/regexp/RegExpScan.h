#pragma once

#include "RegExpSyntax.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

// Scans that find or rule out what a match needs sixteen code units at a time, before or
// instead of running the machine: a unit of a class, a run of such units, one of a few
// literals.
namespace regexp {

// A class of code units as a scan tests it: a few ranges of units below 255, and whether
// units from 255 up may belong (each such one is then looked up in the class itself).
class UnitScan
{
public:
    UnitScan() = default;
    explicit UnitScan(const CharSet &set);

    // False when the class has too many ranges below 255 to test this way.
    bool usable() const { return m_usable; }
    // The first place in [from, size) whose unit is in the class, or size.
    int find(const char16_t *units, int from, int size) const;
    // The first place in [from, size - length] that starts length units in the class, or
    // size; length is at most 16.
    int findRun(const char16_t *units, int from, int size, int length) const;

    static constexpr int maximumRanges = 8;

private:
    // Bit i: whether the unit at units[i] is in the class, for the first count (up to 16).
    uint32_t mask(const char16_t *units, int count) const;

    CharSet m_set;
    bool m_usable = false;
    bool m_wide = false; // some unit from 255 up belongs
    // Units are taken as at most 255 before they are packed: without, a unit from 256 up
    // packs as 255, or as 0 from 0x8000 up, which only matters to a class that holds either.
    bool m_clamp = false;
    int m_ranges = 0;
    bool m_single[maximumRanges] = {}; // a range of one unit, tested by one comparison
    uint64_t m_low[4] = {}; // without vectors: the class's units below 256, a bit each
    // Each range's first unit and span, repeated for every lane.
    alignas(16) uint8_t m_firsts[maximumRanges][16] = {};
    alignas(16) uint8_t m_spans[maximumRanges][16] = {};
};

// One place of a short pattern of single units: a unit of a class, or the same unit as an
// earlier place.
struct WindowPlace
{
    CharSet units;
    int same = -1;
};
// Every way a short pattern can match, as places side by side: (.)(.).?\2\1 is four places
// or five.
using Window = std::vector<WindowPlace>;

// What a program's scans need, worked out once as it is compiled.
struct Scans
{
    // Every match holds a code unit past ASCII: an ASCII text holds none.
    bool needsWide = false;
    // Of the set every match holds a unit of, and of the set a match starts with.
    UnitScan required;
    UnitScan first;
    // The one set every place of the opening wants, when they all want the same set.
    UnitScan opening;
    // A pattern that is a whole text of one set's units (^[^aeiou]*$, ^.{0,20}$), its
    // length bounds checked apart: the units outside the set, which no such text holds.
    bool wholeRun = false;
    UnitScan outside;
    // A pattern that is a word of at least this many units, between word boundaries
    // (\b\w{9,}\b): found where a run of word units is that long; 0 for others.
    int wordRun = 0;
    UnitScan wordUnits;
    // A pattern that is a capture of a run of one set, a unit of another, and the capture
    // again ((\w+)\s\1): the run's set (an index into the program's sets), or -1.
    int repeatedRun = -1;
    UnitScan between;
    // A pattern of single units, optional ones and back-references to earlier ones
    // ((.)(.).?\2\1), in each of the ways it can be laid out; empty for others.
    std::vector<Window> windows;
    // A pattern of literals with any units but line breaks between them (mob.*app.*s,
    // e.*e.*e.*e): found where one line holds them in their order.
    std::vector<QString> inLine;
    UnitScan lineBreaks;
};

// Whether text holds one of literals, in one pass that stops at the first found. Each
// literal is one or more code units.
bool holdsAny(QStringView text, const std::vector<QString> &literals);

// Whether one line of text (between the units of lineBreaks) holds literals in their
// order, none overlapping the next. Each literal's next place is looked for from where
// the last look left off, so the text is read about once for each literal.
bool holdsInOneLine(QStringView text, const std::vector<QString> &literals,
                    const UnitScan &lineBreaks);

// Whether text holds, around a unit that between finds, the same units on both sides, at
// least one, all of them in run (a set with contains()) on the left: as (\w+)\s\1 holds
// "the the". Each unit read costs steps (at a rate of a step for a few compared): false
// with steps below 0 when they run out, nothing when stop is given and becomes true.
template <typename Set>
std::optional<bool> holdsRepeatedRun(QStringView text, const UnitScan &between, const Set &run,
                                     qint64 &steps, const std::atomic<bool> *stop)
{
    // Units compared between looks at steps and stop: well under a millisecond's worth.
    constexpr qint64 betweenChecks = 1 << 16;
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const int size = int(text.size());
    for (int at = between.find(units, 1, size - 1); at < size - 1;
         at = between.find(units, at + 1, size - 1)) {
        // The run of the set that ends before the unit, and the longest it can be that
        // still fits after it.
        const int most = std::min(at, size - 1 - at);
        int length = 0;
        while (length < most && run.contains(units[at - 1 - length]))
            ++length;
        qint64 spent = length + 1;
        for (int k = 1; k <= length; ++k) {
            const char16_t *left = units + at - k;
            const char16_t *right = units + at + 1;
            int same = 0;
            while (same < k && left[same] == right[same])
                ++same;
            spent += same + 1;
            if (same == k) {
                steps -= spent / 4;
                return true;
            }
            if (Q_UNLIKELY(spent >= betweenChecks)) {
                steps -= spent / 4;
                spent = 0;
                if (steps < 0)
                    return false;
                if (stop && stop->load(std::memory_order_relaxed))
                    return std::nullopt;
            }
        }
        steps -= spent / 4;
        if (steps < 0)
            return false;
    }
    steps -= size / 16 + 1;
    return false;
}

// Whether text holds one of windows somewhere. Places are tried eight at a time by the
// first place each window wants the same as an earlier one, then one by one in full.
// Costs steps as holdsRepeatedRun does.
bool holdsWindow(QStringView text, const std::vector<Window> &windows, qint64 &steps);

} // namespace regexp
