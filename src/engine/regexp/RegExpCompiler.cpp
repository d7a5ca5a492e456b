#include "RegExpMachine.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

// The compiler from the tree of a pattern to the machine's program, and the analyses of
// both that let a search rule texts out before running.
namespace regexp {

namespace {

// Counted repetitions are written out in full up to this many instructions; past it they
// loop on a counter, which is as exact but keeps the memo out of the loop's body.
constexpr size_t maximumProgram = 20'000;
// An alternation of at least this many literals is tried as a set.
constexpr size_t minimumLiteralSet = 4;

MatchSet matchSet(const CharSet &set)
{
    MatchSet result;
    result.set = set;
    for (const auto &[first, last] : set.ranges()) {
        for (int c = first; c <= last && c < 256; ++c)
            result.low[c >> 6] |= uint64_t(1) << (c & 63);
    }
    return result;
}

// For each node, whether it can only ever match the empty text (assertions, empty
// groups). A node's children come before it, so one pass in order sees them first.
std::vector<bool> zeroWidthNodes(const Syntax &syntax)
{
    std::vector<bool> zero(syntax.nodes.size(), false);
    for (size_t index = 0; index < syntax.nodes.size(); ++index) {
        const Node &n = syntax.nodes[index];
        bool result = false;
        switch (n.kind) {
        case Node::Kind::Empty:
        case Node::Kind::LineStart:
        case Node::Kind::LineEnd:
        case Node::Kind::WordBoundary:
        case Node::Kind::NotWordBoundary:
        case Node::Kind::LookAround:
            result = true;
            break;
        case Node::Kind::Char:
        case Node::Kind::Set:
        case Node::Kind::BackReference:
            break;
        case Node::Kind::Group:
            result = zero[size_t(n.children.front())];
            break;
        case Node::Kind::Repeat:
            result = n.max == 0 || zero[size_t(n.children.front())];
            break;
        case Node::Kind::Sequence:
        case Node::Kind::Alternation:
            result = std::all_of(n.children.begin(), n.children.end(),
                                 [&](int child) { return zero[size_t(child)]; });
            break;
        }
        zero[index] = result;
    }
    return zero;
}

// The text a node matches when that is always one and the same literal (the empty text
// too), or nothing; a capture counts only when told it may be looked through.
std::optional<QString> literalOf(const Syntax &syntax, int index, bool throughCaptures)
{
    const Node *n = &syntax.nodes[size_t(index)];
    while (n->kind == Node::Kind::Group && throughCaptures)
        n = &syntax.nodes[size_t(n->children.front())];
    if (n->kind == Node::Kind::Char)
        return QString(QChar(n->ch));
    if (n->kind == Node::Kind::Empty)
        return QString();
    if (n->kind != Node::Kind::Sequence)
        return std::nullopt;
    QString text;
    for (int child : n->children) {
        const Node &unit = syntax.nodes[size_t(child)];
        if (unit.kind != Node::Kind::Char)
            return std::nullopt;
        text.append(QChar(unit.ch));
    }
    return text;
}

class Compiler
{
public:
    Compiler(const Syntax &syntax, Program &program)
        : m_syntax(syntax), m_program(program), m_sizes(syntax.nodes.size(), -1),
          m_zeroWidth(zeroWidthNodes(syntax))
    {
    }

    void compile()
    {
        m_program.hasBackReferences = m_syntax.hasBackReferences;
        m_program.hasLookArounds = m_syntax.hasLookArounds;
        m_program.registers = 2 * m_syntax.groupCount;
        for (const CharSet &set : m_syntax.sets)
            m_program.sets.push_back(matchSet(set));
        // Children before parents: each node is measured with its children known.
        for (size_t index = 0; index < m_syntax.nodes.size(); ++index)
            sizeOf(int(index));
        // The tree is written out from a stack of steps of our own, not by recursion, so
        // a pattern nested however deep takes no room on the call stack.
        node(m_syntax.root, false);
        while (!m_steps.empty()) {
            const std::function<void()> step = std::move(m_steps.back());
            m_steps.pop_back();
            step();
        }
        append(Op::Succeed);
    }

private:
    int append(Op op, int32_t a = 0, int32_t b = 0, bool backward = false)
    {
        Instruction in{op, backward, m_countDepth > 0, a, b};
        m_program.code.push_back(in);
        ++m_program.compileSteps;
        return int(m_program.code.size() - 1);
    }
    int here() const { return int(m_program.code.size()); }

    static size_t saturated(size_t value) { return std::min(value, maximumProgram + 1); }

    // At most how many instructions node() writes for a node, worked out from its
    // children's once each, so that measuring costs no more than the tree's size. Past the
    // program's cap the figure stays just above the cap.
    size_t sizeOf(int index)
    {
        int &known = m_sizes[size_t(index)];
        if (known >= 0)
            return size_t(known);
        ++m_program.compileSteps;
        const Node &n = m_syntax.nodes[size_t(index)];
        size_t size = 0;
        switch (n.kind) {
        case Node::Kind::Empty:
            break;
        case Node::Kind::Sequence:
            for (int child : n.children)
                size = saturated(size + sizeOf(child));
            break;
        case Node::Kind::Alternation:
            size = 2 * (n.children.size() - 1);
            for (int child : n.children)
                size = saturated(size + sizeOf(child));
            break;
        case Node::Kind::Group:
            size = saturated(sizeOf(n.children.front()) + (n.group > 0 ? 2 : 0));
            break;
        case Node::Kind::LookAround:
            size = saturated(sizeOf(n.children.front()) + 2);
            break;
        case Node::Kind::Repeat:
            size = repeatSize(n);
            break;
        default:
            size = 1;
            break;
        }
        known = int(saturated(size));
        return size_t(known);
    }

    size_t iterationSize(const Node &n)
    {
        return saturated(sizeOf(n.children.front()) + (resetsGroups(n) ? 1 : 0));
    }

    // The written-out form: min copies of the body, then one optional copy per further
    // iteration allowed, or one looping optional copy; each optional copy adds four.
    size_t writtenOutSize(const Node &n)
    {
        const size_t body = iterationSize(n);
        const size_t optional = saturated(body + 4);
        const size_t copies = n.max == unbounded ? 1 : size_t(n.max - n.min);
        if (size_t(n.min) > maximumProgram || copies > maximumProgram)
            return maximumProgram + 1;
        return saturated(size_t(n.min) * body + copies * optional);
    }

    size_t repeatSize(const Node &n)
    {
        if (n.max == 0)
            return 0;
        if (emptyBody(n))
            return n.min == 0 ? 0 : iterationSize(n);
        const size_t counter = saturated(iterationSize(n) + 4);
        const size_t written = writtenOutSize(n);
        return written <= maximumProgram ? std::max(written, counter) : counter;
    }

    bool resetsGroups(const Node &n) const
    {
        return n.groupCount > 0 && m_program.hasBackReferences;
    }

    // A body that only ever matches the empty text, whose captures no back-reference can
    // read: every iteration past the first ends where it began, so one iteration (or
    // none, when none is needed) has the same answer as any count.
    bool emptyBody(const Node &n) const
    {
        return (n.groupCount == 0 || !m_syntax.hasBackReferences)
            && m_zeroWidth[size_t(n.children.front())];
    }

    using Step = std::function<void()>;

    // Runs steps, in their order, before any step scheduled earlier.
    void schedule(std::vector<Step> &steps)
    {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            m_steps.push_back(std::move(*it));
    }
    Step emit(int index, bool backward)
    {
        return [this, index, backward] { node(index, backward); };
    }

    // Writes what a node begins with and schedules the rest: its children as steps.
    void node(int index, bool backward)
    {
        const Node &n = m_syntax.nodes[size_t(index)];
        std::vector<Step> steps;
        switch (n.kind) {
        case Node::Kind::Empty:
            break;
        case Node::Kind::Char:
            append(Op::Char, n.ch, 0, backward);
            break;
        case Node::Kind::Set:
            append(Op::Set, n.set, 0, backward);
            break;
        case Node::Kind::Sequence:
            if (backward) {
                for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
                    steps.push_back(emit(*it, backward));
            } else {
                for (int child : n.children)
                    steps.push_back(emit(child, backward));
            }
            break;
        case Node::Kind::Alternation: {
            if (!backward && literalSet(n))
                break;
            auto jumps = std::make_shared<std::vector<int>>();
            auto split = std::make_shared<int>(-1);
            for (size_t i = 0; i < n.children.size(); ++i) {
                const bool last = i + 1 == n.children.size();
                if (!last)
                    steps.push_back([this, split] { *split = append(Op::Split, here() + 1); });
                steps.push_back(emit(n.children[i], backward));
                if (!last) {
                    steps.push_back([this, split, jumps] {
                        jumps->push_back(append(Op::Jump));
                        m_program.code[size_t(*split)].b = here();
                    });
                }
            }
            steps.push_back([this, jumps] {
                for (int jump : *jumps)
                    m_program.code[size_t(jump)].a = here();
            });
            break;
        }
        case Node::Kind::Group:
            if (n.group > 0)
                append(Op::Save, 2 * (n.group - 1) + (backward ? 1 : 0));
            steps.push_back(emit(n.children.front(), backward));
            if (n.group > 0) {
                const int save = 2 * (n.group - 1) + (backward ? 0 : 1);
                steps.push_back([this, save] { append(Op::Save, save); });
            }
            break;
        case Node::Kind::Repeat:
            repeat(n, backward, steps);
            break;
        case Node::Kind::BackReference:
            append(Op::BackReference, n.group, 0, backward);
            break;
        case Node::Kind::LineStart:
            append(Op::LineStart);
            break;
        case Node::Kind::LineEnd:
            append(Op::LineEnd);
            break;
        case Node::Kind::WordBoundary:
            append(Op::WordBoundary);
            break;
        case Node::Kind::NotWordBoundary:
            append(Op::NotWordBoundary);
            break;
        case Node::Kind::LookAround: {
            const int look = int(m_program.looks.size());
            m_program.looks.push_back({});
            append(Op::LookAround, look);
            m_program.looks[size_t(look)].body = here();
            m_program.looks[size_t(look)].negative = n.negative;
            if (!n.behind)
                scannedLook(n.children.front(), m_program.looks[size_t(look)]);
            ++m_lookDepth;
            steps.push_back(emit(n.children.front(), n.behind));
            steps.push_back([this, look] {
                --m_lookDepth;
                append(Op::Succeed);
                m_program.looks[size_t(look)].next = here();
            });
            break;
        }
        }
        schedule(steps);
    }

    // An alternation of enough literals, written as one instruction that tries them all
    // at once, at a cost that does not grow with how many there are; false for others.
    bool literalSet(const Node &n)
    {
        if (n.children.size() < minimumLiteralSet)
            return false;
        LiteralSet set;
        set.nodes.emplace_back();
        for (size_t branch = 0; branch < n.children.size(); ++branch) {
            const std::optional<QString> literal
                = literalOf(m_syntax, n.children[branch], !m_syntax.hasBackReferences);
            if (!literal)
                return false;
            int at = 0;
            for (const QChar c : *literal) {
                auto &next = set.nodes[size_t(at)].next;
                auto found = std::lower_bound(
                    next.begin(), next.end(), c.unicode(),
                    [](const std::pair<char16_t, int> &edge, char16_t unit) {
                        return edge.first < unit;
                    });
                if (found == next.end() || found->first != c.unicode()) {
                    const int made = int(set.nodes.size());
                    found = next.insert(found, {c.unicode(), made});
                    set.nodes.emplace_back();
                }
                at = found->second;
                ++m_program.compileSteps;
            }
            int &ends = set.nodes[size_t(at)].branch;
            if (ends < 0)
                ends = int(branch);
        }
        const int index = int(m_program.literalSets.size());
        m_program.literalSets.push_back(std::move(set));
        append(Op::Literals, index);
        return true;
    }

    int newRegister() { return m_program.registers++; }

    // A look-ahead of a run of one set and then a literal, as in (?!.*word): it holds
    // where the literal's first place on is reached by the run, which a scan tells.
    void scannedLook(int index, LookInfo &look)
    {
        const Node &body = m_syntax.nodes[size_t(index)];
        if (body.kind != Node::Kind::Sequence || body.children.size() < 2)
            return;
        const Node &run = m_syntax.nodes[size_t(body.children.front())];
        if (run.kind != Node::Kind::Repeat || run.min != 0 || run.max != unbounded)
            return;
        QString literal;
        for (size_t i = 1; i < body.children.size(); ++i) {
            const Node &unit = m_syntax.nodes[size_t(body.children[i])];
            if (unit.kind != Node::Kind::Char)
                return;
            literal.append(QChar(unit.ch));
        }
        const int set = unitSet(run.children.front());
        if (set < 0)
            return;
        look.runSet = set;
        look.literal = literal;
    }

    void iteration(const Node &n, bool backward, std::vector<Step> &steps)
    {
        if (resetsGroups(n)) {
            const int first = 2 * (n.firstGroup - 1);
            const int count = 2 * n.groupCount;
            steps.push_back([this, first, count] { append(Op::ResetGroups, first, count); });
        }
        steps.push_back(emit(n.children.front(), backward));
    }

    // One optional iteration: the split out of it is left for the caller to aim, its
    // place written to split.
    void optional(const Node &n, bool backward, std::shared_ptr<int> loopTo,
                  std::shared_ptr<int> split, std::vector<Step> &steps)
    {
        auto empty = std::make_shared<int>(-1);
        const bool greedy = n.greedy;
        steps.push_back([this, split, empty, greedy] {
            *split = append(Op::Split);
            *empty = newRegister();
            if (greedy)
                m_program.code[size_t(*split)].a = here();
            else
                m_program.code[size_t(*split)].b = here();
            append(Op::EmptyMark, *empty);
        });
        iteration(n, backward, steps);
        steps.push_back([this, empty, loopTo] {
            append(Op::EmptyCheck, *empty);
            if (loopTo)
                append(Op::Jump, *loopTo);
        });
    }

    void aim(int split, bool greedy, int target)
    {
        if (greedy)
            m_program.code[size_t(split)].b = target;
        else
            m_program.code[size_t(split)].a = target;
    }

    // The set an atom of one code unit matches, or -1; one set per atom however many
    // copies of it are written.
    int unitSet(int index)
    {
        const Node &atom = m_syntax.nodes[size_t(index)];
        if (atom.kind == Node::Kind::Set)
            return atom.set;
        if (atom.kind != Node::Kind::Char)
            return -1;
        const auto known = m_unitSets.find(index);
        if (known != m_unitSets.end())
            return known->second;
        CharSet set;
        set.add(atom.ch, atom.ch);
        m_program.sets.push_back(matchSet(set));
        const int made = int(m_program.sets.size() - 1);
        m_unitSets.emplace(index, made);
        return made;
    }

    void repeat(const Node &n, bool backward, std::vector<Step> &steps)
    {
        if (n.max == 0)
            return;
        if (emptyBody(n)) {
            if (n.min > 0)
                iteration(n, backward, steps);
            return;
        }
        if (n.greedy && n.max == unbounded && !backward && m_lookDepth == 0 && n.min <= 64) {
            const int set = unitSet(n.children.front());
            if (set >= 0) {
                for (int i = 0; i < n.min; ++i)
                    append(Op::Set, set);
                append(Op::Star, set);
                return;
            }
        }
        const bool greedy = n.greedy;
        const size_t written = writtenOutSize(n);
        if (written <= maximumProgram && m_program.code.size() + written <= maximumProgram) {
            for (int i = 0; i < n.min; ++i)
                iteration(n, backward, steps);
            if (n.max == unbounded) {
                auto loop = std::make_shared<int>(-1);
                auto split = std::make_shared<int>(-1);
                steps.push_back([this, loop] { *loop = here(); });
                optional(n, backward, loop, split, steps);
                steps.push_back([this, split, greedy] { aim(*split, greedy, here()); });
            } else {
                auto splits = std::make_shared<std::vector<int>>(size_t(n.max - n.min), -1);
                for (int i = n.min; i < n.max; ++i) {
                    auto split = std::make_shared<int>(-1);
                    optional(n, backward, nullptr, split, steps);
                    const size_t at = size_t(i - n.min);
                    steps.push_back([splits, split, at] { (*splits)[at] = *split; });
                }
                steps.push_back([this, splits, greedy] {
                    for (int split : *splits)
                        aim(split, greedy, here());
                });
            }
            return;
        }
        m_program.hasCounters = true;
        CountInfo info;
        info.count = newRegister();
        info.empty = newRegister();
        info.min = n.min;
        info.max = n.max;
        info.greedy = n.greedy;
        const int index = int(m_program.counts.size());
        m_program.counts.push_back(info);
        append(Op::CountInit, info.count);
        ++m_countDepth;
        const int loop = append(Op::CountLoop, index);
        iteration(n, backward, steps);
        steps.push_back([this, info, loop, index] {
            append(Op::EmptyCheck, info.empty);
            append(Op::CountNext, info.count, loop);
            --m_countDepth;
            m_program.counts[size_t(index)].exit = here();
        });
    }

    const Syntax &m_syntax;
    Program &m_program;
    std::vector<int> m_sizes;
    std::vector<bool> m_zeroWidth;
    std::vector<Step> m_steps;
    std::unordered_map<int, int> m_unitSets;
    int m_lookDepth = 0;
    int m_countDepth = 0;
};

// The memo slots: joins (instructions reached from two places or more), entries, and
// loop heads, the targets of backward jumps.
void findJoins(Program &program)
{
    const size_t size = program.code.size();
    std::vector<int> incoming(size, 0);
    std::vector<bool> loopHead(size, false), entry(size, false);
    auto edge = [&](int from, int to) {
        if (to < 0 || size_t(to) >= size)
            return;
        ++incoming[size_t(to)];
        if (to <= from)
            loopHead[size_t(to)] = true;
    };
    entry[0] = true;
    for (const LookInfo &look : program.looks)
        entry[size_t(look.body)] = true;
    for (size_t pc = 0; pc < size; ++pc) {
        const Instruction &in = program.code[pc];
        const int at = int(pc);
        switch (in.op) {
        case Op::Jump:
            edge(at, in.a);
            break;
        case Op::Split:
            edge(at, in.a);
            edge(at, in.b);
            break;
        case Op::CountLoop:
            edge(at, at + 1);
            edge(at, program.counts[size_t(in.a)].exit);
            break;
        case Op::CountNext:
            edge(at, in.b);
            break;
        case Op::LookAround:
            edge(at, program.looks[size_t(in.a)].next);
            break;
        case Op::Succeed:
            break;
        case Op::Star:
            loopHead[pc] = true;
            edge(at, at + 1);
            break;
        case Op::Literals:
            // Each literal that holds leads on from a place of its own.
            edge(at, at + 1);
            edge(at, at + 1);
            break;
        default:
            edge(at, at + 1);
            break;
        }
    }
    // Inside a counted loop the way on depends on the counter, not only on the place in
    // the text: no slot there.
    program.memoSlot.assign(size, -1);
    for (size_t pc = 0; pc < size; ++pc) {
        if ((loopHead[pc] || entry[pc]) && !program.code[pc].counted)
            program.memoSlot[pc] = program.memoAllCount++;
    }
    program.memoLoopsCount = program.memoAllCount;
    std::vector<size_t> joins;
    for (size_t pc = 0; pc < size; ++pc) {
        if (program.memoSlot[pc] < 0 && incoming[pc] >= 2 && !program.code[pc].counted)
            joins.push_back(pc);
    }
    // When only some joins fit, the ones kept are spread over the program (bit-reversed
    // order), so no long chain of choices between two remembered states is left.
    int bits = 0;
    while ((size_t(1) << bits) < joins.size())
        ++bits;
    auto reversed = [bits](size_t index) {
        size_t result = 0;
        for (int bit = 0; bit < bits; ++bit)
            result |= ((index >> bit) & 1) << (bits - 1 - bit);
        return result;
    };
    std::vector<size_t> order(joins.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return reversed(a) < reversed(b); });
    for (size_t i : order)
        program.memoSlot[joins[i]] = program.memoAllCount++;
}

// Runs of literal code units that every match holds, each a separate needle, and the
// classes of which every match holds a unit. A stack of our own, not recursion.
void requiredParts(const Syntax &syntax, int root, std::vector<QString> &runs,
                   std::vector<int> &sets)
{
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            runs.push_back(run);
        run.clear();
    };
    constexpr int flushing = -1;
    std::vector<int> work{root};
    while (!work.empty()) {
        const int index = work.back();
        work.pop_back();
        if (index == flushing) {
            flush();
            continue;
        }
        const Node &n = syntax.nodes[size_t(index)];
        switch (n.kind) {
        case Node::Kind::Char:
            run.append(QChar(n.ch));
            break;
        case Node::Kind::Sequence:
            for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
                work.push_back(*it);
            break;
        case Node::Kind::Group:
            work.push_back(n.children.front());
            break;
        case Node::Kind::Repeat: {
            // A repeated literal: its first time follows what comes before, its last time
            // leads into what comes after (a+b holds "ab"), and an exact count is all of it.
            const QString fixed = n.min > 0
                ? literalOf(syntax, n.children.front(), true).value_or(QString())
                : QString();
            if (!fixed.isEmpty()) {
                if (n.min == n.max && fixed.size() * n.min <= 64) {
                    run.append(fixed.repeated(n.min));
                } else {
                    run.append(fixed);
                    flush();
                    run = fixed;
                }
                break;
            }
            flush();
            if (n.min > 0) {
                work.push_back(flushing);
                work.push_back(n.children.front());
            }
            break;
        }
        case Node::Kind::Set:
            sets.push_back(n.set);
            flush();
            break;
        case Node::Kind::LookAround:
            // What a look that must hold needs stands in the text too, apart.
            flush();
            if (!n.negative) {
                work.push_back(flushing);
                work.push_back(n.children.front());
            }
            break;
        case Node::Kind::Empty:
            break;
        default:
            flush();
            break;
        }
    }
    flush();
}

// At most this many literals are scanned for where one of them is needed.
constexpr size_t maximumAlternatives = 8;

// Literals of which every match of a node holds one, unknown when there are none to
// tell (a part that can match without a literal); pure when a match is exactly one of
// them. Of a sequence's parts, the one whose shortest literal is the longest is kept.
struct Alternatives
{
    bool known = false;
    bool pure = false;
    std::vector<QString> literals;
};

// The alternatives of every node, children before parents.
std::vector<Alternatives> alternativesOf(const Syntax &syntax)
{
    auto shortest = [](const std::vector<QString> &literals) {
        qsizetype length = std::numeric_limits<qsizetype>::max();
        for (const QString &literal : literals)
            length = std::min(length, literal.size());
        return length;
    };
    std::vector<Alternatives> all(syntax.nodes.size());
    for (size_t index = 0; index < syntax.nodes.size(); ++index) {
        const Node &n = syntax.nodes[index];
        Alternatives &out = all[index];
        switch (n.kind) {
        case Node::Kind::Char:
            out = {true, true, {QString(QChar(n.ch))}};
            break;
        case Node::Kind::Group:
            out = all[size_t(n.children.front())];
            break;
        case Node::Kind::Repeat: {
            const Alternatives &body = all[size_t(n.children.front())];
            if (n.min == 0 || !body.known)
                break;
            out = body;
            out.pure = body.pure && n.min == 1 && n.max == 1;
            break;
        }
        case Node::Kind::Alternation: {
            Alternatives result{true, true, {}};
            for (int child : n.children) {
                const Alternatives &some = all[size_t(child)];
                if (!some.known) {
                    result = {};
                    break;
                }
                result.pure = result.pure && some.pure;
                // Each literal once, however many alternatives repeat it.
                for (const QString &literal : some.literals) {
                    if (std::find(result.literals.begin(), result.literals.end(), literal)
                        == result.literals.end())
                        result.literals.push_back(literal);
                }
                if (result.literals.size() > maximumAlternatives) {
                    result = {};
                    break;
                }
            }
            out = std::move(result);
            break;
        }
        case Node::Kind::Sequence: {
            bool found = false;
            bool allChars = true;
            QString run;
            auto consider = [&](const std::vector<QString> &literals) {
                if (!found || shortest(literals) > shortest(out.literals)) {
                    out.literals = literals;
                    found = true;
                }
            };
            for (int child : n.children) {
                if (syntax.nodes[size_t(child)].kind == Node::Kind::Char) {
                    run.append(QChar(syntax.nodes[size_t(child)].ch));
                    continue;
                }
                allChars = false;
                if (!run.isEmpty())
                    consider({run});
                run.clear();
                if (all[size_t(child)].known)
                    consider(all[size_t(child)].literals);
            }
            if (!run.isEmpty())
                consider({run});
            out.known = found;
            out.pure = found && allChars;
            break;
        }
        default:
            break;
        }
    }
    return all;
}

bool isPureLiteral(const Syntax &syntax, int index)
{
    const Node &n = syntax.nodes[size_t(index)];
    if (n.kind == Node::Kind::Char)
        return true;
    if (n.kind != Node::Kind::Sequence)
        return false;
    return std::all_of(n.children.begin(), n.children.end(), [&](int child) {
        return syntax.nodes[size_t(child)].kind == Node::Kind::Char;
    });
}

bool startsAnchored(const Syntax &syntax, int root)
{
    std::vector<bool> anchored(syntax.nodes.size(), false);
    for (size_t index = 0; index < syntax.nodes.size(); ++index) {
        const Node &n = syntax.nodes[index];
        switch (n.kind) {
        case Node::Kind::LineStart:
            anchored[index] = true;
            break;
        case Node::Kind::Sequence:
            anchored[index] = !n.children.empty() && anchored[size_t(n.children.front())];
            break;
        case Node::Kind::Group:
            anchored[index] = anchored[size_t(n.children.front())];
            break;
        case Node::Kind::Alternation:
            anchored[index] = std::all_of(n.children.begin(), n.children.end(),
                                          [&](int child) { return anchored[size_t(child)]; });
            break;
        default:
            break;
        }
    }
    return anchored[size_t(root)];
}

// Whether the pattern is found somewhere does not depend on what it may match at either
// end when that may be nothing at all: (?:the )?x is found wherever x is, and a(?:b)?
// wherever a is. Nor on how often a part at either end repeats past its least count:
// a{1,}b{1,} is found wherever ab is. Without back-references no capture is read, so the
// search runs on what is left; false when nothing is left out.
bool trimmedEnds(const Syntax &syntax, Syntax &trimmed)
{
    if (syntax.hasBackReferences)
        return false;
    trimmed = syntax;
    std::vector<Node> &nodes = trimmed.nodes;
    auto add = [&](Node node) {
        nodes.push_back(std::move(node));
        return int(nodes.size() - 1);
    };
    auto optional = [&](int index) {
        return nodes[size_t(index)].kind == Node::Kind::Repeat && nodes[size_t(index)].min == 0;
    };
    // The part repeated its least count only, or -1 when it is that already.
    auto least = [&](int index) {
        const Node n = nodes[size_t(index)];
        if (n.kind != Node::Kind::Repeat || n.min == 0 || n.max == n.min)
            return -1;
        if (n.min == 1)
            return n.children.front();
        Node exact = n;
        exact.max = n.min;
        return add(std::move(exact));
    };
    int root = syntax.root;
    bool changed = false;
    for (;;) {
        const Node n = nodes[size_t(root)]; // a copy: add() may move the nodes
        // A capture, or a look that must hold, around the whole pattern: found where its
        // body is.
        if (n.kind == Node::Kind::Group || (n.kind == Node::Kind::LookAround && !n.negative)) {
            changed = changed || n.kind == Node::Kind::LookAround;
            root = n.children.front();
            continue;
        }
        if (optional(root)) {
            root = add(Node());
            changed = true;
            break;
        }
        if (const int exact = least(root); exact >= 0) {
            root = exact;
            changed = true;
            continue;
        }
        if (n.kind != Node::Kind::Sequence)
            break;
        std::vector<int> kept = n.children;
        size_t first = 0, last = kept.size();
        while (first < last && optional(kept[first]))
            ++first;
        while (last > first && optional(kept[last - 1]))
            --last;
        kept = std::vector<int>(kept.begin() + qsizetype(first), kept.begin() + qsizetype(last));
        bool trimmedHere = kept.size() != n.children.size();
        if (!kept.empty()) {
            if (const int exact = least(kept.front()); exact >= 0) {
                kept.front() = exact;
                trimmedHere = true;
            }
            if (const int exact = least(kept.back()); exact >= 0) {
                kept.back() = exact;
                trimmedHere = true;
            }
        }
        if (!trimmedHere)
            break;
        changed = true;
        if (kept.size() == 1) {
            root = kept.front();
            continue;
        }
        Node sequence;
        sequence.kind = kept.empty() ? Node::Kind::Empty : Node::Kind::Sequence;
        sequence.children = std::move(kept);
        root = add(std::move(sequence));
        break;
    }
    trimmed.root = root;
    return changed;
}

// The code units a match can start with, read from the program: false when a match can
// be empty or start otherwise unknowably (a back-reference).
bool firstUnits(const Program &program, MatchSet &first)
{
    std::vector<bool> seen(program.code.size(), false);
    std::vector<int> work{0};
    CharSet units;
    while (!work.empty()) {
        const int pc = work.back();
        work.pop_back();
        if (seen[size_t(pc)])
            continue;
        seen[size_t(pc)] = true;
        const Instruction &in = program.code[size_t(pc)];
        switch (in.op) {
        case Op::Char:
            units.add(char16_t(in.a), char16_t(in.a));
            break;
        case Op::Set:
            units.add(program.sets[size_t(in.a)].set);
            break;
        case Op::Star:
            units.add(program.sets[size_t(in.a)].set);
            work.push_back(pc + 1);
            break;
        case Op::Jump:
            work.push_back(in.a);
            break;
        case Op::Split:
            work.push_back(in.a);
            work.push_back(in.b);
            break;
        case Op::CountLoop:
            work.push_back(pc + 1);
            work.push_back(program.counts[size_t(in.a)].exit);
            break;
        case Op::CountNext:
            work.push_back(in.b);
            break;
        case Op::LookAround:
            work.push_back(program.looks[size_t(in.a)].next);
            break;
        case Op::Literals: {
            const LiteralSet &set = program.literalSets[size_t(in.a)];
            for (const auto &[unit, next] : set.nodes.front().next)
                units.add(unit, unit);
            if (set.nodes.front().branch >= 0)
                work.push_back(pc + 1);
            break;
        }
        case Op::Succeed:
        case Op::BackReference:
            return false;
        default:
            work.push_back(pc + 1);
            break;
        }
    }
    first = matchSet(units);
    return true;
}

bool disjoint(const CharSet &a, const CharSet &b)
{
    for (const auto &[first, last] : a.ranges()) {
        for (const auto &[otherFirst, otherLast] : b.ranges()) {
            if (first <= otherLast && otherFirst <= last)
                return false;
        }
    }
    return true;
}

// A Star whose run no exit but the last can follow: what comes next needs a unit outside
// the run's set, or the text's end. It then keeps no frame to back off with.
void makeRunsPossessive(Program &program)
{
    for (size_t pc = 0; pc < program.code.size(); ++pc) {
        Instruction &star = program.code[pc];
        if (star.op != Op::Star)
            continue;
        size_t next = pc + 1;
        while (next < program.code.size() && program.code[next].op == Op::Save)
            ++next;
        if (next >= program.code.size())
            continue;
        const Instruction &in = program.code[next];
        const CharSet &run = program.sets[size_t(star.a)].set;
        bool possessive = in.op == Op::LineEnd;
        if (in.op == Op::Char && !in.backward)
            possessive = !run.contains(char16_t(in.a));
        if (in.op == Op::Set && !in.backward)
            possessive = disjoint(run, program.sets[size_t(in.a)].set);
        star.b = possessive ? 1 : 0;
    }
}

// The shortest match, and for a pattern that spans the whole text (^...$) the longest.
void lengths(const Syntax &syntax, Program &program)
{
    constexpr qint64 unknown = -1; // no bound
    auto add = [](qint64 a, qint64 b) {
        return a < 0 || b < 0 ? unknown : std::min<qint64>(a + b, unbounded);
    };
    std::vector<std::pair<qint64, qint64>> bounds(syntax.nodes.size(), {0, 0});
    for (size_t index = 0; index < syntax.nodes.size(); ++index) {
        const Node &n = syntax.nodes[index];
        auto &[least, most] = bounds[index];
        switch (n.kind) {
        case Node::Kind::Char:
        case Node::Kind::Set:
            least = most = 1;
            break;
        case Node::Kind::BackReference:
            most = unknown;
            break;
        case Node::Kind::Group:
            bounds[index] = bounds[size_t(n.children.front())];
            break;
        case Node::Kind::Sequence:
            for (int child : n.children) {
                least = std::min<qint64>(least + bounds[size_t(child)].first, unbounded);
                most = add(most, bounds[size_t(child)].second);
            }
            break;
        case Node::Kind::Alternation:
            least = unbounded;
            for (int child : n.children) {
                least = std::min(least, bounds[size_t(child)].first);
                const qint64 longest = bounds[size_t(child)].second;
                most = most < 0 || longest < 0 ? unknown : std::max(most, longest);
            }
            break;
        case Node::Kind::Repeat: {
            const auto [bodyLeast, bodyMost] = bounds[size_t(n.children.front())];
            least = std::min<qint64>(bodyLeast * n.min, unbounded);
            if (n.max == 0 || bodyMost == 0)
                most = 0;
            else if (n.max == unbounded || bodyMost < 0)
                most = unknown;
            else
                most = std::min<qint64>(bodyMost * n.max, unbounded);
            break;
        }
        default: // assertions and look-arounds take no units
            break;
        }
    }
    const auto [least, most] = bounds[size_t(syntax.root)];
    program.minimumLength = int(least);
    const Node &root = syntax.nodes[size_t(syntax.root)];
    if (root.kind == Node::Kind::Sequence && root.children.size() >= 2
        && syntax.nodes[size_t(root.children.front())].kind == Node::Kind::LineStart
        && syntax.nodes[size_t(root.children.back())].kind == Node::Kind::LineEnd && most >= 0)
        program.maximumLength = int(most);
}

// The one set a node matches a unit of, through groups, or null; a unit is a set of one.
const CharSet *unitClass(const Syntax &syntax, int index, CharSet &single)
{
    const Node *n = &syntax.nodes[size_t(index)];
    while (n->kind == Node::Kind::Group)
        n = &syntax.nodes[size_t(n->children.front())];
    if (n->kind == Node::Kind::Set)
        return &syntax.sets[size_t(n->set)];
    if (n->kind != Node::Kind::Char)
        return nullptr;
    single = CharSet();
    single.add(n->ch, n->ch);
    return &single;
}

// Whether the pattern is the whole text as a run of one set (^[^aeiou]*$, ^.{0,20}$):
// then a text within its length bounds matches when it holds no unit outside the set.
bool wholeRunOf(const Syntax &syntax, CharSet &outside)
{
    const Node &root = syntax.nodes[size_t(syntax.root)];
    if (syntax.hasLookArounds || syntax.hasBackReferences || root.kind != Node::Kind::Sequence
        || root.children.size() != 3
        || syntax.nodes[size_t(root.children[0])].kind != Node::Kind::LineStart
        || syntax.nodes[size_t(root.children[2])].kind != Node::Kind::LineEnd)
        return false;
    const Node *run = &syntax.nodes[size_t(root.children[1])];
    while (run->kind == Node::Kind::Group)
        run = &syntax.nodes[size_t(run->children.front())];
    CharSet single;
    const CharSet *units = run->kind == Node::Kind::Repeat
        ? unitClass(syntax, run->children.front(), single)
        : nullptr;
    if (!units)
        return false;
    outside = *units;
    outside.invert();
    return true;
}

// The literals of a pattern that is literals with runs of any units but line breaks
// between them (mob.*app.*s), or none for any other.
std::vector<QString> literalsInLine(const Syntax &syntax)
{
    const Node &root = syntax.nodes[size_t(syntax.root)];
    if (syntax.hasBackReferences || root.kind != Node::Kind::Sequence)
        return {};
    const CharSet anyButBreaks = CharSet::notLineTerminator();
    std::vector<QString> literals(1);
    for (int child : root.children) {
        const Node &n = syntax.nodes[size_t(child)];
        if (n.kind == Node::Kind::Char && anyButBreaks.contains(n.ch)) {
            literals.back().append(QChar(n.ch));
            continue;
        }
        const Node &body = n.kind == Node::Kind::Repeat ? syntax.nodes[size_t(n.children.front())]
                                                        : n;
        if (n.kind != Node::Kind::Repeat || n.min != 0 || n.max != unbounded
            || body.kind != Node::Kind::Set
            || syntax.sets[size_t(body.set)].ranges() != anyButBreaks.ranges()
            || literals.back().isEmpty())
            return {};
        literals.emplace_back();
    }
    if (literals.size() < 2 || literals.back().isEmpty())
        return {};
    return literals;
}

// The least length of a pattern that is a run of word units between word boundaries, at
// one end or both, as in \b\w{9,}\b; 0 for any other. The boundaries stand where the run
// of word units around the match ends, so any run that long holds a match.
int wordRunOf(const Syntax &syntax)
{
    const Node &root = syntax.nodes[size_t(syntax.root)];
    if (root.kind != Node::Kind::Sequence || root.children.size() < 2
        || root.children.size() > 3)
        return 0;
    auto boundary = [&](int index) {
        return syntax.nodes[size_t(index)].kind == Node::Kind::WordBoundary;
    };
    const std::vector<int> &parts = root.children;
    const size_t at = boundary(parts.front()) ? 1 : 0;
    if (at + 1 < parts.size() && !boundary(parts.back()))
        return 0;
    if (at == 0 && parts.size() != 2)
        return 0;
    const Node &run = syntax.nodes[size_t(parts[at])];
    if (run.kind != Node::Kind::Repeat || run.max != unbounded || run.min < 1 || run.min > 16)
        return 0;
    const Node &unit = syntax.nodes[size_t(run.children.front())];
    if (unit.kind != Node::Kind::Set
        || syntax.sets[size_t(unit.set)].ranges() != CharSet::wordCharacters().ranges())
        return 0;
    return run.min;
}

// The set of the run of a pattern that is a capture of a run of one set, a unit of a
// class, and the capture again ((\w+)\s\1, (\w+) \1), with the class between; -1 for others.
int repeatedRunOf(const Syntax &syntax, CharSet &between)
{
    const Node &root = syntax.nodes[size_t(syntax.root)];
    if (syntax.groupCount != 1 || syntax.hasLookArounds || root.kind != Node::Kind::Sequence
        || root.children.size() != 3)
        return -1;
    const Node &group = syntax.nodes[size_t(root.children[0])];
    const Node &reference = syntax.nodes[size_t(root.children[2])];
    if (group.kind != Node::Kind::Group || group.group != 1
        || reference.kind != Node::Kind::BackReference || reference.group != 1)
        return -1;
    const Node &run = syntax.nodes[size_t(group.children.front())];
    if (run.kind != Node::Kind::Repeat || run.min != 1 || run.max != unbounded)
        return -1;
    const Node &unit = syntax.nodes[size_t(run.children.front())];
    CharSet single;
    const CharSet *middle = unitClass(syntax, root.children[1], single);
    if (unit.kind != Node::Kind::Set || !middle)
        return -1;
    between = *middle;
    return unit.set;
}

// Every way a pattern of single units, optional single units and back-references to
// earlier captures of a single unit can be laid out ((.)(.).?\2\1), when each way has a
// place that repeats an earlier one; none for any other pattern.
std::vector<Window> windowsOf(const Syntax &syntax)
{
    constexpr size_t mostWays = 4;
    constexpr size_t mostPlaces = 16;
    const Node &root = syntax.nodes[size_t(syntax.root)];
    if (!syntax.hasBackReferences || syntax.hasLookArounds || root.kind != Node::Kind::Sequence)
        return {};
    struct Way
    {
        Window window;
        std::vector<int> captured; // the place of each capture, -1 before it
    };
    std::vector<Way> ways{{{}, std::vector<int>(size_t(syntax.groupCount) + 1, -1)}};
    for (int child : root.children) {
        const Node &n = syntax.nodes[size_t(child)];
        CharSet single;
        if (n.kind == Node::Kind::BackReference) {
            for (Way &way : ways) {
                const int earlier = way.captured[size_t(n.group)];
                if (earlier < 0)
                    return {};
                way.window.push_back({CharSet(), earlier});
            }
        } else if (n.kind == Node::Kind::Group && n.group > 0) {
            const CharSet *units = unitClass(syntax, n.children.front(), single);
            if (!units)
                return {};
            for (Way &way : ways) {
                way.captured[size_t(n.group)] = int(way.window.size());
                way.window.push_back({*units, -1});
            }
        } else if (n.kind == Node::Kind::Repeat && n.min == 0 && n.max == 1 && n.groupCount == 0) {
            const CharSet *units = unitClass(syntax, n.children.front(), single);
            if (!units || ways.size() * 2 > mostWays)
                return {};
            const size_t count = ways.size();
            for (size_t i = 0; i < count; ++i) {
                ways.push_back(ways[i]);
                ways[i].window.push_back({*units, -1});
            }
        } else if (const CharSet *units = unitClass(syntax, child, single);
                   units && n.kind != Node::Kind::Group) {
            for (Way &way : ways)
                way.window.push_back({*units, -1});
        } else {
            return {};
        }
    }
    std::vector<Window> windows;
    for (Way &way : ways) {
        if (way.window.size() > mostPlaces
            || std::none_of(way.window.begin(), way.window.end(),
                            [](const WindowPlace &place) { return place.same >= 0; }))
            return {};
        windows.push_back(std::move(way.window));
    }
    return windows;
}

bool holdsWide(const QString &literal)
{
    return std::any_of(literal.begin(), literal.end(), [](QChar c) { return c.unicode() >= 0x80; });
}

// What the search's scans need: whether an ASCII text is ruled out, and the classes of
// units it scans for in the form that tests many at a time.
void findScans(const Syntax &syntax, const std::vector<QString> &runs, const std::vector<int> &sets,
               Program &program)
{
    Scans &scans = program.scans;
    scans.needsWide = std::any_of(runs.begin(), runs.end(), holdsWide)
        || std::any_of(sets.begin(), sets.end(),
                       [&](int set) {
                           const CharSet &units = syntax.sets[size_t(set)];
                           return units.isEmpty() || units.ranges().front().first >= 0x80;
                       })
        || (!program.anyLiterals.empty()
            && std::all_of(program.anyLiterals.begin(), program.anyLiterals.end(), holdsWide));
    if (program.requiredSet >= 0 && program.firstKnown && !program.anchored) {
        // A text without a unit of the required set has none a match starts with either
        // when those are among them: the scan for a start rules it out alone.
        CharSet both = program.first.set;
        both.add(syntax.sets[size_t(program.requiredSet)]);
        if (both.ranges() == syntax.sets[size_t(program.requiredSet)].ranges())
            program.requiredSet = -1;
    }
    if (program.requiredSet >= 0)
        scans.required = UnitScan(syntax.sets[size_t(program.requiredSet)]);
    if (program.firstKnown && program.firstUnit < 0)
        scans.first = UnitScan(program.first.set);
    if (program.prefixSame && program.prefix.front().set >= 0 && program.prefix.size() <= 16)
        scans.opening = UnitScan(program.sets[size_t(program.prefix.front().set)].set);
    CharSet between;
    scans.repeatedRun = repeatedRunOf(syntax, between);
    if (scans.repeatedRun >= 0) {
        scans.between = UnitScan(between);
        if (!scans.between.usable())
            scans.repeatedRun = -1;
    }
    scans.windows = windowsOf(syntax);
    scans.wordRun = wordRunOf(syntax);
    if (scans.wordRun > 0)
        scans.wordUnits = UnitScan(CharSet::wordCharacters());
    scans.inLine = literalsInLine(syntax);
    if (!scans.inLine.empty()) {
        CharSet breaks = CharSet::notLineTerminator();
        breaks.invert();
        scans.lineBreaks = UnitScan(breaks);
    }
    CharSet outside;
    if (wholeRunOf(syntax, outside)) {
        scans.outside = UnitScan(outside);
        scans.wholeRun = scans.outside.usable() || outside.isEmpty();
    }
}

} // namespace

void compile(const Syntax &pattern, Program &program)
{
    program = Program();
    Syntax trimmed;
    const Syntax &syntax = trimmedEnds(pattern, trimmed) ? trimmed : pattern;
    Compiler(syntax, program).compile();
    findJoins(program);
    makeRunsPossessive(program);
    std::vector<QString> runs;
    std::vector<int> sets;
    requiredParts(syntax, syntax.root, runs, sets);
    std::stable_sort(runs.begin(), runs.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // The longest three, each once: a run inside one already kept rules nothing more out.
    std::vector<QString> kept;
    for (const QString &literal : runs) {
        if (kept.size() < 3 && std::none_of(kept.begin(), kept.end(), [&](const QString &longer) {
                return longer.contains(literal);
            }))
            kept.push_back(literal);
    }
    for (const QString &literal : kept)
        program.literals.emplace_back(literal);
    program.pureLiteral = isPureLiteral(syntax, syntax.root);
    // Of the classes every match needs a unit of, the narrowest that holds no lower-case
    // letter (a blank, a digit): most fields are mostly letters, so a scan for one is
    // short where it finds one and rules the field out where it does not.
    qint64 narrowest = std::numeric_limits<qint64>::max();
    for (int set : sets) {
        const CharSet &units = syntax.sets[size_t(set)];
        bool letters = false;
        qint64 size = 0;
        for (const auto &[first, last] : units.ranges()) {
            letters = letters || (first <= u'z' && last >= u'a');
            size += qint64(last) - first + 1;
        }
        if (!letters && size < narrowest) {
            narrowest = size;
            program.requiredSet = set;
        }
    }
    std::vector<Alternatives> alternatives = alternativesOf(syntax);
    Alternatives &any = alternatives[size_t(syntax.root)];
    // One literal is already among those required; several are scanned for each.
    if (any.known && any.literals.size() > 1) {
        program.anyLiterals = std::move(any.literals);
        program.pureAlternatives = any.pure;
    }
    program.anchored = startsAnchored(syntax, syntax.root);
    program.firstKnown = firstUnits(program, program.first);
    const auto &firstRanges = program.first.set.ranges();
    if (program.firstKnown && firstRanges.size() == 1
        && firstRanges[0].first == firstRanges[0].second)
        program.firstUnit = firstRanges[0].first;
    size_t pc = 0;
    while (pc < program.code.size() && program.code[pc].op == Op::Set)
        ++pc;
    if (pc < program.code.size() && program.code[pc].op == Op::Star
        && std::all_of(program.code.begin(), program.code.begin() + qsizetype(pc),
                       [&](const Instruction &in) { return in.a == program.code[pc].a; }))
        program.leadingRun = program.code[pc].a;
    // The units every match opens with, read off the program up to its first choice (past
    // the captures, and past an opening assertion, which the search checks on its own).
    pc = 0;
    const Op opening = program.code.front().op;
    if ((opening == Op::LineStart && program.anchored) || opening == Op::WordBoundary
        || opening == Op::NotWordBoundary)
        pc = 1;
    for (; pc < program.code.size() && program.prefix.size() < 16; ++pc) {
        const Instruction &in = program.code[pc];
        if (in.op == Op::Save)
            continue;
        if (in.backward || (in.op != Op::Char && in.op != Op::Set))
            break;
        program.prefix.push_back({in.op == Op::Char ? in.a : -1, in.op == Op::Set ? in.a : -1});
    }
    auto pastSaves = [&](size_t at) {
        while (at < program.code.size() && program.code[at].op == Op::Save)
            ++at;
        return at;
    };
    pc = pastSaves(pc);
    if (pc < program.code.size() && program.code[pc].op == Op::Star)
        pc = pastSaves(pc + 1);
    program.prefixIsMatch = pc < program.code.size() && program.code[pc].op == Op::Succeed
        && !program.hasLookArounds;
    program.prefixSame = program.prefix.size() >= 2
        && std::all_of(program.prefix.begin(), program.prefix.end(), [&](const auto &opening) {
               return opening.unit == program.prefix.front().unit
                   && opening.set == program.prefix.front().set;
           });
    lengths(syntax, program);
    findScans(syntax, runs, sets, program);
    specialise(program);
    // Reading the pattern and each pass over the program: a step per node and instruction.
    program.compileSteps += qint64(pattern.nodes.size() + program.code.size());
}

} // namespace regexp
