// The warnings that stay on the main page until closed, on the real window:
// a stored list found damaged at start, and a filed document whose source
// could not be deleted.

#include "core/storage/settings_store.h"
#include "support/pdf_writer.h"
#include "support/ui_fakes.h"
#include "ui/main_page/main_page.h"
#include "ui/shell/app_window.h"
#include "ui/shell/notice_bar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <unistd.h>

using namespace qm;
using namespace qm::testing;

namespace {

struct Window {
    std::unique_ptr<AppWindow> app;
    explicit Window(const AppServices& services) : app(std::make_unique<AppWindow>(services)) {
        app->resize(1000, 720);
        app->show();
    }
    MainPage* page() const { return app->homePage(); }
    QList<QFrame*> warningRows() const {
        QList<QFrame*> shown;
        for (auto* row : app->findChildren<QFrame*>(QStringLiteral("pageWarning"))) {
            if (row->isVisible()) {
                shown << row;
            }
        }
        return shown;
    }
};

struct Setup {
    QTemporaryDir dir;
    FakeSaveFolderPrompts prompts;
    FixedClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30))};
    std::unique_ptr<SettingsStore> settings;

    Setup() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        QDir(dir.path()).mkpath(QStringLiteral("inbox"));
        QDir(dir.path()).mkpath(QStringLiteral("save"));
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
        settings->writeString(QStringLiteral("save_directory"), saveFolder());
    }
    QString saveFolder() const { return dir.filePath(QStringLiteral("save")); }
    AppServices services() {
        AppServices services;
        services.settings = settings.get();
        services.saveFolderPrompts = &prompts;
        services.clock = &clock;
        return services;
    }
};

void dropFile(QWidget* target, const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

} // namespace

class PageWarningsTest final : public QObject {
    Q_OBJECT

private slots:
    // Damaged at start: the page says so, with the backup's place, until the
    // user closes it; the next start with the same damaged value is quiet.
    void damagedStoredListsAreShownOnce() {
        Setup s;
        s.settings->writeString(QStringLiteral("vendor_history"), QStringLiteral("{broken"));
        s.settings->writeString(QStringLiteral("vostrel_qm_favorite_vendors"),
                                QStringLiteral(R"(["楽天",7])"));
        {
            Window w(s.services());
            QTRY_COMPARE_WITH_TIMEOUT(w.page()->warnings().size(), 2, 5000);
            const QStringList texts = w.page()->warnings();
            QVERIFY(texts[0].startsWith(
                QStringLiteral("⚠️ "
                               "保存されていた取引先の使用履歴の一部が壊れていたため")));
            QVERIFY(texts[0].contains(QStringLiteral("「vendor_history_damaged」")));
            QVERIFY(texts[1].startsWith(
                QStringLiteral("⚠️ 保存されていたお気に入りの一部")));
            QVERIFY(texts[1].contains(QStringLiteral("「vostrel_qm_favorite_vendors_damaged」")));
            QVERIFY(texts[1].contains(s.settings->location()));
            // The list is the page's; its rows are laid out when the window is.
            QTRY_COMPARE_WITH_TIMEOUT(w.warningRows().size(), 2, 5000);
            // Shown above the save folder, inside the page.
            QVERIFY(w.warningRows().first()->geometry().top() <
                    w.app->findChild<QWidget*>(QStringLiteral("saveFolderRow"))->geometry().top());

            QTest::mouseClick(w.warningRows().first()->findChild<QToolButton*>(
                                  QStringLiteral("closePageWarning")),
                              Qt::LeftButton);
            QCOMPARE(w.page()->warnings().size(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(w.warningRows().size(), 1, 5000);
        }
        Window next(s.services());
        QVERIFY(QTest::qWaitForWindowExposed(next.app.get()));
        QTest::qWait(300); // the favorites are checked on a worker
        QVERIFY(next.page()->warnings().isEmpty());
    }

    // The source lies in a folder the app may not change: it is copied and
    // cannot be deleted. The success notice comes as always, and the page
    // says that the document now exists in both places.
    void sourceThatCannotBeDeletedIsNamedOnThePage() {
        if (::geteuid() == 0) {
            QSKIP("root may delete from a read-only folder");
        }
        Setup s;
        const QString source = s.dir.filePath(QStringLiteral("inbox/locked.pdf"));
        QVERIFY(writeSimpleReceiptPdf(source, {QStringLiteral("領収書"),
                                               QStringLiteral("ご注文日: 2024年5月1日"),
                                               QStringLiteral("ご請求額合計: ¥1,100")}));
        const QString inbox = QFileInfo(source).absolutePath();
        QVERIFY(QFile::setPermissions(inbox, QFile::ReadOwner | QFile::ExeOwner));
        struct Restore {
            QString folder;
            ~Restore() {
                QFile::setPermissions(folder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        } restore{inbox};

        Window w(s.services());
        QVERIFY(QTest::qWaitForWindowExposed(w.app.get()));
        dropFile(w.app->findChild<QWidget*>(QStringLiteral("dropArea")), source);
        QVERIFY(QTest::qWaitFor([&] { return !w.page()->isLoading(); }, 10000));
        auto* vendor = w.app->findChild<QLineEdit*>(QStringLiteral("vendorField"));
        vendor->setFocus();
        vendor->insert(QStringLiteral("Amazon"));
        QTest::mouseClick(w.app->findChild<QPushButton*>(QStringLiteral("confirmButton")),
                          Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.page()->warnings().isEmpty(), 10000);
        QCOMPARE(w.app->notices()->visibleKind(), NoticeBar::Kind::Success);
        QCOMPARE(w.app->notices()->visibleText(),
                 QStringLiteral("20240501_1100_Amazon.pdf として保存しました!"));
        QCOMPARE(w.page()->warnings(),
                 QStringList{QStringLiteral("⚠️ "
                                            "保存は完了しました。元のファイルを削除できなかった"
                                            "ため、同じ書類が2か所にあります: ") +
                             source});
        QTRY_COMPARE_WITH_TIMEOUT(w.warningRows().size(), 1, 5000);
        QVERIFY(QFile::exists(source));
        QVERIFY(
            QFile::exists(s.saveFolder() + QStringLiteral("/2024/05/20240501_1100_Amazon.pdf")));
        // It outlasts the page's reset after the filing.
        QTRY_VERIFY_WITH_TIMEOUT(w.page()->selectedDate().isEmpty(), 5000);
        QCOMPARE(w.warningRows().size(), 1);
    }
};

QTEST_MAIN(PageWarningsTest)
#include "page_warnings_test.moc"
