#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// What the markup stripping's two passes share: the plain one in HTML.cpp, and the entity
// pass for texts where an "&amp;" may form new entities.
namespace HTMLStrip {

// One match of "<[^>]+>" or "&[^;]+;".
struct Match
{
    qsizetype from, to; // to is one past the closing character
};

// "&nbsp;" becomes a blank, "&amp;" an ampersand, any other entity nothing.
QStringView entityReplacement(QStringView entity);

// Replaces each of the text's entities, left to right, at the first occurrence of its
// characters in the text as it stands by then.
QString entityPass(QStringView text, const std::vector<Match> &matches);

} // namespace HTMLStrip
