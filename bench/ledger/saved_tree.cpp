/*
 * Builds a repeatable save folder in temporary directories for the benchmarks to read. The
 * constructor writes the documents one by one, drawing days, names and contents from one seeded
 * generator, then derives two candidates from the first document: an exact copy and one of equal
 * size with its last byte changed. Both lie in a separate folder, so a walk of the tree does not
 * meet them.
 */
#include "saved_tree.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

namespace qm::bench {
namespace {

constexpr int documentCount = 10000;

const QStringList vendors = {QStringLiteral("Amazon"),         QStringLiteral("アスクル"),
                             QStringLiteral("楽天市場"),       QStringLiteral("日本郵便"),
                             QStringLiteral("ヨドバシカメラ"), QStringLiteral("AB_C社"),
                             QStringLiteral("セブンイレブン"), QStringLiteral("ENEOS"),
                             QStringLiteral("JR東日本"),       QStringLiteral("スターバックス"),
                             QStringLiteral("モノタロウ"),     QStringLiteral("ビックカメラ")};
// Half of the entries are empty, so about half of the names carry no memo. The last one contains
// the underscore that also separates the parts of a name.
const QStringList memos = {QString(),
                           QString(),
                           QString(),
                           QStringLiteral("コピー用紙"),
                           QStringLiteral("切手代"),
                           QStringLiteral("交通費_出張")};

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

QByteArray randomDocument(QRandomGenerator& random) {
    QByteArray bytes("%PDF-1.4\n");
    const int size = random.bounded(200, 4001);
    while (bytes.size() < size) {
        bytes.append(char(random.bounded(256)));
    }
    return bytes;
}

} // namespace

SavedTree& SavedTree::instance() {
    static SavedTree tree;
    return tree;
}

SavedTree::SavedTree() : m_count(documentCount) {
    // The fixed seed repeats the same sequence in each run; a draw added or removed in the loop
    // changes the documents after it.
    QRandomGenerator random(20240501);
    const QDir root(m_dir.path());
    QByteArray firstDocument;
    for (int i = 0; i < documentCount; ++i) {
        // Years turn fastest: i = 0 to 4 give 2020/01 to 2024/01, 5 gives 2020/02, and 60 is back
        // at 2020/01.
        const int year = 2020 + i % 5;
        const int month = 1 + (i / 5) % 12;
        const QString day = QString::number(1 + random.bounded(28)).rightJustified(2, u'0');
        const QString folder =
            QString::number(year) + u'/' + QString::number(month).rightJustified(2, u'0');
        root.mkpath(folder);
        const QString memo = memos[random.bounded(memos.size())];
        QString name = folder.left(4) + folder.mid(5) + day + u'_' +
                       (memo.isEmpty() ? QString() : memo + u'_') +
                       QString::number(random.bounded(1, 300000)) + u'_' +
                       vendors[random.bounded(vendors.size())];
        if (i % 50 == 0) {
            name += QStringLiteral("_2");
        }
        name += QStringLiteral(".pdf");
        // Multiples of 500 are also multiples of 50, so this replaces a name that just got its
        // suffix.
        if (i % 500 == 0) {
            name = QStringLiteral("scan %1.pdf").arg(i); // not following the scheme
        }
        const QByteArray bytes = randomDocument(random);
        if (i == 0) {
            firstDocument = bytes;
        }
        writeBytes(root.filePath(folder + u'/' + name), bytes);
    }
    m_duplicate = m_inbox.filePath(QStringLiteral("invoice-again.pdf"));
    writeBytes(m_duplicate, firstDocument);
    QByteArray other = firstDocument;
    // XOR with a non-zero value changes the byte whatever it was, while the size stays equal.
    other[other.size() - 1] = char(other.back() ^ 0x55);
    m_sameSize = m_inbox.filePath(QStringLiteral("other-same-size.pdf"));
    writeBytes(m_sameSize, other);
}

} // namespace qm::bench
