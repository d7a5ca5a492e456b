#include "Session.h"

#include "ListCollection.h"

Session::Session(const QString &title, ListCollection *speakers, const QString &description,
                 const QString &stream, QObject *parent)
    : Observable(parent), m_title(title), m_description(description), m_stream(stream),
      m_searchTexts(m_title, m_description, m_stream)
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
        m_searchTexts.set(m_title, m_description, m_stream);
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
    if (assign(m_description, description, "description", &Session::descriptionChanged))
        m_searchTexts.set(m_title, m_description, m_stream);
}

void Session::setStream(const QString &stream)
{
    if (assign(m_stream, stream, "stream", &Session::streamChanged))
        m_searchTexts.set(m_title, m_description, m_stream);
}

QString Session::changeLabel() const
{
    switch (m_change) {
    case Change::Moved:
        return tr("Moved");
    case Change::New:
        return tr("New");
    case Change::Unchanged:
        break;
    }
    return {};
}

void Session::setChange(Change change, const QString &was)
{
    assign(m_change, change, "change", &Session::changeChanged);
    assign(m_wasNote, change == Change::Moved && !was.isEmpty() ? tr("Was %1").arg(was) : QString(),
           "wasNote", &Session::wasNoteChanged);
}
