#include "HTML.h"

#include <limits>
#include <set>
#include <tuple>
#include <vector>

// Each pass collects every match of its pattern ("<[^>]+>", then "&[^;]+;") first and then
// replaces, match by match, the first occurrence of that match's characters in the text as
// it stands by then. Done literally that costs a search from the start per match. Here:
//
// - A replacement that contains neither the opening nor the closing character of its
//   pattern cannot form an earlier occurrence of a later match, so every match is replaced
//   where it was found: one left-to-right pass. That holds for every tag, and for every
//   entity when no "&amp;" is among the matches.
// - An "&amp;" gives a new "&" that may form, with the text after it, an earlier
//   occurrence of a later match ("&amp;lt; &lt;" loses the formed "&lt;", not the real
//   one). Then the text is kept as the stretches between semicolons ("cells"). An
//   occurrence of a match "&X;" is always the end of some cell before the match itself,
//   starting at an "&" of that cell, so each "&" of a finished cell is indexed by a hash
//   of the rest of its cell; a lookup finds the first cell ending in "&X", compared
//   character by character to be sure. Replacing there cuts that cell's end and joins it
//   to the next cell.
namespace {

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

struct Match
{
    qsizetype from, to; // to is one past the closing character
};

// The matches of "<open>[^<close>]+<close>", left to right and without overlap.
std::vector<Match> collect(QStringView text, QChar open, QChar close)
{
    std::vector<Match> matches;
    qsizetype at = 0;
    while (true) {
        const qsizetype from = text.indexOf(open, at);
        if (from < 0)
            break;
        const qsizetype end = text.indexOf(close, from + 1);
        if (end < 0)
            break; // no later opening character has a closing one after it either
        if (end == from + 1) {
            at = from + 1; // "<>": the body needs one character at least
            continue;
        }
        matches.push_back({from, end + 1});
        at = end + 1;
    }
    return matches;
}

template<typename Replace>
QString replaceInPlace(QStringView text, const std::vector<Match> &matches, Replace replacement)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    for (const Match &match : matches) {
        result.append(text.mid(at, match.from - at));
        result.append(replacement(text.mid(match.from, match.to - match.from)));
        at = match.to;
    }
    result.append(text.mid(at));
    return result;
}

QStringView tagReplacement(QStringView tag)
{
    return tag == u"</p>" || tag == u"<br />" ? QStringView(u"\n") : QStringView();
}

QStringView entityReplacement(QStringView entity)
{
    if (entity == u"&nbsp;")
        return u" ";
    if (entity == u"&amp;")
        return u"&";
    return {};
}

// The entity pass when an "&amp;" may form new entities; see the note at the top.
class EntityPass
{
public:
    explicit EntityPass(QStringView text) : m_text(text)
    {
        m_inverseBase = powMod(base, qsizetype(modulus - 2));
        m_pieces.push_back({}); // the list's head
        newCell();
    }

    QString run(const std::vector<Match> &matches)
    {
        qsizetype at = 0;
        for (const Match &match : matches) {
            appendText(at, match.from);
            const QStringView body = m_text.mid(match.from, match.to - 1 - match.from);
            const QStringView replacement = entityReplacement(m_text.mid(match.from, match.to - match.from));
            const qsizetype found = firstOccurrence(body);
            if (found < 0) {
                appendReplacement(replacement, match.from);
                at = match.to;
                continue;
            }
            replaceAt(found, body, replacement);
            // The match itself stays as written, and its semicolon ends the open cell.
            appendText(match.from, match.to);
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
    // In a finished cell, hash and size describe that rest; in the open cell, the cell's
    // text before the "&" (the rest is not known yet).
    struct Candidate
    {
        qsizetype key;   // place in the input; orders candidates as the text does
        qsizetype piece; // the piece that starts with the "&"
        qsizetype cell;  // as made; find() gives the cell it now belongs to
        Hash hash = 0;
        qsizetype size = 0;
        qsizetype prev = none, next = none;
        bool indexed = false;
    };
    struct Cell
    {
        qsizetype parent;
        Hash hash = 0;
        qsizetype size = 0;
        qsizetype first = none, last = none; // candidates, by key
        qsizetype end = none;                // the piece of its semicolon, once finished
        qsizetype lastId;                    // cells join only their next, so a cell is a run of ids
    };

    QStringView pieceText(const Piece &piece) const
    {
        return piece.replacement.isNull() ? m_text.mid(piece.from, piece.size) : piece.replacement;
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
        Cell cell{m_open, 0, 0, none, none, none, m_open};
        m_cells.push_back(cell);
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

    void pushCandidate(qsizetype cell, qsizetype candidate)
    {
        Cell &c = m_cells[cell];
        Candidate &added = m_candidates[candidate];
        added.prev = c.last;
        added.next = none;
        if (c.last == none)
            c.first = candidate;
        else
            m_candidates[c.last].next = candidate;
        c.last = candidate;
    }

    // An "&" at the end of the open cell.
    void addOpenCandidate(qsizetype key, qsizetype piece)
    {
        const Cell &open = m_cells[m_open];
        m_candidates.push_back({key, piece, m_open, open.hash, open.size});
        pushCandidate(m_open, qsizetype(m_candidates.size()) - 1);
    }

    void appendText(qsizetype from, qsizetype to)
    {
        qsizetype runStart = from;
        auto flush = [&](qsizetype end) {
            if (end > runStart)
                appendPiece({runStart, end - runStart, {}});
        };
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = m_text.at(i);
            if (c == u';') {
                flush(i);
                finishOpenCell(appendPiece({i, 1, {}}));
                runStart = i + 1;
            } else if (c == u'&') {
                flush(i);
                addOpenCandidate(i, appendPiece({i, 1, {}}));
                runStart = i + 1;
                Cell &open = m_cells[m_open];
                open.hash = appendChar(open.hash, c);
                ++open.size;
            } else {
                Cell &open = m_cells[m_open];
                open.hash = appendChar(open.hash, c);
                ++open.size;
            }
        }
        flush(to);
    }

    void appendReplacement(QStringView replacement, qsizetype key)
    {
        if (replacement.isEmpty())
            return;
        const qsizetype piece = appendPiece({0, 0, replacement});
        if (replacement == u"&")
            addOpenCandidate(key, piece);
        Cell &open = m_cells[m_open];
        for (QChar c : replacement)
            open.hash = appendChar(open.hash, c);
        open.size += replacement.size();
    }

    void finishOpenCell(qsizetype semicolon)
    {
        Cell &cell = m_cells[m_open];
        cell.end = semicolon;
        for (qsizetype k = cell.first; k != none; k = m_candidates[k].next) {
            Candidate &candidate = m_candidates[k];
            const qsizetype rest = cell.size - candidate.size;
            candidate.hash = subMod(cell.hash, mulMod(candidate.hash, powMod(base, rest)));
            candidate.size = rest;
            index(k);
        }
        newCell();
    }

    void index(qsizetype k)
    {
        m_index.insert({m_candidates[k].hash, m_candidates[k].key, k});
        m_candidates[k].indexed = true;
    }

    void unindex(qsizetype k)
    {
        if (m_candidates[k].indexed)
            m_index.erase({m_candidates[k].hash, m_candidates[k].key, k});
        m_candidates[k].indexed = false;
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
            if (m_candidates[k].size == body.size() && restEquals(k, body))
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
    void replaceAt(qsizetype k, QStringView body, QStringView replacement)
    {
        const qsizetype cellId = find(m_candidates[k].cell);
        Cell &cell = m_cells[cellId];
        const Hash bodyHash = m_candidates[k].hash;
        const qsizetype bodySize = body.size();
        const qsizetype key = m_candidates[k].key;

        // Drop the occurrence's candidates (k and those inside it) and its pieces.
        while (cell.last != none && m_candidates[cell.last].key >= key) {
            const qsizetype gone = cell.last;
            unindex(gone);
            cell.last = m_candidates[gone].prev;
        }
        if (cell.last == none)
            cell.first = none;
        else
            m_candidates[cell.last].next = none;
        const qsizetype after = m_pieces[cell.end].next;
        const qsizetype before = m_pieces[m_candidates[k].piece].prev;
        m_pieces[before].next = after;
        if (after == none)
            m_tail = before;
        else
            m_pieces[after].prev = before;

        // The cell's text before the occurrence.
        const Hash head = mulMod(subMod(cell.hash, bodyHash), powMod(m_inverseBase, bodySize));
        const qsizetype headSize = cell.size - bodySize;
        Hash replacementHash = 0;
        for (QChar c : replacement)
            replacementHash = appendChar(replacementHash, c);

        qsizetype added = none;
        if (!replacement.isEmpty()) {
            const qsizetype piece = insertPieceBefore(after, {0, 0, replacement});
            if (replacement == u"&") {
                m_candidates.push_back({key, piece, cellId, 0, 0});
                added = qsizetype(m_candidates.size()) - 1;
            }
        }

        const qsizetype nextId = find(cell.lastId + 1);
        Cell &next = m_cells[nextId];
        if (nextId == m_open) {
            // Joined to the open cell: candidates go back to their open form.
            const Hash lead = powMod(base, next.size);
            for (qsizetype c = cell.first; c != none; c = m_candidates[c].next) {
                Candidate &candidate = m_candidates[c];
                unindex(c);
                const qsizetype start = cell.size - candidate.size;
                candidate.hash = mulMod(subMod(cell.hash, candidate.hash), powMod(m_inverseBase, candidate.size));
                candidate.size = start;
            }
            const Hash prefix = addMod(mulMod(head, powMod(base, replacement.size())), replacementHash);
            const qsizetype prefixSize = headSize + replacement.size();
            if (added != none) {
                m_candidates[added].hash = head;
                m_candidates[added].size = headSize;
                pushCandidate(cellId, added);
            }
            for (qsizetype c = next.first; c != none; c = m_candidates[c].next) {
                Candidate &candidate = m_candidates[c];
                candidate.hash = addMod(mulMod(prefix, powMod(base, candidate.size)), candidate.hash);
                candidate.size += prefixSize;
            }
            spliceCandidates(cellId, nextId);
            cell.hash = addMod(mulMod(prefix, lead), next.hash);
            cell.size = prefixSize + next.size;
            cell.end = none;
            cell.lastId = next.lastId;
            next.parent = cellId;
            m_open = cellId;
            return;
        }

        // Joined to a finished cell: the rests of this cell's earlier candidates change.
        const qsizetype tailSize = replacement.size() + next.size;
        const Hash tail = addMod(mulMod(replacementHash, powMod(base, next.size)), next.hash);
        const Hash tailLead = powMod(base, tailSize);
        const Hash dropBody = powMod(m_inverseBase, bodySize);
        for (qsizetype c = cell.first; c != none; c = m_candidates[c].next) {
            Candidate &candidate = m_candidates[c];
            unindex(c);
            const Hash start = mulMod(subMod(candidate.hash, bodyHash), dropBody);
            candidate.hash = addMod(mulMod(start, tailLead), tail);
            candidate.size = candidate.size - bodySize + tailSize;
            index(c);
        }
        if (added != none) {
            m_candidates[added].hash = tail;
            m_candidates[added].size = tailSize;
            pushCandidate(cellId, added);
            index(added);
        }
        spliceCandidates(cellId, nextId);
        cell.hash = addMod(mulMod(head, tailLead), tail);
        cell.size = headSize + tailSize;
        cell.end = next.end;
        cell.lastId = next.lastId;
        next.parent = cellId;
    }

    void spliceCandidates(qsizetype into, qsizetype from)
    {
        Cell &a = m_cells[into];
        Cell &b = m_cells[from];
        if (b.first == none)
            return;
        if (a.last == none) {
            a.first = b.first;
        } else {
            m_candidates[a.last].next = b.first;
            m_candidates[b.first].prev = a.last;
        }
        a.last = b.last;
        b.first = b.last = none;
    }

    QStringView m_text;
    Hash m_inverseBase = 1;
    std::vector<Piece> m_pieces;
    qsizetype m_tail = 0;
    std::vector<Candidate> m_candidates;
    std::vector<Cell> m_cells;
    qsizetype m_open = 0;
    std::set<std::tuple<Hash, qsizetype, qsizetype>> m_index;
};

} // namespace

QString HTML::stripTags(const QString &text)
{
    const QString tagged = text.isNull() ? QStringLiteral("") : text;
    const QString untagged = replaceInPlace(tagged, collect(tagged, u'<', u'>'), tagReplacement);

    const std::vector<Match> entities = collect(untagged, u'&', u';');
    const bool formsEntities = std::any_of(entities.begin(), entities.end(), [&](const Match &m) {
        return QStringView(untagged).mid(m.from, m.to - m.from) == u"&amp;";
    });
    QString plain = formsEntities ? EntityPass(untagged).run(entities)
                                  : replaceInPlace(untagged, entities, entityReplacement);
    plain.remove(u'\t');
    return plain;
}
