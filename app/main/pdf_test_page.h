#pragma once

#include "services/app_services.h"

#include <QWidget>

namespace qm {

class PageNavigator;

class PdfTestPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PdfTestPage)

public:
    PdfTestPage(const AppServices& services, PageNavigator& navigator, QWidget* parent = nullptr);

private:
    AppServices m_services;
    PageNavigator& m_navigator;
};

} // namespace qm
