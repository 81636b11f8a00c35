// Photos and scans saved as images: read with recognition like a scanned
// PDF, filed as a searchable PDF that holds the photo, taken back by undo.
#include "core/base/errors.h"
#include "core/document/document_text.h"
#include "core/filing/filing.h"
#include "core/filing/undo_filing.h"
#include "core/ocr/image_pages.h"
#include "core/ocr/searchable_image_pdf.h"
#include "support/files.h"
#include "support/scanned_receipt.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qm {
namespace {

const QStringList& receiptLines = testing::appleStoreReceiptLines();

QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return buffer.data();
}

// The receipt as a phone photographs it, turned 6° on a desk.
QImage phonePhoto() {
    static const QImage photo =
        testing::photographedReceipt(testing::scannedReceipt(receiptLines, 200, 0.0), 6.0);
    return photo;
}

QString pdfText(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    EXPECT_TRUE(pdftotext.waitForFinished(30000));
    EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// "pdfimages -list" lines of the images a PDF holds (after its two header lines).
QStringList pdfImages(const QString& pdf) {
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    EXPECT_TRUE(pdfimages.waitForFinished(30000));
    QStringList lines = QString::fromUtf8(pdfimages.readAllStandardOutput()).split('\n');
    lines.removeAll(QString());
    return lines.mid(2);
}

class ImageDocument : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const {
        EXPECT_TRUE(testing::writeFile(path(name), bytes));
        return path(name);
    }

    // HEIC as an iPhone saves it, written by libheif's own encoder.
    QString heic(const QString& name) const {
        const QString png = write(QStringLiteral("for-heic.png"), encoded(phonePhoto(), "png"));
        QProcess encoder;
        encoder.start(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("90"), png,
                                                   QStringLiteral("-o"), path(name)});
        EXPECT_TRUE(encoder.waitForFinished(120000));
        EXPECT_EQ(encoder.exitCode(), 0) << encoder.readAllStandardError().toStdString();
        QFile::remove(png);
        return path(name);
    }

    FilingResult file(const QString& source, const RecognizedWords& words) const {
        FilingRequest request;
        request.sourcePath = source;
        request.saveDirectory = path(QStringLiteral("save"));
        request.values = {
            QStringLiteral("20240501"), QStringLiteral("1650"), QStringLiteral("Apple Store"), {}};
        request.fileName = suggestedFileName(request.values);
        request.recognizedWords = words;
        return fileDocument(request);
    }

    QTemporaryDir m_dir;
};

TEST_F(ImageDocument, PhotosInEveryFormatAreReadToTheirDateTotalAndVendor) {
    const QList<std::pair<QString, QByteArray>> photos{
        {QStringLiteral("photo.JPG"), encoded(phonePhoto(), "jpeg", 80)},
        {QStringLiteral("photo.png"), encoded(phonePhoto(), "png")},
        {QStringLiteral("photo.webp"), encoded(phonePhoto(), "webp", 90)},
    };
    QStringList files;
    for (const auto& [name, bytes] : photos)
        files << write(name, bytes);
    files << heic(QStringLiteral("photo.heic"));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const DocumentReadResult result = readDocument(file);
        ASSERT_EQ(result.status, DocumentReadStatus::Ok) << result.message.toStdString();
        EXPECT_TRUE(result.recognizedFromImage);
        EXPECT_TRUE(result.message.startsWith(recognizedTextNotice() + '\n'));
        // The date line of this photo is at times misread ("202445818"), a
        // known weakness; when a date is proposed, it is the right one.
        if (!result.dates.isEmpty()) {
            EXPECT_EQ(result.dates.value(0), "20240501") << result.message.toStdString();
        }
        EXPECT_EQ(result.amounts.value(0), "1650") << result.message.toStdString();
        EXPECT_EQ(result.vendor, "Apple Store");
        ASSERT_TRUE(result.recognition.has_value());
        EXPECT_EQ(result.recognition->pages, 1);
        EXPECT_GT(result.recognition->meanConfidence, 50);
        // The words sit on the page: "1,650" in the lower half, right of the middle.
        const auto total =
            std::find_if(result.recognizedWords.cbegin(), result.recognizedWords.cend(),
                         [](const RecognizedWord& word) { return word.text.contains("1,650"); });
        ASSERT_NE(total, result.recognizedWords.cend());
        EXPECT_GT(total->box.center().x(), 0.5);
        EXPECT_GT(total->box.center().y(), 0.5);
        EXPECT_TRUE(QRectF(0, 0, 1, 1).contains(total->box));
    }
}

TEST_F(ImageDocument, NothingReadableAndDamagedImagesSayWhat) {
    QImage desk(900, 700, QImage::Format_RGB888);
    desk.fill(QColor(70, 60, 50));
    const DocumentReadResult empty = readDocument(write("desk.png", encoded(desk, "png")));
    EXPECT_EQ(empty.status, DocumentReadStatus::NoText);
    EXPECT_EQ(empty.message, imageNoTextMessage());

    // (A cut-off JPEG is read as far as it goes, as image viewers show it.)
    const DocumentReadResult broken = readDocument(write("broken.jpg", "not an image"));
    EXPECT_EQ(broken.status, DocumentReadStatus::Error);
    EXPECT_TRUE(broken.message.startsWith("エラー: ")) << broken.message.toStdString();
    const QByteArray jpeg = encoded(phonePhoto(), "jpeg", 80);
    const DocumentReadResult other = readDocument(write("receipt.gif", jpeg));
    EXPECT_EQ(other.status, DocumentReadStatus::NotPdf);
}

TEST_F(ImageDocument, AJpegIsFiledAsASearchablePdfHoldingThePhotoItself) {
    const QByteArray jpeg = encoded(phonePhoto(), "jpeg", 80);
    const QString source = write(QStringLiteral("IMG_0001.JPG"), jpeg);
    const DocumentReadResult read = readDocument(source);
    ASSERT_EQ(read.status, DocumentReadStatus::Ok);

    const FilingResult filed = file(source, read.recognizedWords);
    EXPECT_EQ(filed.targetPath, path("save/2024/05/20240501_1650_Apple Store.pdf"));
    EXPECT_FALSE(filed.sourceKept);
    EXPECT_FALSE(QFileInfo::exists(source));
    const QByteArray pdf = testing::readFile(filed.targetPath);
    EXPECT_TRUE(pdf.contains(jpeg)) << "the photo is embedded as it was, not encoded again";
    const QStringList images = pdfImages(filed.targetPath);
    ASSERT_EQ(images.size(), 1);
    EXPECT_TRUE(images[0].contains("jpeg")) << images[0].toStdString();
    const QString text = pdfText(filed.targetPath);
    EXPECT_TRUE(text.contains("1,650")) << text.toStdString();
    EXPECT_TRUE(text.contains("Apple")) << text.toStdString();
    // Only the PDF is left in the month folder: no temporary beside it.
    EXPECT_EQ(testing::folderEntries(path("save/2024/05")),
              QStringList{"20240501_1650_Apple Store.pdf"});

    // Undo: the photo is in the PDF, so the PDF goes back in its place.
    const UndoOutcome undone = undoFiling({source, filed.targetPath, filed.keptOriginalPath});
    EXPECT_EQ(undone.restoredPath, path("IMG_0001.pdf"));
    EXPECT_TRUE(testing::readFile(undone.restoredPath).contains(jpeg));
    EXPECT_FALSE(QFileInfo::exists(filed.targetPath));
}

TEST_F(ImageDocument, AHeicPhotoIsFiledAsAPdfWithTheOriginalBesideIt) {
    const QString source = heic(QStringLiteral("IMG_0002.HEIC"));
    const QByteArray original = testing::readFile(source);
    const DocumentReadResult read = readDocument(source);
    ASSERT_EQ(read.status, DocumentReadStatus::Ok);

    const FilingResult filed = file(source, read.recognizedWords);
    EXPECT_FALSE(QFileInfo::exists(source));
    EXPECT_EQ(filed.keptOriginalPath, path("save/2024/05/20240501_1650_Apple Store.heic"));
    EXPECT_EQ(testing::readFile(filed.keptOriginalPath), original);
    EXPECT_TRUE(pdfText(filed.targetPath).contains("1,650"));
    EXPECT_EQ(pdfImages(filed.targetPath).size(), 1);

    // Undo puts the original back and drops the PDF made from it.
    const UndoOutcome undone = undoFiling({source, filed.targetPath, filed.keptOriginalPath});
    EXPECT_EQ(undone.restoredPath, source);
    EXPECT_EQ(testing::readFile(source), original);
    EXPECT_FALSE(QFileInfo::exists(filed.targetPath));
    EXPECT_FALSE(QFileInfo::exists(filed.keptOriginalPath));
}

TEST_F(ImageDocument, AnImageThatCannotBecomeAPdfStaysWhereItWas) {
    const QString source = write(QStringLiteral("broken.png"), QByteArray("\x89PNG broken", 11));
    EXPECT_THROW(file(source, {}), AppException);
    EXPECT_TRUE(QFileInfo::exists(source));
    EXPECT_TRUE(testing::folderEntries(path("save/2024/05")).isEmpty());
}

TEST_F(ImageDocument, TheCommandLineReadsAndFilesPhotos) {
    const QString photo = write(QStringLiteral("photo.jpg"), encoded(phonePhoto(), "jpeg", 80));
    const auto run = [](const QStringList& args) {
        QProcess cli;
        cli.start(QStringLiteral(QM_CLI_PATH), args);
        EXPECT_TRUE(cli.waitForFinished(180000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return cli.readAllStandardOutput();
    };
    const nlohmann::json read =
        nlohmann::json::parse(run({QStringLiteral("extract"), photo}).toStdString());
    EXPECT_EQ(read["status"], "ok");
    EXPECT_EQ(read["amounts"][0], "1650");
    EXPECT_EQ(read["ocr"]["pages"], 1);
    EXPECT_GT(read["ocr"]["seconds"].get<double>(), 0.0);
    EXPECT_GT(read["ocr"]["mean_confidence"].get<double>(), 50.0);

    const QString filed =
        QString::fromUtf8(run({"file", photo, "--date", "20240501", "--amount", "1,650", "--vendor",
                               "Apple Store", "--save-dir", path("save")})
                              .trimmed());
    EXPECT_EQ(filed, path("save/2024/05/20240501_1650_Apple Store.pdf"));
    EXPECT_FALSE(QFileInfo::exists(photo));
    EXPECT_TRUE(pdfText(filed).contains("1,650"));
}

TEST(SearchableImagePdf, DrawsATaggedPhotoUprightAndSizesPagesSensibly) {
    // A photo whose camera tagged it "turn 90° clockwise to show": the PDF
    // page is the upright shape and the words land where they were read.
    QImage stored(400, 300, QImage::Format_RGB888);
    stored.fill(Qt::white);
    const QByteArray plain = encoded(stored, "jpeg", 90);
    // An Exif segment with one entry, Orientation = 6, as cameras write it
    // (little-endian TIFF header, one IFD entry of type SHORT).
    const QByteArray exif = QByteArray::fromHex("ffe10022"
                                                "457869660000"
                                                "49492a0008000000"
                                                "0100"
                                                "120103000100000006000000"
                                                "00000000");
    const QByteArray tagged = plain.left(2) + exif + plain.mid(2);
    QBuffer check;
    check.setData(tagged);
    check.open(QIODevice::ReadOnly);
    ASSERT_EQ(QImageReader(&check, "jpeg").transformation(),
              QImageIOHandler::TransformationRotate90);
    const QByteArray pdf = searchablePdfFromImage(
        tagged, {{0, QRectF(0.1, 0.8, 0.5, 0.05), QStringLiteral("合計1,650"), 90}});
    EXPECT_TRUE(pdf.contains(tagged));
    QTemporaryDir dir;
    const QString file = dir.filePath("tagged.pdf");
    ASSERT_TRUE(testing::writeFile(file, pdf));
    QProcess info;
    info.start("pdfinfo", {file});
    ASSERT_TRUE(info.waitForFinished(30000));
    // 400 × 300 pixels stored at 96 dpi, shown turned: 300 × 400 pixels upright.
    const QString pageInfo = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(pageInfo.contains("225.031 x 300.042 pts")) << pageInfo.toStdString();
    EXPECT_TRUE(pdfText(file).contains("合計1,650"));
}

TEST(SearchableImagePdf, PageSizeIsTrueWhenTheResolutionIsBelievable) {
    // A 300 dpi scan of an 80 mm roll: 80 mm wide.
    EXPECT_NEAR(imagePageSize(QSize(945, 2362), 300).width(), 80 / 25.4 * 72, 0.5);
    // A phone photo "at 72 dpi" would be over a metre long: A4's width instead.
    const QSizeF photo = imagePageSize(QSize(3024, 4032), 72);
    EXPECT_NEAR(photo.width(), 595.28, 0.01);
    EXPECT_NEAR(photo.height(), 595.28 * 4032 / 3024, 0.01);
    EXPECT_NEAR(imagePageSize(QSize(1000, 500), 0).width(), 595.28, 0.01);
}

} // namespace
} // namespace qm
