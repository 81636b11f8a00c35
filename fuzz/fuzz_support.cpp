/*
 * Shared ground for the fuzz targets: it prepares a quiet Qt runtime once, turns input bytes into
 * text, provides a scratch folder and checks extracted candidates. A broken property goes to fail,
 * which prints the details and aborts, so the fuzzer records the input as a crash. The checks
 * therefore return only when they hold.
 */
#include "fuzz_support.h"

#include "core/base/debug_log.h"
#include "core/base/text_checks.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qm::fuzz {
namespace {

void ignoreQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

void initialiseRuntime() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // Set before the application object exists and before dates are handled, so results do not
    // depend on the machine's time zone.
    qputenv("TZ", "Asia/Tokyo");
    // Static because QCoreApplication keeps referring to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "qm-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler(ignoreQtMessage);
    setDebugLogSink([](const QString&) {});
}

// Invalid UTF-8 becomes replacement characters, so arbitrary bytes still give a string.
QString textFromBytes(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "property violated: %s\n%s\n", what, detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

QString scratchDirectory() {
    // One folder per process, created on first use and removed at a normal exit; an abort skips
    // that removal. The memory-backed location is preferred where it exists.
    static std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/qm-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/qm-fuzz-XXXXXX");
        auto created = std::make_unique<QTemporaryDir>(base);
        if (!created->isValid()) {
            fail("cannot create a scratch folder", base);
        }
        return created;
    }();
    return dir->path();
}

} // namespace qm::fuzz

namespace qm::fuzz {
namespace {

bool allAsciiDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    // An empty text has no digit to fail on, so it is refused here.
    return !text.isEmpty();
}

void checkDistinct(const QStringList& values, const char* what, const QString& input) {
    // A set drops repeats, so a smaller size means a duplicate.
    if (QSet<QString>(values.cbegin(), values.cend()).size() != values.size()) {
        fail(what, values.join(u' ') + QStringLiteral("\n--- input ---\n") + input);
    }
}

} // namespace

void checkDateCandidates(const QStringList& dates, const QString& input) {
    for (const QString& date : dates) {
        if (date.size() != 8 || !allAsciiDigits(date)) {
            fail("date candidate is not eight ASCII digits", date + u'\n' + input);
        }
    }
    checkDistinct(dates, "date candidates repeat", input);
}

void checkAmountCandidates(const QStringList& amounts, const QString& input) {
    for (const QString& amount : amounts) {
        // Whole yen ("1320"), or dollars with their cents ("11.51", "0.50"):
        // the whole part in plain decimal, and more than nothing in all.
        const qsizetype point = amount.indexOf(u'.');
        const QString whole = point < 0 ? amount : amount.left(point);
        bool fits = false;
        // Converting back exposes leading zeros: "007" gives 7, which prints as "7". A whole part
        // beyond 64 bits leaves fits false. "0.50" passes with value 0 because it has cents, while
        // "0" and "0.00" fail.
        const qint64 value = whole.toLongLong(&fits);
        const bool hasCents = point >= 0 && amount.mid(point + 1) != QStringLiteral("00");
        if (!isAmountText(amount) || !fits || QString::number(value) != whole ||
            (value <= 0 && !hasCents)) {
            fail("amount candidate is not a positive amount in plain decimal",
                 amount + u'\n' + input);
        }
    }
    checkDistinct(amounts, "amount candidates repeat", input);
}

} // namespace qm::fuzz
