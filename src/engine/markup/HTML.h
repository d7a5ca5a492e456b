#pragma once

#include <QString>

#include <string_view>

// Turns the HTML of feed texts and tweets into plain text.
class HTML
{
public:
    HTML() = delete;

    // Paragraph ends ("</p>") and "<br />" become line feeds, "&nbsp;" a blank and "&amp;"
    // an ampersand; every other tag and entity is removed, and so are tabs.
    static QString stripTags(const QString &text);
    // The same for a text written in UTF-8 (a leading U+FEFF is a character of it), as a
    // reader gives it: stripped before it is turned into UTF-16.
    static QString stripUtf8Tags(std::string_view utf8);
};
