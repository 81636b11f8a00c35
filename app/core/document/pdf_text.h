#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace qm {

// Reading a document failed; description() is the Japanese text shown after
// "エラー: ".
class DocumentReadError final : public std::runtime_error {
public:
    explicit DocumentReadError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

namespace PdfTextReader {

// Opens the PDF from the bytes (no password) and returns its page texts, in
// page order, each followed by one line feed. Throws DocumentReadError when
// the bytes are no PDF that can be opened. Safe to call from any thread.
QString pageTexts(const QByteArray& pdfBytes);

} // namespace PdfTextReader
} // namespace qm
