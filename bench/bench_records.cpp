// What a slot costs the app in memory once its programme is in the collections: resident
// size (what the phone pays) next to the heap in use (what the allocator hands out), per
// slot, from a programme of 10,000 slots against one of 1,000, so that what any start pays
// whatever its programme drops out.
//   bench_records [PAIRS]
// Each reading runs in a fresh process of its own, the two sizes one after the other with
// their order swapped from pair to pair (default 11 pairs); the generated feed is made
// after the first figure is taken and freed before the second, as the update's reply is.
// Prints per slot, over the pairs, the minimum, median and maximum of both, and whether the
// resident figure meets its aim of 3 KB a slot.

#include "Conference.h"
#include "FeedGenerator.h"
#include "FeedReader.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "QuorvexApplication.h"

#include <QByteArray>
#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int fewSlots = 1000, manySlots = 10000;
constexpr double aimBytesPerSlot = 3 * 1024;

qint64 residentBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atoll(line.c_str() + 6) * 1024;
    }
    return 0;
}

qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

struct Reading
{
    qint64 resident = 0, heap = 0;
};

// In this process: the programme of that many slots read and installed as the app installs
// it, and what it added.
Reading readProgramme(int slotTotal)
{
    const std::unique_ptr<Conference> conference(QuorvexApplication::makeConferenceInfo());
    const ProgrammeFeed::Days days = ProgrammeFeed::Days::of(*conference);
    auto sessions = ListCollection::create(), schedule = ListCollection::create(),
         speakers = ListCollection::create();
    malloc_trim(0);
    const Reading before{residentBytes(), heapInUse()};
    QByteArray feed = FeedGenerator::makeFeed(FeedGenerator::Shape::CharacterData, slotTotal);
    {
        FeedReader reader(feed);
        ProgrammeFeed::Programme programme;
        if (!ProgrammeFeed::readFeed(days, reader, programme))
            std::abort();
        ProgrammeFeed::install(std::move(programme), *sessions, *schedule, *speakers);
    }
    feed = {};
    malloc_trim(0);
    const Reading after{residentBytes(), heapInUse()};
    return {after.resident - before.resident, after.heap - before.heap};
}

// The same in a child process, so that each reading starts from a fresh one.
Reading inFreshProcess(int slotTotal)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const Reading r = readProgramme(slotTotal);
        if (write(pipeEnds[1], &r, sizeof r) != sizeof r)
            _exit(1);
        _exit(0);
    }
    close(pipeEnds[1]);
    Reading r;
    const bool read = ::read(pipeEnds[0], &r, sizeof r) == sizeof r;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    return r;
}

void print(const char *what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-10s %6.2f %6.2f %6.2f KB a slot\n", what, values.front() / 1024,
                values[values.size() / 2] / 1024, values.back() / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    std::vector<double> resident, heap;
    for (int pair = 0; pair < pairs; ++pair) {
        Reading few, many;
        if (pair % 2 == 0) {
            few = inFreshProcess(fewSlots);
            many = inFreshProcess(manySlots);
        } else {
            many = inFreshProcess(manySlots);
            few = inFreshProcess(fewSlots);
        }
        const double slotsMore = manySlots - fewSlots;
        resident.push_back(double(many.resident - few.resident) / slotsMore);
        heap.push_back(double(many.heap - few.heap) / slotsMore);
    }
    std::printf("records of %d slots against %d, %d pairs:   min    med    max\n", manySlots,
                fewSlots, pairs);
    print("resident", resident);
    print("heap", heap);
    std::sort(resident.begin(), resident.end());
    const double median = resident[resident.size() / 2];
    std::printf("aim: at most %.0f KB a slot resident: %s\n", aimBytesPerSlot / 1024,
                median <= aimBytesPerSlot ? "met" : "NOT met");
    return median <= aimBytesPerSlot ? 0 : 1;
}
