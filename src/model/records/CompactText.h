#pragma once

#include <QByteArray>
#include <QString>

// A long text of a record held in one byte a character when every character of it fits
// (most feed texts are ISO-8859-1), in two otherwise; read as a QString. It keeps a null
// text apart from an empty one, as the fields do.
class CompactText
{
public:
    CompactText() = default;
    explicit CompactText(const QString &text)
    {
        if (text.isNull())
            return;
        m_null = false;
        const char16_t *from = reinterpret_cast<const char16_t *>(text.constData());
        char16_t seen = 0;
        for (qsizetype i = 0; i < text.size(); ++i)
            seen |= from[i];
        if (seen <= 0xFF)
            m_latin1 = text.toLatin1();
        else
            m_wide = text;
    }

    bool isNull() const { return m_null; }
    // The text as held in one byte a character; null when it is held in two (or is null).
    QLatin1StringView latin1() const
    {
        return m_wide.isNull() && !m_latin1.isNull() ? QLatin1StringView(m_latin1)
                                                     : QLatin1StringView();
    }
    QString toString() const
    {
        if (m_null)
            return {};
        return m_wide.isNull() ? QString::fromLatin1(m_latin1) : m_wide;
    }
    bool operator==(const CompactText &other) const
    {
        return m_null == other.m_null && toString() == other.toString();
    }

private:
    QByteArray m_latin1;
    QString m_wide;
    bool m_null = true;
};
