// The lines the reader process writes and the app reads back: a result
// survives the trip whole, recognised words and all, a long text's cut with
// it, and lines from a reader that knows fewer fields still parse.
#include "core/document/reader_protocol.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(ReaderProtocol, ARecognisedResultSurvivesTheTripWhole) {
    DocumentReadResult sent;
    sent.status = DocumentReadStatus::Ok;
    sent.message = QStringLiteral("※画像から文字認識したテキストです。\n合計 ¥1,650\n");
    sent.dates = {QStringLiteral("20240501")};
    sent.amounts = {QStringLiteral("1650"), QStringLiteral("11.51")};
    sent.vendor = QStringLiteral("Apple Store");
    sent.recognizedFromImage = true;
    sent.dateSources = {QStringLiteral("spec")};
    sent.amountSources = {QStringLiteral("total-line"), QStringLiteral("spec")};
    sent.vendorSource = QStringLiteral("spec");
    sent.recognition = DocumentReadResult::Recognition{2.5, 1, 87.25};
    sent.recognizedWords = {{0, QRectF(0.7, 0.65, 0.08, 0.04), QStringLiteral("¥1,650"), 91},
                            {2, QRectF(0.1, 0.1, 0.2, 0.03), QStringLiteral("合計"), 64.5}};

    const auto line = reader_protocol::parseLine(reader_protocol::resultLine(sent));
    ASSERT_TRUE(line.has_value());
    ASSERT_EQ(line->kind, reader_protocol::Line::Kind::Result);
    const DocumentReadResult& got = line->result;
    EXPECT_EQ(got.message, sent.message);
    EXPECT_EQ(got.amounts, sent.amounts);
    EXPECT_EQ(got.amountSources, sent.amountSources);
    EXPECT_TRUE(got.recognizedFromImage);
    ASSERT_TRUE(got.recognition.has_value());
    EXPECT_DOUBLE_EQ(got.recognition->seconds, 2.5);
    EXPECT_EQ(got.recognition->pages, 1);
    EXPECT_DOUBLE_EQ(got.recognition->meanConfidence, 87.25);
    ASSERT_EQ(got.recognizedWords.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        EXPECT_EQ(got.recognizedWords[i].page, sent.recognizedWords[i].page);
        EXPECT_EQ(got.recognizedWords[i].box, sent.recognizedWords[i].box);
        EXPECT_EQ(got.recognizedWords[i].text, sent.recognizedWords[i].text);
        EXPECT_DOUBLE_EQ(got.recognizedWords[i].confidence, sent.recognizedWords[i].confidence);
    }
}

TEST(ReaderProtocol, ThePlacesOfTheCandidatesStayParallelToThem) {
    DocumentReadResult sent;
    sent.status = DocumentReadStatus::Ok;
    sent.dates = {QStringLiteral("20240501")};
    sent.amounts = {QStringLiteral("1650"), QStringLiteral("150"), QStringLiteral("99")};
    sent.vendor = QStringLiteral("ミドリ商店");
    sent.evidence.dates = {{{1, QRectF(20, 60.5, 72.25, 11.75)}}};
    // The total on two pages; 150 printed nowhere; 99 broken over two lines.
    sent.evidence.amounts = {{{1, QRectF(158, 111, 35.5, 11.5)}, {2, QRectF(10, 20, 30, 10)}},
                             {},
                             {{1, QRectF(200, 40, 5, 10)}, {1, QRectF(10, 52, 5, 10)}}};
    sent.evidence.vendor = {{1, QRectF(20, 21, 108, 11.5)}};
    sent.printedWords = {{1, QRectF(158, 111, 35.5, 11.5), QStringLiteral("¥1,320")},
                         {2, QRectF(10, 20, 30, 10), QStringLiteral("合計")}};
    const auto line = reader_protocol::parseLine(reader_protocol::resultLine(sent));
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->result.evidence, sent.evidence);
    EXPECT_EQ(line->result.printedWords, sent.printedWords);

    // A line with fewer lists, or none, still gives one list per candidate.
    const auto shorter = reader_protocol::parseLine(
        R"({"type":"result","status":"ok","message":"x","amounts":["1","2"],)"
        R"("boxes":{"amounts":[[{"page":1,"x":1,"y":2,"w":3,"h":4},{"page":0,"x":1,"y":2,"w":3,"h":4}]]}})");
    ASSERT_TRUE(shorter.has_value());
    const CandidateEvidence& got = shorter->result.evidence;
    ASSERT_EQ(got.amounts.size(), 2);
    EXPECT_EQ(got.amounts[0], (EvidenceBoxes{{1, QRectF(1, 2, 3, 4)}})); // page 0 is no page
    EXPECT_TRUE(got.amounts[1].isEmpty());
    EXPECT_TRUE(got.dates.isEmpty());
    EXPECT_TRUE(got.vendor.isEmpty());
}

TEST(ReaderProtocol, LinesWithoutWordsOrWithBrokenOnesStillParse) {
    // A text-layer result: no recognition, no words.
    const auto plain = reader_protocol::parseLine(
        R"({"type":"result","status":"ok","message":"x","dates":[],"amounts":["100"]})");
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->result.recognition.has_value());
    EXPECT_TRUE(plain->result.recognizedWords.isEmpty());
    EXPECT_EQ(plain->result.amounts, QStringList{QStringLiteral("100")});
    // A word that is not the seven fields is left out; the others stay.
    const auto broken = reader_protocol::parseLine(
        R"({"type":"result","status":"ok","message":"x","words":[[0,0.1,0.1,0.2,0.1,90,"合計"],)"
        R"([0,0.1],"合計",[0,0.1,0.1,0.2,0.1,90,7]]})");
    ASSERT_TRUE(broken.has_value());
    ASSERT_EQ(broken->result.recognizedWords.size(), 1);
    EXPECT_EQ(broken->result.recognizedWords[0].text, QStringLiteral("合計"));
}

// A long document's result carries the beginning of its text and says where
// the rest is and what a filing learns from it; a line without those fields,
// as every reader wrote before texts were cut, holds the whole text.
TEST(ReaderProtocol, ACutTextSaysSoAndALineWithoutTheFieldsHoldsItWhole) {
    DocumentReadResult sent;
    sent.status = DocumentReadStatus::Ok;
    sent.message = QStringLiteral("ご利用明細\n1ページ目\n");
    sent.textLength = 3'000'000;
    sent.registrationNumbers = {QStringLiteral("T7120001168421"), QStringLiteral("T1234567890123")};
    sent.textFile = QStringLiteral("/tmp/qm-text/document-text.txt");
    const auto line = reader_protocol::parseLine(reader_protocol::resultLine(sent));
    ASSERT_TRUE(line.has_value());
    const DocumentReadResult& got = line->result;
    EXPECT_EQ(got.message, sent.message);
    EXPECT_TRUE(got.isTextCut());
    EXPECT_EQ(got.textLength, sent.textLength);
    EXPECT_EQ(got.registrationNumbers, sent.registrationNumbers);
    EXPECT_EQ(got.textFile, sent.textFile);

    DocumentReadResult whole;
    whole.status = DocumentReadStatus::Ok;
    whole.message = QStringLiteral("領収書\n");
    EXPECT_FALSE(reader_protocol::resultLine(whole).contains("textLength"));
    const auto old = reader_protocol::parseLine(
        R"({"type":"result","status":"ok","message":"領収書\n合計 ¥1,100\n","amounts":["1100"]})");
    ASSERT_TRUE(old.has_value());
    EXPECT_EQ(old->result.message, QStringLiteral("領収書\n合計 ¥1,100\n"));
    EXPECT_FALSE(old->result.isTextCut());
    EXPECT_TRUE(old->result.registrationNumbers.isEmpty());
    EXPECT_TRUE(old->result.textFile.isEmpty());
}

} // namespace
} // namespace qm
