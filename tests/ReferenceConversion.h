/*
 * Turns feed bytes into three linked record collections, and writes such collections out as text
 * to compare. convert() parses the bytes into a tree, checks all of it, then makes a slot and a
 * session for each scheduled element directly under the root and ties speakers to the slots that
 * name them. describe() works on collections from either conversion, so a caller runs it on both
 * results and compares the strings. Look at wellFormed first: a refused feed also yields
 * collections, with nothing added to them.
 */
#pragma once

#include "Conference.h"
#include "HTML.h"
#include "ListCollection.h"
#include "Scheduled.h"
#include "Session.h"
#include "SharedStore.h"
#include "Speaker.h"

#include <QDomDocument>
#include <QHash>

// The feed conversion written over a document tree: the rules read straight off the
// elements. Slow on deep documents (building the tree is), but obviously what the rules
// say; ProgrammeFeed must give the same records.
namespace Reference {

struct Converted
{
    bool wellFormed = false;
    std::shared_ptr<ListCollection> sessions = ListCollection::create();
    std::shared_ptr<ListCollection> schedule = ListCollection::create();
    std::shared_ptr<ListCollection> speakers = ListCollection::create();
};

inline Converted convert(const Conference &conference, const QByteArray &bytes)
{
    Converted result;
    QDomDocument feed;
    if (!feed.setContent(bytes))
        return result;
    // A start tag may have at most 1,000 attributes: one with more makes no document.
    for (QDomElement e = feed.documentElement(); !e.isNull();) {
        if (e.attributes().count() > 1000)
            return result;
        // Document order without recursion: the first child, else the next sibling of the element
        // or of its nearest ancestor that has one. In a(b(c), d), c has neither, so the climb
        // reaches b and moves on to d. Above the root there is no sibling, which ends the walk.
        QDomElement next = e.firstChildElement();
        for (QDomNode up = e; next.isNull() && !up.isNull(); up = up.parentNode())
            next = up.nextSiblingElement();
        e = next;
    }
    result.wellFormed = true;

    const auto store = SharedStore::create();
    QVariantList collected, talks, slotItems;
    const QDomElement root = feed.documentElement();
    for (QDomElement s = root.firstChildElement(QStringLiteral("scheduled")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("scheduled"))) {
        const bool isTalk = s.attribute(QStringLiteral("sessionType")) == u"session";
        auto *slot = new Scheduled({}, {}, {}, nullptr, true, store.get());
        QVariantList slotSpeakers;
        for (QDomElement p = s.firstChildElement(QStringLiteral("speaker")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("speaker"))) {
            // Only speakers already collected from talks are reused, matched by name; the first
            // record keeps its own details. An element without a name attribute matches nothing
            // and gets a new record.
            Speaker *speaker = nullptr;
            for (const QVariant &known : std::as_const(collected)) {
                auto *candidate = qobject_cast<Speaker *>(known.value<QObject *>());
                if (p.hasAttribute(QStringLiteral("name"))
                    && candidate->name() == p.attribute(QStringLiteral("name"))) {
                    speaker = candidate;
                    break;
                }
            }
            if (!speaker) {
                speaker = new Speaker(p.attribute(QStringLiteral("name")),
                                      p.attribute(QStringLiteral("twitter")),
                                      p.attribute(QStringLiteral("email")),
                                      HTML::stripTags(p.text()),
                                      p.attribute(QStringLiteral("photoURL")),
                                      new ListCollection, store.get());
                // Speakers first met outside a talk stay uncollected. If a break, a talk and
                // another break each name Ann, the first break has its own record and the other
                // two share the talk's.
                if (isTalk)
                    collected.append(QVariant::fromValue<QObject *>(speaker));
            }
            slotSpeakers.append(QVariant::fromValue<QObject *>(speaker));
        }
        // Without a session child this is a null element, and the slot still gets a session, with
        // empty texts.
        const QDomElement e = s.firstChildElement(QStringLiteral("session"));
        auto *session = new Session(e.attribute(QStringLiteral("title")),
                                    new ListCollection(slotSpeakers), HTML::stripTags(e.text()),
                                    e.attribute(QStringLiteral("stream")), store.get());
        const QString date = s.attribute(QStringLiteral("date"));
        // The attribute must be present, because a missing one reads as an empty string and would
        // equal the value(0) of an empty date list. A date that matches neither day leaves the day
        // unset.
        if (s.hasAttribute(QStringLiteral("date")) && date == conference.dates().value(0))
            slot->setDay(conference.dayName(0));
        else if (s.hasAttribute(QStringLiteral("date")) && date == conference.dates().value(1))
            slot->setDay(conference.dayName(1));
        slot->setTime(s.attribute(QStringLiteral("time")));
        slot->setRoom(s.attribute(QStringLiteral("room")));
        slot->setSession(session);
        // A talk that names one speaker twice adds its slot to that speaker twice, which the count
        // in describe() shows.
        for (const QVariant &speaker : std::as_const(slotSpeakers))
            qobject_cast<Speaker *>(speaker.value<QObject *>())->schedule()->addItem(
                QVariant::fromValue<QObject *>(slot));
        if (isTalk)
            talks.append(QVariant::fromValue<QObject *>(session));
        else
            slot->setLinked(false);
        slotItems.append(QVariant::fromValue<QObject *>(slot));
    }
    result.speakers->setSource(collected, store);
    result.sessions->setSource(talks, store);
    result.schedule->setSource(slotItems, store);
    return result;
}

// Every field of every record of three collections, in the order underneath any sort, and
// which records are the same one, as text that two conversions can be compared by.
inline QString describe(const ListCollection &sessions, const ListCollection &schedule,
                        const ListCollection &speakers)
{
    // Numbers stand in for addresses, which differ between conversions: each object gets the next
    // one, from 0, when first met, and keeps it through all three loops.
    QHash<const QObject *, int> ids;
    auto id = [&](const QObject *object) {
        return QString::number(ids.contains(object) ? ids.value(object)
                                                    : ids.insert(object, int(ids.size())).value());
    };
    auto speakerText = [&](const Speaker *p) {
        return id(p) + u'|' + p->name() + u'|' + p->twitter() + u'|' + p->email() + u'|'
            + p->photo() + u'|' + p->bio() + u'|' + QString::number(p->schedule()->source().size());
    };
    QString text;
    for (const QVariant &item : schedule.source()) {
        const auto *slot = qobject_cast<const Scheduled *>(item.value<QObject *>());
        const Session *session = slot->session();
        // One call with all the arguments, so a title holding %2 is not itself filled in. An unset
        // day reads differently from an empty one.
        text += QStringLiteral("slot %1|%2|%3|%4|%5|%6|%7|%8|%9\n")
                    .arg(id(slot), slot->day().isNull() ? QStringLiteral("<none>") : slot->day(),
                         slot->time(), slot->room(), QString::number(slot->linked()), id(session),
                         session->title(), session->stream(), session->description());
        for (const QVariant &speaker : session->speakers()->source())
            text += QStringLiteral("  speaker ") + speakerText(qobject_cast<Speaker *>(speaker.value<QObject *>())) + u'\n';
    }
    // The slots above have already written the fields, so the number is enough to tell which
    // record this is.
    for (const QVariant &item : sessions.source())
        text += QStringLiteral("talk ") + id(item.value<QObject *>()) + u'\n';
    for (const QVariant &item : speakers.source())
        text += QStringLiteral("collected ") + id(item.value<QObject *>()) + u'\n';
    return text;
}

} // namespace Reference
