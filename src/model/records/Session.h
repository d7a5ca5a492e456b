#pragma once

#include "Observable.h"

#include "CompactText.h"
#include "ListCollection.h"
#include "SearchTexts.h"

class Scheduled;

// One item of the programme: a talk, or any other slot's item.
class Session : public Observable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Sessions come from the schedule feed")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged FINAL)
    Q_PROPERTY(ListCollection *speakers READ speakers WRITE setSpeakers NOTIFY speakersChanged FINAL)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged FINAL)
    Q_PROPERTY(QString stream READ stream WRITE setStream NOTIFY streamChanged FINAL)
    // Against the programme in the app, once a newer one has been taken: "Moved",
    // "Changed" (another line-up), "New" or empty; for a moved talk where it was ("Was
    // Thursday 10:00 AM in Room 3"), for a changed one who was listed before, a line each.
    Q_PROPERTY(QString changeLabel READ changeLabel NOTIFY changeChanged FINAL)
    Q_PROPERTY(QString wasNote READ wasNote NOTIFY wasNoteChanged FINAL)

public:
    enum class Change { Unchanged, Moved, New, Changed };
    Q_ENUM(Change)

    // Takes ownership of a speakers collection that has no parent.
    Session(const QString &title, ListCollection *speakers, const QString &description,
            const QString &stream, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    ListCollection *speakers() const { return m_speakers; }
    void setSpeakers(ListCollection *speakers);
    QString description() const { return m_description.toString(); }
    const CompactText &descriptionText() const { return m_description; }
    void setDescription(const QString &description);
    QString stream() const { return m_stream; }
    void setStream(const QString &stream);

    Change change() const { return m_change; }
    QString changeLabel() const;
    QString wasNote() const { return m_wasNote; }
    // was: where a moved or changed talk took place, as the schedule writes it; wasSpeakers:
    // whom a changed talk listed.
    void setChange(Change change, const QString &was = {}, const QStringList &wasSpeakers = {});

    // The slot that holds this item; the feed gives every item a slot of its own.
    Scheduled *slot() const { return m_slot; }
    // Kept by the slot as it takes or lets go of the item.
    void setSlot(Scheduled *slot);


Q_SIGNALS:
    void titleChanged();
    void speakersChanged();
    void descriptionChanged();
    void streamChanged();
    void changeChanged();
    void wasNoteChanged();

private:
    QString m_title;
    ListCollection *m_speakers = nullptr;
    CompactText m_description;
    QString m_stream;
    Change m_change = Change::Unchanged;
    QString m_wasNote;
    Scheduled *m_slot = nullptr;
};
