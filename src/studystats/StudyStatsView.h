#pragma once

#include "studystats/StudyStats.h"

#include <QWidget>

class QChartView;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace store {
class Connection;
}

namespace studystats {

// The statistics panel of the main window: a summary line, the practised sections and chapters (answered at least
// once, share right at the last answer) and the answers per day over the last 30 days. Read again on every refresh.
class StudyStatsView : public QWidget {
    Q_OBJECT
public:
    explicit StudyStatsView(QWidget* parent = nullptr);

    void bindData(store::Connection& db) { db_ = &db; }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Reads the history again and shows it.
    void refresh();

    QTreeWidget* tree() const { return tree_; }
    QChartView* chart() const { return chart_; }
    QLabel* summary() const { return summary_; }
    QPushButton* consolidateButton() const { return consolidate_; }

    static constexpr int kDays = 30;

Q_SIGNALS:
    // The user asked for the list of questions to consolidate.
    void consolidateRequested();

private:
    void showTree(const QList<SectionStats>& sections);
    void showDays(const QList<DayCount>& days);

    store::Connection* db_ = nullptr;
    Clock clock_;
    QLabel* summary_;
    QPushButton* consolidate_;
    QTreeWidget* tree_;
    QLabel* empty_;
    QChartView* chart_;
};

} // namespace studystats
