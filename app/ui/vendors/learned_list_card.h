#pragma once

#include <QByteArray>
#include <QFrame>
#include <QList>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qm {

class SettingsStore;

// A card of what the app learned from filings, on the settings screen: an
// explanation, one row per learned thing with a delete button, a button that
// clears them all, or a grey line when there are none. A subclass says what
// is learned, how it is read and forgotten, and names the texts and widgets,
// so that each card is a type of its own the screen and tests can find.
// Reads the store off the UI thread when created; deleting writes at once, on
// the UI thread, like the favorites.
class LearnedListCard : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LearnedListCard)

public:
    // One learned thing: `subject` is what it was learned about (a number, a
    // vendor), shown grey before `learned`; `key` is what forgetting it takes.
    struct Row {
        QString key;
        QString subject;
        QString learned;
    };
    using Rows = QList<Row>;

    struct Texts {
        QString explanation;
        QString emptyLine;
        // Debug-log prefix of a change that could not be written.
        QString failedWrite;
    };

    // Object names of the card and its widgets; `rowKeyProperty` is the
    // property of a row that holds its key.
    struct Names {
        QString card;
        QString explanation;
        QString emptyLine;
        QString row;
        QByteArray rowKeyProperty;
        QString subjectLabel;
        QString learnedLabel;
        QString forgetButton;
        QString forgetAllButton;
    };

    struct Source {
        // Runs off the UI thread, once, when the card is made. Blocking; must
        // not throw (an unreadable store reads as nothing learned).
        std::function<Rows(SettingsStore&)> load;
        // On the UI thread: forget one row or all, as a change of what is
        // stored now (things learned meanwhile elsewhere stay), and return
        // what stays stored. Blocking; throw when the store cannot be written.
        std::function<Rows(SettingsStore&, const QString& key)> forget;
        std::function<Rows(SettingsStore&)> forgetAll;
    };

    const Rows& rows() const { return m_rows; }
    bool isLoading() const { return m_loading; }

signals:
    // The first read has ended and the rows are shown.
    void loaded();

protected:
    // `store` may be null: the card then shows nothing learned.
    LearnedListCard(SettingsStore* store, const Texts& texts, Names names, Source source,
                    QWidget* parent);

private:
    void setRows(const Rows& rows);
    QWidget* rowWidget(const Row& entry);
    // Writes through `change` and shows what it returns; on a failed write
    // the card keeps its rows.
    void applyChange(const std::function<Rows(SettingsStore&)>& change);

    SettingsStore* m_store;
    Names m_names;
    Source m_source;
    QString m_failedWrite;
    Rows m_rows;
    bool m_loading = true;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<QWidget*> m_rowWidgets;
    QLabel* m_emptyLine = nullptr;
    QPushButton* m_clearAll = nullptr;
};

} // namespace qm
