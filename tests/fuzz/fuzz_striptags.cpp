// Any text through the markup stripping: the same result as the plain collect-then-replace
// reading, from UTF-16 and, for bytes that are UTF-8, from UTF-8; and no crash.

#include "HTML.h"
#include "ReferenceStripTags.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString plain = HTML::stripTags(html);
    if (plain != Reference::stripTags(html)) {
        std::fprintf(stderr, "stripped text differs from the plain reading\n");
        std::abort();
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (html.toUtf8() == bytes
        && HTML::stripUtf8Tags(std::string_view(bytes.data(), size_t(size))) != plain) {
        std::fprintf(stderr, "stripped UTF-8 differs from stripped UTF-16\n");
        std::abort();
    }
    return 0;
}
