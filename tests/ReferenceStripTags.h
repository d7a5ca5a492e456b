#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The markup stripping written the plain way: collect every match of a pass, then replace
// the first occurrence of each in the text as it stands. Slow (a search from the start per
// match), but obviously what the rules say; HTML::stripTags must give the same text.
namespace Reference {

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

inline QString stripTags(const QString &text)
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

} // namespace Reference
