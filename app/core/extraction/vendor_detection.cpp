#include "core/extraction/field_extraction.h"

#include <array>
#include <vector>

namespace qm {
namespace {

struct VendorRow {
    QStringView name;
    std::vector<QStringView> keywords;
};

// Specific services stand before the general row of the same vendor; the
// first row with a keyword in the text wins. Web domains and host names are
// the vendors' public ones.
const std::array<VendorRow, 18>& vendorRows() {
    static const std::array<VendorRow, 18> rows = {{
        {u"Amazon",
         {u"Amazon.co.jp", u"アマゾンジャパン", u"amazon.co.jp", u"Amazon Services International",
          u"amazon.com"}},
        {u"楽天モバイル", {u"楽天モバイル", u"Rakuten Mobile"}},
        {u"楽天ひかり", {u"楽天ひかり", u"Rakuten Hikari"}},
        {u"楽天", {u"楽天", u"Rakuten"}},
        {u"Google Cloud", {u"Google Cloud", u"cloud.google.com"}},
        {u"Google Store", {u"Google Store", u"store.google.com"}},
        {u"Google Play", {u"Google Play", u"play.google.com"}},
        {u"Google", {u"Google", u"google.com"}},
        {u"Apple Developer", {u"Apple Developer Program", u"developer.apple.com"}},
        {u"App Store", {u"App Store", u"apps.apple.com"}},
        {u"Apple Store", {u"Apple Store", u"store.apple.com"}},
        {u"Apple", {u"Apple Japan", u"Apple Inc", u"Apple Account", u"iTunes K.K."}},
        {u"Microsoft", {u"Microsoft", u"microsoft.com"}},
        {u"Adobe", {u"Adobe KK", u"Adobe Inc", u"Adobe"}},
        {u"Canva", {u"Canva"}},
        {u"OpenAI", {u"OpenAI", u"ChatGPT"}},
        {u"Xserver",
         {u"エックスサーバー", u"Xserver", u"xserver.ne.jp", u"xserver.co.jp", u"7120001168421"}},
        {u"自動車税", {u"自動車税", u"軽自動車税", u"納税通知書"}},
    }};
    return rows;
}

} // namespace

QString detectVendor(const QString& text) {
    for (const VendorRow& row : vendorRows())
        for (QStringView keyword : row.keywords)
            if (text.contains(keyword, Qt::CaseSensitive))
                return row.name.toString();
    return {};
}

} // namespace qm
