#include "RegExpScan.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace regexp {

UnitScan::UnitScan(const CharSet &set) : m_set(set)
{
    // Units from 255 up are all tested as 255, then looked up one by one.
    for (const auto &[first, last] : set.ranges()) {
        if (last >= 255)
            m_wide = true;
        if (first >= 255)
            continue;
        if (m_ranges == maximumRanges)
            return;
        const int top = std::min<int>(last, 254);
        std::memset(m_firsts[m_ranges], first, 16);
        std::memset(m_spans[m_ranges], top - first, 16);
        m_single[m_ranges] = top == first;
        m_clamp = m_clamp || first == 0;
        ++m_ranges;
    }
    if (m_wide) {
        if (m_ranges == maximumRanges)
            return;
        std::memset(m_firsts[m_ranges], 255, 16);
        std::memset(m_spans[m_ranges], 0, 16);
        m_single[m_ranges] = true;
        m_clamp = true;
        ++m_ranges;
    }
    m_usable = m_ranges > 0;
#if !defined(__SSE2__)
    for (const auto &[first, last] : set.ranges()) {
        for (int c = first; c <= last && c < 256; ++c)
            m_low[c >> 6] |= uint64_t(1) << (c & 63);
    }
#endif
}

Q_ALWAYS_INLINE uint32_t UnitScan::mask(const char16_t *units, int count) const
{
    char16_t padded[16];
    if (Q_UNLIKELY(count < 16)) {
        std::memset(padded, 0, sizeof padded);
        std::memcpy(padded, units, size_t(count) * sizeof(char16_t));
        units = padded;
    }
    uint32_t lanes = 0;
    uint32_t wide = 0; // lanes of a unit from 255 up
#if defined(__SSE2__)
    const __m128i top = _mm_set1_epi16(255);
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + 8));
    // Each unit as at most 255, then one byte a unit: min(x, 255) is x - (x -sat 255).
    if (m_clamp) {
        low = _mm_sub_epi16(low, _mm_subs_epu16(low, top));
        high = _mm_sub_epi16(high, _mm_subs_epu16(high, top));
    }
    const __m128i bytes = _mm_packus_epi16(low, high);
    const __m128i zero = _mm_setzero_si128();
    __m128i hit = zero;
    for (int r = 0; r < m_ranges; ++r) {
        const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i *>(m_firsts[r]));
        if (m_single[r]) {
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(bytes, first));
            continue;
        }
        // In the range when the byte less its first is at most the span, unsigned.
        const __m128i from = _mm_sub_epi8(bytes, first);
        const __m128i over = _mm_subs_epu8(
            from, _mm_load_si128(reinterpret_cast<const __m128i *>(m_spans[r])));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(over, zero));
    }
    lanes = uint32_t(_mm_movemask_epi8(hit));
    if (m_wide)
        wide = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(-1)))));
#else
    // A unit at a time: one below 256 by its bit, any other in the class itself.
    for (int i = 0; i < 16; ++i) {
        const char16_t unit = units[i];
        const bool in = unit < 256 ? (m_low[unit >> 6] >> (unit & 63)) & 1 : m_set.contains(unit);
        lanes |= uint32_t(in) << i;
    }
#endif
    // Lanes that stand for a unit from 255 up are in the class only if the unit itself is.
    for (uint32_t left = lanes & wide; Q_UNLIKELY(left); left &= left - 1) {
        const int lane = __builtin_ctz(left);
        if (!m_set.contains(units[lane]))
            lanes &= ~(uint32_t(1) << lane);
    }
    if (count < 16)
        lanes &= (uint32_t(1) << count) - 1;
    return lanes;
}

int UnitScan::find(const char16_t *units, int from, int size) const
{
    for (int at = from; at < size; at += 16) {
        if (const uint32_t lanes = mask(units + at, std::min(16, size - at)))
            return at + __builtin_ctz(lanes);
    }
    return size;
}

int UnitScan::findRun(const char16_t *units, int from, int size, int length) const
{
    if (length <= 1)
        return find(units, from, size);
    // The lanes of the chunk before and of this one side by side: a run that ends in this
    // chunk starts in either.
    uint32_t before = 0;
    for (int at = from; at < size; at += 16) {
        const int count = std::min(16, size - at);
        const uint32_t window = before | (mask(units + at, count) << 16);
        uint32_t starts = window;
        for (int k = 1; k < length; ++k)
            starts &= window >> k;
        // Starts from 16 - (length - 1), whose run ends in this chunk, to the last whose
        // run ends inside the text.
        const int lowest = 17 - length;
        const int highest = 16 + count - length;
        if (highest >= lowest) {
            starts &= (~uint32_t(0) << lowest) & (~uint32_t(0) >> (31 - highest));
            if (starts)
                return at - 16 + __builtin_ctz(starts);
        }
        before = window >> 16;
    }
    return size;
}

bool holdsAny(QStringView text, const std::vector<QString> &literals)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const int size = int(text.size());
    constexpr size_t most = 8;
    if (std::any_of(literals.begin(), literals.end(), [](const QString &l) { return l.isEmpty(); }))
        return true;
    // Whether literal stands at at, its first units from known on already compared.
    auto holdsAt = [&](const QString &literal, int at, int known) {
        const int length = int(literal.size());
        if (at + length > size)
            return false;
        const char16_t *wanted = reinterpret_cast<const char16_t *>(literal.utf16());
        for (int i = known; i < length; ++i) {
            if (units[at + i] != wanted[i])
                return false;
        }
        return true;
    };
    int at = 0;
#if defined(__SSE2__)
    if (literals.size() <= most) {
        // Places are tried eight at a time by the first two units of every literal, and
        // only those that hold a literal's are compared in full.
        __m128i firsts[most], seconds[most];
        bool twoUnits[most];
        for (size_t i = 0; i < literals.size(); ++i) {
            firsts[i] = _mm_set1_epi16(short(literals[i].front().unicode()));
            twoUnits[i] = literals[i].size() >= 2;
            seconds[i] = _mm_set1_epi16(short(twoUnits[i] ? literals[i][1].unicode() : 0));
        }
        // Sixteen at a time, a byte a unit, when those units are all below 255 and above 0:
        // a unit from 256 up packs as 255 or 0, which then stands for none of them.
        const bool bytes = std::all_of(literals.begin(), literals.end(), [](const QString &l) {
            return l.front().unicode() - 1u < 254u && (l.size() < 2 || l[1].unicode() - 1u < 254u);
        });
        if (bytes) {
            __m128i firstBytes[most], secondBytes[most];
            for (size_t i = 0; i < literals.size(); ++i) {
                firstBytes[i] = _mm_set1_epi8(char(literals[i].front().unicode()));
                secondBytes[i] = _mm_set1_epi8(char(twoUnits[i] ? literals[i][1].unicode() : 0));
            }
            auto load = [&](int from) {
                return _mm_packus_epi16(
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + from)),
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + from + 8)));
            };
            for (; at + 17 <= size; at += 16) {
                const __m128i here = load(at);
                const __m128i next = load(at + 1);
                __m128i hit = _mm_setzero_si128();
                for (size_t i = 0; i < literals.size(); ++i) {
                    __m128i opens = _mm_cmpeq_epi8(here, firstBytes[i]);
                    if (twoUnits[i])
                        opens = _mm_and_si128(opens, _mm_cmpeq_epi8(next, secondBytes[i]));
                    hit = _mm_or_si128(hit, opens);
                }
                for (auto lanes = unsigned(_mm_movemask_epi8(hit)); lanes; lanes &= lanes - 1) {
                    const int place = at + __builtin_ctz(lanes);
                    for (const QString &literal : literals) {
                        if (holdsAt(literal, place, 0))
                            return true;
                    }
                }
            }
        }
        for (; at + 9 <= size; at += 8) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at));
            const __m128i next
                = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at + 1));
            for (size_t i = 0; i < literals.size(); ++i) {
                __m128i opens = _mm_cmpeq_epi16(here, firsts[i]);
                if (twoUnits[i])
                    opens = _mm_and_si128(opens, _mm_cmpeq_epi16(next, seconds[i]));
                // Two bits a lane.
                for (auto lanes = unsigned(_mm_movemask_epi8(opens)); lanes; lanes &= lanes - 1) {
                    if (holdsAt(literals[i], at + __builtin_ctz(lanes) / 2, 2))
                        return true;
                    lanes &= lanes - 1;
                }
            }
        }
    }
#endif
    for (; at < size; ++at) {
        for (const QString &literal : literals) {
            if (holdsAt(literal, at, 0))
                return true;
        }
    }
    return false;
}

bool holdsInOneLine(QStringView text, const std::vector<QString> &literals,
                    const UnitScan &lineBreaks)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const int size = int(text.size());
    constexpr int none = std::numeric_limits<int>::max();
    // Where each literal next stands, as last found, and from where it was looked for:
    // still its next place from anywhere up to it.
    QVarLengthArray<int, 8> found(qsizetype(literals.size()), -1);
    auto next = [&](size_t k, int from) {
        if (found[qsizetype(k)] < from) {
            const qsizetype at = literals[k].size() == 1 ? text.indexOf(literals[k].front(), from)
                                                         : text.indexOf(literals[k], from);
            found[qsizetype(k)] = at < 0 ? none : int(at);
        }
        return found[qsizetype(k)];
    };
    int lineEnd = -1;
    for (int from = 0;;) {
        const int first = next(0, from);
        if (first == none)
            return false;
        if (lineEnd < first)
            lineEnd = lineBreaks.find(units, first, size);
        int at = first + int(literals[0].size());
        bool inLine = true;
        for (size_t k = 1; k < literals.size() && inLine; ++k) {
            const int place = next(k, at);
            if (place == none)
                return false;
            at = place + int(literals[k].size());
            inLine = at <= lineEnd;
        }
        if (inLine)
            return true;
        if (lineEnd >= size)
            return false;
        from = lineEnd + 1;
    }
}

bool holdsWindow(QStringView text, const std::vector<Window> &windows, qint64 &steps)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const int size = int(text.size());
    auto holdsAt = [&](const Window &window, int at) {
        for (size_t i = 0; i < window.size(); ++i) {
            const WindowPlace &place = window[i];
            const char16_t unit = units[at + int(i)];
            if (place.same >= 0 ? unit != units[at + place.same] : !place.units.contains(unit))
                return false;
        }
        return true;
    };
    qint64 spent = 0;
    bool found = false;
    for (const Window &window : windows) {
        const int length = int(window.size());
        int at = 0;
        spent += size / 8 + 1;
#if defined(__SSE2__)
        int pair = 0;
        while (window[size_t(pair)].same < 0)
            ++pair;
        const int earlier = window[size_t(pair)].same;
        for (; !found && at + length - 1 + 8 <= size; at += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at + pair));
            const __m128i b
                = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at + earlier));
            // Two bits a lane.
            for (auto lanes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(a, b))); lanes;
                 lanes &= lanes - 1) {
                spent += length;
                if (holdsAt(window, at + __builtin_ctz(lanes) / 2)) {
                    found = true;
                    break;
                }
                lanes &= lanes - 1;
            }
        }
#endif
        for (; !found && at + length <= size; ++at) {
            spent += 1;
            found = holdsAt(window, at);
        }
        if (found)
            break;
    }
    steps -= spent / 4;
    return found;
}

} // namespace regexp
