#include "ui/style/tool_tip_style.h"

#include "ui/style/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace qm {
namespace {

QString toolTipSheet() {
    const QPalette palette = theme::palette();
    return QStringLiteral("QToolTip { color: %1; background-color: %2; border: 1px solid %2;"
                          " border-radius: 4px; padding: 4px 8px; }")
        .arg(palette.color(QPalette::ToolTipText).name(),
             palette.color(QPalette::ToolTipBase).name());
}

// Qt makes a fresh tip label for most tooltips and looks up its style sheet
// through the widget it explains; the label's own sheet takes precedence over
// anything it would inherit that way. Style sheets see the label as a QToolTip.
class ToolTipStyle final : public QObject {
public:
    explicit ToolTipStyle(QObject* parent) : QObject(parent), m_sheet(toolTipSheet()) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) &&
            watched->isWidgetType() && watched->inherits("QTipLabel")) {
            auto* tip = static_cast<QWidget*>(watched);
            if (tip->styleSheet() != m_sheet) {
                tip->setStyleSheet(m_sheet);
                // Qt sized the label for the sheet it had (without this
                // padding) just before showing it: sized again, or the text
                // is cut to its top rows.
                tip->adjustSize();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_sheet;
};

} // namespace

void installToolTipStyle(QApplication& application) {
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, theme::palette().color(QPalette::ToolTipBase));
    palette.setColor(QPalette::ToolTipText, theme::palette().color(QPalette::ToolTipText));
    QToolTip::setPalette(palette);
    application.installEventFilter(new ToolTipStyle(&application));
}

} // namespace qm
