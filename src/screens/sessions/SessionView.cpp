/*
 * Derives a session screen's bar buttons, menu and shared text from the view data. New view data
 * or a new speaker list runs followSession(), which reconnects to the session and its list and
 * calls placeSpeakers(). That splits the speakers between bar and menu by the room there is, and
 * rebuildMenu() turns the rest into entries. A change of the room or of the list's length enters
 * at placeSpeakers(). Events from the body push further screens, and they do nothing without a
 * navigator.
 */
#include "SessionView.h"

#include "ListCollection.h"
#include "MultiDensityImage.h"
#include "Scheduled.h"
#include "Session.h"
#include "SessionEvent.h"
#include "SlotsView.h"
#include "Speaker.h"
#include "SpeakerEvent.h"
#include "TextSharer.h"
#include "ViewNavigator.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTimer>

#include <cmath>

SessionView::SessionView(QQuickItem *parent)
    : View(parent), m_speaker(new MultiDensityImage(
                        QStringLiteral("qrc:/assets/icons/speakers%1x%1.png"), {24, 48}, this)),
      m_confirmationTimer(new QTimer(this))
{
    setTitle(tr("Session"));
    m_confirmationTimer->setSingleShot(true);
    m_confirmationTimer->setInterval(confirmationMs);
    connect(m_confirmationTimer, &QTimer::timeout, this, [this] { setConfirmation({}); });
    addEventListener(SpeakerEvent::CHANGE, [this](const Event &event) {
        showSpeaker(static_cast<const SpeakerEvent &>(event).speaker());
    });
    addEventListener(SessionEvent::STREAM, [this](const Event &event) {
        if (const Session *shown = static_cast<const SessionEvent &>(event).session())
            showSlots(QStringLiteral("stream"), shown->stream());
    });
    addEventListener(SessionEvent::ROOM, [this](const Event &event) {
        const Session *shown = static_cast<const SessionEvent &>(event).session();
        // A session without a slot has no room to look up.
        if (shown && shown->slot())
            showSlots(QStringLiteral("room"), shown->slot()->room());
    });
    connect(this, &View::viewDataChanged, this, &SessionView::followSession);
    connect(this, &View::actionRoomChanged, this, &SessionView::placeSpeakers);
}

Session *SessionView::session() const
{
    // Null when the view data is missing or is not a Session, so callers test the result.
    return qobject_cast<Session *>(viewData().value<QObject *>());
}

Speaker *SessionView::firstSpeaker() const
{
    // The bar takes speakers from the front, so the menu starts with the first one only when the
    // bar is empty. The cast below holds because placeSpeakers() stores nothing but Speakers in
    // either list.
    const QList<QObject *> &from = m_barSpeakers.isEmpty() ? m_menuSpeakers : m_barSpeakers;
    return from.isEmpty() ? nullptr : static_cast<Speaker *>(from.first());
}

void SessionView::setFirstSpeakerEntry(QObject *entry)
{
    if (m_firstSpeakerEntry == entry)
        return;
    m_firstSpeakerEntry = entry;
    Q_EMIT firstSpeakerEntryChanged();
    rebuildMenu();
}

void SessionView::setSpeakerEntry(QQmlComponent *entry)
{
    if (m_speakerEntry == entry)
        return;
    m_speakerEntry = entry;
    Q_EMIT speakerEntryChanged();
    rebuildMenu();
}

void SessionView::setShareEntry(QObject *entry)
{
    if (m_shareEntry == entry)
        return;
    m_shareEntry = entry;
    Q_EMIT shareEntryChanged();
    rebuildMenu();
}

void SessionView::setConfirmation(const QString &text)
{
    if (m_confirmation == text)
        return;
    m_confirmation = text;
    Q_EMIT confirmationChanged();
}

void SessionView::componentComplete()
{
    View::componentComplete();
    followSession();
    // Set only after followSession(), whose own call of rebuildMenu() therefore returns at once;
    // the menu is built a single time, below, when the entries declared in QML have been assigned.
    m_complete = true;
    rebuildMenu();
}

void SessionView::followSession()
{
    // This runs again for the same session whenever its speakers change, so the old connection has
    // to go or each run would add one more.
    disconnect(m_sessionChanges);
    Session *shown = session();
    if (shown)
        m_sessionChanges
            = connect(shown, &Session::speakersChanged, this, &SessionView::followSession);
    disconnect(m_speakersChanges);
    // Without a session the list is null, and placeSpeakers() then empties both bar and menu.
    m_speakers = shown ? shown->speakers() : nullptr;
    if (m_speakers)
        m_speakersChanges = connect(m_speakers, &ListCollection::lengthChanged, this,
                                    &SessionView::placeSpeakers);
    placeSpeakers();
}

void SessionView::placeSpeakers()
{
    QList<QObject *> all;
    if (m_speakers) {
        for (const QVariant &item : *m_speakers) {
            if (auto *speaker = qobject_cast<Speaker *>(item.value<QObject *>()))
                all.append(speaker);
        }
    }
    // Half a pixel of slack: the room is measured from text, which is not whole pixels.
    const auto fit = qsizetype(std::floor((actionRoom() + 0.5) / qreal(speakerButtonWidth())));
    // With 143.6 of room, 144.1 / 48 gives 3 buttons, where 143.6 / 48 would give 2; of five
    // speakers, three go on the bar and two in the menu. The clamp turns negative room into 0 and
    // caps ample room at the number of speakers.
    const qsizetype onBar = std::clamp<qsizetype>(fit, 0, all.size());
    QList<QObject *> bar = all.mid(0, onBar);
    QList<QObject *> menu = all.mid(onBar);
    // The room can change often without moving a speaker; stopping here spares the menu from
    // having its entries made anew each time.
    if (bar == m_barSpeakers && menu == m_menuSpeakers)
        return;
    m_barSpeakers = std::move(bar);
    m_menuSpeakers = std::move(menu);
    Q_EMIT speakersPlacedChanged();
    rebuildMenu();
}

// Puts the menu together in its fixed order: the first speaker's entry, one entry for each speaker
// without a button, then sharing. Entries that are not set are left out.
void SessionView::rebuildMenu()
{
    if (!m_complete)
        return;
    QList<QObject *> entries;
    const bool hasSpeakers = !m_barSpeakers.isEmpty() || !m_menuSpeakers.isEmpty();
    if (hasSpeakers && m_firstSpeakerEntry)
        entries.append(m_firstSpeakerEntry);

    // The old entries are put aside, not deleted, because the menu holds them until setMenuItems()
    // replaces them.
    QList<QObject *> previous = std::exchange(m_speakerEntries, {});
    if (m_speakerEntry) {
        for (QObject *speaker : std::as_const(m_menuSpeakers)) {
            // The speaker is passed as an initial property so that it is set before the entry
            // completes and its bindings are first evaluated.
            QObject *entry = m_speakerEntry->createWithInitialProperties(
                {{QStringLiteral("speaker"), QVariant::fromValue(speaker)}},
                m_speakerEntry->creationContext());
            // An entry that could not be created is skipped; the other speakers still get theirs.
            if (!entry)
                continue;
            // C++ ownership keeps the QML garbage collector from deleting an entry the menu still
            // uses; the parent deletes it along with the view.
            QQmlEngine::setObjectOwnership(entry, QQmlEngine::CppOwnership);
            entry->setParent(this);
            m_speakerEntries.append(entry);
            entries.append(entry);
        }
    }
    if (m_shareEntry)
        entries.append(m_shareEntry);
    setMenuItems(entries);
    // An open menu lets go of the old entries when it hears of the new ones, above.
    for (QObject *entry : std::as_const(previous))
        entry->deleteLater();
}

void SessionView::showSpeaker(Speaker *speaker)
{
    if (navigator())
        navigator()->pushView(QStringLiteral("SpeakerView"),
                              QVariant::fromValue<QObject *>(speaker));
}

void SessionView::showSlots(const QString &field, const QString &value)
{
    if (navigator() && !value.isEmpty())
        navigator()->pushView(QStringLiteral("SlotsView"), SlotsView::dataFor(field, value));
}

void SessionView::showFirstSpeaker()
{
    const Session *shown = session();
    if (shown && shown->speakers() && shown->speakers()->length() > 0)
        showSpeaker(shown->speakers()->objectAt<Speaker>(0));
}

QString SessionView::shareText() const
{
    const Session *shown = session();
    if (!shown)
        return {};
    // Simplified, so that a line break inside the title cannot split it over two lines of the
    // text.
    QStringList lines{shown->title().simplified()};
    QStringList names;
    if (const ListCollection *speakers = shown->speakers()) {
        for (const QVariant &item : *speakers) {
            if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
                names.append(speaker->name().simplified());
        }
    }
    // Without this, the names "Ann", "" and "Bo" would join as "Ann, , Bo".
    names.removeAll(QString());
    if (!names.isEmpty())
        lines.append(names.join(QStringLiteral(", ")));
    if (const Scheduled *slot = shown->slot(); slot && !slot->place().isEmpty())
        lines.append(slot->place());
    // An empty title leaves no blank first line.
    lines.removeAll(QString());
    return lines.join(u'\n');
}

void SessionView::share()
{
    const Session *shown = session();
    if (!shown)
        return;
    // Other outcomes of sharing show no confirmation here.
    if (TextSharer::share(shown->title().simplified(), shareText())
        == TextSharer::Outcome::Clipboard) {
        // Said again when shared again, for as long again.
        setConfirmation(tr("Copied to the clipboard"));
        // Starting a running timer begins its interval again: shared at 0 s and again at 2 s, the
        // text goes at 5 s, not at 3 s.
        m_confirmationTimer->start();
    }
}

// "Ada King Lovelace" gives "AL" and "Plato" gives "P". Signs before a word's first letter or
// digit are passed over, so "(Ann) Lee" gives "AL"; a name with neither gives an empty string.
QString SessionView::initials(const QString &name)
{
    auto firstLetter = [](QStringView word) {
        // Goes by whole code points, so a letter outside the basic plane is not cut into half a
        // surrogate pair.
        for (const char32_t c : word.toUcs4()) {
            if (QChar::isLetterOrNumber(c))
                return QString::fromUcs4(&c, 1).toUpper();
        }
        return QString();
    };
    // The words below are views into this string, so it has to outlive them.
    const QString spaced = name.simplified();
    const QList<QStringView> words = QStringView(spaced).split(u' ', Qt::SkipEmptyParts);
    QString letters;
    // Leading words without a letter or digit are passed over: "- Ann Lee" still starts with A.
    for (QStringView word : words) {
        letters = firstLetter(word);
        if (!letters.isEmpty())
            break;
    }
    if (words.size() > 1)
        letters += firstLetter(words.last());
    return letters;
}
