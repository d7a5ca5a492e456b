#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <atomic>

// A record's searched fields, lower-cased, in the order the lists test them. They are made
// when the fields are set (for a new programme, off the UI thread), so a search only reads
// them. The fields are held joined by a character that no plain search text holds, so one
// scan of the joined text finds what a scan of each field would.
class SearchTexts
{
public:
    static constexpr QChar separator = QChar(0xFFFF); // a noncharacter: not in any feed
    static constexpr int count = 3;

    SearchTexts(const QString &first, const QString &second, const QString &third);
    // For a record that is already in use: counts as a change (see revision()).
    void set(const QString &first, const QString &second, const QString &third);

    // Goes up whenever a record's searched texts, or what a session's texts depend on,
    // change, on any thread: whoever copies texts can tell at no cost that they may be stale.
    static quint64 revision() { return s_revision.load(std::memory_order_relaxed); }
    static void noteChange() { s_revision.fetch_add(1, std::memory_order_relaxed); }

    QStringView joined() const { return m_joined; }
    QStringView field(int i) const
    {
        const qsizetype start = i == 0 ? 0 : m_ends[size_t(i - 1)] + 1;
        return QStringView(m_joined).sliced(start, m_ends[size_t(i)] - start);
    }

private:
    void make(const QString &first, const QString &second, const QString &third);

    static inline std::atomic<quint64> s_revision = 0;
    QString m_joined;
    std::array<qsizetype, count> m_ends{};
};
