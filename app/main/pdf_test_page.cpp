#include "main/pdf_test_page.h"

namespace qm {

PdfTestPage::PdfTestPage(const AppServices& services, PageNavigator& navigator, QWidget* parent)
    : QWidget(parent), m_services(services), m_navigator(navigator) {}

} // namespace qm
