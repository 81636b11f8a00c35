#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace qm {

// One chain or issuer: the name to file under and the forms documents print.
struct DictionaryVendor {
    QString name;
    QString category;
    QStringList keywords; // NFKC, as written in the dictionary
};

// The chains and issuers Japanese small businesses meet, read once from the
// dictionary that is built into the program (core/vendors/vendor_dictionary.tsv).
// Keywords are compared folded: Latin letters without case, white space, ・
// and hyphens left out, kanji that look like katakana (口, 一, 力, 工, 夕, 二,
// 八, 卜) read as those. A keyword of four folded characters or fewer must
// stand alone where it begins or ends with Latin letters or digits, or with
// katakana (ライフ is not found in ライフスタイル, au not in Paul); one of five
// or more is also found with one recognition error (a character replaced,
// added or lost).
class VendorDictionary final {
public:
    // Parses dictionary text; malformed lines are skipped.
    explicit VendorDictionary(QStringView tsv);

    // The program's own dictionary.
    static const VendorDictionary& builtIn();

    const QList<DictionaryVendor>& vendors() const { return m_vendors; }

    // The vendor whose keyword starts first in the text, outside the lines
    // that name the customer (御中, 様, 請求先); at one position an exact
    // keyword before one with an error, then the longer keyword, then the
    // dictionary's order. "" when none occurs. Pure.
    QString firstVendorIn(QStringView text) const;

private:
    struct Keyword {
        QString folded;
        qsizetype vendor;
    };
    // A keyword is looked up by two folded units: its first two, and for
    // keywords matched with an error also the two at the start of its second
    // half (one error leaves one of the halves intact).
    struct Seed {
        qsizetype keyword;
        qsizetype offset;
    };

    void addKeyword(const QString& keyword, qsizetype vendor);

    QList<DictionaryVendor> m_vendors;
    QList<Keyword> m_keywords;
    QHash<quint32, QList<Seed>> m_seeds;
    qsizetype m_longestOffset = 0; // the largest second-half offset
};

// Lines that name the document's customer rather than its issuer:
// "株式会社サンプル 御中", "山田太郎 様", "請求先: …", "Bill to". Exposed for
// the issuer rules.
bool isAddresseeLine(QStringView line);

} // namespace qm
