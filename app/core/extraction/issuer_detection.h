#pragma once

#include <QString>
#include <QStringView>

namespace qm {

// The issuer a document names, for documents of vendors that no table,
// dictionary or filing knows, found from the document's own structure, in
// this order:
//  1. the name printed beside (or just above) a registration number
//     T + 13 digits;
//  2. the first name with a company form (株式会社, (株), 有限会社, 合同会社,
//     Inc., LLC, Co., Ltd., ...) that is not the addressee: a name followed
//     by 御中 or 様, or after 請求先 / 宛名, is the customer;
//  3. the shop line at the top of a receipt: the first of its first lines
//     that is not a title (領収書), an address, a phone number, a date, a
//     greeting or a line of amounts.
// The name comes as printed, without labels (発行元:), a registration number,
// a phone number or a branch set apart by a space (… 新橋店). "" when nothing
// qualifies. `head` is the beginning of the document's text. Pure.
QString issuerName(QStringView head);

} // namespace qm
