#include "HTML.h"

#include <QTest>

class TestHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stripTags_data();
    void stripTags();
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
}

void TestHtml::stripTags()
{
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QCOMPARE(HTML::stripTags(html), plain);
}

void TestHtml::noTextGivesEmptyText()
{
    const QString stripped = HTML::stripTags(QString());
    QVERIFY(stripped.isEmpty());
    QVERIFY(!stripped.isNull());
}

QTEST_APPLESS_MAIN(TestHtml)
#include "tst_html.moc"
