#pragma once

#include <QString>
#include <stdexcept>

namespace qm {

// A failure the application raises itself. Shown to the user as
// "Exception: " followed by the Japanese message.
class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A failure reported by the file system or the platform; its text is the
// platform's own description and is shown without a prefix.
class FileSystemError : public std::runtime_error {
public:
    explicit FileSystemError(const QString& description, const QString& path = {})
        : std::runtime_error(description.toStdString()), m_description(description), m_path(path) {}
    const QString& description() const { return m_description; }
    const QString& path() const { return m_path; }

private:
    QString m_description;
    QString m_path;
};

// Reading a document failed; description() is the Japanese text shown after
// "エラー: ". Kept here, below the reading pipeline, because what the pipeline
// calls raises it too: the PDF opener (core/pdf) and recognition (core/ocr).
class DocumentReadError final : public std::runtime_error {
public:
    explicit DocumentReadError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

// The caller stopped a read it no longer waits for.
class DocumentReadCancelled final : public std::exception {
public:
    const char* what() const noexcept override { return "document read cancelled"; }
};

// The text a notice shows after its fixed prefix: "Exception: <message>" for
// AppException, the description for everything else.
QString describeFailure(const std::exception& failure);

} // namespace qm
