/*
 * Turns a parsed pattern into a flat program and tells whether it matches anywhere in a text, by
 * backtracking. compile() writes the code from the syntax tree, then works out what lets a search
 * skip work: needed literals, possible first units, anchoring and memo slots. Machine::search()
 * makes the cheap tests first, then calls run() from one start after another. Registers, stack and
 * memo bits are shared by those runs and by the nested run() of a look-around. Work is charged to
 * a step budget, and a search that uses it up answers OutOfSteps.
 */
#include "RegExpMachine.h"

#include <algorithm>
#include <cstring>

namespace regexp {

namespace {

// Counted repetitions are written out in full up to this many instructions; past it they
// loop on a counter, which is as exact but gives up the memo.
constexpr size_t maximumProgram = 20'000;
// The memo's bits, per bit set: about 4 MB, so memory stays bounded however long a text.
constexpr size_t maximumMemoBits = size_t(32) << 20;
// The backtracking stack, in frames (12 bytes each); a search that needs more gives up.
constexpr size_t maximumFrames = size_t(1) << 20;

// Adds a bitmap of the code units below 256 to the set. For 'a', 97, c >> 6 picks word 1 and c &
// 63 picks bit 33.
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

// Walks the syntax tree depth first. A node's code falls through to whatever is emitted next when
// it matches, so a sequence needs no instruction of its own. Inside a look-behind the backward
// flag is passed down, and units are read leftwards from the position.
class Compiler
{
public:
    Compiler(const Syntax &syntax, Program &program) : m_syntax(syntax), m_program(program) {}

    void compile()
    {
        m_program.hasBackReferences = m_syntax.hasBackReferences;
        m_program.hasLookArounds = m_syntax.hasLookArounds;
        // Group g has its start in register 2 * (g - 1) and its end in the next one. Registers
        // from newRegister() follow these.
        m_program.registers = 2 * m_syntax.groupCount;
        // Copied in order, so that a set's index in the syntax is also its index in the program.
        // unitSet() adds its own sets behind them.
        for (const CharSet &set : m_syntax.sets)
            m_program.sets.push_back(matchSet(set));
        node(m_syntax.root, false);
        emit(Op::Succeed);
    }

private:
    // Returns the new instruction's index, by which callers later fill in a target that isn't
    // known yet.
    int emit(Op op, int32_t a = 0, int32_t b = 0, bool backward = false)
    {
        m_program.code.push_back({op, backward, a, b});
        return int(m_program.code.size() - 1);
    }
    int here() const { return int(m_program.code.size()); }

    void node(int index, bool backward)
    {
        const Node &n = m_syntax.nodes[size_t(index)];
        switch (n.kind) {
        case Node::Kind::Empty:
            break;
        case Node::Kind::Char:
            emit(Op::Char, n.ch, 0, backward);
            break;
        case Node::Kind::Set:
            emit(Op::Set, n.set, 0, backward);
            break;
        case Node::Kind::Sequence:
            if (backward) {
                for (auto it = n.children.rbegin(); it != n.children.rend(); ++it)
                    node(*it, backward);
            } else {
                for (int child : n.children)
                    node(child, backward);
            }
            break;
        // Each branch but the last gets a Split before it and a Jump after it. a|b|c at 0 becomes
        // 0 Split 1,3; 1 a; 2 Jump 7; 3 Split 4,6; 4 b; 5 Jump 7; 6 c. The jumps are aimed last,
        // when the end is known.
        case Node::Kind::Alternation: {
            std::vector<int> jumps;
            for (size_t i = 0; i < n.children.size(); ++i) {
                int split = -1;
                if (i + 1 < n.children.size())
                    split = emit(Op::Split, here() + 1);
                node(n.children[i], backward);
                if (i + 1 < n.children.size()) {
                    jumps.push_back(emit(Op::Jump));
                    m_program.code[size_t(split)].b = here();
                }
            }
            for (int jump : jumps)
                m_program.code[size_t(jump)].a = here();
            break;
        }
        // Read backward, a group's end is met before its start, so the two saves swap: group 1
        // writes register 0 then 1 forward, and 1 then 0 backward.
        case Node::Kind::Group:
            if (n.group > 0)
                emit(Op::Save, 2 * (n.group - 1) + (backward ? 1 : 0));
            node(n.children.front(), backward);
            if (n.group > 0)
                emit(Op::Save, 2 * (n.group - 1) + (backward ? 0 : 1));
            break;
        case Node::Kind::Repeat:
            repeat(n, backward);
            break;
        case Node::Kind::BackReference:
            emit(Op::BackReference, n.group, 0, backward);
            break;
        case Node::Kind::LineStart:
            emit(Op::LineStart);
            break;
        case Node::Kind::LineEnd:
            emit(Op::LineEnd);
            break;
        case Node::Kind::WordBoundary:
            emit(Op::WordBoundary);
            break;
        case Node::Kind::NotWordBoundary:
            emit(Op::NotWordBoundary);
            break;
        case Node::Kind::LookAround: {
            // The entry is reached by index throughout, because a look-around nested in the body
            // may grow the vector and move it. The body ends with its own Succeed, and next is
            // where the outer code goes on.
            const int look = int(m_program.looks.size());
            m_program.looks.push_back({});
            emit(Op::LookAround, look);
            m_program.looks[size_t(look)].body = here();
            m_program.looks[size_t(look)].negative = n.negative;
            // While this is above zero repeat() emits no Star: run() marks a Star's states without
            // logging them, and inside a look-around they must be logged to be forgotten again.
            ++m_lookDepth;
            node(n.children.front(), n.behind);
            --m_lookDepth;
            emit(Op::Succeed);
            m_program.looks[size_t(look)].next = here();
            break;
        }
        }
    }

    int newRegister() { return m_program.registers++; }

    void iteration(const Node &n, bool backward)
    {
        // Groups inside the body start each iteration unset. Only a back-reference can tell, so
        // without one nothing is emitted. Groups 2 and 3 give first register 2 and a count of 4.
        if (n.groupCount > 0 && m_program.hasBackReferences)
            emit(Op::ResetGroups, 2 * (n.firstGroup - 1), 2 * n.groupCount);
        node(n.children.front(), backward);
    }

    // One optional iteration: the split out of it is left for the caller to aim.
    int optional(const Node &n, bool backward, int loopTo)
    {
        // Split tries a first and keeps b for later, so greedy puts the body in a and lazy puts it
        // in b. The mark and the check around the body refuse an iteration that consumed nothing.
        // With loopTo at -1 the code falls through to the next copy.
        const int split = emit(Op::Split);
        const int empty = newRegister();
        if (n.greedy)
            m_program.code[size_t(split)].a = here();
        else
            m_program.code[size_t(split)].b = here();
        emit(Op::EmptyMark, empty);
        iteration(n, backward);
        emit(Op::EmptyCheck, empty);
        if (loopTo >= 0)
            emit(Op::Jump, loopTo);
        return split;
    }

    void aim(int split, bool greedy, int target)
    {
        // Fills the side that optional() left open, so greedy must be the same value in both.
        if (greedy)
            m_program.code[size_t(split)].b = target;
        else
            m_program.code[size_t(split)].a = target;
    }

    // The set an atom of one code unit matches, or -1.
    int unitSet(int index)
    {
        const Node &atom = m_syntax.nodes[size_t(index)];
        if (atom.kind == Node::Kind::Set)
            return atom.set;
        if (atom.kind != Node::Kind::Char)
            return -1;
        CharSet set;
        set.add(atom.ch, atom.ch);
        m_program.sets.push_back(matchSet(set));
        return int(m_program.sets.size() - 1);
    }

    void repeat(const Node &n, bool backward)
    {
        // A repeat of at most zero times matches the empty text, which needs no code.
        if (n.max == 0)
            return;
        // A greedy run of single units becomes one Star, which needs a single stack frame however
        // long the run is. x{2,} gives Set, Set, Star. A larger minimum goes the general way
        // below.
        if (n.greedy && n.max == unbounded && !backward && m_lookDepth == 0 && n.min <= 64) {
            const int set = unitSet(n.children.front());
            if (set >= 0) {
                for (int i = 0; i < n.min; ++i)
                    emit(Op::Set, set);
                emit(Op::Star, set);
                return;
            }
        }
        // One copy is written first to learn its size. These three sizes let it be taken back,
        // with the look-arounds and counters it added.
        const size_t start = m_program.code.size();
        const size_t looks = m_program.looks.size();
        const size_t counts = m_program.counts.size();
        iteration(n, backward);
        // The 4 stands for the Split, EmptyMark, EmptyCheck and Jump that optional() may add.
        // x{2,5} with a body of one instruction has size 5 and 5 copies, so it is reckoned at 25
        // more.
        const size_t size = m_program.code.size() - start + 4;
        const size_t copies = size_t(n.min) + (n.max == unbounded ? 1 : size_t(n.max - n.min));
        // The copies are compared alone first, so that a huge count can't overflow the product.
        const bool fits
            = copies <= maximumProgram && m_program.code.size() + size * copies <= maximumProgram;
        if (fits) {
            // Starts at 1 because the copy written for measuring already is the first required
            // one.
            for (int i = 1; i < n.min; ++i)
                iteration(n, backward);
            if (n.min == 0) {
                // The first copy becomes the first optional iteration.
                m_program.code.resize(start);
                // Entries of the removed copy would hold indices of code that is gone, and
                // findJoins() visits every look-around entry.
                m_program.looks.resize(looks);
                m_program.counts.resize(counts);
            }
            if (n.max == unbounded) {
                // The Split is itself the loop head: the body jumps back to it, and its open side
                // is aimed past that jump.
                const int loop = here();
                const int split = optional(n, backward, loop);
                aim(split, n.greedy, here());
            } else {
                // Every Split leaves to the same place, past the last copy. In x{1,3} declining
                // the second x also declines the third, so no count is tried in two ways.
                std::vector<int> splits;
                for (int i = n.min; i < n.max; ++i)
                    splits.push_back(optional(n, backward, -1));
                for (int split : splits)
                    aim(split, n.greedy, here());
            }
            return;
        }
        // Too large to write out, so the body is emitted once within a counting loop: CountInit,
        // CountLoop, body, EmptyCheck, CountNext, exit. With hasCounters set, search() runs
        // without the memo, since a position and an instruction no longer say how many iterations
        // are done.
        m_program.code.resize(start);
        m_program.looks.resize(looks);
        m_program.counts.resize(counts);
        m_program.hasCounters = true;
        CountInfo info;
        info.count = newRegister();
        info.empty = newRegister();
        info.min = n.min;
        info.max = n.max;
        info.greedy = n.greedy;
        const int index = int(m_program.counts.size());
        m_program.counts.push_back(info);
        emit(Op::CountInit, info.count);
        const int loop = emit(Op::CountLoop, index);
        iteration(n, backward);
        emit(Op::EmptyCheck, info.empty);
        emit(Op::CountNext, info.count, loop);
        // Known only now, and looked up again by index because a counted repeat in the body may
        // have grown the vector.
        m_program.counts[size_t(index)].exit = here();
    }

    const Syntax &m_syntax;
    Program &m_program;
    int m_lookDepth = 0;
};

// The memo slots: joins (instructions reached from two places or more), entries, and
// loop heads, the targets of backward jumps.
void findJoins(Program &program)
{
    // Two tables are made. memoAll also covers the joins and so avoids more repeated work;
    // memoLoops holds just entries and loop heads and takes fewer bits on a long text. search()
    // picks the one that fits.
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
    // The program's start and the look-around bodies are reached from outside the code, so no edge
    // leads to them from an instruction.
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
        // The body isn't an edge from here, since run() enters it through a nested call.
        case Op::LookAround:
            edge(at, program.looks[size_t(in.a)].next);
            break;
        case Op::Succeed:
            break;
        case Op::Star:
            // run() marks the positions of a run under the Star's own slot, so it needs one in
            // both tables.
            loopHead[pc] = true;
            edge(at, at + 1);
            break;
        default:
            edge(at, at + 1);
            break;
        }
    }
    // -1 means no slot. For (?:a|b)c, that is 0 Split, 1 a, 2 Jump, 3 b, 4 c, 5 Succeed,
    // instruction 4 is reached from 2 and 3: memoAll has slots for 0 and 4, memoLoops for 0.
    program.memoAll.assign(size, -1);
    program.memoLoops.assign(size, -1);
    for (size_t pc = 0; pc < size; ++pc) {
        if (loopHead[pc] || entry[pc])
            program.memoLoops[pc] = program.memoLoopsCount++;
        if (loopHead[pc] || entry[pc] || incoming[pc] >= 2)
            program.memoAll[pc] = program.memoAllCount++;
    }
}

// Runs of literal code units that every match holds, each a separate needle.
void requiredLiterals(const Syntax &syntax, int index, std::vector<QString> &runs, QString &run)
{
    // run grows over neighbouring characters, through sequences and groups, until something
    // variable ends it. x(ab)+y gives x, ab and y; the last is still in run on return, and
    // compile() adds it.
    auto flush = [&] {
        if (!run.isEmpty())
            runs.push_back(run);
        run.clear();
    };
    const Node &n = syntax.nodes[size_t(index)];
    switch (n.kind) {
    case Node::Kind::Char:
        run.append(QChar(n.ch));
        break;
    case Node::Kind::Sequence:
        for (int child : n.children)
            requiredLiterals(syntax, child, runs, run);
        break;
    case Node::Kind::Group:
        requiredLiterals(syntax, n.children.front(), runs, run);
        break;
    case Node::Kind::Repeat:
        // The body is certain to occur only if at least one iteration is required, and what
        // surrounds it need not touch any one copy, so the run ends on both sides.
        flush();
        if (n.min > 0) {
            requiredLiterals(syntax, n.children.front(), runs, run);
            flush();
        }
        break;
    case Node::Kind::Empty:
        break;
    default:
        // Alternations, sets and look-arounds add nothing: what they hold may be absent from a
        // match.
        flush();
        break;
    }
}

bool isPureLiteral(const Syntax &syntax, int index)
{
    // An empty sequence also counts as literal, but it yields no needle, and search() looks at
    // pureLiteral only beside one, so it is run normally.
    const Node &n = syntax.nodes[size_t(index)];
    if (n.kind == Node::Kind::Char)
        return true;
    if (n.kind != Node::Kind::Sequence)
        return false;
    return std::all_of(n.children.begin(), n.children.end(), [&](int child) {
        return syntax.nodes[size_t(child)].kind == Node::Kind::Char;
    });
}

bool startsAnchored(const Syntax &syntax, int index)
{
    // True only if every way in begins with LineStart: ^a|^b qualifies, ^a|b does not. A false
    // answer just costs more starts.
    const Node &n = syntax.nodes[size_t(index)];
    switch (n.kind) {
    case Node::Kind::LineStart:
        return true;
    case Node::Kind::Sequence:
        return !n.children.empty() && startsAnchored(syntax, n.children.front());
    case Node::Kind::Group:
        return startsAnchored(syntax, n.children.front());
    case Node::Kind::Alternation:
        return std::all_of(n.children.begin(), n.children.end(),
                           [&](int child) { return startsAnchored(syntax, child); });
    default:
        return false;
    }
}

// The code units a match can start with, read from the program: false when a match can
// be empty or start otherwise unknowably (a back-reference).
bool firstUnits(const Program &program, MatchSet &first)
{
    // Follows the code from instruction 0 over everything that consumes nothing and collects the
    // first units met. seen ends the walk in loops. (?:a|b)*c gives a, b and c.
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
            // A Star may take no unit at all, so what follows it can start a match too.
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
            // The look-around's condition is ignored, as are the other assertions. That can only
            // make the set larger, so no possible start is lost.
            work.push_back(program.looks[size_t(in.a)].next);
            break;
        case Op::Succeed:
        case Op::BackReference:
            // Succeed reached here means that a match may consume nothing. first is left as it
            // was.
            return false;
        default:
            work.push_back(pc + 1);
            break;
        }
    }
    first = matchSet(units);
    return true;
}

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

} // namespace

void compile(const Syntax &syntax, Program &program)
{
    program = Program();
    Compiler(syntax, program).compile();
    // Needs the finished code, because a slot belongs to an instruction's index.
    findJoins(program);
    std::vector<QString> runs;
    QString run;
    requiredLiterals(syntax, syntax.root, runs, run);
    if (!run.isEmpty())
        runs.push_back(run);
    // Longest first: a long needle is the likeliest to be missing and so to end a search early. At
    // most three are kept, since each costs a scan of the text.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (size_t i = 0; i < runs.size() && i < 3; ++i)
        program.literals.emplace_back(runs[i]);
    program.pureLiteral = isPureLiteral(syntax, syntax.root);
    program.anchored = startsAnchored(syntax, syntax.root);
    program.firstKnown = firstUnits(program, program.first);
    // Finds a program that opens with a run of one set, such as x{2,}, which is Set, Set, Star
    // with the same index. The comparison is of indices, so equal sets listed twice don't count.
    // search() uses this to skip starts.
    size_t pc = 0;
    while (pc < program.code.size() && program.code[pc].op == Op::Set)
        ++pc;
    if (pc < program.code.size() && program.code[pc].op == Op::Star
        && std::all_of(program.code.begin(), program.code.begin() + qsizetype(pc),
                       [&](const Instruction &in) { return in.a == program.code[pc].a; }))
        program.leadingRun = program.code[pc].a;
}

// Every register write goes through here, so that backtracking can undo it. The old value is
// pushed first, and if there is no room for it the register stays unchanged.
bool Machine::setRegister(int index, int32_t value)
{
    if (!push({-1, m_registers[size_t(index)], index}))
        return false;
    m_registers[size_t(index)] = value;
    return true;
}

// Frames come in three kinds, told apart by pc. At 0 or above it is a choice: go on there from
// pos, with aux the trail's length. At -1 it is an undo record: pos is the old value of register
// aux. Below -1 it is a Star's remaining positions, from pos down to aux, and pc is -2 less the
// instruction to go on at, so 7 is stored as -9.
bool Machine::push(Frame frame)
{
    if (m_stack.size() >= maximumFrames) {
        return false;
    }
    m_stack.push_back(frame);
    return true;
}

// Drops the choices and restores registers, newest first, so that a register written twice ends
// with its oldest value.
void Machine::unwindTo(size_t base)
{
    while (m_stack.size() > base) {
        const Frame &frame = m_stack.back();
        if (frame.pc == -1)
            m_registers[size_t(frame.aux)] = frame.pos;
        m_stack.pop_back();
    }
}

// Drops the choices but keeps the undo records in order, so that a later failure outside the
// look-around still takes back the captures made in it. [choice, undo, choice, undo] becomes
// [undo, undo].
void Machine::keepUndoRecordsAbove(size_t base)
{
    size_t kept = base;
    for (size_t i = base; i < m_stack.size(); ++i) {
        if (m_stack[i].pc == -1)
            m_stack[kept++] = m_stack[i];
    }
    // Charged before the resize, for the frames looked at and not just those kept.
    m_steps -= qint64(m_stack.size() - base);
    m_stack.resize(kept);
}

// Runs from pc at pos until success, failure or the end of the budget. Frames below base belong to
// the caller and aren't touched. On Failed the stack is back at base and the registers are as they
// were; on Matched this run's frames are still there for the caller to deal with.
Machine::Result Machine::run(int pc, int pos, int depth)
{
    const Program &program = *m_program;
    const Instruction *code = program.code.data();
    const char16_t *text = reinterpret_cast<const char16_t *>(m_text.utf16());
    const int size = int(m_text.size());
    const size_t base = m_stack.size();
    const size_t trailBase = m_trail.size();
    const size_t logBase = m_log.size();
    // In a look-around a visited state may have succeeded, so two lists are kept: m_trail has the
    // states on the current path, m_log those marked since this run began.
    const bool inLook = depth > 0 && m_memo;
    // m_succeeded is only sized for programs with look-arounds, so it must not be read for others.
    const bool markSuccess = m_memo && program.hasLookArounds;

    for (;;) {
        if (--m_steps < 0)
            return Result::OutOfSteps;
        if (m_memo) {
            const int slot = m_memoIndex[pc];
            if (slot >= 0) {
                // One bit for each slot at each position: with 3 slots, slot 2 at position 5 is
                // bit 17. In memo mode the registers play no part, so these two values decide the
                // outcome.
                const size_t state = size_t(pos) * m_memoWidth + size_t(slot);
                if (markSuccess && testBit(m_succeeded, state))
                    goto succeeded;
                // Tried before, from this start or an earlier one, without success. This also ends
                // a loop that comes round without consuming anything.
                if (testBit(m_visited, state))
                    goto failed;
                setBit(m_visited, state);
                if (inLook) {
                    if (m_log.size() >= maximumFrames)
                        return Result::OutOfSteps;
                    m_trail.push_back(state);
                    m_log.push_back(state);
                }
            }
        }
        {
            // The block is needed for the gotos above: C++ doesn't let them jump past the
            // initialisation of a reference in their own scope.
            const Instruction &in = code[pc];
            switch (in.op) {
            case Op::Char:
                if (!in.backward) {
                    if (pos < size && text[pos] == char16_t(in.a)) {
                        ++pos, ++pc;
                        continue;
                    }
                } else if (pos > 0 && text[pos - 1] == char16_t(in.a)) {
                    --pos, ++pc;
                    continue;
                }
                goto failed;
            case Op::Set: {
                const MatchSet &set = program.sets[size_t(in.a)];
                if (!in.backward) {
                    if (pos < size && set.contains(text[pos])) {
                        ++pos, ++pc;
                        continue;
                    }
                } else if (pos > 0 && set.contains(text[pos - 1])) {
                    --pos, ++pc;
                    continue;
                }
                goto failed;
            }
            case Op::Jump:
                pc = in.a;
                continue;
            case Op::Split:
                // The trail's length is kept so that a return to this choice can forget the states
                // marked after it.
                if (!push({in.b, pos, int32_t(m_trail.size())}))
                    return Result::OutOfSteps;
                pc = in.a;
                continue;
            case Op::Save:
            case Op::EmptyMark:
                // With the memo on, nothing reads these registers: there are no back-references,
                // and visited states stand in for the empty check. Skipping the writes saves undo
                // records.
                if (!m_memo && !setRegister(in.a, pos))
                    return Result::OutOfSteps;
                ++pc;
                continue;
            case Op::ResetGroups:
                if (!m_memo) {
                    for (int i = in.a; i < in.a + in.b; ++i) {
                        // Groups that are already unset are passed over, which saves their undo
                        // records.
                        if (m_registers[size_t(i)] >= 0 && !setRegister(i, -1))
                            return Result::OutOfSteps;
                    }
                    m_steps -= in.b / 2;
                }
                ++pc;
                continue;
            case Op::EmptyCheck:
                // Equal means the iteration consumed nothing. A counted loop's required iterations
                // hold -1 here, so they may be empty.
                if (!m_memo && m_registers[size_t(in.a)] == pos)
                    goto failed;
                ++pc;
                continue;
            case Op::CountInit:
                if (!setRegister(in.a, 0))
                    return Result::OutOfSteps;
                ++pc;
                continue;
            case Op::CountLoop: {
                const CountInfo &info = program.counts[size_t(in.a)];
                // With a minimum of 2 and a maximum of 4, counts 0 and 1 go straight into the
                // body, 2 and 3 are a choice between body and exit, and 4 leaves.
                const int count = m_registers[size_t(info.count)];
                if (count < info.min) {
                    if (!setRegister(info.empty, -1))
                        return Result::OutOfSteps;
                    ++pc;
                } else if (count >= info.max) {
                    pc = info.exit;
                } else {
                    if (!setRegister(info.empty, pos))
                        return Result::OutOfSteps;
                    if (info.greedy) {
                        if (!push({info.exit, pos, int32_t(m_trail.size())}))
                            return Result::OutOfSteps;
                        ++pc;
                    } else {
                        if (!push({pc + 1, pos, int32_t(m_trail.size())}))
                            return Result::OutOfSteps;
                        pc = info.exit;
                    }
                }
                continue;
            }
            case Op::CountNext:
                // Goes through setRegister() so that backtracking into an earlier iteration finds
                // its count again.
                if (!setRegister(in.a, m_registers[size_t(in.a)] + 1))
                    return Result::OutOfSteps;
                pc = in.b;
                continue;
            case Op::LineStart:
                // Just the start of the whole text counts, not the start of a later line; LineEnd
                // likewise wants the very end.
                if (pos != 0)
                    goto failed;
                ++pc;
                continue;
            case Op::LineEnd:
                if (pos != size)
                    goto failed;
                ++pc;
                continue;
            case Op::WordBoundary:
            case Op::NotWordBoundary: {
                // Beyond either end of the text counts as no word unit, so a word at the start or
                // end has a boundary there.
                const bool before = pos > 0 && isWordUnit(text[pos - 1]);
                const bool after = pos < size && isWordUnit(text[pos]);
                if ((before != after) != (in.op == Op::WordBoundary))
                    goto failed;
                ++pc;
                continue;
            }
            case Op::BackReference: {
                const int start = m_registers[size_t(2 * (in.a - 1))];
                const int end = m_registers[size_t(2 * (in.a - 1) + 1)];
                // A group that is unset, or whose end lies before its start, matches the empty
                // text: the position stays and the program goes on.
                if (start >= 0 && end >= start) {
                    const int length = end - start;
                    // The comparison is charged by length, so that long captures can't be compared
                    // over and over for one step each.
                    m_steps -= length / 8;
                    const QStringView captured = m_text.mid(start, length);
                    if (!in.backward) {
                        if (pos + length > size || m_text.mid(pos, length) != captured)
                            goto failed;
                        pos += length;
                    } else {
                        if (pos - length < 0 || m_text.mid(pos - length, length) != captured)
                            goto failed;
                        pos -= length;
                    }
                }
                ++pc;
                continue;
            }
            case Op::LookAround: {
                const LookInfo &look = program.looks[size_t(in.a)];
                const size_t lookBase = m_stack.size();
                // The nested run has its own copy of pos, so the outer position doesn't move. If
                // it fails, it has already cleaned up the stack.
                const Result inner = run(look.body, pos, depth + 1);
                if (inner == Result::OutOfSteps)
                    return inner;
                if (inner == Result::Matched) {
                    if (look.negative) {
                        // A negative look-around that matched leaves no captures, so its register
                        // writes are undone before the failure.
                        unwindTo(lookBase);
                        goto failed;
                    }
                    // Look-arounds are atomic: their choices go, their captures stay.
                    if (m_memo)
                        m_stack.resize(lookBase);
                    else
                        keepUndoRecordsAbove(lookBase);
                } else if (!look.negative) {
                    goto failed;
                }
                pc = look.next;
                continue;
            }
            case Op::Succeed:
                goto succeeded;
            case Op::Star: {
                const MatchSet &set = program.sets[size_t(in.a)];
                int end = pos;
                bool seen = false;
                // The state at pos itself was marked at the top of the loop, so marking begins one
                // unit further.
                if (m_memo) {
                    // Each position of the run is a state of this instruction: one reached
                    // before has been tried from already, with every exit below it.
                    const size_t slot = size_t(m_memoIndex[pc]);
                    while (end < size && set.contains(text[end])) {
                        ++end;
                        const size_t state = size_t(end) * m_memoWidth + slot;
                        if (testBit(m_visited, state)) {
                            seen = true;
                            break;
                        }
                        setBit(m_visited, state);
                    }
                } else {
                    while (end < size && set.contains(text[end]))
                        ++end;
                }
                // One step per unit, as if the run had been taken by an ordinary loop.
                m_steps -= end - pos;
                // A position seen before is left out along with those beyond it: from 2, with 5
                // already seen, 4 is tried first.
                const int highest = seen ? end - 1 : end;
                if (highest < pos)
                    goto failed;
                // One frame stands for the whole run. From 2 up to 6 the program goes on at 6, and
                // the frame then gives 5, 4, 3 and 2.
                if (highest > pos && !push({-2 - (pc + 1), highest - 1, pos}))
                    return Result::OutOfSteps;
                pos = highest;
                ++pc;
                continue;
            }
            }
        }
    failed:
        for (;;) {
            // No choice of this run is left. Frames below base are for the caller to try.
            if (m_stack.size() == base) {
                // Every state this run marked has failed for good.
                m_trail.resize(trailBase);
                m_log.resize(logBase);
                return Result::Failed;
            }
            Frame &top = m_stack.back();
            if (top.pc < -1) {
                // Back off a Star by one more position; the frame stays while any is left.
                pc = -2 - top.pc;
                pos = top.pos;
                if (--top.pos < top.aux)
                    m_stack.pop_back();
                break;
            }
            // Copied, because the reference is no longer valid after pop_back().
            const Frame frame = top;
            m_stack.pop_back();
            if (frame.pc == -1) {
                // Not a place to go on from, so the unwinding continues with the next frame.
                m_registers[size_t(frame.aux)] = frame.pos;
                continue;
            }
            pc = frame.pc;
            pos = frame.pos;
            // Only states still on the path may later be marked as succeeded. A Star's frame has
            // no trail length in aux, but Stars aren't emitted inside look-arounds.
            if (inLook)
                m_trail.resize(size_t(frame.aux));
            break;
        }
        continue;
    succeeded:
        if (inLook) {
            // The states on the path that succeeded lead to success from anywhere; the
            // others may only have failed for this start, so they are forgotten.
            for (size_t i = trailBase; i < m_trail.size(); ++i)
                setBit(m_succeeded, m_trail[i]);
            // Succeeded states can stay marked as visited, because the success bit is tested
            // first.
            for (size_t i = logBase; i < m_log.size(); ++i) {
                if (!testBit(m_succeeded, m_log[i]))
                    clearBit(m_visited, m_log[i]);
            }
            m_steps -= qint64(m_log.size() - logBase) / 4;
            m_trail.resize(trailBase);
            m_log.resize(logBase);
        }
        return Result::Matched;
    }
}

// Answers only whether there is a match, not where. steps is the budget on entry and what is left
// of it on return.
Machine::Result Machine::search(const Program &program, QStringView text, qint64 &steps)
{
    m_program = &program;
    m_text = text;
    m_steps = steps;
    const int size = int(text.size());
    auto finish = [&](Result result) {
        // The steps are counted the same way whatever the budget, so a budget of exactly
        // what a search spent gives its answer and one step less does not.
        if (result == Result::OutOfSteps || m_steps < 0) {
            steps = 0;
            return Result::OutOfSteps;
        }
        steps = m_steps;
        return result;
    };
    // Scans cost a step per few code units: they are far quicker than running the program.
    for (const QStringMatcher &literal : program.literals) {
        // Charged before the scan: 1600 units cost 101 steps.
        m_steps -= size / 16 + 1;
        if (m_steps < 0)
            return finish(Result::OutOfSteps);
        // Every match must hold this literal, so without it no start needs to be tried.
        if (literal.indexIn(text) < 0)
            return finish(Result::Failed);
        // The one needle is then the whole pattern, so finding it is the match.
        if (program.pureLiteral)
            return finish(Result::Matched);
    }

    // One more than the units, because the end of the text is a position too.
    const size_t states = size_t(size) + 1;
    m_memo = false;
    // Back-references and counters make the outcome depend on registers as well, which a bit per
    // instruction and position can't express.
    if (!program.hasBackReferences && !program.hasCounters) {
        // With 40 slots a text of a million units needs 40 million bits, more than the 33,554,432
        // allowed. If 8 of them are entries or loop heads, the smaller table fits at 8 million. If
        // neither fits, the search runs without a memo.
        if (size_t(program.memoAllCount) * states <= maximumMemoBits) {
            m_memo = true;
            m_memoIndex = program.memoAll.data();
            m_memoWidth = size_t(program.memoAllCount);
        } else if (size_t(program.memoLoopsCount) * states <= maximumMemoBits) {
            m_memo = true;
            m_memoIndex = program.memoLoops.data();
            m_memoWidth = size_t(program.memoLoopsCount);
        }
    }
    if (m_memo) {
        const size_t words = (m_memoWidth * states + 63) / 64;
        // Clearing the bits is charged too. If this takes the budget below zero, run() or finish()
        // reports it.
        m_steps -= qint64(words / 8);
        m_visited.assign(words, 0);
        if (program.hasLookArounds)
            m_succeeded.assign(words, 0);
    }
    // Set once for all starts: a failed run undoes its writes, so the next start finds every
    // register at -1 again.
    m_registers.assign(size_t(program.registers), -1);
    m_stack.clear();
    m_trail.clear();
    m_log.clear();

    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    if (program.anchored) {
        // firstKnown implies that a match consumes at least one unit, so an empty text fails.
        if (program.firstKnown && (size == 0 || !program.first.contains(units[0])))
            return finish(Result::Failed);
        return finish(run(0, 0, 0));
    }
    const MatchSet *leadingRun
        = program.leadingRun >= 0 ? &program.sets[size_t(program.leadingRun)] : nullptr;
    int skipped = 0;
    // start may equal size, where an empty match is still possible. With firstKnown it isn't, and
    // the loop ends sooner.
    for (int start = 0; start <= size; ++start) {
        if (program.firstKnown) {
            while (start < size && !program.first.contains(units[start]))
                ++start, ++skipped;
            if (start >= size)
                break;
        }
        // A match from here could also begin one unit earlier, with a longer run, and that start
        // has already failed. For [0-9]+x on 12y3x, 0 fails, 1 is skipped here, 2 is passed by the
        // scan above and 3 matches.
        if (leadingRun && start > 0 && leadingRun->contains(units[start - 1])) {
            ++skipped;
            continue;
        }
        // Memo bits from earlier starts are kept, so a state that failed once isn't run again.
        const Result result = run(0, start, 0);
        if (result != Result::Failed)
            return finish(result);
    }
    // Skipped starts cost an eighth of a step each, charged together once no start has matched.
    m_steps -= skipped / 8;
    return finish(m_steps < 0 ? Result::OutOfSteps : Result::Failed);
}

} // namespace regexp
