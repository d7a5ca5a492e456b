#include "HTML.h"

#include <QRegularExpression>

namespace {

// Collects every match of pattern in text first, then replaces, for each match in turn,
// the first occurrence of its characters in the text as it stands by then. So text that a
// replacement forms is matched again only when it equals a later collected match.
template<typename Replace>
void replaceCollected(QString &text, const QRegularExpression &pattern, Replace replacement)
{
    QStringList matches;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        matches.append(it.next().captured(0));
    for (const QString &match : std::as_const(matches)) {
        const qsizetype at = text.indexOf(match);
        if (at >= 0)
            text.replace(at, match.size(), replacement(match));
    }
}

} // namespace

QString HTML::stripTags(const QString &text)
{
    static const QRegularExpression tags(QStringLiteral("<([^>]+)>"));
    static const QRegularExpression entities(QStringLiteral("&([^;]+);"));

    QString plain = text.isNull() ? QStringLiteral("") : text;
    replaceCollected(plain, tags, [](const QString &tag) {
        return tag == u"</p>" || tag == u"<br />" ? QStringLiteral("\n") : QString();
    });
    replaceCollected(plain, entities, [](const QString &entity) {
        if (entity == u"&nbsp;")
            return QStringLiteral(" ");
        if (entity == u"&amp;")
            return QStringLiteral("&");
        return QString();
    });
    plain.remove(u'\t');
    return plain;
}
