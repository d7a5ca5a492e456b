// The least memory quorvex-feed can peak at: a program that only loads Qt Core (and the C
// and C++ libraries and ICU that it brings), and, with --collation, also opens the English
// collation that the lists' sorts open where the system's locale is C, as on the machines
// that run this bench. bench/feedtool-vs-xmllint.sh runs it beside xmllint and the tool.
//   feed_floor [--collation]

#include <QCollator>
#include <QLocale>
#include <QString>

#include <cstring>

int main(int argc, char *argv[])
{
    const QString name = QString::fromLocal8Bit(argv[0]);
    if (argc > 1 && std::strcmp(argv[1], "--collation") == 0)
        QCollator(QLocale(QLocale::English, QLocale::UnitedKingdom)).sortKey(name);
    return name.isEmpty() ? 1 : 0;
}
