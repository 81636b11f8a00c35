#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class QWidget;

namespace qm {

struct AppServices;

// The modal vendor picker: favorites, used vendors with counts, built-ins.
class VendorPickerDialog {
public:
    // Yields the tapped name, or nullopt when dismissed.
    static std::optional<QString> show(QWidget* parent,
                                       const QList<QPair<QString, qint64>>& historyCounts,
                                       const AppServices& services);
};

} // namespace qm
