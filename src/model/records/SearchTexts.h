#pragma once

#include <QString>

#include <atomic>

// What the lists search in a record, as they search it: each field lower-cased as
// JavaScript lower-cases it. The lower-cased copies are made only where a search needs
// them (the search's own table of a list), not held by every record.
class SearchTexts
{
public:
    SearchTexts() = delete;

    // Joins the fields of one record in a search's table: no plain search text holds it,
    // so one scan of the joined text finds what a scan of each field would.
    static constexpr QChar separator = QChar(0xFFFF); // a noncharacter: not in any feed
    // A session's own searched fields (title, description, stream) and a speaker's (name,
    // bio, Twitter handle).
    static constexpr int count = 3;

    // Appends field lower-cased to out; true when it is all ASCII (false may also be
    // said of an ASCII one).
    static bool appendLowered(QString &out, const QString &field);

    // Goes up whenever a record's searched texts, or what a session's texts depend on,
    // change, on any thread: whoever copies texts can tell at no cost that they may be stale.
    static quint64 revision() { return s_revision.load(std::memory_order_relaxed); }
    static void noteChange() { s_revision.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<quint64> s_revision = 0;
};
