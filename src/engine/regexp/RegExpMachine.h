#pragma once

#include "RegExpScan.h"
#include "RegExpSyntax.h"

#include <QStringView>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

// The compiled form of a regular expression and the backtracking machine that runs it.
//
// Without back-references the machine remembers every (instruction, position) it has
// tried and failed from, so each is tried at most once over a whole search: the work is
// at most the program's size times the text's length, whatever the pattern. Only the
// bodies of counted loops, whose way on depends on their counter, are run without it.
// With back-references it backtracks plainly, as JavaScript does. Either way every
// instruction costs a step, and a search stops when its steps are spent.
//
// compile() (RegExpCompiler.cpp) takes time and memory in proportion to the pattern's
// tree, and writes at most about maximumProgram instructions.
namespace regexp {

enum class Op : uint8_t {
    Char,
    Set,
    Jump,
    Split, // try a, then b
    Save,
    ResetGroups,
    EmptyMark,
    EmptyCheck,
    CountInit,
    CountLoop,
    CountNext,
    LineStart,
    LineEnd,
    WordBoundary,
    NotWordBoundary,
    BackReference,
    LookAround,
    Succeed,
    // A greedy run of one set, outside look-arounds: one instruction for the whole run,
    // and one frame to back off from it position by position.
    Star,
    // An alternation of literals: each that stands at the place is a way on, tried in
    // the order of the alternatives.
    Literals,
    // A capture of one unit, forward: Save a, the Char or Set, Save a + 1 in one step (b:
    // the set, or -1 - the unit); the three stay behind it, for anything that leads into them.
    Capture,
};

struct Instruction
{
    Op op;
    bool backward = false;
    bool counted = false; // inside the body of a counted loop
    int32_t a = 0;
    int32_t b = 0; // of Char and Set: instructions to pass over after the unit, as a rule 0
};

struct MatchSet
{
    uint64_t low[4] = {}; // code units below 256
    CharSet set;
    // The set as a few ranges, or as all units but a few ranges (outside), for runs read
    // eight units at a time; no ranges when it takes more.
    static constexpr int mostRanges = 6;
    int rangeCount = 0;
    bool outside = false;
    char16_t rangeFirst[mostRanges] = {};
    char16_t rangeLast[mostRanges] = {};
    bool contains(char16_t c) const
    {
        return c < 256 ? (low[c >> 6] >> (c & 63)) & 1 : set.contains(c);
    }
};

struct LookInfo
{
    int body = 0;
    int next = 0;
    bool negative = false;
    // A body of a run of this set and then literal, answered by scanning; -1 for others.
    int runSet = -1;
    QString literal;
};

// Literals as a tree of their code units: a step per unit read, however many.
struct LiteralSet
{
    struct Node
    {
        std::vector<std::pair<char16_t, int>> next; // sorted by unit
        int branch = -1; // the first alternative that ends here, or -1
    };
    std::vector<Node> nodes; // the root first
};

struct CountInfo
{
    int count = 0; // register
    int empty = 0; // register
    int min = 0;
    int max = 0;
    bool greedy = true;
    int exit = 0;
};

struct Program
{
    std::vector<Instruction> code;
    std::vector<MatchSet> sets;
    std::vector<LookInfo> looks;
    std::vector<CountInfo> counts;
    std::vector<LiteralSet> literalSets;
    int registers = 0;
    // What compiling cost, in steps: every instruction written and every node measured
    // or read. A search that counts its work counts this too.
    qint64 compileSteps = 0;
    bool hasBackReferences = false;
    bool hasCounters = false;
    bool hasLookArounds = false;

    // Memo slots per instruction, -1 for none: loop heads and entries first, which are
    // enough to stop a search from going round in circles, then every other join. A long
    // text keeps as many slots as fit in the memo's cap.
    std::vector<int> memoSlot;
    int memoAllCount = 0;
    int memoLoopsCount = 0;

    // What a search can rule out before running: literals every match holds, the code
    // units a match can start with, and a start only at the text's start.
    std::vector<QString> literals;
    bool pureLiteral = false;
    // Literals of which every match holds at least one (as in react|angular|vue), and
    // whether holding one is a match.
    std::vector<QString> anyLiterals;
    bool pureAlternatives = false;
    // A set of which every match holds a unit, or -1.
    int requiredSet = -1;
    bool anchored = false;
    bool firstKnown = false;
    MatchSet first;
    int firstUnit = -1; // when every match starts with this one code unit
    // The set of a greedy run that opens the program, or -1: a match from inside such a
    // run is also a match from the run's first unit, so only that start is tried.
    int leadingRun = -1;
    // The units a match opens with, one code unit or set per place, checked at a start
    // before the program runs; when they are the whole of the program, they are the match.
    struct Opening
    {
        int unit = -1;
        int set = -1;
    };
    std::vector<Opening> prefix;
    bool prefixIsMatch = false;
    bool prefixSame = false; // every place of it wants the same unit or set
    // No match is shorter; one that spans the whole text is no longer, when bounded.
    int minimumLength = 0;
    int maximumLength = -1;
    Scans scans;
    // When every match opens with a group that a back-reference reads at one of a few
    // distances from the group's end, as in (.)(.).?\2\1 and (\w+)\s\1: those distances.
    // A start whose unit stands at none of them cannot match. The group is one unit, or
    // a greedy run of the set repeatedRun that ends where the run of it ends.
    std::vector<int> repeatedAt;
    int repeatedRun = -1;
    // No instruction leaves a choice to come back to: a start is tried once, without the
    // memo.
    bool choiceFree = false;
};

void compile(const Syntax &syntax, Program &program);
// Rewrites common shapes of a compiled program into fewer steps, once every analysis of
// it is done: one-unit captures into Capture, and the empty checks around an optional
// single unit, which can never fail, out of its way. Then works out what the machine
// reads from the program as it is run: each set's ranges, the distances a back-reference
// to the opening group is read at, and whether any choice is left to come back to.
void specialise(Program &program);

class Machine
{
public:
    enum class Result { Failed, Matched, OutOfSteps, Stopped };
    // Whether program matches somewhere in text, spending at most steps (lowered by what
    // the search spent, 0 when out of steps). When stop is given and becomes true, the
    // search ends within about a millisecond as Stopped, steps lowered by what it spent.
    Result search(const Program &program, QStringView text, qint64 &steps,
                  const std::atomic<bool> *stop = nullptr);

private:
    // What the instruction at hand leads to; Enter: the body of the look-around at hand.
    enum class Step : uint8_t { Next, Fail, Succeed, OutOfSteps, Enter };
    // Where one run (the whole program, or a look-around's body) began on the stacks.
    struct Bases
    {
        size_t stack;
        size_t trail;
        size_t log;
        bool inLook;
    };

    // Sixteen bytes, so that counting frames is a shift, not a division.
    struct alignas(16) Frame
    {
        int32_t pc; // -1: an undo record for register aux; below: backing off a Star
        int32_t pos;
        int32_t aux;
    };

    // A look-around whose body is being run: where its run began, and from where.
    struct LookRun
    {
        Bases bases;
        int look;
        int pos;
    };

    // With starts, a start that fails is followed by the next place nextCandidate() gives,
    // in the same run.
    Result run(int pc, int pos, bool starts = false);
    int nextCandidate(int start);
    void freshStart();
    // What every step reads, held where the compiler keeps it in registers.
    struct View
    {
        const Instruction *code;
        const char16_t *text;
        int size;
        bool markSuccess;
    };
    Step remembered(int pc, int pos, const Bases &bases, const View &view);
    Step execute(int &pc, int &pos, const View &view);
    Step star(const Instruction &in, int &pc, int &pos, const View &view);
    Step lookAround(const Instruction &in, int &pc, int pos);
    bool lookEnded(LookRun &ended);
    Step literals(const Instruction &in, int &pc, int &pos, const View &view);
    bool scannedLookMatches(int index, int pos);
    bool backtrack(int &pc, int &pos, const Bases &bases, const View &view);
    Result failed(const Bases &bases);
    Result succeeded(const Bases &bases);
    bool checkpoint();
    bool setRegister(int index, int32_t value);
    bool push(Frame frame);
    void unwindTo(size_t base);
    void keepUndoRecordsAbove(size_t base);

    const Program *m_program = nullptr;
    QStringView m_text;
    qint64 m_steps = 0;
    qint64 m_checkAt = 0;
    const std::atomic<bool> *m_stop = nullptr;
    bool m_stopped = false;
    bool m_freshStarts = false;
    const MatchSet *m_leadingRun = nullptr;
    bool m_boundaryFirst = false;
    bool m_wantBoundary = false;
    int m_unitAt = 0; // a place of the opening that wants one unit, past the first, or 0
    qint64 m_skipped = 0; // places ruled out without running the program
    qint64 m_undoAbove = -1; // a register set with no more frames than this keeps no undo
    bool m_memo = false;
    const int *m_memoIndex = nullptr;
    size_t m_memoWidth = 0;
    size_t m_memoStates = 0; // positions a text has: the memo holds them slot by slot
    std::vector<uint64_t> m_visited;
    std::vector<uint64_t> m_succeeded;
    // What the scans of each scanned look-ahead last found, from where.
    struct LookScan
    {
        int runFrom = -1;
        int runEnd = 0; // the first unit from runFrom outside the run's set
        int literalFrom = -1;
        int literalAt = 0; // the literal's first place from literalFrom, past the end if none
    };
    std::vector<LookScan> m_scans;
    // The last greedy run read without the memo: of which set, from where, to where.
    struct RunRead
    {
        int set = -1;
        int from = 0;
        int end = 0;
    };
    RunRead m_run;
    RunRead m_groupRun; // the run the opening group of repeatedRun was last found in
    // The frames, with their count held beside them rather than worked out from two
    // pointers: the run loop reads it at almost every step.
    class Frames
    {
    public:
        size_t size() const { return m_size; }
        void clear() { m_size = 0; }
        Frame &back() { return m_frames[m_size - 1]; }
        Frame &operator[](size_t i) { return m_frames[i]; }
        void pop_back() { --m_size; }
        void resize(size_t size) { m_size = size; } // only ever to fewer
        void push_back(Frame frame)
        {
            if (Q_UNLIKELY(m_size == m_frames.size()))
                grow();
            m_frames[m_size++] = frame;
        }

    private:
        void grow();
        std::vector<Frame> m_frames;
        size_t m_size = 0;
    };
    Frames m_stack;
    std::vector<LookRun> m_lookRuns; // a stack of our own, however deep they nest
    std::vector<std::pair<int, int>> m_ends; // scratch: alternatives and where they end
    std::vector<int32_t> m_registers;
    std::vector<size_t> m_trail;
    std::vector<size_t> m_log;
};

} // namespace regexp
