#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Small PDFs written on the spot with QPdfWriter (needs a QGuiApplication) in
// a Japanese font from fonts-noto-cjk.
namespace qm::fixtures {

struct PdfPage {
    QStringList lines;    // drawn as text, one line each
    bool asImage = false; // the lines are drawn into a picture: no text in the PDF
};

// Writes one PDF page per entry; returns false when the file cannot be written.
bool writePdf(const QString& path, const QList<PdfPage>& pages);

// One page of ASCII lines in a standard font, so that every character reads
// back exactly (the subset fonts of QPdfWriter can garble digits).
bool writeAsciiPdf(const QString& path, const QStringList& lines);

// A well-formed PDF whose page tree is empty.
bool writePdfWithoutPages(const QString& path);

// Encrypts a PDF with a user password using the qpdf tool; false when qpdf is
// missing or fails.
bool encryptPdf(const QString& plainPath, const QString& encryptedPath, const QString& password);

bool writeBytes(const QString& path, const QByteArray& bytes);

} // namespace qm::fixtures
