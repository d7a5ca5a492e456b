#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What of a text goes on screen. A row lays out at most a screenful of a text, however long
// the text is; a detail screen lays a long text out in pieces, each made as it scrolls into
// view. Blanks around a text are not shown. The records keep every text whole.
class ShownText : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // More than fits on a phone's screen at any text size, and little enough to lay out
    // in well under a frame.
    static constexpr qsizetype screenfulLength = 3000;
    static constexpr qsizetype screenfulLines = 60;
    // A piece of a long text: cut at a line end where there is one.
    static constexpr qsizetype pieceLength = 2000;

    using QObject::QObject;

    // The text without blanks around it, cut after a screenful with an ellipsis.
    Q_INVOKABLE static QString screenful(const QString &text);
    // The text without blanks around it, in pieces that together give it whole.
    static QStringList pieces(const QString &text);
};
