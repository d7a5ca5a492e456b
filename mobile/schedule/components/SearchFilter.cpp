#include "SearchFilter.h"

#include "EcmaRegExp.h"
#include "ListCollection.h"
#include "Observable.h"
#include "Session.h"
#include "Speaker.h"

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
    if (!regExp->isValid())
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
