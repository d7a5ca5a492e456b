#include "RegExpMachine.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace regexp {

namespace {

// The memo's bits, per bit set: about 4 MB, so memory stays bounded however long a text.
constexpr size_t maximumMemoBits = size_t(32) << 20;
// The backtracking stack, in frames (12 bytes each); a search that needs more gives up.
constexpr size_t maximumFrames = size_t(1) << 20;
// How often a search looks whether it is to stop: well under a millisecond of steps.
constexpr qint64 stepsBetweenChecks = 1 << 16;

bool isWordUnit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'_';
}

bool testBit(const std::vector<uint64_t> &bits, size_t index)
{
    return (bits[index >> 6] >> (index & 63)) & 1;
}

void setBit(std::vector<uint64_t> &bits, size_t index)
{
    bits[index >> 6] |= uint64_t(1) << (index & 63);
}

void clearBit(std::vector<uint64_t> &bits, size_t index)
{
    bits[index >> 6] &= ~(uint64_t(1) << (index & 63));
}

// Sets the bits [from, to).
void setBits(std::vector<uint64_t> &bits, size_t from, size_t to)
{
    if (from >= to)
        return;
    const size_t first = from >> 6;
    const size_t last = (to - 1) >> 6;
    const uint64_t head = ~uint64_t(0) << (from & 63);
    const uint64_t tail = ~uint64_t(0) >> (63 - ((to - 1) & 63));
    if (first == last) {
        bits[first] |= head & tail;
        return;
    }
    bits[first] |= head;
    for (size_t word = first + 1; word < last; ++word)
        bits[word] = ~uint64_t(0);
    bits[last] |= tail;
}

// Where needle first stands in text, or -1. Places are tried eight at a time by their
// first and last units, and only those that hold both are compared in full: several
// times quicker than a skip table on the short needles and fields of a search.
qsizetype findLiteral(QStringView text, QStringView needle)
{
    const qsizetype length = needle.size();
    const qsizetype size = text.size();
    if (length == 1)
        return text.indexOf(needle.front());
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const char16_t *wanted = reinterpret_cast<const char16_t *>(needle.utf16());
    const char16_t first = wanted[0];
    const char16_t last = wanted[length - 1];
    const size_t middle = size_t(length - 2) * sizeof(char16_t);
    qsizetype at = 0;
#if defined(__SSE2__)
    const __m128i firsts = _mm_set1_epi16(short(first));
    const __m128i lasts = _mm_set1_epi16(short(last));
    for (; at + length - 1 + 8 <= size; at += 8) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at));
        const __m128i ends
            = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + at + length - 1));
        auto both = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi16(starts, firsts), _mm_cmpeq_epi16(ends, lasts))));
        while (both) {
            const int lane = __builtin_ctz(both) / 2;
            if (std::memcmp(units + at + lane + 1, wanted + 1, middle) == 0)
                return at + lane;
            both &= ~(3u << (2 * lane));
        }
    }
#endif
    for (; at + length <= size; ++at) {
        if (units[at] == first && units[at + length - 1] == last
            && std::memcmp(units + at + 1, wanted + 1, middle) == 0)
            return at;
    }
    return -1;
}

// Whether length units at a and b are the same: short ones without a call.
inline bool sameUnits(const char16_t *a, const char16_t *b, int length)
{
    if (length > 8)
        return std::memcmp(a, b, size_t(length) * sizeof(char16_t)) == 0;
    for (int i = 0; i < length; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The first place from from on, below limit, whose unit is not in set, or limit.
// Most runs are short: unless told it is not the run's start, a few units are read one by
// one before any eight at a time.
inline int runEnd(const MatchSet &set, const char16_t *text, int from, int limit, bool start = true)
{
    for (const int near = start ? std::min(limit, from + 8) : from; from < near; ++from) {
        if (!set.contains(text[from]))
            return from;
    }
#if defined(__SSE2__)
    if (set.rangeCount > 0 && from + 8 <= limit) {
        // A unit is in [first, last] when unit - first, without sign, is at most
        // last - first: a saturating subtraction of the one from the other gives 0.
        __m128i firsts[MatchSet::mostRanges];
        __m128i widths[MatchSet::mostRanges];
        for (int i = 0; i < set.rangeCount; ++i) {
            firsts[i] = _mm_set1_epi16(short(set.rangeFirst[i]));
            widths[i] = _mm_set1_epi16(short(set.rangeLast[i] - set.rangeFirst[i]));
        }
        const __m128i zero = _mm_setzero_si128();
        for (; from + 8 <= limit; from += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + from));
            __m128i in = zero;
            for (int i = 0; i < set.rangeCount; ++i) {
                const __m128i over = _mm_subs_epu16(_mm_sub_epi16(units, firsts[i]), widths[i]);
                in = _mm_or_si128(in, _mm_cmpeq_epi16(over, zero));
            }
            // Lanes that leave the run: outside every range, or inside one when the
            // ranges are what the set leaves out.
            const unsigned leaving = unsigned(_mm_movemask_epi8(in)) ^ (set.outside ? 0u : 0xffffu);
            if (leaving)
                return from + __builtin_ctz(leaving) / 2;
        }
    }
#endif
    while (from < limit && set.contains(text[from]))
        ++from;
    return from;
}

// The units of words, as a boundary sees them.
const MatchSet &wordUnits()
{
    static const MatchSet set = [] {
        MatchSet made;
        const std::pair<char16_t, char16_t> ranges[]
            = {{u'0', u'9'}, {u'A', u'Z'}, {u'_', u'_'}, {u'a', u'z'}};
        for (const auto &[first, last] : ranges) {
            made.set.add(first, last);
            for (int c = first; c <= last; ++c)
                made.low[c >> 6] |= uint64_t(1) << (c & 63);
            made.rangeFirst[made.rangeCount] = first;
            made.rangeLast[made.rangeCount++] = last;
        }
        return made;
    }();
    return set;
}

// The last place in [first, last] that holds unit, or first - 1.
inline int lastOf(const char16_t *text, int first, int last, char16_t unit)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(short(unit));
    for (; last - 7 >= first; last -= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + last - 7));
        const unsigned found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)));
        if (found)
            return last - 7 + (31 - __builtin_clz(found)) / 2;
    }
#endif
    while (last >= first && text[last] != unit)
        --last;
    return last;
}

// Whether the units a match opens with stand at start.
inline bool opens(const Program &program, const char16_t *units, int size, int start)
{
    if (start + int(program.prefix.size()) > size)
        return false;
    for (size_t i = 0; i < program.prefix.size(); ++i) {
        const Program::Opening &opening = program.prefix[i];
        const char16_t unit = units[start + int(i)];
        if (opening.unit >= 0 ? unit != char16_t(opening.unit)
                              : !program.sets[size_t(opening.set)].contains(unit))
            return false;
    }
    return true;
}

// The first place at or after start where a match can start, or the text's size.
inline int nextStart(const Program &program, QStringView text, int start)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const int size = int(text.size());
    if (program.firstUnit < 0) {
        if (start >= size || program.first.contains(units[start]))
            return start;
        if (program.scans.first.usable())
            return program.scans.first.find(units, start + 1, size);
        while (start < size && !program.first.contains(units[start]))
            ++start;
        return start;
    }
    // A few units by hand, then the library's vectorised scan for a long way.
    const char16_t unit = char16_t(program.firstUnit);
    for (const int near = std::min(size, start + 8); start < near; ++start) {
        if (units[start] == unit)
            return start;
    }
    if (start >= size)
        return size;
    const qsizetype found = text.indexOf(QChar(unit), start);
    return found < 0 ? size : int(found);
}

// The distances from the end of the first group, which every match opens with, at which
// a back-reference to it is read, on every way to success; none when that is not so. The
// group is one unit, or a greedy run of a set that nothing after it can take from, whose
// set is then run.
std::vector<int> repeatedDistances(const Program &program, int &run)
{
    constexpr int farthest = 16;
    constexpr size_t mostStates = 256;
    const std::vector<Instruction> &code = program.code;
    run = -1;
    int after = 0;
    if (!code.empty() && code.front().op == Op::Capture && code.front().a == 0) {
        after = 3;
    } else if (code.size() > 4 && code[0].op == Op::Save && code[0].a == 0 && code[1].op == Op::Set
               && !code[1].backward && code[1].b == 0 && code[2].op == Op::Star
               && code[2].a == code[1].a && code[2].b && code[3].op == Op::Save && code[3].a == 1) {
        after = 4;
        run = code[1].a;
    } else {
        return {};
    }
    // Whether a group is only ever captured by Capture (the Saves behind one included).
    const auto oneUnitGroup = [&](int group) {
        const int first = 2 * (group - 1);
        for (size_t pc = 0; pc < code.size(); ++pc) {
            const Instruction &in = code[pc];
            const bool behind
                = (pc >= 1 && code[pc - 1].op == Op::Capture && code[pc - 1].a == first)
                || (pc >= 2 && code[pc - 2].op == Op::Capture && code[pc - 2].a == first);
            if ((in.op == Op::Save && (in.a == first || in.a == first + 1) && !behind)
                || (in.op == Op::ResetGroups && in.a <= first + 1 && first < in.a + in.b))
                return false;
        }
        return true;
    };
    std::vector<int> distances;
    std::vector<std::pair<int, int>> work{{after, 0}}; // (instruction, units from the end)
    std::vector<std::pair<int, int>> seen;
    while (!work.empty()) {
        const auto [pc, at] = work.back();
        work.pop_back();
        if (at > farthest || seen.size() >= mostStates)
            return {};
        if (std::find(seen.begin(), seen.end(), std::pair(pc, at)) != seen.end())
            continue;
        seen.emplace_back(pc, at);
        const Instruction &in = code[size_t(pc)];
        if (in.backward)
            return {};
        switch (in.op) {
        case Op::Char:
        case Op::Set:
            work.emplace_back(pc + 1 + in.b, at + 1);
            break;
        case Op::Capture:
            if (in.a == 0)
                return {};
            work.emplace_back(pc + 3, at + 1);
            break;
        case Op::Save:
        case Op::EmptyMark:
            if (in.op == Op::Save && in.a < 2)
                return {};
            work.emplace_back(pc + 1, at);
            break;
        case Op::EmptyCheck:
        case Op::LineStart:
        case Op::LineEnd:
        case Op::WordBoundary:
        case Op::NotWordBoundary:
            work.emplace_back(pc + 1, at);
            break;
        case Op::Jump:
            work.emplace_back(in.a, at);
            break;
        case Op::Split:
            work.emplace_back(in.a, at);
            work.emplace_back(in.b, at);
            break;
        case Op::BackReference:
            if (in.a == 1) {
                if (std::find(distances.begin(), distances.end(), at) == distances.end())
                    distances.push_back(at);
                break;
            }
            // Another group of one unit: it reads one, or none while the group is unset.
            if (!oneUnitGroup(in.a))
                return {};
            work.emplace_back(pc + 1, at + 1);
            work.emplace_back(pc + 1, at);
            break;
        default: // success without the back-reference, or what is not followed
            return {};
        }
    }
    return distances;
}

} // namespace

void specialise(Program &program)
{
    for (MatchSet &set : program.sets) {
        // The set's ranges, or those of what it leaves out, whichever are few enough.
        CharSet outside = set.set;
        outside.invert();
        const bool inverted = outside.ranges().size() < set.set.ranges().size();
        const auto &ranges = inverted ? outside.ranges() : set.set.ranges();
        if (ranges.empty() || ranges.size() > size_t(MatchSet::mostRanges))
            continue;
        set.outside = inverted;
        set.rangeCount = int(ranges.size());
        for (size_t i = 0; i < ranges.size(); ++i) {
            set.rangeFirst[i] = ranges[i].first;
            set.rangeLast[i] = ranges[i].second;
        }
    }
    std::vector<Instruction> &code = program.code;
    const auto remembered = [&](size_t pc) { return program.memoSlot[pc] >= 0; };
    const auto oneUnit = [](const Instruction &in) {
        return (in.op == Op::Char || in.op == Op::Set) && in.b == 0;
    };
    for (size_t pc = 0; pc + 2 < code.size(); ++pc) {
        Instruction &in = code[pc];
        const Instruction &unit = code[pc + 1];
        const Instruction &after = code[pc + 2];
        if (in.op == Op::Save && in.a % 2 == 0 && oneUnit(unit) && !unit.backward
            && after.op == Op::Save && after.a == in.a + 1 && !remembered(pc + 1)
            && !remembered(pc + 2)) {
            // A unit as -1 - unit, a set as its index.
            in = {Op::Capture, false, in.counted, in.a, unit.op == Op::Char ? -1 - unit.a : unit.a};
            continue;
        }
        // Split, EmptyMark r, one unit, EmptyCheck r: a unit taken is never an empty
        // iteration, so the way in goes past the mark and the unit past the check.
        if (in.op == Op::Split && pc + 3 < code.size()) {
            const Instruction &mark = code[pc + 1];
            const Instruction &body = code[pc + 2];
            const Instruction &check = code[pc + 3];
            const int32_t into = int32_t(pc + 1);
            if (mark.op == Op::EmptyMark && oneUnit(body) && check.op == Op::EmptyCheck
                && check.a == mark.a && !remembered(pc + 1) && !remembered(pc + 3)
                && (in.a == into || in.b == into)) {
                (in.a == into ? in.a : in.b) = into + 1;
                code[pc + 2].b = 1;
            }
        }
    }
    program.repeatedAt = repeatedDistances(program, program.repeatedRun);
    program.choiceFree = std::all_of(code.begin(), code.end(), [&](const Instruction &in) {
        switch (in.op) {
        case Op::Split:
        case Op::CountLoop:
        case Op::CountNext:
        case Op::LookAround:
        case Op::Literals:
            return false;
        case Op::Jump:
            return in.a > int(&in - code.data());
        case Op::Star:
            return in.b != 0;
        default:
            return true;
        }
    });
}

Q_NEVER_INLINE void Machine::Frames::grow()
{
    m_frames.resize(std::max<size_t>(64, 2 * m_frames.size()));
}

Q_ALWAYS_INLINE bool Machine::setRegister(int index, int32_t value)
{
    // With no choice left to go back to, the value before needs no keeping: a start that
    // fails sets every register afresh for the next.
    if (qint64(m_stack.size()) > m_undoAbove && !push({-1, m_registers[size_t(index)], index}))
        return false;
    m_registers[size_t(index)] = value;
    return true;
}

Q_ALWAYS_INLINE bool Machine::push(Frame frame)
{
    if (Q_UNLIKELY(m_stack.size() >= maximumFrames))
        return false;
    m_stack.push_back(frame);
    return true;
}

void Machine::unwindTo(size_t base)
{
    while (m_stack.size() > base) {
        const Frame &frame = m_stack.back();
        if (frame.pc == -1)
            m_registers[size_t(frame.aux)] = frame.pos;
        m_stack.pop_back();
    }
}

void Machine::keepUndoRecordsAbove(size_t base)
{
    size_t kept = base;
    for (size_t i = base; i < m_stack.size(); ++i) {
        if (m_stack[i].pc == -1)
            m_stack[kept++] = m_stack[i];
    }
    m_steps -= qint64(m_stack.size() - base);
    m_stack.resize(kept);
}

bool Machine::checkpoint()
{
    if (m_steps < 0)
        return false;
    if (m_stop && m_stop->load(std::memory_order_relaxed)) {
        m_stopped = true;
        return false;
    }
    m_checkAt = std::max<qint64>(m_steps - stepsBetweenChecks, 0);
    return true;
}

// The memo's word on a state: failed from before, led to success before (inside a
// look-around), or new, and now marked.
Q_ALWAYS_INLINE Machine::Step Machine::remembered(int pc, int pos, const Bases &bases,
                                                  const View &view)
{
    const int slot = m_memoIndex[pc];
    if (slot < 0 || size_t(slot) >= m_memoWidth)
        return Step::Next;
    const size_t state = size_t(slot) * m_memoStates + size_t(pos);
    if (view.markSuccess && testBit(m_succeeded, state))
        return Step::Succeed;
    if (testBit(m_visited, state))
        return Step::Fail;
    setBit(m_visited, state);
    if (bases.inLook) {
        if (m_log.size() >= maximumFrames)
            return Step::OutOfSteps;
        m_trail.push_back(state);
        m_log.push_back(state);
    }
    return Step::Next;
}

Q_ALWAYS_INLINE Machine::Step Machine::star(const Instruction &in, int &pc, int &pos,
                                            const View &view)
{
    const MatchSet &set = m_program->sets[size_t(in.a)];
    const char16_t *text = view.text;
    const int size = view.size;
    const int slot = m_memo ? m_memoIndex[pc] : -1;
    int end = pos;
    bool seen = false;
    if (slot >= 0) {
        // Each position of the run is a state of this instruction: one reached before has
        // been tried from already, with every exit below it. The run goes no further than
        // the first such; the states of one instruction are side by side in the memo.
        // The marks are read a word at a time along the run, never past its end: a short
        // run in a long text costs its own length, not the text's.
        const size_t base = size_t(slot) * m_memoStates;
        size_t state = base + size_t(pos) + 1; // of the place after text[end]
        while (end < size) {
            const uint64_t marks = m_visited[state >> 6] >> (state & 63);
            const int chunk = std::min(int(64 - (state & 63)), size - end);
            // Up to the unit that reaches the first marked place, if the run gets there.
            const int marked = marks ? __builtin_ctzll(marks) + 1 : 65;
            const int taken
                = runEnd(set, text, end, end + std::min(chunk, marked), end == pos) - end;
            end += taken;
            state += size_t(taken);
            seen = taken == marked;
            if (seen || taken < chunk)
                break;
        }
        setBits(m_visited, base + size_t(pos) + 1, base + size_t(end) + 1);
        m_steps -= end - pos;
    } else if (in.a == m_run.set && pos >= m_run.from && pos <= m_run.end) {
        // Inside the run read last: it ends where that one did. Starts one after another
        // inside a word read the word once, not once each.
        end = m_run.end;
    } else {
        end = runEnd(set, text, pos, size);
        m_steps -= end - pos;
        m_run = {in.a, pos, end};
    }
    if (in.b) {
        if (seen)
            return Step::Fail;
        pos = end;
        ++pc;
        return Step::Next;
    }
    const int highest = seen ? end - 1 : end;
    if (highest < pos)
        return Step::Fail;
    if (highest > pos && !push({-2 - (pc + 1), highest - 1, pos}))
        return Step::OutOfSteps;
    pos = highest;
    ++pc;
    return Step::Next;
}

// Whether a scanned look-ahead's body matches at pos. The last scans' answers stay good
// for any later place up to them, so a search's starts do not scan the text again.
bool Machine::scannedLookMatches(int index, int pos)
{
    const LookInfo &look = m_program->looks[size_t(index)];
    LookScan &scan = m_scans[size_t(index)];
    const char16_t *units = reinterpret_cast<const char16_t *>(m_text.utf16());
    const int size = int(m_text.size());
    if (scan.runFrom < 0 || pos < scan.runFrom || pos > scan.runEnd) {
        const MatchSet &set = m_program->sets[size_t(look.runSet)];
        int end = pos;
        while (end < size && set.contains(units[end]))
            ++end;
        m_steps -= (end - pos) / 8;
        scan.runFrom = pos;
        scan.runEnd = end;
    }
    if (scan.literalFrom < 0 || pos < scan.literalFrom || pos > scan.literalAt) {
        const qsizetype found = findLiteral(m_text.sliced(pos), look.literal);
        scan.literalFrom = pos;
        scan.literalAt = found < 0 ? size + 1 : pos + int(found);
        m_steps -= ((found < 0 ? size : scan.literalAt) - pos) / 16;
    }
    return scan.literalAt <= scan.runEnd;
}

inline Machine::Step Machine::lookAround(const Instruction &in, int &pc, int pos)
{
    const LookInfo &look = m_program->looks[size_t(in.a)];
    if (look.runSet < 0)
        return Step::Enter;
    if (scannedLookMatches(in.a, pos) == look.negative)
        return Step::Fail;
    pc = look.next;
    return Step::Next;
}

// After the body of a look-around has matched: whether what holds it goes on.
bool Machine::lookEnded(LookRun &ended)
{
    const LookInfo &look = m_program->looks[size_t(ended.look)];
    const size_t lookBase = ended.bases.stack;
    if (look.negative) {
        unwindTo(lookBase);
        return false;
    }
    // Look-arounds are atomic: their choices go, their captures and counters stay.
    if (m_memo && !m_program->hasCounters)
        m_stack.resize(lookBase);
    else
        keepUndoRecordsAbove(lookBase);
    return true;
}

Q_ALWAYS_INLINE Machine::Step Machine::literals(const Instruction &in, int &pc, int &pos,
                                                const View &view)
{
    const LiteralSet &set = m_program->literalSets[size_t(in.a)];
    m_ends.clear();
    int node = 0;
    int at = pos;
    if (set.nodes.front().branch >= 0)
        m_ends.emplace_back(set.nodes.front().branch, at);
    while (at < view.size) {
        const auto &next = set.nodes[size_t(node)].next;
        const char16_t unit = view.text[at];
        const auto found = std::lower_bound(
            next.begin(), next.end(), unit,
            [](const std::pair<char16_t, int> &edge, char16_t c) { return edge.first < c; });
        if (found == next.end() || found->first != unit)
            break;
        node = found->second;
        ++at;
        if (set.nodes[size_t(node)].branch >= 0)
            m_ends.emplace_back(set.nodes[size_t(node)].branch, at);
    }
    m_steps -= at - pos;
    if (m_ends.empty())
        return Step::Fail;
    if (m_ends.size() > 1) {
        std::sort(m_ends.begin(), m_ends.end());
        for (size_t i = m_ends.size() - 1; i > 0; --i) {
            if (!push({pc + 1, m_ends[i].second, int32_t(m_trail.size())}))
                return Step::OutOfSteps;
        }
    }
    pos = m_ends.front().second;
    ++pc;
    return Step::Next;
}

Q_ALWAYS_INLINE Machine::Step Machine::execute(int &pc, int &pos, const View &view)
{
    const Program &program = *m_program;
    const Instruction &in = view.code[pc];
    const char16_t *text = view.text;
    const int size = view.size;
    // Registers that only captures read need no keeping while the memo runs: without
    // back-references nothing reads them. Empty checks in counted bodies still do.
    const auto keepEmpty = [&] { return !m_memo || in.counted; };
    switch (in.op) {
    case Op::Char:
        if (!in.backward) {
            if (pos < size && text[pos] == char16_t(in.a)) {
                ++pos, pc += 1 + in.b;
                return Step::Next;
            }
        } else if (pos > 0 && text[pos - 1] == char16_t(in.a)) {
            --pos, pc += 1 + in.b;
            return Step::Next;
        }
        return Step::Fail;
    case Op::Set: {
        const MatchSet &set = program.sets[size_t(in.a)];
        if (!in.backward) {
            if (pos < size && set.contains(text[pos])) {
                ++pos, pc += 1 + in.b;
                return Step::Next;
            }
        } else if (pos > 0 && set.contains(text[pos - 1])) {
            --pos, pc += 1 + in.b;
            return Step::Next;
        }
        return Step::Fail;
    }
    case Op::Capture:
        if (pos >= size
            || (in.b < 0 ? text[pos] != char16_t(-1 - in.b)
                         : !program.sets[size_t(in.b)].contains(text[pos])))
            return Step::Fail;
        if (!m_memo && (!setRegister(in.a, pos) || !setRegister(in.a + 1, pos + 1)))
            return Step::OutOfSteps;
        ++pos, pc += 3;
        return Step::Next;
    case Op::Jump:
        pc = in.a;
        return Step::Next;
    case Op::Split:
        if (!push({in.b, pos, int32_t(m_trail.size())}))
            return Step::OutOfSteps;
        pc = in.a;
        return Step::Next;
    case Op::Save:
        if (!m_memo && !setRegister(in.a, pos))
            return Step::OutOfSteps;
        ++pc;
        return Step::Next;
    case Op::EmptyMark:
        if (keepEmpty() && !setRegister(in.a, pos))
            return Step::OutOfSteps;
        ++pc;
        return Step::Next;
    case Op::ResetGroups:
        if (!m_memo) {
            for (int i = in.a; i < in.a + in.b; ++i) {
                if (m_registers[size_t(i)] >= 0 && !setRegister(i, -1))
                    return Step::OutOfSteps;
            }
            m_steps -= in.b / 2;
        }
        ++pc;
        return Step::Next;
    case Op::EmptyCheck:
        if (keepEmpty() && m_registers[size_t(in.a)] == pos)
            return Step::Fail;
        ++pc;
        return Step::Next;
    case Op::CountInit:
        if (!setRegister(in.a, 0))
            return Step::OutOfSteps;
        ++pc;
        return Step::Next;
    case Op::CountLoop: {
        const CountInfo &info = program.counts[size_t(in.a)];
        const int count = m_registers[size_t(info.count)];
        if (count < info.min) {
            if (!setRegister(info.empty, -1))
                return Step::OutOfSteps;
            ++pc;
        } else if (count >= info.max) {
            pc = info.exit;
        } else {
            if (!setRegister(info.empty, pos))
                return Step::OutOfSteps;
            if (info.greedy) {
                if (!push({info.exit, pos, int32_t(m_trail.size())}))
                    return Step::OutOfSteps;
                ++pc;
            } else {
                if (!push({pc + 1, pos, int32_t(m_trail.size())}))
                    return Step::OutOfSteps;
                pc = info.exit;
            }
        }
        return Step::Next;
    }
    case Op::CountNext:
        if (!setRegister(in.a, m_registers[size_t(in.a)] + 1))
            return Step::OutOfSteps;
        pc = in.b;
        return Step::Next;
    case Op::LineStart:
        if (pos != 0)
            return Step::Fail;
        ++pc;
        return Step::Next;
    case Op::LineEnd:
        if (pos != size)
            return Step::Fail;
        ++pc;
        return Step::Next;
    case Op::WordBoundary:
    case Op::NotWordBoundary: {
        const bool before = pos > 0 && isWordUnit(text[pos - 1]);
        const bool after = pos < size && isWordUnit(text[pos]);
        if ((before != after) != (in.op == Op::WordBoundary))
            return Step::Fail;
        ++pc;
        return Step::Next;
    }
    case Op::BackReference: {
        const int start = m_registers[size_t(2 * (in.a - 1))];
        const int end = m_registers[size_t(2 * (in.a - 1) + 1)];
        if (start >= 0 && end >= start) {
            const int length = end - start;
            m_steps -= length / 8;
            const int at = in.backward ? pos - length : pos;
            if (at < 0 || at + length > size || !sameUnits(text + at, text + start, length))
                return Step::Fail;
            pos = in.backward ? at : pos + length;
        }
        ++pc;
        return Step::Next;
    }
    case Op::LookAround:
        return lookAround(in, pc, pos);
    case Op::Literals:
        return literals(in, pc, pos, view);
    case Op::Succeed:
        return Step::Succeed;
    case Op::Star:
        return star(in, pc, pos, view);
    }
    Q_UNREACHABLE();
    return Step::Fail;
}

// Takes up the latest choice left since the run began; false when none is left.
Q_ALWAYS_INLINE bool Machine::backtrack(int &pc, int &pos, const Bases &bases, const View &view)
{
    while (m_stack.size() > bases.stack) {
        Frame &top = m_stack.back();
        if (top.pc < -1) {
            // Back off a Star by one more position; the frame stays while any is left. When
            // a unit must come next, only the places that hold it are worth going back to.
            pc = -2 - top.pc;
            pos = top.pos;
            const Instruction &next = view.code[pc];
            if (next.op == Op::Char && !next.backward) {
                const int from = pos;
                pos = lastOf(view.text, top.aux, pos, char16_t(next.a));
                m_steps -= (from - pos) / 8;
                if (pos < top.aux) {
                    m_stack.pop_back();
                    continue;
                }
            }
            top.pos = pos - 1;
            if (top.pos < top.aux)
                m_stack.pop_back();
            return true;
        }
        const Frame frame = top;
        m_stack.pop_back();
        if (frame.pc == -1) {
            m_registers[size_t(frame.aux)] = frame.pos;
            continue;
        }
        pc = frame.pc;
        pos = frame.pos;
        if (bases.inLook)
            m_trail.resize(size_t(frame.aux));
        return true;
    }
    return false;
}

Q_ALWAYS_INLINE Machine::Result Machine::failed(const Bases &bases)
{
    // Every state this run marked has failed for good.
    m_trail.resize(bases.trail);
    m_log.resize(bases.log);
    return Result::Failed;
}

Machine::Result Machine::succeeded(const Bases &bases)
{
    if (bases.inLook) {
        // The states on the path that succeeded lead to success from anywhere; the others
        // may only have failed for this start, so they are forgotten.
        for (size_t i = bases.trail; i < m_trail.size(); ++i)
            setBit(m_succeeded, m_trail[i]);
        for (size_t i = bases.log; i < m_log.size(); ++i) {
            if (!testBit(m_succeeded, m_log[i]))
                clearBit(m_visited, m_log[i]);
        }
        m_steps -= qint64(m_log.size() - bases.log) / 4;
        m_trail.resize(bases.trail);
        m_log.resize(bases.log);
    }
    return Result::Matched;
}

// Runs the program from pc at pos until it matches or every choice since has failed.
// The body of a look-around runs in the same loop, on a stack of runs of our own.
Machine::Result Machine::run(int pc, int pos, bool starts)
{
    int start = pos;
    const Bases root{m_stack.size(), m_trail.size(), m_log.size(), false};
    const View view{m_program->code.data(), reinterpret_cast<const char16_t *>(m_text.utf16()),
                    int(m_text.size()), m_memo && m_program->hasLookArounds};
    const bool memo = m_memo;
    m_lookRuns.clear();
    const qint64 undoAbove = m_freshStarts ? qint64(root.stack) : -1;
    m_undoAbove = undoAbove;
    const Bases *bases = &root;
    auto inner = [&] { return m_lookRuns.empty() ? &root : &m_lookRuns.back().bases; };
    for (;;) {
        if (--m_steps < m_checkAt && !checkpoint())
            return Result::OutOfSteps;
        Step step = memo ? remembered(pc, pos, *bases, view) : Step::Next;
        if (step == Step::Next)
            step = execute(pc, pos, view);
        switch (step) {
        case Step::Next:
            continue;
        case Step::Enter: {
            const int look = view.code[pc].a;
            m_lookRuns.push_back({{m_stack.size(), m_trail.size(), m_log.size(), memo}, look, pos});
            bases = inner();
            m_undoAbove = -1;
            pc = m_program->looks[size_t(look)].body;
            continue;
        }
        case Step::Succeed: {
            if (m_lookRuns.empty())
                return succeeded(root);
            LookRun ended = m_lookRuns.back();
            m_lookRuns.pop_back();
            bases = inner();
            if (m_lookRuns.empty())
                m_undoAbove = undoAbove;
            succeeded(ended.bases);
            if (lookEnded(ended)) {
                pc = m_program->looks[size_t(ended.look)].next;
                pos = ended.pos;
                continue;
            }
            break; // a negative look-around that matched: fail
        }
        case Step::Fail:
            break;
        case Step::OutOfSteps:
            return Result::OutOfSteps;
        }
        // Failing: back to the latest choice, out of as many look-arounds as have none left.
        while (!backtrack(pc, pos, *bases, view)) {
            failed(*bases);
            if (m_lookRuns.empty()) {
                start = starts ? nextCandidate(start + 1) : -1;
                if (start < 0)
                    return Result::Failed;
                freshStart();
                pc = 0;
                pos = start;
                break;
            }
            const LookRun ended = m_lookRuns.back();
            m_lookRuns.pop_back();
            bases = inner();
            if (m_lookRuns.empty())
                m_undoAbove = undoAbove;
            const LookInfo &look = m_program->looks[size_t(ended.look)];
            if (look.negative) {
                pc = look.next;
                pos = ended.pos;
                break;
            }
        }
    }
}

Machine::Result Machine::search(const Program &program, QStringView text, qint64 &steps,
                                const std::atomic<bool> *stop)
{
    m_program = &program;
    m_text = text;
    m_steps = steps;
    m_stop = stop;
    m_stopped = false;
    m_checkAt = std::max<qint64>(m_steps - stepsBetweenChecks, 0);
    const int size = int(text.size());
    auto finish = [&](Result result) {
        // The steps are counted the same way whatever the budget, so a budget of exactly
        // what a search spent gives its answer and one step less does not.
        if (m_stopped) {
            steps = m_steps;
            return Result::Stopped;
        }
        if (result == Result::OutOfSteps || m_steps < 0) {
            steps = 0;
            return Result::OutOfSteps;
        }
        steps = m_steps;
        return result;
    };
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    // What a text's length rules out, and what its first units do for an anchored pattern,
    // before anything is scanned.
    if (size < program.minimumLength
        || (program.maximumLength >= 0 && size > program.maximumLength))
        return finish(Result::Failed);
    if (program.scans.wholeRun) {
        const UnitScan &outside = program.scans.outside;
        const int at = outside.usable() ? outside.find(units, 0, size) : size;
        m_steps -= at / 16 + 1;
        return finish(at == size ? Result::Matched : Result::Failed);
    }
    if (program.scans.wordRun > 0) {
        const int at = program.scans.wordUnits.findRun(units, 0, size, program.scans.wordRun);
        m_steps -= size / 16 + 1;
        return finish(at < size ? Result::Matched : Result::Failed);
    }
    if (program.anchored) {
        if (program.firstKnown && (size == 0 || !program.first.contains(units[0])))
            return finish(Result::Failed);
        if (!opens(program, units, size, 0))
            return finish(Result::Failed);
    }

    // Scans cost a step per few code units: they are far quicker than running the program.
    for (const QString &literal : program.literals) {
        m_steps -= size / 16 + 1;
        if (m_steps < 0)
            return finish(Result::OutOfSteps);
        if (findLiteral(text, literal) < 0)
            return finish(Result::Failed);
        if (program.pureLiteral)
            return finish(Result::Matched);
    }

    if (!program.anyLiterals.empty()) {
        m_steps -= size / 16 + 1;
        if (m_steps < 0)
            return finish(Result::OutOfSteps);
        if (!holdsAny(text, program.anyLiterals))
            return finish(Result::Failed);
        if (program.pureAlternatives)
            return finish(Result::Matched);
    }
    if (program.scans.repeatedRun >= 0) {
        const std::optional<bool> found
            = holdsRepeatedRun(text, program.scans.between,
                               program.sets[size_t(program.scans.repeatedRun)], m_steps, stop);
        m_stopped = !found;
        return finish(found.value_or(false) ? Result::Matched : Result::Failed);
    }
    if (!program.scans.windows.empty()) {
        const bool found = holdsWindow(text, program.scans.windows, m_steps);
        return finish(found ? Result::Matched : Result::Failed);
    }
    // What the literals leave is answered by scanning for them within a line.
    if (!program.scans.inLine.empty()) {
        m_steps -= qint64(program.scans.inLine.size()) * (size / 16 + 1);
        if (m_steps < 0)
            return finish(Result::OutOfSteps);
        const bool found = holdsInOneLine(text, program.scans.inLine, program.scans.lineBreaks);
        return finish(found ? Result::Matched : Result::Failed);
    }

    if (program.requiredSet >= 0) {
        const MatchSet &set = program.sets[size_t(program.requiredSet)];
        const char16_t *from = reinterpret_cast<const char16_t *>(text.utf16());
        int at = 0;
        if (program.scans.required.usable())
            at = program.scans.required.find(from, 0, size);
        while (at < size && !set.contains(from[at]))
            ++at;
        m_steps -= at / 16 + 1;
        if (m_steps < 0)
            return finish(Result::OutOfSteps);
        if (at == size)
            return finish(Result::Failed);
    }

    // A text with no place a match can start at is ruled out before any memory is made ready.
    if (program.anchored && program.prefixIsMatch) {
        m_steps -= qint64(program.prefix.size()) + 1;
        return finish(Result::Matched);
    }
    int from = 0;
    if (program.firstKnown && !program.anchored) {
        from = nextStart(program, text, 0);
        if (from >= size) {
            m_steps -= size / 8;
            return finish(m_steps < 0 ? Result::OutOfSteps : Result::Failed);
        }
    }

    const Op opening = program.code.front().op;
    const bool boundaryFirst = opening == Op::WordBoundary || opening == Op::NotWordBoundary;
    if (program.prefixIsMatch && !boundaryFirst && !program.anchored) {
        // The program is the units it opens with: a scan finds the match, no machine. When
        // every place wants the same, a place that fails rules out each start that would
        // have it inside, so the scan checks from the last place back and leaps past it.
        const int length = int(program.prefix.size());
        const Program::Opening only = program.prefixSame ? program.prefix.front()
                                                         : Program::Opening();
        int start = from;
        if (program.scans.opening.usable())
            start = program.scans.opening.findRun(units, from, size, length);
        while (start + length <= size) {
            int failing = -1;
            if (program.prefixSame) {
                failing = length - 1;
                while (failing >= 0
                       && (only.unit >= 0
                               ? units[start + failing] == char16_t(only.unit)
                               : program.sets[size_t(only.set)].contains(units[start + failing])))
                    --failing;
            } else if (!opens(program, units, size, start)) {
                failing = 0;
            }
            if (failing < 0) {
                m_steps -= qint64(length) + 1 + start / 8;
                return finish(Result::Matched);
            }
            start += failing + 1;
        }
        m_steps -= size / 8;
        return finish(m_steps < 0 ? Result::OutOfSteps : Result::Failed);
    }

    const size_t states = size_t(size) + 1;
    m_memo = false;
    if (!program.hasBackReferences && !program.choiceFree) {
        const size_t width = std::min(size_t(program.memoAllCount), maximumMemoBits / states);
        if (width >= size_t(program.memoLoopsCount)) {
            m_memo = true;
            m_memoIndex = program.memoSlot.data();
            m_memoWidth = width;
            m_memoStates = states;
        }
    }
    if (m_memo) {
        const size_t words = (m_memoWidth * states + 63) / 64;
        m_steps -= qint64(words / 8);
        m_visited.assign(words, 0);
        if (program.hasLookArounds)
            m_succeeded.assign(words, 0);
    }
    m_scans.assign(program.looks.size(), LookScan());
    m_run = RunRead();
    m_groupRun = RunRead();
    m_registers.assign(size_t(program.registers), -1);
    m_stack.clear();
    m_trail.clear();
    m_log.clear();

    // A few registers are set afresh for each start, rather than kept by undo records.
    m_freshStarts = program.registers <= 16;
    if (program.anchored)
        return finish(run(0, 0));
    // Starts are tried one after another in one run: only where the units a match opens
    // with stand, not inside a leading greedy run, and, for a program that opens with a
    // word boundary, only where the boundary holds.
    m_leadingRun = program.leadingRun >= 0 ? &program.sets[size_t(program.leadingRun)] : nullptr;
    m_boundaryFirst = boundaryFirst;
    m_wantBoundary = opening == Op::WordBoundary;
    m_skipped = from;
    // When a match opens with a set and then, a few places on, one unit, the starts are
    // found by scanning for that unit.
    m_unitAt = 0;
    if (program.firstUnit < 0) {
        for (size_t i = 1; i < program.prefix.size() && !m_unitAt; ++i) {
            if (program.prefix[i].unit >= 0)
                m_unitAt = int(i);
        }
    }
    const int start = nextCandidate(from);
    if (start >= 0) {
        if (program.prefixIsMatch) {
            // What the program would have spent: a step for each unit and the match.
            m_steps -= qint64(program.prefix.size()) + 1 + m_skipped / 8;
            return finish(Result::Matched);
        }
        freshStart();
        const Result result = run(0, start, true);
        if (result != Result::Failed)
            return finish(result);
    }
    m_steps -= m_skipped / 8;
    return finish(m_steps < 0 ? Result::OutOfSteps : Result::Failed);
}

// The first place from start on where a match may start, or -1: what the units there and
// around rule out, without running the program.
int Machine::nextCandidate(int start)
{
    const Program &program = *m_program;
    const char16_t *units = reinterpret_cast<const char16_t *>(m_text.utf16());
    const int size = int(m_text.size());
    const MatchSet *run
        = program.repeatedRun >= 0 ? &program.sets[size_t(program.repeatedRun)] : nullptr;
    const int *distances = program.repeatedAt.data();
    const size_t distanceCount = program.repeatedAt.size();
    for (; start <= size; ++start) {
        if (m_unitAt > 0) {
            // A start stands that far before a unit the opening wants: found by a scan.
            const int at = start + m_unitAt;
            if (at >= size)
                return -1;
            const char16_t unit = char16_t(program.prefix[size_t(m_unitAt)].unit);
            int found = at;
            for (const int near = std::min(size, at + 8); found < near && units[found] != unit;)
                ++found;
            if (found < size && units[found] != unit) {
                const qsizetype far = m_text.indexOf(QChar(unit), found);
                found = far < 0 ? size : int(far);
            }
            if (found >= size)
                return -1;
            m_skipped += found - at;
            start = found - m_unitAt;
        }
        if (distanceCount) {
            // The likeliest to rule a start out, and the cheapest: scanned for first. The
            // group's first unit must stand again where the back-reference reads it.
            const int from = start;
            for (; start < size; ++start) {
                const char16_t unit = units[start];
                int end = start + 1;
                if (run) {
                    if (!run->contains(unit))
                        continue;
                    // Every start inside a run ends its group where the run ends.
                    if (start < m_groupRun.from || start >= m_groupRun.end) {
                        end = start + 1;
                        while (end < size && run->contains(units[end]))
                            ++end;
                        m_groupRun = {program.repeatedRun, start, end};
                    }
                    end = m_groupRun.end;
                }
                size_t i = 0;
                while (i < distanceCount
                       && (end + distances[i] >= size || units[end + distances[i]] != unit))
                    ++i;
                if (i < distanceCount)
                    break;
            }
            m_skipped += start - from;
            if (start >= size)
                return -1;
        }
        if (program.firstKnown) {
            const int next = nextStart(program, m_text, start);
            m_skipped += next - start;
            start = next;
            if (start >= size)
                return -1;
        }
        if (m_leadingRun && start > 0 && m_leadingRun->contains(units[start - 1])) {
            ++m_skipped;
            continue;
        }
        if (m_boundaryFirst) {
            const bool before = start > 0 && isWordUnit(units[start - 1]);
            const bool after = start < size && isWordUnit(units[start]);
            if ((before != after) != m_wantBoundary) {
                if (before && after) {
                    // Inside a word a boundary holds nowhere before the word's end.
                    const int end = runEnd(wordUnits(), units, start, size);
                    m_skipped += end - 1 - start;
                    start = end - 1;
                }
                ++m_skipped;
                continue;
            }
        }
        if (!opens(program, units, size, start)) {
            ++m_skipped;
            continue;
        }
        return start;
    }
    return -1;
}

void Machine::freshStart()
{
    if (m_freshStarts) {
        for (int32_t &value : m_registers)
            value = -1;
    }
}

} // namespace regexp
