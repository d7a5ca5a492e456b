#include "Model.h"

#include "Conference.h"
#include "HTML.h"
#include "ListCollection.h"
#include "Scheduled.h"
#include "Session.h"
#include "SharedStore.h"
#include "Speaker.h"

#include <QDomDocument>

namespace {

QVariant item(QObject *object)
{
    return QVariant::fromValue(object);
}

// The value of a digit character, 0 for anything else and beyond the end.
int digitAt(const QString &text, qsizetype position)
{
    if (position >= text.size())
        return 0;
    const char16_t c = text.at(position).unicode();
    return c >= u'0' && c <= u'9' ? c - u'0' : 0;
}

} // namespace

void Model::convertData(const Conference &conference, const QDomDocument &feed,
                        ListCollection &sessions, ListCollection &schedule,
                        ListCollection &speakers)
{
    const auto store = SharedStore::create();
    const QStringList dates = conference.dates();
    const QString firstDate = dates.value(0), secondDate = dates.value(1);
    const QString firstDay = conference.dayName(0), secondDay = conference.dayName(1);

    // Talk speakers by name, the first of each name only: the same answer as looking
    // through them in order, without a scan per speaker element.
    QHash<QString, Speaker *> collected;
    QVariantList talks, slotItems, collectedItems;

    const QDomElement root = feed.documentElement();
    for (QDomElement s = root.firstChildElement(QStringLiteral("scheduled")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("scheduled"))) {
        const bool isTalk = s.attribute(QStringLiteral("sessionType")) == u"session";
        auto *slot = new Scheduled({}, {}, {}, nullptr, true, store.get());
        QVariantList slotSpeakers;

        for (QDomElement p = s.firstChildElement(QStringLiteral("speaker")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("speaker"))) {
            Speaker *speaker = nullptr;
            if (p.hasAttribute(QStringLiteral("name")))
                speaker = collected.value(p.attribute(QStringLiteral("name")));
            if (!speaker) {
                speaker = new Speaker(p.attribute(QStringLiteral("name")),
                                      p.attribute(QStringLiteral("twitter")),
                                      p.attribute(QStringLiteral("email")),
                                      HTML::stripTags(p.text()),
                                      p.attribute(QStringLiteral("photoURL")),
                                      new ListCollection, store.get());
                if (isTalk) {
                    if (!collected.contains(speaker->name())) // nameless ones may repeat ""
                        collected.insert(speaker->name(), speaker);
                    collectedItems.append(item(speaker));
                }
            }
            slotSpeakers.append(item(speaker));
        }

        const QDomElement e = s.firstChildElement(QStringLiteral("session"));
        auto *session = new Session(e.attribute(QStringLiteral("title")),
                                    new ListCollection(slotSpeakers), HTML::stripTags(e.text()),
                                    e.attribute(QStringLiteral("stream")), store.get());

        // A slot without a date is on no day, whatever the conference's dates are.
        if (s.hasAttribute(QStringLiteral("date"))) {
            const QString date = s.attribute(QStringLiteral("date"));
            if (date == firstDate)
                slot->setDay(firstDay);
            else if (date == secondDate)
                slot->setDay(secondDay);
        }
        slot->setTime(s.attribute(QStringLiteral("time")));
        slot->setRoom(s.attribute(QStringLiteral("room")));
        slot->setSession(session);

        for (const QVariant &speaker : std::as_const(slotSpeakers))
            qobject_cast<Speaker *>(speaker.value<QObject *>())->schedule()->addItem(item(slot));

        if (isTalk)
            talks.append(item(session));
        else
            slot->setLinked(false);
        slotItems.append(item(slot));
    }

    speakers.setSource(collectedItems, store);
    sessions.setSource(talks, store);
    schedule.setSource(slotItems, store);

    speakers.setSortField(QStringLiteral("name"));
    speakers.refresh();
    sessions.setSortField(QStringLiteral("title"));
    sessions.refresh();
    schedule.setSortCompare([](const QVariant &a, const QVariant &b) {
        return timeSort(*static_cast<const Scheduled *>(a.value<QObject *>()),
                        *static_cast<const Scheduled *>(b.value<QObject *>()));
    });
    schedule.refresh();
}

int Model::minuteKey(const Scheduled &slot)
{
    int key = slot.day() == u"Fri" ? 24 * 60 : 0;
    const QString time = slot.time();
    const qsizetype pm = time.indexOf(u"PM");
    if (!time.startsWith(u"12") && (pm == 6 || pm == 7))
        key += 12 * 60;
    return key + 600 * digitAt(time, 0) + 60 * digitAt(time, 1) + 10 * digitAt(time, 3)
        + digitAt(time, 4);
}

int Model::timeSort(const Scheduled &a, const Scheduled &b)
{
    const int ka = minuteKey(a), kb = minuteKey(b);
    return ka == kb ? 0 : (ka < kb ? -1 : 1);
}
