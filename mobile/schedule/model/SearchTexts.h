#pragma once

#include <QString>
#include <QStringView>

#include <array>

// A record's searched fields, lower-cased, in the order the lists test them. They are made
// when the fields are set (for a new programme, off the UI thread), so a search only reads
// them. The fields are held joined by a character that no plain search text holds, so one
// scan of the joined text finds what a scan of each field would.
class SearchTexts
{
public:
    static constexpr QChar separator = QChar(0xFFFF); // a noncharacter: not in any feed
    static constexpr int count = 3;

    void set(const QString &first, const QString &second, const QString &third);

    QStringView joined() const { return m_joined; }
    QStringView field(int i) const
    {
        const qsizetype start = i == 0 ? 0 : m_ends[size_t(i - 1)] + 1;
        return QStringView(m_joined).sliced(start, m_ends[size_t(i)] - start);
    }

private:
    QString m_joined;
    std::array<qsizetype, count> m_ends{};
};
