// make_feed [--escaped] [--slots N] [--writing plain|doctype|prefixed|utf16|latin1] FILE:
// writes the benchmarks' generated feed (20,000 slotTotal, about 35 MB) to FILE; with
// --escaped, its HTML is escaped into the text rather than in character-data sections, and
// thicker with paragraphs and entities; --writing writes the same programme's bytes another
// way (a document type with entities, prefixed names, UTF-16, ISO-8859-1).

#include "FeedGenerator.h"

#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    bool escaped = false;
    int slotTotal = FeedGenerator::slotCount;
    FeedGenerator::Writing writing = FeedGenerator::Writing::Plain;
    const char *path = nullptr;
    bool usage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        if (!std::strcmp(argv[i], "--escaped")) {
            escaped = true;
        } else if (!std::strcmp(argv[i], "--slots") && i + 1 < argc) {
            slotTotal = std::atoi(argv[++i]);
            usage = slotTotal <= 0;
        } else if (!std::strcmp(argv[i], "--writing") && i + 1 < argc) {
            const char *name = argv[++i];
            usage = true;
            for (const auto w : {FeedGenerator::Writing::Plain, FeedGenerator::Writing::DocumentType,
                                 FeedGenerator::Writing::Prefixed, FeedGenerator::Writing::Utf16,
                                 FeedGenerator::Writing::Latin1}) {
                if (!std::strcmp(name, FeedGenerator::nameOf(w))) {
                    writing = w;
                    usage = false;
                }
            }
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            usage = true;
        }
    }
    if (usage || !path) {
        std::fprintf(stderr, "usage: make_feed [--escaped] [--slots N] "
                             "[--writing plain|doctype|prefixed|utf16|latin1] FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(path));
    const QByteArray feed = FeedGenerator::written(
        FeedGenerator::makeFeed(escaped ? FeedGenerator::Shape::EscapedMarkup
                                        : FeedGenerator::Shape::CharacterData,
                                slotTotal),
        writing);
    if (!file.open(QIODevice::WriteOnly) || file.write(feed) != feed.size()) {
        std::fprintf(stderr, "make_feed: %s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
