#include "ShownText.h"

namespace {

// Not inside a character written as two UTF-16 units.
qsizetype cutBefore(QStringView text, qsizetype at)
{
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate()
        && text.at(at - 1).isHighSurrogate())
        return at - 1;
    return at;
}

// Every character after which a text goes on on a new line when drawn.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029)
        || c == QChar(0x0085);
}

} // namespace

QString ShownText::screenful(const QString &text)
{
    const QStringView shown = QStringView(text).trimmed();
    qsizetype end = std::min(shown.size(), screenfulLength);
    qsizetype lines = 1;
    for (qsizetype i = 0; i < end; ++i) {
        if (!isLineBreak(shown.at(i)))
            continue;
        // A carriage return and line feed together end one line.
        if (shown.at(i) == u'\r' && i + 1 < shown.size() && shown.at(i + 1) == u'\n')
            continue;
        if (++lines > screenfulLines) {
            end = i;
            break;
        }
    }
    if (end == shown.size())
        return shown.size() == text.size() ? text : shown.toString();
    return shown.left(cutBefore(shown, end)).trimmed().toString() + u'…';
}

QStringList ShownText::pieces(const QString &text)
{
    const QStringView shown = QStringView(text).trimmed();
    QStringList pieces;
    qsizetype start = 0;
    while (start < shown.size()) {
        qsizetype end = start + pieceLength;
        if (end >= shown.size()) {
            pieces.append(shown.mid(start).toString());
            break;
        }
        // The last line end in the piece, else its last blank, else anywhere.
        const QStringView window = shown.mid(start, pieceLength);
        qsizetype cut = window.size() - 1;
        while (cut > 0 && !isLineBreak(window.at(cut)))
            --cut;
        if (cut <= 0)
            cut = window.lastIndexOf(u' ');
        if (cut > 0) {
            end = start + cut;
            pieces.append(shown.mid(start, end - start).toString());
            start = end + 1; // the line end or blank between two pieces
        } else {
            end = cutBefore(shown, end);
            pieces.append(shown.mid(start, end - start).toString());
            start = end;
        }
    }
    return pieces;
}
