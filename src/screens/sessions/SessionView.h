#pragma once

#include "View.h"

#include <QPointer>

class ListCollection;
class MultiDensityImage;
class QTimer;
class Session;
class Speaker;

// One session: its title, stream, description and speakers, each of whom opens on a
// speaker screen. The bar has a button for as many speakers as fit beside the whole title;
// the others are entries of the menu, after the one that opens the first speaker.
class SessionView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("MultiDensityImage.h")
    Q_MOC_INCLUDE("Session.h")
    Q_MOC_INCLUDE("Speaker.h")
    QML_ELEMENT
    // The screen's data, as the session it is.
    Q_PROPERTY(Session *session READ session NOTIFY viewDataChanged FINAL)
    // The icon of the speaker buttons.
    Q_PROPERTY(MultiDensityImage *speaker READ speaker CONSTANT FINAL)
    // The speakers with a button in the bar, in the session's order.
    Q_PROPERTY(QList<QObject *> barSpeakers READ barSpeakers NOTIFY speakersPlacedChanged FINAL)
    // Whom the first menu entry opens.
    Q_PROPERTY(Speaker *firstSpeaker READ firstSpeaker NOTIFY speakersPlacedChanged FINAL)
    Q_PROPERTY(int speakerButtonWidth READ speakerButtonWidth CONSTANT FINAL)
    // The menu entry that opens the first speaker; shown only for a session with speakers.
    Q_PROPERTY(QObject *firstSpeakerEntry READ firstSpeakerEntry WRITE setFirstSpeakerEntry NOTIFY
                   firstSpeakerEntryChanged FINAL)
    // The menu's last entry, which shares the talk.
    Q_PROPERTY(
        QObject *shareEntry READ shareEntry WRITE setShareEntry NOTIFY shareEntryChanged FINAL)
    // A short word after sharing put the talk on the clipboard; empty the rest of the time.
    Q_PROPERTY(QString confirmation READ confirmation NOTIFY confirmationChanged FINAL)
    // Makes the menu entry of a speaker without a button; given the speaker as "speaker".
    Q_PROPERTY(QQmlComponent *speakerEntry READ speakerEntry WRITE setSpeakerEntry NOTIFY
                   speakerEntryChanged FINAL)

public:
    explicit SessionView(QQuickItem *parent = nullptr);

    Session *session() const;
    MultiDensityImage *speaker() const { return m_speaker; }
    QList<QObject *> barSpeakers() const { return m_barSpeakers; }
    QList<QObject *> menuSpeakers() const { return m_menuSpeakers; }
    Speaker *firstSpeaker() const;
    static int speakerButtonWidth() { return 48; }
    QObject *firstSpeakerEntry() const { return m_firstSpeakerEntry; }
    void setFirstSpeakerEntry(QObject *entry);
    QQmlComponent *speakerEntry() const { return m_speakerEntry; }
    void setSpeakerEntry(QQmlComponent *entry);
    QObject *shareEntry() const { return m_shareEntry; }
    void setShareEntry(QObject *entry);
    QString confirmation() const { return m_confirmation; }
    // How long the confirmation stays up.
    static constexpr int confirmationMs = 3000;

    Q_INVOKABLE void showSpeaker(Speaker *speaker);
    // What runs where the slots' field (stream or room) holds value, on a screen of its own.
    void showSlots(const QString &field, const QString &value);
    // The menu entry: the first speaker, or nothing for a session without speakers.
    Q_INVOKABLE void showFirstSpeaker();
    // The title, the speakers, the day, time and room, a line each, to the share sheet or
    // the clipboard.
    Q_INVOKABLE void share();
    QString shareText() const;
    // What a speaker's button shows: the first letters of the first and the last name.
    Q_INVOKABLE static QString initials(const QString &name);

Q_SIGNALS:
    void speakersPlacedChanged();
    void firstSpeakerEntryChanged();
    void speakerEntryChanged();
    void shareEntryChanged();
    void confirmationChanged();

protected:
    void componentComplete() override;

private:
    void followSession();
    void placeSpeakers();
    void rebuildMenu();
    void setConfirmation(const QString &text);

    MultiDensityImage *m_speaker;
    QList<QObject *> m_barSpeakers;
    QList<QObject *> m_menuSpeakers;
    QPointer<QObject> m_firstSpeakerEntry;
    QPointer<QQmlComponent> m_speakerEntry;
    QPointer<QObject> m_shareEntry;
    QString m_confirmation;
    QTimer *m_confirmationTimer;
    QList<QObject *> m_speakerEntries;
    QPointer<ListCollection> m_speakers;
    QMetaObject::Connection m_speakersChanges;
    QMetaObject::Connection m_sessionChanges;
    bool m_complete = false;
};
