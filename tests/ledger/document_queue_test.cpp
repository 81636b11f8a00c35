// The queue of dropped documents: PDFs kept in order, others named once.

#include "core/document/document_queue.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// The last suffix decides, whatever its case: "c.PDF" is kept, while "d.pdf.zip" is refused.
TEST(DocumentQueue, KeepsPdfsAndPhotosInOrderAndRefusesTheRest) {
    DocumentQueue queue;
    const auto added =
        queue.append({QStringLiteral("/in/a.pdf"), QStringLiteral("/in/b.txt"),
                      QStringLiteral("/in/c.PDF"), QStringLiteral("/in/d.pdf.zip"),
                      QStringLiteral("/in/IMG_1.HEIC"), QStringLiteral("/in/e.jpg")});
    EXPECT_EQ(added.queued,
              (QStringList{QStringLiteral("/in/a.pdf"), QStringLiteral("/in/c.PDF"),
                           QStringLiteral("/in/IMG_1.HEIC"), QStringLiteral("/in/e.jpg")}));
    EXPECT_EQ(added.refused,
              (QStringList{QStringLiteral("/in/b.txt"), QStringLiteral("/in/d.pdf.zip")}));
    // The notice names the files without their folders.
    EXPECT_EQ(refusedFilesNotice(added.refused),
              QStringLiteral("PDFではないため読み込めません: b.txt、d.pdf.zip"));
    // Taking a path also removes it, so three of the four remain.
    EXPECT_EQ(queue.takeNext(), QStringLiteral("/in/a.pdf"));
    EXPECT_EQ(queue.size(), 3);
}

TEST(DocumentQueue, AppendsWithoutRepeatsAndRemovesByIndex) {
    DocumentQueue queue;
    queue.append({QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")});
    // "/b.pdf" is already queued and "/cur.pdf" is passed as the second argument, so both are left
    // out and only "/c.pdf" is new.
    const auto again = queue.append(
        {QStringLiteral("/b.pdf"), QStringLiteral("/cur.pdf"), QStringLiteral("/c.pdf")},
        QStringLiteral("/cur.pdf"));
    EXPECT_EQ(again.queued, QStringList{QStringLiteral("/c.pdf")});
    EXPECT_EQ(queue.paths(), (QStringList{QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf"),
                                          QStringLiteral("/c.pdf")}));
    // Index 1 is "/b.pdf". Two paths remain, so index 5 is out of range: the call returns false
    // and changes nothing.
    EXPECT_TRUE(queue.removeAt(1));
    EXPECT_FALSE(queue.removeAt(5));
    // A path that is already queued moves to the front instead of appearing twice.
    queue.pushFront(QStringLiteral("/c.pdf"));
    EXPECT_EQ(queue.paths(), (QStringList{QStringLiteral("/c.pdf"), QStringLiteral("/a.pdf")}));
    EXPECT_EQ(queue.takeNext(), QStringLiteral("/c.pdf"));
    EXPECT_EQ(queue.takeNext(), QStringLiteral("/a.pdf"));
    // An empty queue gives no value rather than an empty path.
    EXPECT_FALSE(queue.takeNext());
}

} // namespace
