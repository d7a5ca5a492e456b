// make_feed FILE: writes the benchmarks' generated feed (about 35 MB) to FILE.

#include "FeedGenerator.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_feed FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray feed = FeedGenerator::makeFeed();
    if (!file.open(QIODevice::WriteOnly) || file.write(feed) != feed.size()) {
        std::fprintf(stderr, "make_feed: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
