#pragma once

#include "NetworkAccess.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>

// A picture from a web address, fetched through the app's one bounded gate and decoded away
// from the user-interface thread. An Image shows it from picture once it is there; a
// picture that cannot be had (no answer, an error, too large, not a picture) leaves
// picture empty and says nothing, so the look shows its stand-in. An address that could
// not be had is not asked for again in the run. The pictures of one screen share one fetch
// per address and one budget of bytes, and what is on its way goes with the screen.
class WebPicture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    // The address an Image loads the decoded picture from; empty until it is there.
    Q_PROPERTY(QUrl picture READ picture NOTIFY statusChanged FINAL)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)

public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit WebPicture(QObject *parent = nullptr);
    ~WebPicture() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QUrl picture() const;
    Status status() const { return m_status; }

    // A picture is decoded no larger than this either way, whatever its file says.
    static constexpr int maximumSide = 512;
    // The most a picture's file may take; a larger one cannot be had.
    static constexpr qint64 maximumBytes = 8 * 1024 * 1024;
    // A file whose header claims more pixels than this is turned away unread.
    static constexpr qint64 maximumPixels = 4096 * 4096;
    // What all the pictures of one screen may take between them; what they have spent comes
    // back over half an hour.
    static constexpr qint64 screenBytes = 32 * 1024 * 1024;

    // How long a picture may take from request to last byte; for tests.
    static void setRequestDeadline(std::chrono::milliseconds deadline);
    // The limits above, set smaller by tests; zero or less restores them.
    static void setMaximumPixels(qint64 pixels);
    static void setScreenBytes(qint64 bytes);
    static void setScreenRefill(std::chrono::milliseconds time);
    // Forgets the pictures kept and the addresses that could not be had, so that a test's
    // server, which may be given a port an earlier one had, is asked again; for tests.
    static void forgetAll();

Q_SIGNALS:
    void sourceChanged();
    void statusChanged();

private:
    class Fetches;

    void fetch();
    void setStatus(Status status);
    void drop();

    QUrl m_source;
    Status m_status = Null;
    // The fetches of a picture shown on no screen; they go with it.
    Fetches *m_own = nullptr;
};
