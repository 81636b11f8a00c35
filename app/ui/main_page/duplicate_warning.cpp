/*
 * Shows a warning banner when a document's content is already stored, and offers to skip it or
 * file it anyway. The banner holds no decision of its own: setDuplicate() sets what is visible
 * from its two arguments, and button clicks only leave as signals. After a click the banner stays
 * as it is until setDuplicate() is called again.
 */
#include "ui/main_page/duplicate_warning.h"

#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

DuplicateWarning::DuplicateWarning(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("duplicateWarning"));
    // QLabel derives from QFrame, so without the object name in the selector the labels inside
    // would get the border too.
    setStyleSheet(QStringLiteral("QFrame#duplicateWarning { background-color: %1;"
                                 " border: 2px solid %2; border-radius: 10px; }"
                                 "QLabel { background: transparent; color: %3; }")
                      .arg(theme::css(theme::warningContainer()), theme::css(theme::warning()),
                           theme::css(theme::onWarningContainer())));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("duplicateText"));
    m_text->setWordWrap(true);
    // The message contains a file name, which must not be interpreted as rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = m_text->font();
    bold.setBold(true);
    m_text->setFont(bold);
    layout->addWidget(m_text);

    auto* buttons = new QHBoxLayout;
    m_acknowledged = new QLabel(QStringLiteral("重複を承知で保存できます"), this);
    m_acknowledged->setObjectName(QStringLiteral("duplicateAcknowledged"));
    buttons->addWidget(m_acknowledged, 1);
    // Keeps the buttons at the right while the acknowledgement label is hidden and takes no space.
    buttons->addStretch();
    m_skip = new QPushButton(QStringLiteral("スキップ"), this);
    m_skip->setObjectName(QStringLiteral("duplicateSkip"));
    m_skip->setToolTip(QStringLiteral("このPDFは保存せず、次のPDFへ進みます"));
    m_fileAnyway = new QPushButton(QStringLiteral("それでも保存する"), this);
    m_fileAnyway->setObjectName(QStringLiteral("fileAnyway"));
    m_fileAnyway->setToolTip(
        QStringLiteral("同じ内容のPDFをもう一つ保存します(確定ボタンが押せるようになります)"));
    for (QPushButton* button : {m_skip, m_fileAnyway}) {
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(m_fileAnyway, &QPushButton::clicked, this, &DuplicateWarning::fileAnywayClicked);
    connect(m_skip, &QPushButton::clicked, this, &DuplicateWarning::skipClicked);
    // Explicitly hidden, so showing the parent does not reveal the banner before a duplicate is
    // reported.
    hide();
}

QString DuplicateWarning::message(const QString& storedFile) {
    return QStringLiteral("⚠️ 同じ内容のPDFが既に保存されています: ") +
           storedFile;
}

void DuplicateWarning::setDuplicate(const QString& storedFile, bool acknowledged) {
    // An empty name means no duplicate. The label keeps its previous message, which text() still
    // returns while the banner is hidden.
    if (storedFile.isEmpty()) {
        hide();
        return;
    }
    m_text->setText(message(storedFile));
    // The button and the acknowledgement label exclude each other: once acknowledged, the label
    // replaces the button, while skipping stays possible.
    m_fileAnyway->setVisible(!acknowledged);
    m_acknowledged->setVisible(acknowledged);
    show();
}

QString DuplicateWarning::text() const {
    return m_text->text();
}

} // namespace qm
