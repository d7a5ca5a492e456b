#pragma once

#include <QString>

#include <climits>
#include <utility>
#include <vector>

// The tree of a JavaScript regular expression (no flags, so the web-compatible grammar
// browsers accept), read from its text by parseRegExp().
namespace regexp {

// A set of UTF-16 code units as sorted, disjoint, non-adjacent ranges.
class CharSet
{
public:
    void add(char16_t first, char16_t last);
    void add(const CharSet &other);
    void invert();
    bool contains(char16_t c) const;
    bool isEmpty() const { return m_ranges.empty(); }
    const std::vector<std::pair<char16_t, char16_t>> &ranges() const { return m_ranges; }

    static CharSet digits();
    static CharSet wordCharacters();
    static CharSet whiteSpace();
    static CharSet notLineTerminator();

private:
    void normalise();
    std::vector<std::pair<char16_t, char16_t>> m_ranges;
};

struct Node
{
    enum class Kind {
        Empty,
        Char,
        Set,
        Sequence,
        Alternation,
        Group, // capturing when group > 0
        Repeat,
        BackReference,
        LineStart,
        LineEnd,
        WordBoundary,
        NotWordBoundary,
        LookAround,
    };
    Kind kind = Kind::Empty;
    char16_t ch = 0;
    int set = -1; // index into Syntax::sets
    std::vector<int> children;
    int group = 0; // the capture of Group and BackReference, 1-based
    int min = 0;
    int max = 0; // INT_MAX: no upper bound
    bool greedy = true;
    bool behind = false;
    bool negative = false;
    // The captures inside a Repeat or LookAround: first and count, reset by each iteration.
    int firstGroup = 0;
    int groupCount = 0;
};

struct Syntax
{
    std::vector<Node> nodes;
    std::vector<CharSet> sets;
    int root = -1;
    int groupCount = 0;
    bool hasBackReferences = false;
    bool hasLookArounds = false;
};

static constexpr int unbounded = INT_MAX;

// Reads pattern; on a text that JavaScript refuses with a SyntaxError, returns false and
// sets error to the reason.
bool parseRegExp(const QString &pattern, Syntax &syntax, QString &error);

} // namespace regexp
