#include "EntityPass.h"

#include <algorithm>
#include <array>
#include <limits>
#include <set>
#include <tuple>

// The markup stripping's entity pass (HTML.cpp has the rule and the plain pass), for
// texts where an "&amp;" may form new entities:
//
// - An "&amp;" gives a new "&" that may form, with the text after it, an earlier
//   occurrence of a later match ("&amp;lt; &lt;" loses the formed "&lt;", not the real
//   one). Then the text is kept as the stretches between semicolons ("cells"). An
//   occurrence of a match "&X;" is always the end of some cell before the match itself,
//   starting at an "&" of that cell, so the "&"s of finished cells are indexed by a hash
//   of the rest of their cell; a lookup finds the first cell ending in "&X", compared
//   character by character to be sure. Replacing there cuts that cell's end and joins it
//   to the next cell. The rests of a cell's "&"s all change alike then, so they are kept
//   relative to the cell and only those with as many "&" after them as some match has
//   are indexed: a cell full of "&"s costs no more to join than an empty one.
namespace {

using HTMLStrip::entityReplacement;
using HTMLStrip::Match;

using Hash = quint64;
constexpr Hash modulus = (Hash(1) << 61) - 1;
constexpr Hash base = 1000003;

Hash mulMod(Hash a, Hash b)
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    Hash folded = Hash(product & modulus) + Hash(product >> 61);
    return folded >= modulus ? folded - modulus : folded;
}

Hash addMod(Hash a, Hash b)
{
    const Hash sum = a + b;
    return sum >= modulus ? sum - modulus : sum;
}

Hash subMod(Hash a, Hash b)
{
    return a >= b ? a - b : a + modulus - b;
}

Hash powMod(Hash value, qsizetype exponent)
{
    Hash result = 1;
    for (; exponent > 0; exponent >>= 1) {
        if (exponent & 1)
            result = mulMod(result, value);
        value = mulMod(value, value);
    }
    return result;
}

// Horner's rule: hash(xy) = hash(x) * base^|y| + hash(y).
Hash appendChar(Hash hash, QChar c)
{
    return addMod(mulMod(hash, base), Hash(c.unicode()) + 1);
}

// base^i and base^-i for i below 4096.
struct Powers
{
    Hash inverse = powMod(base, qsizetype(modulus - 2));
    std::array<Hash, 4096> up, down;
    Powers()
    {
        up[0] = down[0] = 1;
        for (size_t i = 1; i < up.size(); ++i) {
            up[i] = mulMod(up[i - 1], base);
            down[i] = mulMod(down[i - 1], inverse);
        }
    }
};

// A double-ended list that costs nothing while empty, unlike std::deque: most cells have
// no "&" at all.
class Ids
{
public:
    qsizetype size() const { return qsizetype(m_front.size() + m_back.size()); }
    bool empty() const { return m_front.empty() && m_back.empty(); }
    qsizetype operator[](qsizetype i) const
    {
        const auto front = qsizetype(m_front.size());
        return i < front ? m_front[size_t(front - 1 - i)] : m_back[size_t(i - front)];
    }
    qsizetype back() const { return m_back.empty() ? m_front.front() : m_back.back(); }
    void push_back(qsizetype id) { m_back.push_back(id); }
    void push_front(qsizetype id) { m_front.push_back(id); }
    void pop_back()
    {
        if (m_back.empty()) { // each id moves over at most once
            m_back.assign(m_front.rbegin(), m_front.rend());
            m_front.clear();
        }
        m_back.pop_back();
    }
    void clear()
    {
        m_front.clear();
        m_back.clear();
    }
    void swap(Ids &other)
    {
        m_front.swap(other.m_front);
        m_back.swap(other.m_back);
    }

private:
    std::vector<qsizetype> m_front; // reversed
    std::vector<qsizetype> m_back;
};

// The entity pass when an "&amp;" may form new entities; see the note at the top.
class EntityPass
{
public:
    explicit EntityPass(QStringView text) : m_text(text)
    {
        m_pieces.push_back({}); // the list's head
        newCell();
    }

    QString run(const std::vector<Match> &matches)
    {
        // An occurrence of a match starts at the "&" that has as many "&" after it in its
        // cell as the match has after its first; only those are worth indexing.
        std::set<qsizetype> counts;
        for (const Match &match : matches)
            counts.insert(m_text.mid(match.from, match.to - 1 - match.from).count(u'&'));
        m_ranks.assign(counts.begin(), counts.end());

        qsizetype at = 0;
        for (const Match &match : matches) {
            appendText(at, match.from);
            const QStringView body = m_text.mid(match.from, match.to - 1 - match.from);
            const QStringView replacement
                = entityReplacement(m_text.mid(match.from, match.to - match.from));
            const qsizetype found = firstOccurrence(body);
            if (found < 0) {
                appendReplacement(replacement, match.from);
            } else {
                replaceAt(found, replacement);
                // The match itself stays as written, and its semicolon ends the open cell.
                appendText(match.from, match.to);
            }
            at = match.to;
        }
        appendText(at, m_text.size());

        QString result;
        result.reserve(m_text.size());
        for (qsizetype p = m_pieces.front().next; p != none; p = m_pieces[p].next)
            result.append(pieceText(m_pieces[p]));
        return result;
    }

private:
    static constexpr qsizetype none = -1;

    // A stretch of the text as it now stands: a slice of the input, or a replacement.
    struct Piece
    {
        qsizetype from = 0, size = 0; // in the input, unless replacement is set
        QStringView replacement;
        qsizetype prev = none, next = none;
    };
    // An "&" that may start an occurrence: the rest of its cell is what it would match.
    // Its hash and size are kept relative to its cell (see Cell), which is how a change at
    // the cell's end reaches all of them at once.
    struct Candidate
    {
        qsizetype key; // place in the input; orders candidates as the text does
        qsizetype piece; // the piece that starts with the "&"
        qsizetype owner; // a cell; find() gives the one it now belongs to
        Hash hash = 0;
        qsizetype size = 0;
        bool indexed = false;
        Hash indexedHash = 0;
    };
    // A stretch up to a semicolon (the last one is open: no semicolon yet). The rest of a
    // candidate of the cell has hash base^shift * hash + add and size size + shift.
    struct Cell
    {
        qsizetype parent = 0;
        qsizetype lastId = 0; // cells join only their next, so a cell is a run of ids
        Hash hash = 0; // of the whole cell
        qsizetype size = 0;
        qsizetype end = none; // the piece of its semicolon, once finished
        Ids candidates; // by key
        qsizetype shift = 0;
        Hash add = 0;
        Hash lead = 1, inverseLead = 1; // base^shift and base^-shift
    };

    QStringView pieceText(const Piece &piece) const
    {
        return piece.replacement.isNull() ? m_text.mid(piece.from, piece.size) : piece.replacement;
    }

    // base^exponent, for short stretches from a table made once.
    static Hash power(qsizetype exponent)
    {
        static const Powers powers;
        if (exponent >= 0)
            return exponent < qsizetype(powers.up.size()) ? powers.up[size_t(exponent)]
                                                          : powMod(base, exponent);
        return -exponent < qsizetype(powers.down.size()) ? powers.down[size_t(-exponent)]
                                                         : powMod(powers.inverse, -exponent);
    }

    void shiftBy(Cell &cell, qsizetype change)
    {
        cell.shift += change;
        cell.lead = mulMod(cell.lead, power(change));
        cell.inverseLead = mulMod(cell.inverseLead, power(-change));
    }

    qsizetype find(qsizetype cell)
    {
        while (m_cells[cell].parent != cell) {
            m_cells[cell].parent = m_cells[m_cells[cell].parent].parent;
            cell = m_cells[cell].parent;
        }
        return cell;
    }

    void newCell()
    {
        m_open = qsizetype(m_cells.size());
        Cell cell;
        cell.parent = cell.lastId = m_open;
        m_cells.push_back(std::move(cell));
    }

    // The rest of a candidate as it stands, under the cell whose list holds it.
    std::pair<Hash, qsizetype> rest(const Cell &cell, qsizetype k) const
    {
        const Candidate &c = m_candidates[k];
        return {addMod(mulMod(cell.lead, c.hash), cell.add), c.size + cell.shift};
    }

    void store(const Cell &cell, qsizetype k, std::pair<Hash, qsizetype> rest)
    {
        Candidate &c = m_candidates[k];
        c.hash = mulMod(subMod(rest.first, cell.add), cell.inverseLead);
        c.size = rest.second - cell.shift;
    }

    std::pair<Hash, qsizetype> restOf(qsizetype k)
    {
        return rest(m_cells[find(m_candidates[k].owner)], k);
    }

    qsizetype insertPieceBefore(qsizetype before, Piece piece)
    {
        const qsizetype prev = before == none ? m_tail : m_pieces[before].prev;
        piece.prev = prev;
        piece.next = before;
        m_pieces.push_back(piece);
        const qsizetype id = qsizetype(m_pieces.size()) - 1;
        m_pieces[prev].next = id;
        if (before == none)
            m_tail = id;
        else
            m_pieces[before].prev = id;
        return id;
    }

    qsizetype appendPiece(Piece piece) { return insertPieceBefore(none, piece); }

    // The open cell grows by text: every rest in it grows by the same text.
    void grow(QStringView text)
    {
        if (text.isEmpty())
            return;
        Hash hash = 0;
        for (QChar c : text)
            hash = appendChar(hash, c);
        Cell &open = m_cells[m_open];
        const Hash lead = power(text.size());
        open.hash = addMod(mulMod(open.hash, lead), hash);
        open.size += text.size();
        open.add = addMod(mulMod(open.add, lead), hash);
        shiftBy(open, text.size());
    }

    // An "&" just added at the end of the open cell: its rest is itself.
    void addOpenCandidate(qsizetype key, qsizetype piece)
    {
        m_candidates.push_back({key, piece, m_open});
        const qsizetype k = qsizetype(m_candidates.size()) - 1;
        Cell &open = m_cells[m_open];
        store(open, k, {appendChar(0, u'&'), 1});
        open.candidates.push_back(k);
    }

    void appendText(qsizetype from, qsizetype to)
    {
        qsizetype runStart = from;
        auto flush = [&](qsizetype end) {
            if (end > runStart) {
                appendPiece({runStart, end - runStart, {}});
                grow(m_text.mid(runStart, end - runStart));
            }
        };
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = m_text.at(i);
            if (c != u';' && c != u'&')
                continue;
            flush(i);
            const qsizetype piece = appendPiece({i, 1, {}});
            runStart = i + 1;
            if (c == u';') {
                finishOpenCell(piece);
            } else {
                grow(m_text.mid(i, 1));
                addOpenCandidate(i, piece);
            }
        }
        flush(to);
    }

    void appendReplacement(QStringView replacement, qsizetype key)
    {
        if (replacement.isEmpty())
            return;
        const qsizetype piece = appendPiece({0, 0, replacement});
        grow(replacement);
        if (replacement == u"&")
            addOpenCandidate(key, piece);
    }

    void finishOpenCell(qsizetype semicolon)
    {
        m_cells[m_open].end = semicolon;
        indexRanks(m_open, 0);
        newCell();
    }

    // Indexes the candidates of a finished cell that have j candidates from the end on,
    // j a count some match has, above skip (those are indexed already).
    void indexRanks(qsizetype cellId, qsizetype skip)
    {
        const Cell &cell = m_cells[cellId];
        const auto count = qsizetype(cell.candidates.size());
        for (const qsizetype j : m_ranks) {
            if (j > count)
                break;
            if (j <= skip)
                continue;
            const qsizetype k = cell.candidates[count - j];
            const Hash hash = rest(cell, k).first;
            m_index.insert({hash, m_candidates[k].key, k});
            m_candidates[k].indexed = true;
            m_candidates[k].indexedHash = hash;
        }
    }

    void unindex(qsizetype k)
    {
        Candidate &c = m_candidates[k];
        if (c.indexed)
            m_index.erase({c.indexedHash, c.key, k});
        c.indexed = false;
    }

    void unindexRanks(const Cell &cell)
    {
        const auto count = qsizetype(cell.candidates.size());
        for (const qsizetype j : m_ranks) {
            if (j > count)
                break;
            unindex(cell.candidates[count - j]);
        }
    }

    // The first "&" of a finished cell whose rest of the cell is exactly body.
    qsizetype firstOccurrence(QStringView body)
    {
        Hash hash = 0;
        for (QChar c : body)
            hash = appendChar(hash, c);
        for (auto it = m_index.lower_bound({hash, std::numeric_limits<qsizetype>::min(), 0});
             it != m_index.end() && std::get<0>(*it) == hash; ++it) {
            const qsizetype k = std::get<2>(*it);
            if (restOf(k).second == body.size() && restEquals(k, body))
                return k;
        }
        return none;
    }

    bool restEquals(qsizetype k, QStringView body) const
    {
        qsizetype at = 0;
        for (qsizetype p = m_candidates[k].piece; at < body.size(); p = m_pieces[p].next) {
            const QStringView text = pieceText(m_pieces[p]);
            if (body.mid(at, text.size()) != text)
                return false;
            at += text.size();
        }
        return at == body.size();
    }

    // Replaces the occurrence that candidate k starts, with its cell's semicolon, and joins
    // what is left of the cell to the next one.
    void replaceAt(qsizetype k, QStringView replacement)
    {
        const qsizetype cellId = find(m_candidates[k].owner);
        const auto [bodyHash, bodySize] = restOf(k);
        const qsizetype key = m_candidates[k].key;
        const qsizetype piece = m_candidates[k].piece;

        unindexRanks(m_cells[cellId]);
        // The occurrence's candidates (k and those inside it) go with it, and its pieces.
        {
            Cell &cell = m_cells[cellId];
            while (!cell.candidates.empty() && m_candidates[cell.candidates.back()].key >= key)
                cell.candidates.pop_back();
        }
        const qsizetype after = m_pieces[m_cells[cellId].end].next;
        const qsizetype before = m_pieces[piece].prev;
        m_pieces[before].next = after;
        if (after == none)
            m_tail = before;
        else
            m_pieces[after].prev = before;

        Hash replacementHash = 0;
        for (QChar c : replacement)
            replacementHash = appendChar(replacementHash, c);
        qsizetype replacementPiece = none;
        if (!replacement.isEmpty())
            replacementPiece = insertPieceBefore(after, {0, 0, replacement});

        const qsizetype nextId = find(m_cells[cellId].lastId + 1);
        Cell &cell = m_cells[cellId];
        Cell &next = m_cells[nextId];
        const Hash head = mulMod(subMod(cell.hash, bodyHash), power(-bodySize));
        const qsizetype headSize = cell.size - bodySize;
        const qsizetype tailSize = replacement.size() + next.size;
        const Hash tail = addMod(mulMod(replacementHash, power(next.size)), next.hash);

        // Every rest left in the cell loses the occurrence and gains the tail.
        const qsizetype change = tailSize - bodySize;
        cell.add = addMod(mulMod(subMod(cell.add, bodyHash), power(change)), tail);
        shiftBy(cell, change);
        if (replacement == u"&") {
            m_candidates.push_back({key, replacementPiece, cellId});
            const qsizetype added = qsizetype(m_candidates.size()) - 1;
            store(cell, added, {tail, tailSize});
            cell.candidates.push_back(added);
        }

        // The next cell's candidates keep their rests; the shorter list moves.
        const auto nextCount = qsizetype(next.candidates.size());
        if (nextCount <= qsizetype(cell.candidates.size())) {
            for (qsizetype i = 0; i < nextCount; ++i) {
                const qsizetype c = next.candidates[i];
                const auto r = rest(next, c);
                store(cell, c, r);
                cell.candidates.push_back(c);
            }
            next.candidates.clear();
        } else {
            for (qsizetype i = cell.candidates.size() - 1; i >= 0; --i) {
                const qsizetype c = cell.candidates[i];
                const auto r = rest(cell, c);
                store(next, c, r);
                next.candidates.push_front(c);
            }
            cell.candidates.clear();
            cell.candidates.swap(next.candidates);
            cell.shift = next.shift;
            cell.add = next.add;
            cell.lead = next.lead;
            cell.inverseLead = next.inverseLead;
        }

        cell.hash = addMod(mulMod(head, power(tailSize)), tail);
        cell.size = headSize + tailSize;
        cell.lastId = next.lastId;
        next.parent = cellId;
        if (nextId == m_open) {
            cell.end = none;
            m_open = cellId;
            return;
        }
        cell.end = next.end;
        indexRanks(cellId, nextCount);
    }

    QStringView m_text;
    std::vector<qsizetype> m_ranks; // ascending
    std::vector<Piece> m_pieces;
    qsizetype m_tail = 0;
    std::vector<Candidate> m_candidates;
    std::vector<Cell> m_cells;
    qsizetype m_open = 0;
    std::set<std::tuple<Hash, qsizetype, qsizetype>> m_index;
};

} // namespace

QString HTMLStrip::entityPass(QStringView text, const std::vector<Match> &matches)
{
    return EntityPass(text).run(matches);
}
