/*
 * Holds one programme item and tells the search tables when a searched text of it changes. Setters
 * that alter such a text raise the SearchTexts revision, which makes tables copied earlier count
 * as stale. The slot link and the change label are not searched and leave the revision alone.
 */
#include "Session.h"

#include "ListCollection.h"

Session::Session(const QString &title, ListCollection *speakers, const QString &description,
                 const QString &stream, QObject *parent)
    : Observable(parent), m_title(title), m_description(description), m_stream(stream)
{
    if (speakers && !speakers->parent())
        speakers->setParent(this);
    m_speakers = speakers;
}

void Session::setSlot(Scheduled *slot)
{
    if (m_slot == slot)
        return;
    m_slot = slot;
}

void Session::setTitle(const QString &title)
{
    if (assign(m_title, title, "title", &Session::titleChanged))
        SearchTexts::noteChange(); // a field the lists search
}

void Session::setSpeakers(ListCollection *speakers)
{
    if (speakers && !speakers->parent())
        speakers->setParent(this);
    if (assign(m_speakers, speakers, "speakers", &Session::speakersChanged))
        SearchTexts::noteChange(); // the speakers' names are searched too
}

void Session::setDescription(const QString &description)
{
    // Compared in compact form, since that is how the text is stored.
    if (assign(m_description, CompactText(description), "description", &Session::descriptionChanged))
        SearchTexts::noteChange(); // a field the lists search
}

void Session::setStream(const QString &stream)
{
    if (assign(m_stream, stream, "stream", &Session::streamChanged))
        SearchTexts::noteChange(); // a field the lists search
}

QString Session::changeLabel() const
{
    switch (m_change) {
    case Change::Moved:
        return tr("Moved");
    case Change::New:
        return tr("New");
    case Change::Changed:
        return tr("Changed");
    case Change::Unchanged:
        break;
    }
    return {};
}

// Changed with was "Friday 09:30 AM" and the speakers "A" and "B" gives the lines "Was Friday
// 09:30 AM" and "Listed before: A, B". New and Unchanged give an empty note, which clears one left
// from an earlier call.
void Session::setChange(Change change, const QString &was, const QStringList &wasSpeakers)
{
    assign(m_change, change, "change", &Session::changeChanged);
    QStringList lines;
    if ((change == Change::Moved || change == Change::Changed) && !was.isEmpty())
        lines.append(tr("Was %1").arg(was));
    if (change == Change::Changed) {
        lines.append(wasSpeakers.isEmpty()
                         ? tr("Listed before without speakers")
                         : tr("Listed before: %1").arg(wasSpeakers.join(QStringLiteral(", "))));
    }
    assign(m_wasNote, lines.join(u'\n'), "wasNote", &Session::wasNoteChanged);
}
