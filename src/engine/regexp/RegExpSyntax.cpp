/*
 * Parses the text of a JavaScript regular expression into a tree of nodes held in one vector and
 * linked by index, with character sets in a second vector beside it. A first scan counts the
 * capturing groups, because the meaning of some escapes depends on that total. A single cursor
 * then moves through the text, and each construct is added after its parts, so a child has a lower
 * index than its parent. Named references are filled in last, since they may come before the group
 * they name. The first fault is kept as the error text and sends the cursor to the end, which
 * winds up the loops still running.
 */
#include "RegExpSyntax.h"

#include <QHash>

#include <algorithm>

namespace regexp {

// Expects first <= last, which the parser checks before it adds a range. The new range may overlap
// or touch existing ones, because normalise() merges them afterwards.
void CharSet::add(char16_t first, char16_t last)
{
    m_ranges.emplace_back(first, last);
    normalise();
}

void CharSet::add(const CharSet &other)
{
    m_ranges.insert(m_ranges.end(), other.m_ranges.begin(), other.m_ranges.end());
    normalise();
}

// Restores the order and the gaps between ranges that contains() and invert() rely on. After
// sorting by first unit, a range can only join the last one merged, so a single pass is enough.
void CharSet::normalise()
{
    std::sort(m_ranges.begin(), m_ranges.end());
    std::vector<std::pair<char16_t, char16_t>> merged;
    for (const auto &range : m_ranges) {
        // The + 1 also joins ranges that merely touch: a-c and d-f become a-f. The sum is done in
        // int, so a range ending at 0xffff does not wrap to 0.
        if (!merged.empty() && int(range.first) <= int(merged.back().second) + 1)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    m_ranges = std::move(merged);
}

// Collects the gaps between the ranges. The digits 0x30-0x39 become 0x00-0x2f and 0x3a-0xffff, an
// empty set becomes the full range, and a full set becomes empty. Gaps come out sorted and apart,
// so normalise() is not needed.
void CharSet::invert()
{
    std::vector<std::pair<char16_t, char16_t>> inverted;
    // The first unit not yet accounted for. It is an int because it reaches 0x10000 after a range
    // that ends at 0xffff, and the test below then adds no tail.
    int next = 0;
    for (const auto &range : m_ranges) {
        if (range.first > next)
            inverted.emplace_back(char16_t(next), char16_t(range.first - 1));
        next = range.second + 1;
    }
    if (next <= 0xffff)
        inverted.emplace_back(char16_t(next), char16_t(0xffff));
    m_ranges = std::move(inverted);
}

bool CharSet::contains(char16_t c) const
{
    // Finds the first range that starts after c, so only the range just before it can hold c. If
    // there is none before it, c lies below the whole set. This binary search needs sorted,
    // disjoint ranges.
    auto it
        = std::upper_bound(m_ranges.begin(), m_ranges.end(), c,
                           [](char16_t value, const auto &range) { return value < range.first; });
    return it != m_ranges.begin() && c <= std::prev(it)->second;
}

CharSet CharSet::digits()
{
    CharSet set;
    set.add(u'0', u'9');
    return set;
}

CharSet CharSet::wordCharacters()
{
    CharSet set;
    set.add(u'0', u'9');
    set.add(u'a', u'z');
    set.add(u'A', u'Z');
    set.add(u'_', u'_');
    return set;
}

CharSet CharSet::whiteSpace()
{
    // JavaScript's WhiteSpace and LineTerminator: ASCII blanks and Unicode's Zs, plus BOM.
    CharSet set;
    // Assigned directly without normalise(), so the entries must be kept in ascending order with
    // gaps between them.
    set.m_ranges = {{0x09, 0x0d},     {0x20, 0x20},     {0xa0, 0xa0},     {0x1680, 0x1680},
                    {0x2000, 0x200a}, {0x2028, 0x2029}, {0x202f, 0x202f}, {0x205f, 0x205f},
                    {0x3000, 0x3000}, {0xfeff, 0xfeff}};
    return set;
}

CharSet CharSet::notLineTerminator()
{
    CharSet set;
    // Also written straight into the member, in the order that invert() needs.
    set.m_ranges = {{u'\n', u'\n'}, {u'\r', u'\r'}, {0x2028, 0x2029}};
    set.invert();
    return set;
}

namespace {

// Accepts ASCII digits alone; QChar::isDigit() would also take the decimal digits of other
// scripts, for which subtracting u'0' gives no usable value.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Returns -1 for anything but a hexadecimal digit. That includes the null character peek() gives
// past the end, so loops over digits stop there without a bounds test of their own.
int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

class Parser
{
public:
    Parser(const QString &pattern, Syntax &syntax) : m_text(pattern), m_syntax(syntax) {}

    bool parse(QString &error)
    {
        // Has to run before pattern(), which reads the group total and the named-group flag while
        // it handles escapes.
        prescan();
        m_syntax.root = pattern();
        if (m_error.isEmpty()) {
            // A reference may precede its group, as in \k<a>(?<a>x), so names can be looked up
            // only once all groups have been read. Until then such a node has group 0.
            for (const auto &[node, name] : m_namedReferences) {
                const auto found = m_names.constFind(name);
                if (found == m_names.cend()) {
                    fail(QStringLiteral("Invalid named capture referenced"));
                    break;
                }
                m_syntax.nodes[node].group = *found;
            }
        }
        m_syntax.groupCount = m_groups;
        error = m_error;
        return m_error.isEmpty();
    }

private:
    // The whole pattern is looked at first: a decimal escape is a back-reference only up
    // to the number of groups in the whole pattern, and \k is special only in a pattern
    // with a named group.
    void prescan()
    {
        bool inClass = false;
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (c == u'\\') {
                // Skips the escaped character, so that \( is not counted as a group and \] does
                // not close a class.
                ++i;
            } else if (inClass) {
                // A ] directly after [ closes the class, just as in characterClass(). The two must
                // agree, or parentheses would be counted differently here than they are parsed.
                inClass = c != u']';
            } else if (c == u'[') {
                inClass = true;
            } else if (c == u'(') {
                if (i + 1 < m_text.size() && m_text.at(i + 1) == u'?') {
                    // Of the forms that begin with (?, only (?<name> captures. An = or ! after the
                    // < marks a lookbehind, which adds nothing to the count.
                    if (i + 2 < m_text.size() && m_text.at(i + 2) == u'<' && i + 3 < m_text.size()
                        && m_text.at(i + 3) != u'=' && m_text.at(i + 3) != u'!') {
                        ++m_totalGroups;
                        m_namedGroups = true;
                    }
                } else {
                    ++m_totalGroups;
                }
            }
        }
    }

    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        // Past the end this gives a null character, which a pattern may also contain as text. Code
        // that must tell the two apart asks atEnd() or compares with the size.
        return m_at + ahead < m_text.size() ? m_text.at(m_at + ahead) : QChar();
    }
    bool lookingAt(QStringView what) const
    {
        return QStringView(m_text).mid(m_at).startsWith(what);
    }

    // Keeps the first message, so a later failure caused by the same fault does not hide it.
    // Callers still have to return an index, often that of an Empty node, which nobody uses once
    // parsing has failed.
    void fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
        m_at = m_text.size();
    }

    // Nodes are referred to by index and not by pointer or reference, because growing the vector
    // can move them.
    int add(Node node)
    {
        m_syntax.nodes.push_back(std::move(node));
        return int(m_syntax.nodes.size() - 1);
    }
    int addChar(char16_t c)
    {
        Node node;
        node.kind = Node::Kind::Char;
        node.ch = c;
        return add(std::move(node));
    }
    int addSet(CharSet set)
    {
        m_syntax.sets.push_back(std::move(set));
        Node node;
        node.kind = Node::Kind::Set;
        node.set = int(m_syntax.sets.size() - 1);
        return add(std::move(node));
    }
    int addKind(Node::Kind kind)
    {
        Node node;
        node.kind = kind;
        return add(std::move(node));
    }

    // A group being read: what it will be once closed, and its alternatives so far.
    struct Open
    {
        Node group; // the whole pattern's is never added
        bool quantifiable = true;
        int groupsBefore = 0; // captures opened before the group's own
        std::vector<int> alternatives;
        std::vector<int> terms; // of the alternative being read
    };

    // Turns the collected terms into one node and leaves the list empty for the next alternative.
    // A single term is returned as it is, while no terms give a Sequence without children, which
    // is how the empty side of a| is represented.
    int alternative(std::vector<int> &terms)
    {
        if (terms.size() == 1) {
            const int only = terms.front();
            terms.clear();
            return only;
        }
        Node node;
        node.kind = Node::Kind::Sequence;
        node.children = std::move(terms);
        // A moved-from vector has an unspecified content, so it is cleared before it is used
        // again.
        terms.clear();
        return add(std::move(node));
    }

    // The alternatives of open as one node.
    int disjunction(Open &open)
    {
        // The last alternative has no | after it to close it, so it is closed here. For a|b the
        // first was stored at the |, and b is added now to make two.
        open.alternatives.push_back(alternative(open.terms));
        if (open.alternatives.size() == 1)
            return open.alternatives.front();
        Node node;
        node.kind = Node::Kind::Alternation;
        node.children = std::move(open.alternatives);
        return add(std::move(node));
    }

    // The whole pattern, its groups held open on a stack of our own: nesting as deep as
    // the pattern is long takes no room on the call stack.
    int pattern()
    {
        // The bottom entry stands for the whole pattern and stays until the end. In a(b|c)+ the (
        // pushes a second entry, the | closes b in it, and the ) pops it and hands the finished
        // term to the entry below.
        std::vector<Open> open(1);
        while (m_error.isEmpty()) {
            if (peek() == u'|') {
                ++m_at;
                Open &inner = open.back();
                inner.alternatives.push_back(alternative(inner.terms));
                continue;
            }
            if (atEnd() || peek() == u')') {
                // With only the bottom entry left, the end of the text completes the pattern,
                // while a ) has no group to close.
                if (open.size() == 1) {
                    if (!atEnd()) {
                        fail(QStringLiteral("Unmatched ')'"));
                        break;
                    }
                    return disjunction(open.back());
                }
                if (atEnd()) {
                    fail(QStringLiteral("Unterminated group"));
                    break;
                }
                ++m_at;
                const int body = disjunction(open.back());
                Open closed = std::move(open.back());
                open.pop_back();
                int atom = body;
                // A group that neither captures nor looks around is its body alone.
                if (closed.group.kind == Node::Kind::LookAround || closed.group.group > 0) {
                    if (closed.group.kind == Node::Kind::LookAround) {
                        m_syntax.hasLookArounds = true;
                        // A lookaround has no capture of its own, so its first inner capture is
                        // the next number after those opened before it. In (x)(?=(a)(b))
                        // groupsBefore is 1, which gives firstGroup 2 and groupCount 2.
                        closed.group.firstGroup = closed.groupsBefore + 1;
                        closed.group.groupCount = m_groups - closed.groupsBefore;
                    }
                    closed.group.children = {body};
                    atom = add(std::move(closed.group));
                }
                // The stored count was taken after openGroup() and so includes a capturing group's
                // own number. One is taken off here because a quantifier repeats the group as
                // well: for (a)+ at the start the count is 1 - 1 = 0, so the Repeat covers capture
                // 1.
                const int groupsBefore
                    = closed.group.group > 0 ? closed.groupsBefore - 1 : closed.groupsBefore;
                const int term = quantified(atom, closed.quantifiable, groupsBefore);
                open.back().terms.push_back(term);
                continue;
            }
            if (peek() == u'(') {
                Open group;
                if (!openGroup(group.group, group.quantifiable))
                    break;
                // Read after openGroup() has numbered the group, so a capturing group is itself
                // part of this count. The arithmetic at the closing parenthesis depends on that
                // order.
                group.groupsBefore = m_groups;
                open.push_back(std::move(group));
                continue;
            }
            const int term = this->term();
            open.back().terms.push_back(term);
        }
        // Reached only after a fault; the node gives the root a valid index.
        return addKind(Node::Kind::Empty);
    }

    // A whole {n}, {n,} or {n,m} at the cursor; anything else leaves the brace a literal.
    bool bracedQuantifier(int &min, int &max, qsizetype &end) const
    {
        // Works on its own index and reports the position after the brace through end, so the
        // cursor stays put when the text turns out not to be a quantifier. min and max may have
        // been changed even then.
        qsizetype i = m_at + 1;
        auto number = [&](int &value) {
            const qsizetype start = i;
            qint64 n = 0;
            while (i < m_text.size() && isDigit(m_text.at(i))) {
                // Stops growing at unbounded, so a long run of digits cannot overflow. An upper
                // bound of that size or larger therefore reads as no bound at all.
                n = std::min<qint64>(n * 10 + (m_text.at(i).unicode() - u'0'), unbounded);
                ++i;
            }
            value = int(n);
            return i > start;
        };
        // The lower number is required, so {,5} is plain text. {3} gives 3 and 3, {3,} gives 3 and
        // unbounded, and {3,5} gives 3 and 5.
        if (!number(min))
            return false;
        max = min;
        if (i < m_text.size() && m_text.at(i) == u',') {
            ++i;
            if (!number(max))
                max = unbounded;
        }
        if (i >= m_text.size() || m_text.at(i) != u'}')
            return false;
        end = i + 1;
        return true;
    }

    // False means either that no quantifier is here or that its bounds are reversed, as in a{5,2};
    // only the second sets m_error. The cursor moves past the quantifier on success.
    bool quantifier(int &min, int &max)
    {
        const QChar c = peek();
        if (c == u'*') {
            min = 0, max = unbounded, ++m_at;
        } else if (c == u'+') {
            min = 1, max = unbounded, ++m_at;
        } else if (c == u'?') {
            min = 0, max = 1, ++m_at;
        } else if (c == u'{') {
            qsizetype end = 0;
            if (!bracedQuantifier(min, max, end))
                return false;
            if (min > max) {
                fail(QStringLiteral("numbers out of order in {} quantifier"));
                return false;
            }
            m_at = end;
        } else {
            return false;
        }
        return true;
    }

    // One term that is not a group, with its quantifier.
    int term()
    {
        // Nothing read in this method opens a capture, so a Repeat made from it gets a groupCount
        // of 0.
        const int groupsBefore = m_groups;
        bool quantifiable = true;
        int atom = -1;
        const QChar c = peek();
        if (c == u'^' || c == u'$') {
            ++m_at;
            atom = addKind(c == u'^' ? Node::Kind::LineStart : Node::Kind::LineEnd);
            quantifiable = false;
        } else if (c == u'\\' && (peek(1) == u'b' || peek(1) == u'B')) {
            m_at += 2;
            atom = addKind(m_text.at(m_at - 1) == u'b' ? Node::Kind::WordBoundary
                                                       : Node::Kind::NotWordBoundary);
            quantifiable = false;
        } else if (c == u'[') {
            atom = characterClass();
        } else if (c == u'.') {
            ++m_at;
            atom = addSet(CharSet::notLineTerminator());
        } else if (c == u'*' || c == u'+' || c == u'?') {
            fail(QStringLiteral("Nothing to repeat"));
            return addKind(Node::Kind::Empty);
        } else if (c == u'{') {
            int min = 0, max = 0;
            qsizetype end = 0;
            // {2} with nothing before it is an error, but {x is not a quantifier and its brace
            // matches itself.
            if (bracedQuantifier(min, max, end)) {
                fail(QStringLiteral("Nothing to repeat"));
                return addKind(Node::Kind::Empty);
            }
            ++m_at;
            atom = addChar(u'{');
        } else if (c == u'\\') {
            atom = atomEscape();
        } else {
            // Lone ] and } also arrive here and match themselves.
            ++m_at;
            atom = addChar(c.unicode());
        }
        return quantified(atom, quantifiable, groupsBefore);
    }

    // atom with the quantifier at the cursor, if one is there; groupsBefore counts the
    // captures opened before the atom.
    int quantified(int atom, bool quantifiable, int groupsBefore)
    {
        if (!m_error.isEmpty())
            return atom;
        int min = 0, max = 0;
        const QChar next = peek();
        if (!quantifier(min, max)) {
            return atom;
        }
        if (!quantifiable) {
            fail(next == u'{' || next == u'*' || next == u'+' || next == u'?'
                     ? (m_syntax.nodes[atom].kind == Node::Kind::LookAround
                            ? QStringLiteral("Invalid quantifier")
                            : QStringLiteral("Nothing to repeat"))
                     : QStringLiteral("Nothing to repeat"));
            return atom;
        }
        Node repeat;
        repeat.kind = Node::Kind::Repeat;
        repeat.children = {atom};
        repeat.min = min;
        repeat.max = max;
        // A ? directly after a quantifier makes it lazy, so it must be taken here; left in place,
        // it would be read as a quantifier with nothing to repeat.
        if (peek() == u'?') {
            ++m_at;
            repeat.greedy = false;
        }
        // For ((a)|b)* at the start of a pattern, groupsBefore is 0 and two captures have been
        // opened, which gives firstGroup 1 and groupCount 2.
        repeat.firstGroup = groupsBefore + 1;
        repeat.groupCount = m_groups - groupsBefore;
        return add(std::move(repeat));
    }

    // Reads the opening of a group at the cursor into node; false on a fault.
    bool openGroup(Node &node, bool &quantifiable)
    {
        ++m_at; // (
        if (peek() == u'?') {
            const QChar kind = peek(1);
            if (kind == u':') {
                m_at += 2;
                node.kind = Node::Kind::Group;
            } else if (kind == u'=' || kind == u'!') {
                // quantifiable stays true for a lookahead, so (?=a)* is accepted, as the
                // web-compatible grammar allows. A lookbehind clears it below.
                m_at += 2;
                node.kind = Node::Kind::LookAround;
                node.negative = kind == u'!';
            } else if (kind == u'<' && (peek(2) == u'=' || peek(2) == u'!')) {
                // Must come before the named-group branch, which would otherwise try to read the =
                // or ! as the start of a name.
                node.kind = Node::Kind::LookAround;
                node.behind = true;
                node.negative = peek(2) == u'!';
                m_at += 3;
                quantifiable = false;
            } else if (kind == u'<') {
                m_at += 2;
                QString name;
                if (!groupName(name))
                    return false;
                if (m_names.contains(name)) {
                    fail(QStringLiteral("Duplicate capture group name"));
                    return false;
                }
                node.kind = Node::Kind::Group;
                // Numbers are given at the opening parenthesis, so captures count from left to
                // right and an outer group comes before those inside it.
                node.group = ++m_groups;
                m_names.insert(name, node.group);
            } else {
                fail(QStringLiteral("Invalid group"));
                return false;
            }
        } else {
            node.kind = Node::Kind::Group;
            node.group = ++m_groups;
        }
        return true;
    }

    // The value of the hexadecimal digits from the cursor up to a closing brace, at most
    // 0x10FFFF; the cursor then stands after the brace.
    bool bracedHex(char32_t &value)
    {
        qsizetype at = m_at;
        value = 0;
        for (; hexValue(peek(at - m_at)) >= 0; ++at) {
            value = value * 16 + char32_t(hexValue(peek(at - m_at)));
            // Checked after each digit: the value is at most 0x10ffff before the next
            // multiplication, so it fits in 32 bits however many digits follow. Leading zeros are
            // accepted in any number.
            if (value > 0x10ffff)
                return false;
        }
        // Rejects empty braces and digits that do not run up to the closing brace. The cursor has
        // not moved yet at this point.
        if (at == m_at || peek(at - m_at) != u'}')
            return false;
        m_at = at + 1;
        return true;
    }

    // \uXXXX or \u{X...} at the cursor, the cursor after it.
    bool unicodeEscape(char32_t &value)
    {
        if (peek() != u'\\' || peek(1) != u'u')
            return false;
        if (peek(2) == u'{') {
            const qsizetype start = m_at;
            m_at += 3;
            if (bracedHex(value))
                return true;
            // The cursor is put back, so a failed attempt consumes nothing.
            m_at = start;
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(peek(2 + i));
            if (digit < 0)
                return false;
            value = value * 16 + char32_t(digit);
        }
        m_at += 6;
        return true;
    }

    // A character of a group name, read as a code point: escapes in the Unicode form, and
    // a surrogate pair, written or escaped, as the one character it stands for.
    bool nameCodePoint(char32_t &c)
    {
        if (atEnd())
            return false;
        if (peek() == u'\\') {
            if (!unicodeEscape(c))
                return false;
            if (QChar::isHighSurrogate(c) && peek() == u'\\' && peek(1) == u'u'
                && peek(2) != u'{') {
                const qsizetype start = m_at;
                char32_t low = 0;
                if (unicodeEscape(low) && QChar::isLowSurrogate(low))
                    c = QChar::surrogateToUcs4(char16_t(c), char16_t(low));
                else
                    m_at = start;
            }
            return true;
        }
        c = peek().unicode();
        ++m_at;
        if (QChar::isHighSurrogate(c) && !atEnd() && peek().isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), peek().unicode());
            ++m_at;
        }
        return true;
    }

    // Unicode's ID_Start and ID_Continue, which group names are made of.
    static bool isIdStart(char32_t c)
    {
        if (c == 0x2e2f) // a modifier letter, but pattern syntax
            return false;
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_Letter:
            return true;
        default:
            break;
        }
        // Characters that Unicode counts as ID_Start although their general category is not one of
        // those above.
        return c == 0x1885 || c == 0x1886 || c == 0x2118 || c == 0x212e || c == 0x309b
            || c == 0x309c;
    }

    static bool isIdContinue(char32_t c)
    {
        if (isIdStart(c))
            return true;
        switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Number_DecimalDigit:
        case QChar::Punctuation_Connector:
            return true;
        default:
            break;
        }
        // The same kind of exceptions for ID_Continue, such as the middle dot 0x00b7, which is
        // classed as punctuation.
        return c == 0x00b7 || c == 0x0387 || (c >= 0x1369 && c <= 0x1371) || c == 0x19da
            || c == 0x30fb || c == 0xff65;
    }

    bool groupName(QString &name)
    {
        char32_t c = 0;
        for (bool first = true;; first = false) {
            if (!nameCodePoint(c)) {
                fail(QStringLiteral("Invalid capture group name"));
                return false;
            }
            // A > in first place is not a terminator and fails the test below, so an empty name is
            // an error.
            if (c == u'>' && !first)
                return true;
            // The first character is held to the stricter set: a digit may continue a name but not
            // begin it. The joiners 0x200c and 0x200d are likewise accepted only after the first.
            const bool fits = c == u'$' || c == u'_'
                || (first ? isIdStart(c) : c == 0x200c || c == 0x200d || isIdContinue(c));
            if (!fits) {
                fail(QStringLiteral("Invalid capture group name"));
                return false;
            }
            name.append(QStringView(QChar::fromUcs4(c)));
        }
    }

    // The value of a legacy octal escape whose first digit is at the cursor.
    char16_t legacyOctal()
    {
        int value = peek().unicode() - u'0';
        ++m_at;
        auto octal = [this] { return peek() >= u'0' && peek() <= u'7'; };
        if (octal()) {
            value = value * 8 + (peek().unicode() - u'0');
            ++m_at;
            // A third digit is taken only while the result stays within 0377. \377 gives 31 and
            // then 255, but \400 stops at 32, and its last 0 is left as a literal.
            if (value < 32 && octal()) {
                value = value * 8 + (peek().unicode() - u'0');
                ++m_at;
            }
        }
        return char16_t(value);
    }

    // After a backslash, an escape that stands for one code unit, in a class or outside;
    // false when the escape is something else.
    bool characterEscape(char16_t &c)
    {
        const QChar e = peek();
        switch (e.unicode()) {
        case u'f':
            c = u'\f';
            break;
        case u'n':
            c = u'\n';
            break;
        case u'r':
            c = u'\r';
            break;
        case u't':
            c = u'\t';
            break;
        case u'v':
            c = u'\v';
            break;
        case u'0':
            // \0 is the null character unless an octal digit follows: \08 is a null and then an 8,
            // while \012 is read as octal 10.
            if (!(peek(1) >= u'0' && peek(1) <= u'7')) {
                c = 0;
                break;
            }
            c = legacyOctal();
            return true;
        case u'x':
        case u'u': {
            const int length = e == u'x' ? 2 : 4;
            int value = 0;
            for (int i = 0; i < length; ++i) {
                const int digit = hexValue(peek(1 + i));
                if (digit < 0) {
                    value = -1;
                    break;
                }
                value = value * 16 + digit;
            }
            if (value < 0) {
                c = e.unicode();
                break;
            }
            m_at += 1 + length;
            c = char16_t(value);
            return true;
        }
        default:
            // Serves classes, where there are no back-references; outside a class atomEscape() has
            // already dealt with the digits 1 to 9.
            if (e >= u'1' && e <= u'7') {
                c = legacyOctal();
                return true;
            }
            if (e == u'k' && m_namedGroups) {
                fail(QStringLiteral("Invalid escape"));
                return false;
            }
            // An identity escape: any other character stands for itself.
            c = e.unicode();
            break;
        }
        ++m_at;
        return true;
    }

    bool classEscape(CharSet &set)
    {
        const QChar e = peek();
        if (e == u'd' || e == u'D')
            set = CharSet::digits();
        else if (e == u'w' || e == u'W')
            set = CharSet::wordCharacters();
        else if (e == u's' || e == u'S')
            set = CharSet::whiteSpace();
        else
            return false;
        // Only the six letters above get this far, and the upper-case ones name the complement: \D
        // is all that \d is not.
        if (e.isUpper())
            set.invert();
        ++m_at;
        return true;
    }

    int atomEscape()
    {
        ++m_at; // backslash
        if (atEnd()) {
            fail(QStringLiteral("\\ at end of pattern"));
            return addKind(Node::Kind::Empty);
        }
        CharSet set;
        if (classEscape(set))
            return addSet(std::move(set));
        const QChar e = peek();
        if (e >= u'1' && e <= u'9') {
            qsizetype i = m_at;
            qint64 number = 0;
            while (i < m_text.size() && isDigit(m_text.at(i))) {
                number = std::min<qint64>(number * 10 + (m_text.at(i).unicode() - u'0'), unbounded);
                ++i;
            }
            // Compared with the total from prescan(), not the groups read so far, so \2(a)(b) is a
            // reference to a later group. With ten groups \10 refers to the tenth; with fewer it
            // is an octal escape for the character 8.
            if (number <= m_totalGroups) {
                m_at = i;
                Node node;
                node.kind = Node::Kind::BackReference;
                node.group = int(number);
                m_syntax.hasBackReferences = true;
                return add(std::move(node));
            }
            // 8 and 9 are not octal digits, so \8 with too few groups is the character 8.
            if (e >= u'8') {
                ++m_at;
                return addChar(e.unicode());
            }
            return addChar(legacyOctal());
        }
        if (e == u'c') {
            if (isAsciiLetter(peek(1))) {
                // Keeps the low five bits, so both cases of a letter give the same control
                // character: J is 74, and 74 % 32 is 10, a line feed.
                const char16_t c = peek(1).unicode() % 32;
                m_at += 2;
                return addChar(c);
            }
            // A lone \c is a backslash; the c is read as itself next.
            return addChar(u'\\');
        }
        if (e == u'k' && m_namedGroups) {
            ++m_at;
            if (peek() != u'<') {
                fail(QStringLiteral("Invalid named reference"));
                return addKind(Node::Kind::Empty);
            }
            ++m_at;
            QString name;
            if (!groupName(name)) {
                // Set directly because fail() would keep the message groupName() has just stored.
                // The cursor is already at the end.
                m_error = QStringLiteral("Invalid named reference");
                return addKind(Node::Kind::Empty);
            }
            Node node;
            node.kind = Node::Kind::BackReference;
            m_syntax.hasBackReferences = true;
            const int index = add(std::move(node));
            // The node index and the name wait here until parse() can fill in the group number.
            m_namedReferences.emplace_back(index, name);
            return index;
        }
        char16_t c = 0;
        if (!characterEscape(c))
            return addKind(Node::Kind::Empty);
        return addChar(c);
    }

    // One member of a class: a code unit, or a set when isSet.
    bool classAtom(char16_t &c, CharSet &set, bool &isSet)
    {
        isSet = false;
        if (atEnd()) {
            fail(QStringLiteral("Unterminated character class"));
            return false;
        }
        if (peek() != u'\\') {
            c = peek().unicode();
            ++m_at;
            return true;
        }
        ++m_at;
        if (atEnd()) {
            fail(QStringLiteral("\\ at end of pattern"));
            return false;
        }
        if (classEscape(set)) {
            isSet = true;
            return true;
        }
        const QChar e = peek();
        // Inside a class \b is a backspace; the word boundary of term() has no meaning there.
        if (e == u'b') {
            c = u'\b';
            ++m_at;
            return true;
        }
        if (e == u'c') {
            const QChar letter = peek(1);
            // A class also accepts digits and the underscore after \c, unlike atomEscape(): 1 is
            // 49 and gives 17, and _ is 95 and gives 31.
            if (isAsciiLetter(letter) || isDigit(letter) || letter == u'_') {
                c = letter.unicode() % 32;
                m_at += 2;
            } else {
                // The cursor stays on the c, which becomes the next member of the class.
                c = u'\\';
            }
            return true;
        }
        if (e == u'8' || e == u'9') {
            c = e.unicode();
            ++m_at;
            return true;
        }
        return characterEscape(c);
    }

    int characterClass()
    {
        ++m_at; // [
        const bool negated = peek() == u'^';
        if (negated)
            ++m_at;
        CharSet members;
        while (m_error.isEmpty()) {
            if (atEnd()) {
                fail(QStringLiteral("Unterminated character class"));
                break;
            }
            // Tested before a member is read, so [] is an empty set that matches nothing, and [^]
            // is its inverse, which matches any code unit.
            if (peek() == u']') {
                ++m_at;
                break;
            }
            char16_t first = 0;
            CharSet firstSet;
            bool firstIsSet = false;
            if (!classAtom(first, firstSet, firstIsSet))
                break;
            // A hyphen makes a range only if something other than ] follows. In [a-] it is left
            // for the next round and becomes a member itself. The size test is needed because
            // peek(1) past the end is a null character, not a ].
            if (peek() == u'-' && peek(1) != u']' && m_at + 1 < m_text.size()) {
                ++m_at;
                char16_t last = 0;
                CharSet lastSet;
                bool lastIsSet = false;
                if (!classAtom(last, lastSet, lastIsSet))
                    break;
                // [\d-z] therefore holds the digits, z and the hyphen.
                if (firstIsSet || lastIsSet) {
                    // Not a range: both ends and the hyphen itself.
                    firstIsSet ? members.add(firstSet) : members.add(first, first);
                    lastIsSet ? members.add(lastSet) : members.add(last, last);
                    members.add(u'-', u'-');
                    continue;
                }
                if (first > last) {
                    fail(QStringLiteral("Range out of order in character class"));
                    break;
                }
                members.add(first, last);
                continue;
            }
            firstIsSet ? members.add(firstSet) : members.add(first, first);
        }
        if (negated)
            members.invert();
        return addSet(std::move(members));
    }

    // Both are references to the caller's objects, which have to outlive the parser.
    const QString &m_text;
    Syntax &m_syntax;
    qsizetype m_at = 0;
    QString m_error;
    // Captures opened so far, which is also the number of the latest one; m_totalGroups holds the
    // count for the whole pattern from the start.
    int m_groups = 0;
    int m_totalGroups = 0;
    bool m_namedGroups = false;
    QHash<QString, int> m_names;
    std::vector<std::pair<int, QString>> m_namedReferences;
};

} // namespace

bool parseRegExp(const QString &pattern, Syntax &syntax, QString &error)
{
    // Clears whatever an earlier parse left, since the parser only appends nodes and sets and only
    // ever turns the flags on. After a failure the tree is incomplete and only error is
    // meaningful; after a success error is empty.
    syntax = Syntax();
    return Parser(pattern, syntax).parse(error);
}

} // namespace regexp
