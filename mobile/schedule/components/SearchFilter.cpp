#include "SearchFilter.h"

#include "EcmaRegExp.h"
#include "ListCollection.h"
#include "Observable.h"
#include "Session.h"
#include "Speaker.h"

#include <vector>

namespace {

// Characters that mean something in a pattern outside a class or group; a text with none
// of them matches only itself.
bool isPlainText(const QString &text)
{
    static const QString syntax = QStringLiteral("^$\\.*+?()[]{}|");
    for (QChar c : text) {
        if (syntax.contains(c))
            return false;
    }
    return true;
}

// Whether a backtracking engine searches any field of n characters for pattern (a valid
// one) in about n * n steps at worst: at most one repetition (*, +, {n,} or {n,m}), no
// repeated group that holds a repetition or alternatives, no back-reference, and no more
// than a few optional parts. Anything else can take seconds on one ordinary sentence,
// and one search of the engine cannot be stopped halfway.
bool isCheap(const QString &pattern)
{
    constexpr int maximumOptionals = 8;
    std::vector<bool> holdsChoice(1); // per open group: a quantifier or | somewhere inside
    int repetitions = 0, optionals = 0;
    bool quantifiable = false; // the last token is an atom that a quantifier may follow
    bool afterChoiceGroup = false; // ... and that atom is a group holding a choice
    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = pattern[i];
        bool repeats = false, optional = false;
        qsizetype last = i;
        if (c == u'*' || c == u'+') {
            repeats = true;
        } else if (c == u'?') {
            optional = true;
        } else if (c == u'{') {
            // {n}, {n,} or {n,m}; anything else is a plain brace.
            qsizetype j = i + 1;
            QString low, high;
            while (j < size && pattern[j].isDigit())
                low += pattern[j++];
            const bool comma = j < size && pattern[j] == u',';
            if (comma)
                ++j;
            while (j < size && pattern[j].isDigit())
                high += pattern[j++];
            if (!low.isEmpty() && j < size && pattern[j] == u'}') {
                last = j;
                const bool upToOne
                    = comma ? !high.isEmpty() && high.toLongLong() <= 1 : low.toLongLong() <= 1;
                (upToOne ? optional : repeats) = true;
            }
        }
        if ((repeats || optional) && quantifiable) {
            if (afterChoiceGroup)
                return false;
            ++(repeats ? repetitions : optionals);
            holdsChoice.back() = true;
            i = last;
            if (i + 1 < size && pattern[i + 1] == u'?')
                ++i; // lazy
            quantifiable = false;
            continue;
        }
        afterChoiceGroup = false;
        if (c == u'\\') {
            if (i + 1 < size) {
                const QChar next = pattern[i + 1];
                if ((next >= u'1' && next <= u'9') || next == u'k')
                    return false;
            }
            ++i;
            quantifiable = true;
        } else if (c == u'[') {
            for (++i; i < size && pattern[i] != u']'; ++i) {
                if (pattern[i] == u'\\')
                    ++i;
            }
            quantifiable = true;
        } else if (c == u'(') {
            holdsChoice.push_back(false);
            if (i + 1 < size && pattern[i + 1] == u'?') {
                const bool named = i + 3 < size && pattern[i + 2] == u'<' && pattern[i + 3] != u'='
                    && pattern[i + 3] != u'!';
                if (named)
                    i = pattern.indexOf(u'>', i);
                else
                    i += i + 2 < size && pattern[i + 2] == u'<' ? 3 : 2;
                if (i < 0)
                    return false;
            }
            quantifiable = false;
        } else if (c == u')') {
            const bool inner = holdsChoice.back();
            if (holdsChoice.size() > 1)
                holdsChoice.pop_back();
            holdsChoice.back() = holdsChoice.back() || inner;
            afterChoiceGroup = inner;
            quantifiable = true;
        } else if (c == u'|') {
            holdsChoice.back() = true;
            quantifiable = false;
        } else {
            quantifiable = c != u'^' && c != u'$';
        }
    }
    return repetitions <= 1 && optionals <= maximumOptionals;
}

template <typename Each> void forEachSpeaker(const Session &session, Each each)
{
    if (const ListCollection *speakers = session.speakers()) {
        for (const QVariant &item : *speakers) {
            if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
                each(*speaker);
        }
    }
}

} // namespace

SearchFilter::Texts SearchFilter::textsOf(Records records, const QObject *record)
{
    Texts texts;
    if (records == Records::Sessions) {
        if (const auto *session = qobject_cast<const Session *>(record)) {
            texts.fields = {session->title(), session->description(), session->stream()};
            forEachSpeaker(*session,
                           [&](const Speaker &speaker) { texts.fields.append(speaker.name()); });
        }
    } else if (const auto *speaker = qobject_cast<const Speaker *>(record)) {
        texts.fields = {speaker->name(), speaker->bio(), speaker->twitter()};
    }
    for (QString &field : texts.fields)
        field = std::move(field).toLower();
    texts.joined = texts.fields.join(separator);
    return texts;
}

const SearchFilter::Texts &LowerCaseCache::textsOf(SearchFilter::Records records,
                                                   const QObject *record)
{
    if (const auto it = m_texts.constFind(record); it != m_texts.cend())
        return *it;
    watch(record);
    if (const auto *session = qobject_cast<const Session *>(record)) {
        watch(session->speakers());
        forEachSpeaker(*session, [this](const Speaker &speaker) { watch(&speaker); });
    }
    return *m_texts.insert(record, SearchFilter::textsOf(records, record));
}

void LowerCaseCache::watch(const QObject *object)
{
    if (!object || m_watched.contains(object))
        return;
    m_watched.insert(object);
    auto *sender = const_cast<QObject *>(object);
    connect(sender, &QObject::destroyed, this, [this, object] {
        m_watched.remove(object);
        forgetAll();
    });
    if (auto *record = qobject_cast<Observable *>(sender))
        connect(record, &Observable::propertyChange, this, &LowerCaseCache::forgetAll);
    if (auto *list = qobject_cast<QAbstractItemModel *>(sender)) {
        connect(list, &QAbstractItemModel::modelReset, this, &LowerCaseCache::forgetAll);
        connect(list, &QAbstractItemModel::rowsInserted, this, &LowerCaseCache::forgetAll);
        connect(list, &QAbstractItemModel::rowsRemoved, this, &LowerCaseCache::forgetAll);
        connect(list, &QAbstractItemModel::rowsMoved, this, &LowerCaseCache::forgetAll);
        connect(list, &QAbstractItemModel::dataChanged, this, &LowerCaseCache::forgetAll);
        connect(list, &QAbstractItemModel::layoutChanged, this, &LowerCaseCache::forgetAll);
    }
}

SearchFilter::SearchFilter(Records records, const QString &searchText,
                           std::shared_ptr<LowerCaseCache> cache)
    : m_records(records), m_pattern(searchText.toLower()), m_cache(std::move(cache))
{
    if (m_pattern.isEmpty())
        return;
    m_method = Method::Text;
    m_joinable = !m_pattern.contains(separator);
    m_matcher.setPattern(m_pattern);
    if (isPlainText(m_pattern))
        return;
    auto regExp = std::make_unique<EcmaRegExp>(m_pattern);
    if (!regExp->isValid() || !isCheap(m_pattern))
        return;
    m_regExp = std::move(regExp);
    m_method = Method::Pattern;
    m_clock.start();
}

SearchFilter::~SearchFilter() = default;

bool SearchFilter::foundByPattern(const QString &field)
{
    const qint64 start = m_clock.nsecsElapsed();
    const bool match = m_regExp->search(field);
    m_spentNs += m_clock.nsecsElapsed() - start;
    ++m_tests;
    if (m_spentNs > budgetNs && m_spentNs > budgetPerFieldNs * m_tests) {
        m_ranAway = true;
        m_method = Method::Text;
    }
    return match;
}

bool SearchFilter::found(const Texts &texts)
{
    for (const QString &field : texts.fields) {
        if (m_method == Method::Text)
            break;
        if (foundByPattern(field))
            return true;
    }
    if (m_method != Method::Text)
        return false;
    if (m_joinable)
        return m_matcher.indexIn(texts.joined) >= 0;
    for (const QString &field : texts.fields) {
        if (m_matcher.indexIn(field) >= 0)
            return true;
    }
    return false;
}

bool SearchFilter::accepts(const QVariant &item)
{
    if (m_method == Method::Everything)
        return true;
    const QObject *record = item.value<QObject *>();
    if (m_cache)
        return found(m_cache->textsOf(m_records, record));
    return found(textsOf(m_records, record));
}

void SearchFilter::apply(ListCollection &collection, const std::shared_ptr<SearchFilter> &search)
{
    // The filter holds the search itself, so it stays sound after whoever made it is gone.
    collection.setFilter([search](const QVariant &item) { return search->accepts(item); });
    collection.refresh();
    if (search->ranAway())
        collection.refresh(); // the items tested before the pattern ran away, now as text
}
