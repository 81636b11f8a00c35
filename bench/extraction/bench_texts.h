#pragma once

#include <QString>

namespace qm::bench {

// A one-page receipt as it reads after normalisation.
QString receiptText();

// pages receipts one after the other, each with its own numbers.
QString multiPageText(int pages);

// characters of digits, commas and spaces in runs, with labels and signs
// between them but never 円: the texts that make backtracking engines slow.
QString digitRunText(qsizetype characters);

// Labels each followed by a long run of line breaks and tabs.
QString blankRunText(qsizetype characters);

// The path of a generated 100-page Japanese PDF (made once per run).
QString hundredPagePdf();

// The path of a dense Japanese invoice of `pages` pages made with ReportLab
// (dense_invoice.py; made once per run and size), empty when python3 with
// ReportLab is not there.
QString denseInvoicePdf(int pages);

} // namespace qm::bench
