#include "core/ocr/text_recognizer.h"

#include "core/base/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

// A tessdata folder shipped beside the program wins over the system's.
QByteArray bundledModelFolder() {
    if (!QCoreApplication::instance())
        return {};
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath("tessdata");
    if (!QFileInfo(folder + "/jpn.traineddata").isFile())
        return {};
    return QFile::encodeName(folder);
}

// What Tesseract's cancel callback polls, and whether it ever stopped the
// page: only then is the reading cut short. A check that turns true after
// the last word leaves a whole page, worth keeping.
struct StopCheck {
    const TextRecognizer::CancelCheck& mustStop;
    bool stopped;
};

bool stopRequested(void* check, int /*words*/) {
    auto& stopCheck = *static_cast<StopCheck*>(check);
    stopCheck.stopped = stopCheck.stopped || (stopCheck.mustStop && stopCheck.mustStop());
    return stopCheck.stopped;
}

#ifdef Q_OS_WIN
constexpr char quietFile[] = "NUL";
#else
constexpr char quietFile[] = "/dev/null";
#endif

int resolutionOf(const QImage& image) {
    const int dpi = int(std::lround(image.dotsPerMeterX() * 0.0254));
    return dpi >= 70 ? dpi : 300;
}

} // namespace

TextRecognizer::TextRecognizer() : m_api(std::make_unique<tesseract::TessBaseAPI>()) {
    const QByteArray bundled = bundledModelFolder();
    // Tesseract's own warnings go nowhere; failures surface as return codes.
    m_api->SetVariable("debug_file", quietFile);
    if (m_api->Init(bundled.isEmpty() ? nullptr : bundled.constData(), languages,
                    tesseract::OEM_LSTM_ONLY) != 0)
        throw DocumentReadError(
            QStringLiteral("文字認識の辞書を読み込めません (%1)").arg(QLatin1String(languages)));
    // Receipts are one column of lines with a wide gap between label and
    // amount. Automatic segmentation cuts the amounts off into a column of
    // their own (or drops them); one uniform block keeps each line whole.
    m_api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    m_api->SetVariable("preserve_interword_spaces", "1");
}

TextRecognizer::~TextRecognizer() {
    m_api->End();
}

TextRecognizer::Reading TextRecognizer::read(const QImage& grey, const CancelCheck& mustStop) {
    Reading reading;
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return reading;
    m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    m_api->SetSourceResolution(resolutionOf(grey));
    StopCheck stopCheck{mustStop, false};
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &stopRequested;
    monitor.cancel_this = &stopCheck;
    const int failed = m_api->Recognize(&monitor);
    if (failed != 0 || stopCheck.stopped) {
        m_api->Clear();
        reading.stopped = stopCheck.stopped;
        return reading;
    }
    const std::unique_ptr<char[]> text(m_api->GetUTF8Text());
    reading.text = text ? QString::fromUtf8(text.get()) : QString();
    reading.meanConfidence = std::max(0, m_api->MeanTextConf());
    const std::unique_ptr<tesseract::ResultIterator> word(m_api->GetIterator());
    if (word) {
        do {
            const std::unique_ptr<char[]> wordText(word->GetUTF8Text(tesseract::RIL_WORD));
            int left = 0, top = 0, right = 0, bottom = 0;
            if (!wordText || !word->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                continue;
            reading.words.append({0, QRectF(QPointF(left, top), QPointF(right, bottom)),
                                  QString::fromUtf8(wordText.get()),
                                  double(word->Confidence(tesseract::RIL_WORD))});
        } while (word->Next(tesseract::RIL_WORD));
    }
    m_api->Clear();
    return reading;
}

} // namespace qm
