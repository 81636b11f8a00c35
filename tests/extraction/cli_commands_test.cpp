/*
 * Tests the command-line program's commands for extracting, naming, filing and managing learned
 * vendors. Many tests call a command function directly through run(), with string streams in place
 * of the standard ones; those that depend on process limits, the environment or stored settings
 * start the built program instead. Output is checked as JSON lines, and byte for byte where the
 * exact form matters. The fixtures give each test its own temporary folder, and one of them also
 * points the reader's environment variable at the built reader.
 */
#include "cli/commands.h"
#include "cli/compressed_json_text.h"
#include "core/document/document_text.h"
#include "core/document/reader_process.h"
#include "core/extraction/file_name_suggestion.h"
#include "support/files.h"
#include "support/hostile_pdfs.h"
#include "support/pdf_writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qm {
namespace {

using Json = nlohmann::ordered_json;

// Filled both by run(), which calls a command in this process, and by LearningCli::cli(), which
// starts the program, so that tests check either the same way.
struct CommandRun {
    int exitCode;
    std::string out;
    std::string err;
};

CommandRun run(int (*command)(const QStringList&, cli::Streams), const QStringList& args,
               const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int code = command(args, cli::Streams{in, out, err});
    return {code, out.str(), err.str()};
}

// Json::parse throws on anything that is not exactly one JSON value, so a blank or broken line
// fails the test. The newline at the end of the output adds no extra line.
std::vector<Json> jsonLines(const std::string& output) {
    std::vector<Json> lines;
    std::istringstream stream(output);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(Json::parse(line));
    return lines;
}

// ordered_json keeps keys in the order they were read, so this list shows the order in which they
// were printed.
std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> names;
    for (const auto& item : object.items())
        names.push_back(item.key());
    return names;
}

class ExtractCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Several files are read in reader processes; the suite's program is
        // not the command line, beside which the reader lies.
        m_readerBefore = qgetenv("QM_READER_PATH");
        qputenv("QM_READER_PATH", QM_READER_PATH);
        // Three lines on one page: the vendor, the amount and the date. The upper-case suffix is
        // part of the test, since the file must still be read as a PDF.
        ASSERT_TRUE(testing::writePdf(
            m_dir.filePath("r.PDF"),
            {{{"楽天モバイル株式会社 東京都世田谷区玉川 お問い合わせはウェブサイトへ",
               "ご請求金額 ¥1,100", "2024年5月1日"}}}));
        // The scan is expected to give no_text when recognition is off, while bad.pdf holds no PDF
        // data and has to end in an error.
        ASSERT_TRUE(testing::writePdf(m_dir.filePath("scan.pdf"), {{{"画像"}, true}}));
        ASSERT_TRUE(testing::writeFile(m_dir.filePath("bad.pdf"), "garbage"));
    }
    void TearDown() override {
        // qgetenv returns a null array for an unset variable, which is different from an empty
        // one; the distinction lets an unset variable become unset again.
        if (m_readerBefore.isNull())
            qunsetenv("QM_READER_PATH");
        else
            qputenv("QM_READER_PATH", m_readerBefore);
    }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    QByteArray m_readerBefore;
};

TEST_F(ExtractCommand, PrintsOneObjectPerFileInOrder) {
    // The last file is never written to the folder; not_pdf is expected for it all the same, not
    // error.
    const QStringList files = {file("r.PDF"), file("scan.pdf"), file("bad.pdf"), file("a.pdf.zip")};
    const CommandRun result = run(cli::runExtract, QStringList{"--no-ocr"} + files);
    // The unreadable file and the one that is no PDF make the exit status 1, yet the files still
    // get their lines.
    EXPECT_EQ(result.exitCode, 1);
    const std::vector<Json> lines = jsonLines(result.out);
    ASSERT_EQ(lines.size(), 4u);
    const std::vector<std::string> order = {"file",         "status",         "message",
                                            "dates",        "amounts",        "vendor",
                                            "date_sources", "amount_sources", "vendor_source"};
    // The same keys in the same order are required whatever the status, so a failed file has empty
    // lists and strings rather than missing fields.
    for (const Json& line : lines)
        EXPECT_EQ(keys(line), order);

    EXPECT_EQ(lines[0]["file"], file("r.PDF").toStdString());
    EXPECT_EQ(lines[0]["status"], "ok");
    EXPECT_EQ(lines[0]["message"], readDocument(file("r.PDF")).message.toStdString());
    // Dates come out as eight digits and amounts without separators: 2024年5月1日 becomes 20240501
    // and ¥1,100 becomes 1100.
    EXPECT_EQ(lines[0]["dates"], Json::array({"20240501"}));
    EXPECT_EQ(lines[0]["amounts"], Json::array({"1100"}));
    EXPECT_EQ(lines[0]["vendor"], "楽天モバイル");
    EXPECT_EQ(lines[0]["date_sources"], Json::array({"spec"}));
    EXPECT_EQ(lines[0]["amount_sources"], Json::array({"spec"}));
    EXPECT_EQ(lines[0]["vendor_source"], "spec");

    EXPECT_EQ(lines[1]["status"], "no_text");
    EXPECT_EQ(lines[1]["message"], noTextMessage().toStdString());
    EXPECT_EQ(lines[2]["status"], "error");
    EXPECT_EQ(lines[3]["status"], "not_pdf");
    EXPECT_EQ(lines[3]["message"], notPdfMessage(file("a.pdf.zip")).toStdString());
    EXPECT_EQ(lines[3]["dates"], Json::array());
    EXPECT_EQ(lines[3]["vendor"], "");
    EXPECT_EQ(lines[3]["date_sources"], Json::array());
    EXPECT_EQ(lines[3]["vendor_source"], "");
    // Non-ASCII text stays readable UTF-8.
    EXPECT_NE(result.out.find("楽天モバイル"), std::string::npos);
    EXPECT_EQ(result.out.find("\\u"), std::string::npos);
}

// --boxes: one list of boxes per candidate, parallel to the lists, in
// points from the page's top-left corner: the writer sets its three lines
// 14 points apart, the vendor's first.
TEST_F(ExtractCommand, BoxesSayWhereEachCandidateIsPrinted) {
    const CommandRun result = run(cli::runExtract, {"--boxes", file("r.PDF")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<Json> lines = jsonLines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    const Json& line = lines[0];
    EXPECT_EQ(keys(line).back(), "boxes");
    const Json& boxes = line["boxes"];
    EXPECT_EQ(keys(boxes), (std::vector<std::string>{"dates", "amounts", "vendor"}));
    ASSERT_EQ(boxes["dates"].size(), line["dates"].size());
    ASSERT_EQ(boxes["amounts"].size(), line["amounts"].size());
    // Estimates the baseline as the top edge plus 0.8 of the height, so that boxes of different
    // heights can be compared: y 50 and h 10 give 58. The checks inside are EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    const auto baselineOf = [](const Json& box) {
        EXPECT_EQ(keys(box), (std::vector<std::string>{"page", "x", "y", "w", "h"}));
        EXPECT_EQ(box["page"], 1);
        return box["y"].get<double>() + 0.8 * box["h"].get<double>();
    };
    // The vendor is a single value and has one flat list of boxes, whereas dates and amounts hold
    // a list for each candidate and need one index more.
    ASSERT_EQ(boxes["vendor"].size(), 1u);
    ASSERT_EQ(boxes["amounts"][0].size(), 1u);
    ASSERT_EQ(boxes["dates"][0].size(), 1u);
    const double vendorLine = baselineOf(boxes["vendor"][0]);
    // The amount is on the second line and the date on the third, so they lie 14 and 28 points
    // below the vendor. The tolerance of 2 is well under one line's distance, so a box on a
    // neighbouring line fails.
    EXPECT_NEAR(baselineOf(boxes["amounts"][0][0]), vendorLine + 14, 2);
    EXPECT_NEAR(baselineOf(boxes["dates"][0][0]), vendorLine + 28, 2);
    EXPECT_GT(vendorLine, 40); // below the page's top margin, not at the corner
    // Without the option the line is as before.
    EXPECT_FALSE(jsonLines(run(cli::runExtract, {file("r.PDF")}).out)[0].contains("boxes"));
}

// A long text goes out in pieces; the line is still exactly the one JSON
// object.
TEST_F(ExtractCommand, PrintsALongTextWhole) {
    QList<testing::PdfPage> pages;
    for (int page = 0; page < 20; ++page) {
        testing::PdfPage content;
        // Each repeat has 7 UTF-16 units, so a line has 84 and the 800 lines about 67,000, enough
        // for the minimum asserted below. Odd lines begin with one extra letter, which shifts
        // their quotes and backslashes by a unit.
        for (int line = 0; line < 40; ++line)
            content.lines.append(QString(line % 2, QLatin1Char('a')) +
                                 QStringLiteral("吉野家 \"\\ ").repeated(12));
        pages.append(content);
    }
    ASSERT_TRUE(testing::writePdf(file("long.pdf"), pages));
    const DocumentReadResult read = readDocument(file("long.pdf"));
    ASSERT_EQ(read.status, DocumentReadStatus::Ok);
    // Guards the test itself: with a short text the comparison below would pass without showing
    // anything about long ones.
    ASSERT_GT(read.message.size(), 50000);

    const CommandRun result = run(cli::runExtract, {"--no-ocr", file("long.pdf")});
    ASSERT_EQ(result.exitCode, 0);
    // Built in the order in which the command prints its keys, because the comparison at the end
    // is on the dumped bytes and not on parsed values.
    Json whole;
    whole["file"] = file("long.pdf").toStdString();
    whole["status"] = "ok";
    whole["message"] = read.message.toStdString();
    whole["dates"] = Json::array();
    whole["amounts"] = Json::array();
    whole["vendor"] = read.vendor.toStdString();
    whole["date_sources"] = Json::array();
    whole["amount_sources"] = Json::array();
    whole["vendor_source"] = "dictionary";
    EXPECT_EQ(read.vendor, QStringLiteral("吉野家"));
    EXPECT_EQ(result.out, whole.dump() + "\n");
}

// Read in the reader process (several files), a text longer than the
// reader's result may carry is printed whole all the same, from the file the
// reader left it in.
TEST_F(ExtractCommand, PrintsATextLongerThanTheReadersResultWhole) {
    QList<testing::PdfPage> pages;
    // Lines that fit the page's width, with what JSON escapes.
    for (int page = 1; page <= 90; ++page) {
        testing::PdfPage content;
        // A line has about 76 units, so the 4500 lines make roughly 345,000. The page and line
        // numbers make each line different, so a lost or swapped part would show in the
        // comparison.
        for (int line = 1; line <= 50; ++line)
            content.lines.append(QStringLiteral("%1-%2 ご利用明細 ").arg(page).arg(line) +
                                 QStringLiteral("fee \"bank\" \\ ").repeated(5));
        pages.append(content);
    }
    ASSERT_TRUE(testing::writePdf(file("statement.pdf"), pages));
    const DocumentReadResult read = readDocument(file("statement.pdf"));
    ASSERT_EQ(read.status, DocumentReadStatus::Ok);
    // If the limit were raised above this text's length, the test would no longer reach the case
    // it is for; this stops it there.
    ASSERT_GT(read.message.size(), maxResultTextUnits);

    const CommandRun result =
        run(cli::runExtract, {"--no-ocr", file("statement.pdf"), file("r.PDF")});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::vector<Json> lines = jsonLines(result.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["status"], "ok");
    // Compared without printing a third of a megabyte on failure.
    const std::string whole = read.message.toStdString();
    // The sizes are compared first, so that a cut text is reported by two short numbers.
    EXPECT_EQ(lines[0]["message"].get<std::string>().size(), whole.size());
    EXPECT_TRUE(lines[0]["message"] == whole);
    // The short file after the long one must keep its own result.
    EXPECT_EQ(lines[1]["amounts"], Json::array({"1100"}));
}

TEST_F(ExtractCommand, ExitsZeroWhenEveryFileIsReadOrHasNoText) {
    // A scan without text counts as read, so it does not turn the exit status into a failure; a
    // damaged file does.
    EXPECT_EQ(run(cli::runExtract, {file("r.PDF"), file("scan.pdf")}).exitCode, 0);
    EXPECT_EQ(run(cli::runExtract, {file("bad.pdf")}).exitCode, 1);
    // After "--" a name with a leading dash is taken as a file. The status is 1, for a file that
    // could not be read, and not 2, for an unknown option.
    EXPECT_EQ(run(cli::runExtract, {"--", "-weird.txt"}).exitCode, 1);
}

// A document that takes more than its reading may ends only its own reading.
// Under a CPU limit of two seconds per process the flate bomb (some seconds
// of inflating) ran out of time; when all files were read in one process
// that ended the run, and the files after the bomb had no line.
TEST_F(ExtractCommand, EveryFileGetsItsLineWhenOneRunsOutOfBounds) {
    ASSERT_TRUE(testing::writeFile(file("bomb.pdf"), testing::flateBombPdf(qint64(1) << 30)));
    ASSERT_TRUE(testing::copyFile(file("r.PDF"), file("again.pdf")));
    const QStringList files = {file("r.PDF"), file("bomb.pdf"), file("bad.pdf"), file("again.pdf")};
    QProcess cli;
    // The shell takes the first argument after its script as $0, here the program, and the rest as
    // "$@", so paths with spaces survive. The soft limit is inherited through exec and by child
    // processes, but CPU time is counted for each process separately: the bomb uses up its own two
    // seconds, not those of the other files.
    cli.start(QStringLiteral("/bin/sh"), QStringList{"-c", "ulimit -S -t 2 && exec \"$0\" \"$@\"",
                                                     QM_CLI_PATH, "extract", "--no-ocr"} +
                                             files);
    ASSERT_TRUE(cli.waitForFinished(180000));
    const std::string out = cli.readAllStandardOutput().toStdString();
    // Fails if the command-line program itself was ended by a signal, as when the limit hits it
    // instead of a reader.
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 1) << cli.readAllStandardError().toStdString();
    const std::vector<Json> lines = jsonLines(out);
    ASSERT_EQ(lines.size(), 4u) << out;
    // The order of the lines must follow the arguments, also around the file that failed.
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]["file"], files[qsizetype(i)].toStdString());
    EXPECT_EQ(lines[0]["status"], "ok");
    EXPECT_EQ(lines[0]["amounts"], Json::array({"1100"}));
    // The engine finds no text in the inflated spaces, or runs out of memory.
    EXPECT_NE(lines[1]["status"], "ok") << lines[1].dump();
    EXPECT_EQ(lines[2]["status"], "error");
    EXPECT_EQ(lines[3]["status"], "ok");
    EXPECT_EQ(lines[3]["vendor"], "楽天モバイル");
    // Each line is the one a run on that file alone prints.
    const CommandRun alone = run(cli::runExtract, {"--no-ocr", file("r.PDF")});
    // Takes the first line with its newline and compares it byte for byte, so reading among
    // several files must not change what is printed.
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), alone.out);
}

// A reader that is killed (as the kernel's memory killer would) leaves its
// file the line that says the reading stopped, and the files after it are
// read.
TEST_F(ExtractCommand, AReaderThatDiesEndsOnlyItsOwnFile) {
    ASSERT_TRUE(testing::copyFile(file("r.PDF"), file("dies.pdf")));
    ASSERT_TRUE(testing::copyFile(file("r.PDF"), file("after.pdf")));
    const QString reader = file("reader.sh");
    // The loop leaves the last argument, the document's path, in $last. For dies.pdf the shell
    // kills itself before any reading; for other files exec replaces it with the real reader and
    // passes the arguments on unchanged.
    ASSERT_TRUE(testing::writeFile(reader, "#!/bin/sh\n"
                                           "for last; do :; done\n"
                                           "case \"$last\" in */dies.pdf) kill -KILL $$ ;; esac\n"
                                           "exec '" QM_READER_PATH "' \"$@\"\n"));
    // Without the execute permission no reader would start at all, and the files around dies.pdf
    // would fail too.
    ASSERT_TRUE(
        QFile::setPermissions(reader, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the fixture's value for the started program alone; this process keeps the real
    // reader.
    environment.insert("QM_READER_PATH", reader);
    cli.setProcessEnvironment(environment);
    const QStringList files = {file("r.PDF"), file("dies.pdf"), file("after.pdf")};
    cli.start(QStringLiteral(QM_CLI_PATH), QStringList{"extract", "--no-ocr"} + files);
    ASSERT_TRUE(cli.waitForFinished(60000));
    const std::string out = cli.readAllStandardOutput().toStdString();
    EXPECT_EQ(cli.exitCode(), 1) << cli.readAllStandardError().toStdString();
    const std::vector<Json> lines = jsonLines(out);
    ASSERT_EQ(lines.size(), 3u) << out;
    EXPECT_EQ(lines[0]["status"], "ok");
    EXPECT_EQ(lines[1]["file"], file("dies.pdf").toStdString());
    EXPECT_EQ(lines[1]["status"], "error");
    // The message must be the one for a stopped reading, so a killed reader can be told from a
    // damaged document.
    EXPECT_EQ(lines[1]["message"], readingStoppedMessage().toStdString());
    EXPECT_EQ(lines[2]["file"], file("after.pdf").toStdString());
    EXPECT_EQ(lines[2]["status"], "ok");
    EXPECT_EQ(lines[2]["amounts"], Json::array({"1100"}));
}

// A text held in pieces (that never split a surrogate pair), compressed in
// blocks of any size, is written as the JSON string of the whole.
TEST(CompressedJsonText, WritesTheStringOfTheWhole) {
    // Mixes real surrogate pairs with a high half followed by a letter and a low half that follows
    // a complete pair; neither of these two forms a character.
    QString text = QStringLiteral("𠮷a\"\\\n\t\u0001𩸽𩸽b") + QChar(0xD800) +
                   QStringLiteral("c𠮷") + QChar(0xDC00) + QStringLiteral("野家😀");
    // every unit JSON escapes, and the edges of the UTF-8 lengths
    for (char16_t unit = 0; unit < 0x20; ++unit)
        text += QChar(unit);
    // These are the last and first code points around the changes from one to two and from two to
    // three UTF-8 bytes, then the last one with three.
    text += QStringView(u"\u007f\u0080\u07ff\u0800\uffff/ ¥円");
    // The first two units form U+10FFFF, the highest code point; the third is a low half left
    // alone.
    text += QChar(0xDBFF);
    text += QChar(0xDFFF);
    text += QChar(0xDFFF);
    // The expected text is converted in one go, so unpaired halves in the pieces must be replaced
    // just as toStdString replaces them in the whole.
    const std::string whole = Json(text.toStdString()).dump();
    // The sizes run from a block for each single byte to one block larger than the whole text.
    for (const size_t blockBytes : {size_t(1), size_t(7), size_t(64), size_t(1) << 20}) {
        // pieces of two units or more: one unit cannot hold a pair
        for (qsizetype piece = 2; piece <= text.size() + 1; ++piece) {
            SCOPED_TRACE(::testing::Message() << "block " << blockBytes << ", piece " << piece);
            cli::CompressedJsonText held(blockBytes);
            for (QStringView rest = text; !rest.isEmpty();) {
                qsizetype length = std::min(piece, rest.size());
                // A cut between the halves of a pair moves back by one unit. As a piece starts
                // with at least two units, at least one remains and the loop moves on.
                if (length < rest.size() && rest[length - 1].isHighSurrogate() &&
                    rest[length].isLowSurrogate())
                    --length;
                held.append(rest.first(length));
                rest = rest.sliced(length);
            }
            std::ostringstream out;
            // writeTo gives the escaped contents without the quotes, which belong to the caller.
            out << '"';
            held.writeTo(out);
            out << '"';
            EXPECT_EQ(out.str(), whole);
        }
    }
}

TEST(ExtractTextCommand, NormalisesAndExtractsEachLine) {
    // The doubled backslash puts a JSON escape into the input, so the line break is inside the
    // string and does not end the input line. The full-width digits, the ideographic space and the
    // mark between 1 and 100 are there to be normalised.
    const std::string input = "\"小計\u3000１，０００円 消費税 100円 合計 1〃100円\\n2024/5/1\"\n"
                              "\n"
                              "\"Google Cloud\"\n";
    const CommandRun result = run(cli::runExtract, {"--text"}, input);
    EXPECT_EQ(result.exitCode, 0);
    // Three input lines give two objects, since the blank one is skipped. The total of 1,100 comes
    // first among the amounts although it is printed last, and the objects begin with the
    // normalised text instead of a file and a status.
    EXPECT_EQ(
        result.out,
        "{\"text\":\"小計 1,000円 消費税 100円 合計 1,100円\\n2024/5/1\",\"dates\":[\"20240501\"],"
        "\"amounts\":[\"1100\",\"1000\",\"100\"],\"vendor\":\"\",\"date_sources\":[\"spec\"],"
        "\"amount_sources\":[\"spec\",\"spec\",\"spec\"],\"vendor_source\":\"\"}\n"
        "{\"text\":\"Google Cloud\",\"dates\":[],\"amounts\":[],\"vendor\":\"Google Cloud\","
        "\"date_sources\":[],\"amount_sources\":[],\"vendor_source\":\"spec\"}\n");
}

TEST(ExtractTextCommand, NamesTheRuleBehindEachCandidate) {
    // R6 is the sixth year of Reiwa, 2018 + 6 = 2024, so the second date is 20240502. It is found
    // by another rule than the first, which the sources show.
    const CommandRun result =
        run(cli::runExtract, {"--text"}, "\"2024/5/1 R6.5.2 ¥300 お支払金額 1,100\"\n");
    ASSERT_EQ(result.exitCode, 0);
    const std::vector<Json> lines = jsonLines(result.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["dates"], Json::array({"20240501", "20240502"}));
    EXPECT_EQ(lines[0]["date_sources"], Json::array({"spec", "extra"}));
    // the payment line proves 1,100 and moves it before the bare ¥300
    EXPECT_EQ(lines[0]["amounts"], Json::array({"1100", "300"}));
    EXPECT_EQ(lines[0]["amount_sources"], Json::array({"payment-line", "spec"}));
}

TEST(ExtractTextCommand, StopsAtALineThatIsNoJsonString) {
    // 42 is valid JSON but not a string. The line before it has been answered by then, and the one
    // after it is not read.
    const CommandRun result = run(cli::runExtract, {"--text"}, "\"a\"\n42\n\"b\"\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(jsonLines(result.out).size(), 1u);
    EXPECT_NE(result.err.find("line 2"), std::string::npos);
}

TEST(ExtractUsage, RejectsUnknownOptionsAndMissingFiles) {
    // In turn: no arguments, an unknown option, a file together with --text, and two calls that
    // name no file. Usage errors have status 2, apart from the 1 of a file that failed, and leave
    // standard output empty.
    for (const QStringList& args :
         {QStringList{}, QStringList{"--bogus", "a.pdf"}, QStringList{"--text", "a.pdf"},
          QStringList{"--"}, QStringList{"--no-ocr"}}) {
        const CommandRun result = run(cli::runExtract, args);
        EXPECT_EQ(result.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find("quillmarsh-cli extract:"), std::string::npos);
    }
    EXPECT_EQ(run(cli::runExtract, {"--help"}).exitCode, 0);
}

TEST(NameCommand, PrintsTheSuggestedName) {
    struct NameCase {
        QStringList args;
        std::string out;
    };
    // The second case gives its options in another order, loses the slash in the vendor and the
    // spaces around the memo, and places the memo between date and amount. An empty or missing
    // amount gives an empty line, and the status is still 0.
    const QList<NameCase> cases = {
        {{"--date", "20240501", "--amount", "1100", "--vendor", "Amazon"},
         "20240501_1100_Amazon.pdf\n"},
        {{"--vendor", "A/B社", "--memo", " コピー用紙 ", "--amount", "1100", "--date", "20240501"},
         "20240501_コピー用紙_1100_AB社.pdf\n"},
        {{"--date", "20240501", "--amount", "", "--vendor", "Amazon", "--memo", "x"}, "\n"},
        {{"--date", "20240501", "--vendor", "Amazon"}, "\n"},
    };
    for (const NameCase& c : cases) {
        const CommandRun result = run(cli::runName, c.args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, c.out) << c.args.join(' ').toStdString();
    }
}

// A name too long for the file system comes shortened, and stderr says so;
// a name that fits comes without a word.
TEST(NameCommand, TellsWhenTheNameWasShortened) {
    // Four characters of three bytes each, 40 times, make 480 bytes, well over the 255 that common
    // file systems allow.
    const QString vendor = QStringLiteral("株式会社").repeated(40);
    const CommandRun shortened =
        run(cli::runName, {"--date", "20240501", "--amount", "1100", "--vendor", vendor});
    EXPECT_EQ(shortened.exitCode, 0);
    // Drops the newline at the end of the output.
    const QString name = QString::fromStdString(shortened.out).chopped(1);
    EXPECT_EQ(name, suggestedFileName({"20240501", "1100", vendor, {}}));
    EXPECT_LE(name.toUtf8().size(), maxFileNameBytes - reservedFileNameBytes);
    // The prefix "20240501_1100_" has 8 + 1 + 4 + 1 = 14 characters and ".pdf" has 4. What remains
    // between them must be the beginning of the vendor, so the shortening takes characters from
    // its end and adds none.
    EXPECT_TRUE(vendor.startsWith(name.mid(14).chopped(4))) << shortened.out;
    EXPECT_NE(shortened.err.find(shortenedFileNameNotice().toStdString()), std::string::npos)
        << shortened.err;

    const CommandRun fits =
        run(cli::runName, {"--date", "20240501", "--amount", "1100", "--vendor", "Amazon"});
    EXPECT_EQ(fits.out, "20240501_1100_Amazon.pdf\n");
    EXPECT_TRUE(fits.err.empty()) << fits.err;
}

TEST(NameCommand, RejectsUnknownRepeatedOrIncompleteOptions) {
    // In turn: an unknown option, a repeated one, one without its value, and a value without an
    // option.
    for (const QStringList& args :
         {QStringList{"--date", "1", "--colour", "red"}, QStringList{"--date", "1", "--date", "2"},
          QStringList{"--date"}, QStringList{"20240501"}}) {
        const CommandRun result = run(cli::runName, args);
        EXPECT_EQ(result.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find("quillmarsh-cli name:"), std::string::npos);
    }
}

// The built program runs without any GUI platform: QtPdf works in a plain
// QCoreApplication.
TEST_F(ExtractCommand, RunsAsAProgramWithoutAGuiPlatform) {
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variables are removed, not emptied, so the program cannot pick up a platform or a
    // display from the session that runs the tests.
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(QM_CLI_PATH), {"extract", file("r.PDF")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const std::vector<Json> lines = jsonLines(cli.readAllStandardOutput().toStdString());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["status"], "ok");
    EXPECT_EQ(lines[0]["amounts"], Json::array({"1100"}));
    EXPECT_EQ(lines[0]["vendor"], "楽天モバイル");
}

// The shipped program end to end: filing a qualified invoice teaches its
// registration number, the next document with that number proposes the vendor
// filed, and the learned list can be read and pruned. Own settings folder.
class LearningCli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir(m_dir.path()).mkpath("config")); }

    // Each call is a new process, so what one call learns reaches the next only through the
    // settings stored in the test's folder. The tester's own settings are neither read nor
    // changed.
    CommandRun cli(const QStringList& args) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(QM_CLI_PATH), args);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }
    QString pdf(const QString& name, const QStringList& lines) {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(testing::writeAsciiPdf(path, lines));
        return path;
    }
    // Returns a null value unless exactly one line was printed, so a wrong count is not hidden by
    // looking at the first line.
    Json extracted(const QString& path) {
        const CommandRun result = cli({"extract", path});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        const std::vector<Json> lines = jsonLines(result.out);
        return lines.size() == 1 ? lines[0] : Json();
    }

    QTemporaryDir m_dir;
};

TEST_F(LearningCli, FilingTeachesTheNumberAndTheNextReadingProposesTheVendor) {
    // The invoice names both a marketplace known to the built-in table and the real seller with
    // its number. Before anything is learned, the table's vendor is proposed.
    const QString invoice =
        pdf("invoice.pdf", {"Invoice Amazon.co.jp Marketplace", "Seller: Sakura Shoten Co., Ltd.",
                            "Registration No. T1234567890123", "Total JPY 1,100"});
    EXPECT_EQ(extracted(invoice)["vendor"], "Amazon");
    EXPECT_EQ(cli({"learned", "list"}).out, "{}\n");

    // The vendor given here differs from the proposed one; it is this choice that gets stored
    // under the invoice's number.
    const CommandRun filed =
        cli({"file", invoice, "--date", "20240501", "--amount", "1100", "--vendor", "Sakura Shoten",
             "--save-dir", m_dir.filePath("save")});
    ASSERT_EQ(filed.exitCode, 0) << filed.err;
    EXPECT_EQ(cli({"learned", "list"}).out, "{\"T1234567890123\":\"Sakura Shoten\"}\n");

    // the number, ahead of the built-in table
    const Json again = extracted(
        pdf("next.pdf", {"Amazon.co.jp invoice", "No.:T1-2345-6789-0123", "Total JPY 2,200"}));
    // The number is printed with hyphens in this document, and T1-2345-6789-0123 must match the
    // stored T1234567890123. Without the match the table would propose Amazon again.
    EXPECT_EQ(again["vendor"], "Sakura Shoten");
    EXPECT_EQ(again["vendor_source"], "learned-number");
    // the name from the history, when the table finds nothing
    const Json byName =
        extracted(pdf("receipt.pdf", {"Receipt", "Sakura Shoten Co., Ltd.", "JPY 500"}));
    // This receipt carries no number, so the vendor can only come from the name filed earlier.
    EXPECT_EQ(byName["vendor"], "Sakura Shoten");
    EXPECT_EQ(byName["vendor_source"], "learned-name");

    const CommandRun forgotten = cli({"learned", "forget", "T1234567890123"});
    EXPECT_EQ(forgotten.exitCode, 0);
    // Forgetting prints the list that is left, here an empty one.
    EXPECT_EQ(forgotten.out, "{}\n");
    // The same document falls back to the built-in table, which shows that the number alone had
    // changed its vendor.
    EXPECT_EQ(extracted(m_dir.filePath("next.pdf"))["vendor"], "Amazon");
    // A number that is no longer in the list is a failure, not a usage error.
    EXPECT_EQ(cli({"learned", "forget", "T1234567890123"}).exitCode, 1);
}

TEST_F(LearningCli, AnInvoiceWithTwoNumbersTeachesNothing) {
    // With two numbers on the page, nothing tells which one belongs to the vendor filed. The
    // filing itself still succeeds; only the learning is left out.
    const QString invoice =
        pdf("two.pdf", {"Seller T1234567890123", "Platform T7120001168421", "Total JPY 1,100"});
    ASSERT_EQ(cli({"file", invoice, "--date", "20240501", "--amount", "1100", "--vendor", "X社",
                   "--save-dir", m_dir.filePath("save")})
                  .exitCode,
              0);
    EXPECT_EQ(cli({"learned", "list"}).out, "{}\n");
}

TEST_F(LearningCli, UsageErrors) {
    // In turn: no subcommand, an unknown one, an argument too many, and a missing number.
    for (const QStringList& args :
         {QStringList{"learned"}, QStringList{"learned", "bogus"},
          QStringList{"learned", "list", "x"}, QStringList{"learned", "forget"}}) {
        const CommandRun result = cli(args);
        EXPECT_EQ(result.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_NE(result.err.find("quillmarsh-cli learned:"), std::string::npos);
    }
    EXPECT_EQ(cli({"learned", "--help"}).exitCode, 0);
}

} // namespace
} // namespace qm
