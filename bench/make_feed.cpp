// make_feed [--escaped] FILE: writes the benchmarks' generated feed (about 35 MB) to FILE;
// with --escaped, its HTML is escaped into the text rather than in character-data sections,
// and thicker with paragraphs and entities.

#include "FeedGenerator.h"

#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    const bool escaped = argc == 3 && qstrcmp(argv[1], "--escaped") == 0;
    if (argc != 2 && !escaped) {
        std::fprintf(stderr, "usage: make_feed [--escaped] FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[argc - 1]));
    const QByteArray feed = FeedGenerator::makeFeed(escaped ? FeedGenerator::Shape::EscapedMarkup
                                                            : FeedGenerator::Shape::CharacterData);
    if (!file.open(QIODevice::WriteOnly) || file.write(feed) != feed.size()) {
        std::fprintf(stderr, "make_feed: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
