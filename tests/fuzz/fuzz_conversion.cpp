// Any bytes as a feed: the conversion must neither crash nor leak, and must agree with the
// reading over a document tree on whether the bytes are a document and on every record,
// and with itself when only Qt's reader may read them.

#include "Conference.h"
#include "FeedReader.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "OnceThrough.h"
#include "QuorvexApplication.h"
#include "ReferenceConversion.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::unique_ptr<Conference> conference(QuorvexApplication::makeConferenceInfo());
    const QByteArray feed(reinterpret_cast<const char *>(data), qsizetype(size));

    auto sessions = ListCollection::create(), schedule = ListCollection::create(),
         speakers = ListCollection::create();
    const bool converted = ProgrammeFeed::convertData(*conference, feed, *sessions, *schedule, *speakers);
    const Reference::Converted tree = Reference::convert(*conference, feed);
    if (converted != tree.wellFormed) {
        std::fprintf(stderr, "well-formed: conversion says %d, tree says %d\n", converted,
                     tree.wellFormed);
        std::abort();
    }
    if (converted
        && Reference::describe(*sessions, *schedule, *speakers)
            != Reference::describe(*tree.sessions, *tree.schedule, *tree.speakers)) {
        std::fprintf(stderr, "records differ from the tree reading\n");
        std::abort();
    }
    OnceThrough once(feed);
    FeedReader reader(&once);
    ProgrammeFeed::Programme programme;
    const bool read = ProgrammeFeed::readFeed(ProgrammeFeed::Days::of(*conference), reader, programme);
    if (read != converted) {
        std::fprintf(stderr, "well-formed: conversion says %d, Qt's reader alone %d\n",
                     converted, read);
        std::abort();
    }
    if (read) {
        auto qtSessions = ListCollection::create(), qtSchedule = ListCollection::create(),
             qtSpeakers = ListCollection::create();
        ProgrammeFeed::install(std::move(programme), *qtSessions, *qtSchedule, *qtSpeakers);
        if (Reference::describe(*qtSessions, *qtSchedule, *qtSpeakers)
            != Reference::describe(*sessions, *schedule, *speakers)) {
            std::fprintf(stderr, "records differ from Qt's reader's\n");
            std::abort();
        }
    }
    return 0;
}
