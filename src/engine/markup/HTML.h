#pragma once

#include <QString>

// Turns the HTML of feed texts and tweets into plain text.
class HTML
{
public:
    HTML() = delete;

    // Paragraph ends ("</p>") and "<br />" become line feeds, "&nbsp;" a blank and "&amp;"
    // an ampersand; every other tag and entity is removed, and so are tabs.
    static QString stripTags(const QString &text);
};
