#pragma once

#include "View.h"

class MultiDensityImage;
class Session;
class Speaker;

// One speaker: name, photo, bio and talks, with e-mail and the speaker's tweets a tap away.
class SpeakerView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("MultiDensityImage.h")
    Q_MOC_INCLUDE("Session.h")
    Q_MOC_INCLUDE("Speaker.h")
    QML_ELEMENT
    // The screen's data, as the speaker it is.
    Q_PROPERTY(Speaker *speaker READ speaker NOTIFY viewDataChanged FINAL)
    // The screen's own icons, not the speaker's fields of the same names.
    Q_PROPERTY(MultiDensityImage *email READ email CONSTANT FINAL)
    Q_PROPERTY(MultiDensityImage *twitter READ twitter CONSTANT FINAL)
    // Whether the speaker has an address to write to and a handle to read: an action with
    // nothing to act on is not offered.
    Q_PROPERTY(bool hasEmail READ hasEmail NOTIFY targetsChanged FINAL)
    Q_PROPERTY(bool hasTwitter READ hasTwitter NOTIFY targetsChanged FINAL)

public:
    explicit SpeakerView(QQuickItem *parent = nullptr);

    Speaker *speaker() const;
    MultiDensityImage *email() const { return m_email; }
    MultiDensityImage *twitter() const { return m_twitter; }
    bool hasEmail() const;
    bool hasTwitter() const;

Q_SIGNALS:
    void targetsChanged();

protected:
    // The address goes after "mailto:" exactly as the feed gives it.
    Q_INVOKABLE void sendEmail(const QString &address);
    Q_INVOKABLE void showTwitter(const QString &text);
    Q_INVOKABLE void showSession(Session *session);

private:
    void followSpeaker();

    MultiDensityImage *m_email;
    MultiDensityImage *m_twitter;
    QMetaObject::Connection m_emailChanges;
    QMetaObject::Connection m_twitterChanges;
};
