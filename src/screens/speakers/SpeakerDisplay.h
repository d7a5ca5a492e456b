#pragma once

#include "UIComponent.h"

#include <QStringList>
#include <QUrl>

class ListCollection;
class Session;
class Speaker;

// The body of a speaker's screen. Its state says whether the speaker gives one talk or
// several, and the heading above the talks follows it.
class SpeakerDisplay : public UIComponent
{
    Q_OBJECT
    Q_MOC_INCLUDE("ListCollection.h")
    Q_MOC_INCLUDE("Session.h")
    Q_MOC_INCLUDE("Speaker.h")
    QML_ELEMENT
    Q_PROPERTY(Speaker *speaker READ speaker WRITE setSpeaker NOTIFY speakerChanged FINAL)
    // The slots listed as talks. The state is chosen when this is set, not as the
    // collection later grows or shrinks.
    Q_PROPERTY(ListCollection *schedule READ schedule WRITE setSchedule NOTIFY scheduleChanged FINAL)
    Q_PROPERTY(QString talksHeading READ talksHeading NOTIFY currentStateChanged FINAL)
    // The speaker's photo address when it is a web address, else none: a bare name in the
    // feed must not be looked up among the app's own files.
    Q_PROPERTY(QUrl photo READ photo NOTIFY photoChanged FINAL)
    // The name as far as a screen shows it, and the bio in pieces that are laid out as they
    // scroll into view.
    Q_PROPERTY(QString name READ name NOTIFY nameChanged FINAL)
    Q_PROPERTY(QStringList bioPieces READ bioPieces NOTIFY bioPiecesChanged FINAL)
    // Made anew where the user had left the screen, rather than at its start.
    Q_PROPERTY(bool placeKept READ placeKept NOTIFY placeKeptChanged FINAL)

public:
    explicit SpeakerDisplay(QQuickItem *parent = nullptr);

    Speaker *speaker() const { return m_speaker; }
    void setSpeaker(Speaker *speaker);
    ListCollection *schedule() const { return m_schedule; }
    void setSchedule(ListCollection *schedule);
    QString talksHeading() const;
    QUrl photo() const;
    QString name() const;
    QStringList bioPieces() const { return m_bioPieces; }
    bool placeKept() const { return m_placeKept; }

    Q_INVOKABLE void gotoSession(Session *session);

Q_SIGNALS:
    void speakerChanged();
    void scheduleChanged();
    void photoChanged();
    void nameChanged();
    void bioPiecesChanged();
    void placeKeptChanged();

protected:
    const QObject *placedRecord() const override;
    void placeTakenUp() override;

private:
    void cutBio();

    Speaker *m_speaker = nullptr;
    QMetaObject::Connection m_photoChanges, m_nameChanges, m_bioChanges;
    QStringList m_bioPieces;
    bool m_placeKept = false;
    ListCollection *m_schedule = nullptr;
};
