/*
 * Builds PDFs in memory whose page tree or inflated content puts a strain on a reader. Each
 * exported function prepares object bodies and ends in assemble, which numbers them by their place
 * in the list, so the "N 0 R" references written inside a body must agree with that order. The two
 * functions with huge contents compress them with deflatedRepeats first and then share one page
 * skeleton.
 */
#include "support/hostile_pdfs.h"

#include <QList>
#include <zlib.h>

namespace qm::testing {
namespace {

// Objects 1..n in order, a cross-reference table and a trailer.
QByteArray assemble(const QList<QByteArray>& objects) {
    QByteArray out("%PDF-1.4\n");
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the "N 0 obj" line;
        // object 1 starts at 9, the length of the header.
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // An entry has to be exactly 20 bytes, the space before the newline included, because readers
    // find entry N by multiplying.
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray textStream() {
    const QByteArray content("BT /F1 12 Tf 50 700 Td (2024/05/01 1,100) Tj ET");
    return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
           "\nendstream";
}

const QByteArray helvetica("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");

QByteArray pageObject(int parent, int contents, int font) {
    return "<< /Type /Page /Parent " + QByteArray::number(parent) +
           " 0 R /MediaBox [0 0 612 792] /Contents " + QByteArray::number(contents) +
           " 0 R /Resources << /Font << /F1 " + QByteArray::number(font) + " 0 R >> >> >>";
}

// zlib stream of head, `count` times `unit`, then tail, compressed chunk by
// chunk so that the inflated size never has to be held.
QByteArray deflatedRepeats(const QByteArray& head, const QByteArray& unit, qint64 count,
                           const QByteArray& tail) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    constexpr qint64 unitsPerChunk = 1 << 16;
    const QByteArray chunk = unit.repeated(qsizetype(unitsPerChunk));
    QByteArray out;
    char buffer[1 << 16];
    const auto feed = [&](const QByteArray& bytes, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        int status = Z_OK;
        // Runs until the input is used up; with Z_FINISH it goes on until zlib reports the end of
        // the stream, which may take several buffers.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            status = deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_in > 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    };
    feed(head, Z_NO_FLUSH);
    // A count of 100,000 feeds one chunk of 65,536 units and then the remaining 34,464.
    for (qint64 left = count; left > 0; left -= unitsPerChunk)
        feed(left >= unitsPerChunk ? chunk : unit.repeated(qsizetype(left)), Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

QByteArray onePageWithDeflatedContents(const QByteArray& data) {
    // Length counts the bytes stored in the file, so it is the compressed size.
    const QByteArray stream = "<< /Length " + QByteArray::number(data.size()) +
                              " /Filter /FlateDecode >>\nstream\n" + data + "\nendstream";
    return assemble({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", pageObject(2, 4, 5), stream,
                     helvetica});
}

} // namespace

QByteArray cyclicPageTreePdf() {
    return assemble({"<< /Type /Catalog /Pages 2 0 R >>",
                     "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>", pageObject(2, 4, 5),
                     textStream(), helvetica});
}

QByteArray deepPageTreePdf(int levels) {
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>"};
    for (int i = 0; i < levels; ++i) {
        // Node i is object 2 + i and its kid is the next number: with 3 levels the nodes are 2 to
        // 4, the page is 5, its text 6 and the font 7.
        const int self = 2 + i;
        const QByteArray parent =
            i == 0 ? QByteArray() : "/Parent " + QByteArray::number(self - 1) + " 0 R ";
        objects.append("<< /Type /Pages " + parent + "/Kids [" + QByteArray::number(self + 1) +
                       " 0 R] /Count 1 >>");
    }
    const int leaf = 2 + levels;
    objects.append(pageObject(leaf - 1, leaf + 1, leaf + 2));
    objects.append(textStream());
    objects.append(helvetica);
    return assemble(objects);
}

QByteArray flateBombPdf(qint64 inflatedBytes) {
    return onePageWithDeflatedContents(deflatedRepeats({}, " ", inflatedBytes, {}));
}

QByteArray arrayBombPdf(qint64 elements) {
    // An element takes two bytes, so 1,000,000 of them inflate to about 2 MB.
    return onePageWithDeflatedContents(
        deflatedRepeats("BT /F1 12 Tf 50 700 Td [", "0 ", elements, "] TJ ET"));
}

} // namespace qm::testing
