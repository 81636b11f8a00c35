#include "core/ocr/searchable_image_pdf.h"

#include "core/base/errors.h"
#include "core/ocr/image_pages.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// Unknown glyphs are half an em wide: the text layer's advance per character.
constexpr double glyphAdvance = 0.5;
// Multi-page TIFFs beyond this are refused rather than filed in part.
constexpr int largestFiledImagePages = 200;

// A page's picture as the PDF stores it.
struct PdfImage {
    QByteArray data;
    QByteArray filter; // "DCTDecode" or "FlateDecode"
    QSize stored;      // pixels as stored
    bool grey = false;
    // How the stored picture is turned to be shown upright (a JPEG's tag).
    QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone;
    double dotsPerInch = 0;
};

struct JpegFrame {
    QSize size;
    int components = 0;
    int precision = 0;
};

// The frame header of a JPEG (its first SOFn segment); components 0 when the
// bytes are no JPEG or it has none.
JpegFrame jpegFrameOf(const QByteArray& bytes) {
    const auto byteAt = [&](qsizetype i) { return i < bytes.size() ? quint8(bytes[i]) : 0; };
    if (byteAt(0) != 0xFF || byteAt(1) != 0xD8)
        return {};
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (byteAt(at) != 0xFF)
            return {};
        const int marker = byteAt(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const int length = byteAt(at + 2) << 8 | byteAt(at + 3);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && at + 10 <= bytes.size())
            return {
                QSize(byteAt(at + 7) << 8 | byteAt(at + 8), byteAt(at + 5) << 8 | byteAt(at + 6)),
                byteAt(at + 9), byteAt(at + 4)};
        if (marker == 0xDA || length < 2)
            return {};
        at += 2 + length;
    }
    return {};
}

double dotsPerInchOf(const QImage& image) {
    return image.dotsPerMeterX() * 0.0254;
}

QByteArray deflated(const QByteArray& raw) {
    // qCompress writes zlib's format behind a four-byte length of its own.
    return qCompress(raw, 6).mid(4);
}

PdfImage losslessImage(const QImage& page) {
    PdfImage image;
    image.grey = page.format() == QImage::Format_Grayscale8;
    image.stored = page.size();
    image.dotsPerInch = dotsPerInchOf(page);
    const qsizetype rowBytes = qsizetype(page.width()) * (image.grey ? 1 : 3);
    QByteArray raw;
    raw.reserve(rowBytes * page.height());
    for (int y = 0; y < page.height(); ++y)
        raw.append(reinterpret_cast<const char*>(page.constScanLine(y)), rowBytes);
    image.data = deflated(raw);
    image.filter = "FlateDecode";
    return image;
}

PdfImage highQualityJpeg(const QImage& page) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    if (!writer.write(page))
        throw DocumentReadError(
            QStringLiteral("画像をPDFに変換できません (%1)").arg(writer.errorString()));
    PdfImage image;
    image.data = buffer.data();
    image.filter = "DCTDecode";
    image.stored = page.size();
    image.grey = page.format() == QImage::Format_Grayscale8;
    image.dotsPerInch = dotsPerInchOf(page);
    return image;
}

QList<PdfImage> pdfImagesOf(const QByteArray& bytes) {
    const JpegFrame jpeg = jpegFrameOf(bytes);
    if ((jpeg.components == 1 || jpeg.components == 3) && jpeg.precision == 8 &&
        !jpeg.size.isEmpty()) {
        // Decoded once to check that it is whole and to learn its resolution.
        const QList<QImage> decoded = decodeImagePages(bytes, 1);
        PdfImage image;
        image.data = bytes;
        image.filter = "DCTDecode";
        image.stored = jpeg.size;
        image.grey = jpeg.components == 1;
        image.orientation = storedOrientation(bytes);
        image.dotsPerInch = dotsPerInchOf(decoded.first());
        return {image};
    }
    const bool heif = isHeifImage(bytes);
    QList<PdfImage> images;
    int pageCount = 0;
    const QList<QImage> pages = decodeImagePages(bytes, largestFiledImagePages, &pageCount);
    // A filed document never silently lacks pages of its source.
    if (pageCount > pages.size())
        throw DocumentReadError(
            QStringLiteral("画像のページが多すぎます (%1ページ)").arg(pageCount));
    for (const QImage& page : pages)
        images.append(heif ? highQualityJpeg(page) : losslessImage(page));
    return images;
}

// Stored picture to upright page, both in fractions with y downwards: mirror,
// flip, then a quarter turn clockwise, as the orientation tag says.
QTransform storedToShown(QImageIOHandler::Transformations orientation) {
    QTransform transform;
    if (orientation & QImageIOHandler::TransformationMirror)
        transform *= QTransform(-1, 0, 0, 1, 1, 0);
    if (orientation & QImageIOHandler::TransformationFlip)
        transform *= QTransform(1, 0, 0, -1, 0, 1);
    if (orientation & QImageIOHandler::TransformationRotate90)
        transform *= QTransform(0, 1, -1, 0, 1, 0);
    return transform;
}

QByteArray number(double value) {
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? "0" : text;
}

// The `cm` operands that draw the unit square of the image onto the page
// upright.
QByteArray imagePlacement(const PdfImage& image, QSizeF page) {
    const QTransform shown = storedToShown(image.orientation);
    // Image space (y up) -> stored fractions (y down) -> shown fractions -> page points.
    const auto place = [&](double x, double y) {
        const QPointF upright = shown.map(QPointF(x, 1.0 - y));
        return QPointF(upright.x() * page.width(), (1.0 - upright.y()) * page.height());
    };
    const QPointF origin = place(0, 0);
    const QPointF xAxis = place(1, 0) - origin;
    const QPointF yAxis = place(0, 1) - origin;
    return number(xAxis.x()) + ' ' + number(xAxis.y()) + ' ' + number(yAxis.x()) + ' ' +
           number(yAxis.y()) + ' ' + number(origin.x()) + ' ' + number(origin.y());
}

// The word as the text layer's font encodes it: UTF-16 code units, those
// outside the Basic Multilingual Plane and control characters left out.
QByteArray encodedWord(const QString& text, int* units) {
    QByteArray hex;
    *units = 0;
    for (const QChar c : text) {
        if (c.isSurrogate() || c.unicode() < 0x20)
            continue;
        hex += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
        ++*units;
    }
    return hex;
}

QByteArray textLayer(const RecognizedWords& words, int page, QSizeF size) {
    QByteArray layer = "BT\n3 Tr\n"; // invisible: found and copied, never drawn
    for (const RecognizedWord& word : words) {
        int units = 0;
        const QByteArray hex = encodedWord(word.text.trimmed(), &units);
        if (word.page != page || units == 0 || word.box.isEmpty())
            continue;
        const double height = std::max(1.0, word.box.height() * size.height());
        const double width = word.box.width() * size.width();
        const double stretch = 100.0 * width / (units * height * glyphAdvance);
        const double x = word.box.left() * size.width();
        const double baseline = (1.0 - word.box.bottom()) * size.height();
        layer += "/F1 " + number(height) + " Tf " + number(std::max(1.0, stretch)) +
                 " Tz 1 0 0 1 " + number(x) + ' ' + number(baseline) + " Tm <" + hex + "> Tj\n";
    }
    return layer + "ET\n";
}

// Writes objects one after another and keeps their offsets for the table at
// the end.
class PdfBuilder {
public:
    PdfBuilder() { m_out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n"; }

    int reserve() {
        m_offsets.append(-1);
        return int(m_offsets.size());
    }

    void object(int id, const QByteArray& body) {
        m_offsets[id - 1] = m_out.size();
        m_out += QByteArray::number(id) + " 0 obj\n" + body + "\nendobj\n";
    }

    void stream(int id, const QByteArray& dictionary, const QByteArray& data) {
        object(id, "<< " + dictionary + " /Length " + QByteArray::number(data.size()) +
                       " >>\nstream\n" + data + "\nendstream");
    }

    QByteArray finish(int root) {
        const qsizetype table = m_out.size();
        m_out += "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
        for (const qsizetype offset : std::as_const(m_offsets))
            m_out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
        m_out += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " +
                 QByteArray::number(root) + " 0 R >>\nstartxref\n" + QByteArray::number(table) +
                 "\n%%EOF\n";
        return m_out;
    }

private:
    QByteArray m_out;
    QList<qsizetype> m_offsets;
};

QByteArray reference(int id) {
    return QByteArray::number(id) + " 0 R";
}

// The text layer's font: no glyphs of its own (nothing is drawn), every
// character code its own Unicode code unit, so that text extraction gives
// back exactly the recognised words.
int addTextLayerFont(PdfBuilder& pdf) {
    const int font = pdf.reserve();
    const int descendant = pdf.reserve();
    const int descriptor = pdf.reserve();
    const int toUnicode = pdf.reserve();
    pdf.object(font, "<< /Type /Font /Subtype /Type0 /BaseFont /GlyphLessFont /Encoding "
                     "/Identity-H /DescendantFonts [" +
                         reference(descendant) + "] /ToUnicode " + reference(toUnicode) + " >>");
    pdf.object(descendant,
               "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /GlyphLessFont /CIDSystemInfo "
               "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
                   reference(descriptor) + " /DW 500 /CIDToGIDMap /Identity >>");
    pdf.object(descriptor, "<< /Type /FontDescriptor /FontName /GlyphLessFont /Flags 5 "
                           "/FontBBox [0 0 500 1000] /ItalicAngle 0 /Ascent 1000 /Descent 0 "
                           "/CapHeight 1000 /StemV 80 >>");
    pdf.stream(toUnicode, {},
               "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
               "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
               "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
               "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
               "1 beginbfrange\n<0000> <FFFF> <0000>\nendbfrange\n"
               "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend");
    return font;
}

} // namespace

QByteArray searchablePdfFromImage(const QByteArray& imageBytes, const RecognizedWords& words) {
    const QList<PdfImage> images = pdfImagesOf(imageBytes);
    PdfBuilder pdf;
    const int catalog = pdf.reserve();
    const int pageTree = pdf.reserve();
    const int font = addTextLayerFont(pdf);
    QByteArray kids;
    for (int i = 0; i < int(images.size()); ++i) {
        const PdfImage& image = images[i];
        const bool sideways = image.orientation & QImageIOHandler::TransformationRotate90;
        const QSize shown = sideways ? image.stored.transposed() : image.stored;
        const QSizeF size = imagePageSize(shown, image.dotsPerInch);
        const int page = pdf.reserve();
        const int content = pdf.reserve();
        const int picture = pdf.reserve();
        pdf.stream(
            picture,
            "/Type /XObject /Subtype /Image /Width " + QByteArray::number(image.stored.width()) +
                " /Height " + QByteArray::number(image.stored.height()) + " /ColorSpace /Device" +
                (image.grey ? "Gray" : "RGB") + " /BitsPerComponent 8 /Filter /" + image.filter,
            image.data);
        pdf.stream(content, {},
                   "q " + imagePlacement(image, size) + " cm /Im0 Do Q\n" +
                       textLayer(words, i, size));
        pdf.object(page, "<< /Type /Page /Parent " + reference(pageTree) + " /MediaBox [0 0 " +
                             number(size.width()) + ' ' + number(size.height()) +
                             "] /Resources << /XObject << /Im0 " + reference(picture) +
                             " >> /Font << /F1 " + reference(font) + " >> >> /Contents " +
                             reference(content) + " >>");
        kids += reference(page) + ' ';
    }
    pdf.object(pageTree, "<< /Type /Pages /Kids [" + kids.trimmed() + "] /Count " +
                             QByteArray::number(images.size()) + " >>");
    pdf.object(catalog, "<< /Type /Catalog /Pages " + reference(pageTree) + " >>");
    return pdf.finish(catalog);
}

} // namespace qm
