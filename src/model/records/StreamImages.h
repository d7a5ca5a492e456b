#pragma once

#include <QString>
#include <QUrl>

// The packaged pictures of a session's stream group, a large and a tiny one; which of them
// a row shows is for whoever draws it.
struct StreamImages
{
    static const QUrl FXIcon, FXTinyIcon;
    static const QUrl CFIcon, CFTinyIcon;
    static const QUrl PRIcon, PRTinyIcon;
    static const QUrl MOIcon, MOTinyIcon;
    static const QUrl FRIcon, FRTinyIcon;
    static const QUrl OTIcon, OTTinyIcon;

    // The group of the stream as the feed names it; any stream it does not know is "other".
    static StreamImages of(const QString &stream);

    const QUrl &large;
    const QUrl &tiny;
};
