#include "HTML.h"
#include "ReferenceStripTags.h"

#include <QTest>

#include <random>

using namespace Qt::Literals::StringLiterals;

class TestHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stripTags_data();
    void stripTags();
    void sameAsReference_data();
    void sameAsReference();
    void noTextGivesEmptyText();
};

void TestHtml::stripTags_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("plain text untouched") << "Hello, world" << "Hello, world";
    QTest::newRow("paragraph end is a line feed") << "<p>One</p><p>Two</p>" << "One\nTwo\n";
    QTest::newRow("capital paragraph end removed") << "<P>One</P>Two" << "OneTwo";
    QTest::newRow("br with blank is a line feed") << "a<br />b" << "a\nb";
    QTest::newRow("br without blank removed") << "a<br/>b<br>c" << "abc";
    QTest::newRow("tags with attributes removed") << "<a href=\"x\">link</a> <em>it</em>"
                                                 << "link it";
    QTest::newRow("tag across lines removed") << "a<span\nclass=\"x\">b" << "ab";
    QTest::newRow("lone less-than stays") << "1 < 2" << "1 < 2";
    QTest::newRow("less-than up to a later greater-than removed") << "1 < 2 and 3 > 2" << "1  2";
    QTest::newRow("nbsp is a blank") << "a&nbsp;b" << "a b";
    QTest::newRow("amp is an ampersand") << "R&amp;D" << "R&D";
    QTest::newRow("other entities removed") << "&lt;x&gt; &quot;q&quot; &#8217;" << "x q ";
    QTest::newRow("ampersand up to a later semicolon removed") << "Tom & Jerry; Bob" << "Tom  Bob";
    QTest::newRow("lone ampersand stays") << "Tom & Jerry" << "Tom & Jerry";
    QTest::newRow("formed entity not processed again") << "&amp;lt;" << "&lt;";
    // The collected matches are "&amp;" and "&nbsp;": the first replacement forms a new
    // "&nbsp;" at the front, which the second replacement turns into the blank.
    QTest::newRow("formed nbsp takes the later match") << "&amp;nbsp; x &nbsp;" << "  x &nbsp;";
    QTest::newRow("formed tag not processed again") << "&lt;b&gt;" << "b";
    QTest::newRow("entity across lines removed") << "a&b\nc;d" << "ad";
    QTest::newRow("tabs removed, blanks and lines kept") << "\ta b\n\tc  " << "a b\nc  ";
    QTest::newRow("tag then entity") << "<p>Fish &amp; chips</p>" << "Fish & chips\n";
    QTest::newRow("repeated tags each replaced") << "<b>a</b><b>b</b>" << "ab";
    // The formed "&nbsp;" takes the first collected one; the next takes the real one
    // further on, which is then the first left.
    QTest::newRow("formed nbsp, then the real ones in turn") << "&amp;nbsp;nbsp; &nbsp; &nbsp;"
                                                             << " nbsp;   &nbsp;";
    QTest::newRow("formed entity taken by a later match") << "&amp;lt; x &lt;" << " x &lt;";
    // "&amp;amp;" forms an "&amp;" that the second collected one takes, which forms the
    // "&lt;" that the third takes; the real ones stay.
    QTest::newRow("formed entity forms another") << "&amp;amp;lt; &amp; &lt;" << " &amp; &lt;";
    QTest::newRow("characters beyond ASCII kept")
        << u"<p>Caf\u00e9 &amp; \u20ac\U0001F600</p>&nbsp;\u00e9&eacute;"_s
        << u"Caf\u00e9 & \u20ac\U0001F600\n \u00e9"_s;
    QTest::newRow("leading U+FEFF kept") << u"\ufeff<b>x</b>"_s << u"\ufeffx"_s;
    QTest::newRow("U+FEFF left at the front kept") << u"<b>\ufeff</b>x"_s << u"\ufeffx"_s;
}

void TestHtml::stripTags()
{
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QCOMPARE(HTML::stripTags(html), plain);
    const QByteArray utf8 = html.toUtf8();
    QCOMPARE(HTML::stripUtf8Tags(std::string_view(utf8.data(), size_t(utf8.size()))), plain);
}

// The table above, and texts made of the pieces that interact: tags, entities, their
// halves, and ampersands that replacements form.
void TestHtml::sameAsReference_data()
{
    stripTags_data();
    const char *const pieces[] = {"&amp;", "&nbsp;", "&lt;", "&", "amp;", "nbsp;", "lt;", ";",
                                  "a", " ", "<", "<>", "</p>", "<br />", "<b>", ">", "\t", "\n",
                                  "&a&b;", "&b;", "&&", ";;", "\u00e9", "\u20ac"};
    std::mt19937 random(8);
    for (int row = 0; row < 3000; ++row) {
        QString html;
        for (int n = int(random() % 24); n > 0; --n)
            html += QString::fromUtf8(pieces[random() % std::size(pieces)]);
        QTest::addRow("generated %d", row) << html << QString();
    }
    const QString paragraph = QStringLiteral("<p>Fish &amp; chips&nbsp;&mdash; <br />x</p>\t");
    QTest::newRow("long text") << paragraph.repeated(2000) + u"&amp;lt; &lt;"_qs.repeated(500)
                               << QString();
}

// Both forms: UTF-16, and UTF-8 as the feed's reader hands its texts over.
void TestHtml::sameAsReference()
{
    QFETCH(QString, html);
    const QString reference = Reference::stripTags(html);
    QCOMPARE(HTML::stripTags(html), reference);
    const QByteArray utf8 = html.toUtf8();
    QCOMPARE(HTML::stripUtf8Tags(std::string_view(utf8.data(), size_t(utf8.size()))), reference);
}

void TestHtml::noTextGivesEmptyText()
{
    const QString stripped = HTML::stripTags(QString());
    QVERIFY(stripped.isEmpty());
    QVERIFY(!stripped.isNull());
    QVERIFY(!HTML::stripUtf8Tags({}).isNull());
}

QTEST_APPLESS_MAIN(TestHtml)
#include "tst_html.moc"
