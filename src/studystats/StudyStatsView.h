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
// once, share right at the last answer) and the answers per day over the last 30 days. Read again on every refresh,
// on a thread and a connection of its own: a long history of a large bank takes a second or so to add up.
class StudyStatsView : public QWidget {
    Q_OBJECT
public:
    explicit StudyStatsView(QWidget* parent = nullptr);

    void bindData(store::Connection& db) { db_ = &db; }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // Reads the history again and shows it when read (refreshed()).
    void refresh();
    bool isReading() const { return reading_ > 0; }

    QTreeWidget* tree() const { return tree_; }
    QChartView* chart() const { return chart_; }
    QLabel* summary() const { return summary_; }
    QPushButton* consolidateButton() const { return consolidate_; }

    static constexpr int kDays = 30;

Q_SIGNALS:
    // The user asked for the list of questions to consolidate.
    void consolidateRequested();
    // A refresh has been read and shown.
    void refreshed();

private:
    void show(const StatsSnapshot& stats);
    void showTree(const QList<SectionStats>& sections);
    void showDays(const QList<DayCount>& days);

    store::Connection* db_ = nullptr;
    Clock clock_;
    int generation_ = 0; // only the latest refresh is shown
    int reading_ = 0;
    QLabel* summary_;
    QPushButton* consolidate_;
    QTreeWidget* tree_;
    QLabel* empty_;
    QChartView* chart_;
};

} // namespace studystats
