// The practice history on the shared bank (50,000 questions) with 100,000 answers to 20,000 of its questions over 60
// days. Prints two figures:
// - appending one answer (one prepared insert, committed on its own as an answer is) against the same insert into
//   a bare table without indexes; target at most 1.5x;
// - reading everything the statistics view shows (per section and chapter, the overall tally, the 30 days, the count
//   to consolidate), against one plain read of every history row; it runs on a thread of its own, target at most 4x;
// - entering the list to consolidate and showing its busiest chapter, which the user waits for, against the same
//   read; target at most 2x.
//
// bench_studystats [runs] [questions] [seed]

#include "benchbank/BenchBank.h"
#include "collections/CollectionEntry.h"
#include "collections/CollectionPages.h"
#include "store/Connection.h"
#include "store/Query.h"
#include "store/unt_DmQx.h"
#include "studystats/PracticeHistory.h"
#include "studystats/StudyStats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {

constexpr int kAnswers = 100000;
constexpr int kAnswered = 20000;
constexpr int kAppends = 50;

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int runs = benchbank::intArgument(argc, argv, 1, 9);
    const int questions = benchbank::intArgument(argc, argv, 2, benchbank::kDefaultQuestions);
    const auto seed = static_cast<unsigned>(benchbank::intArgument(argc, argv, 3, benchbank::kDefaultSeed));
    benchbank::ProgramFolder folder(benchbank::cachedBankFile(questions, seed));
    store::TDm_Sqlite dm;
    dm.open(folder.appPath());
    store::Connection& db = dm.connection();

    // Questions of the two choice types with their chapters.
    struct Question {
        qint64 id, type, tree;
    };
    std::vector<Question> pool;
    for (const auto& [table, type] : {std::pair{"ICOM_RADIO_LEVEL_TABLE", 1}, std::pair{"ICOM_CHECK_LEVEL_TABLE", 2}}) {
        for (const auto& row :
             db.select(QStringLiteral("select LEVEL_ID, TREE_ID from %1").arg(QLatin1String(table))).rows) {
            pool.push_back({row.at(0).toLongLong(), type, row.at(1).toLongLong()});
        }
    }
    QRandomGenerator random(seed);
    std::vector<Question> answered;
    for (int i = 0; i < kAnswered && !pool.empty(); ++i) {
        answered.push_back(pool[random.bounded(static_cast<quint32>(pool.size()))]);
    }
    const QDateTime now(QDate(2026, 12, 13), QTime(8, 0));
    QDateTime when = now.addDays(-60);
    studystats::PracticeHistory history(db, [&when] { return when; });
    {
        store::Transaction transaction(db);
        for (int i = 0; i < kAnswers; ++i) {
            const Question& q = answered[random.bounded(static_cast<quint32>(answered.size()))];
            when = now.addSecs(-static_cast<qint64>(random.bounded(60u * 86400u)));
            history.append({q.id, q.type, q.tree, QStringLiteral("A"), random.bounded(10) < 7});
        }
        transaction.commit();
    }
    when = now;
    db.execute(QStringLiteral("create table BARE_HISTORY (HISTORY_ID INTEGER PRIMARY KEY, LEVEL_ID INTEGER, "
                              "LEVEL_TYPE INTEGER, TREE_ID INTEGER, ANSWERED_AT TEXT, ANSWER TEXT, IS_RIGHT INTEGER)"));
    db.execute(QStringLiteral("insert into BARE_HISTORY select * from TBL_PRACTICE_HISTORY"));

    std::vector<double> appendMs, bareMs, statsMs, readMs;
    std::vector<double> parts[4]; // by section, overall, days, to consolidate
    std::vector<double> listMs;
    // The single-choice chapter with the most questions to consolidate.
    const qint64 busiest =
        db.select(QStringLiteral("select TREE_ID from (") + studystats::PracticeHistory::consolidationSql() +
                  QStringLiteral(") where LEVEL_TYPE=1 group by TREE_ID order by count(*) desc"))
            .rows.at(0)
            .at(0)
            .toLongLong();
    qint64 sections = 0, listed = 0;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        const Question& q = answered[random.bounded(static_cast<quint32>(answered.size()))];
        clock.start();
        for (int i = 0; i < kAppends; ++i) {
            history.append({q.id, q.type, q.tree, QStringLiteral("B"), false});
        }
        appendMs.push_back(clock.nsecsElapsed() / 1e6 / kAppends);
        clock.start();
        for (int i = 0; i < kAppends; ++i) {
            db.execute(QStringLiteral("insert into BARE_HISTORY (LEVEL_ID, LEVEL_TYPE, TREE_ID, ANSWERED_AT, ANSWER, "
                                      "IS_RIGHT) values (?, ?, ?, ?, ?, ?)"),
                       {q.id, q.type, q.tree, now.toString(QLatin1String(studystats::PracticeHistory::kTimeFormat)),
                        QStringLiteral("B"), 0});
        }
        bareMs.push_back(clock.nsecsElapsed() / 1e6 / kAppends);

        clock.start();
        const auto all = db.select(QStringLiteral("select * from TBL_PRACTICE_HISTORY"));
        readMs.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        studystats::StudyStats stats(db, [&now] { return now; });
        const studystats::StatsSnapshot snapshot = stats.read(30);
        statsMs.push_back(clock.nsecsElapsed() / 1e6);
        sections = snapshot.sections.size();
        QElapsedTimer part;
        part.start();
        stats.bySection();
        parts[0].push_back(part.nsecsElapsed() / 1e6);
        part.start();
        stats.overall();
        stats.answerCount();
        parts[1].push_back(part.nsecsElapsed() / 1e6);
        part.start();
        stats.answersPerDay(30);
        parts[2].push_back(part.nsecsElapsed() / 1e6);
        part.start();
        listed = stats.toConsolidate();
        parts[3].push_back(part.nsecsElapsed() / 1e6);
        // Entering the list and showing one of its chapters run while the user waits.
        clock.start();
        history.takeListSnapshot();
        store::Query tree(db, QStringLiteral("tree"));
        tree.open(collections::CollectionEntry::of(store::Consolidate).treeStatement);
        const QString page = collections::CollectionPages(dm).pageFor(1, busiest, store::Consolidate);
        listMs.push_back(clock.nsecsElapsed() / 1e6);
        if (all.rows.empty() || tree.isEmpty() || page.isEmpty()) {
            return 1;
        }
    }
    const double append = benchbank::median(appendMs), bare = benchbank::median(bareMs);
    const double stats = benchbank::median(statsMs), read = benchbank::median(readMs);
    std::printf("history of %d answers to %d questions; %lld sections practised, %lld questions to consolidate\n",
                kAnswers, kAnswered, static_cast<long long>(sections), static_cast<long long>(listed));
    std::printf("append one answer: %.3f ms, bare insert %.3f ms (%.2fx)\n", append, bare, append / bare);
    std::printf(
        "statistics view read: %.1f ms (by section %.1f, overall %.1f, days %.1f, to consolidate %.1f), reading "
        "every row %.1f ms\n",
        stats, benchbank::median(parts[0]), benchbank::median(parts[1]), benchbank::median(parts[2]),
        benchbank::median(parts[3]), read);
    benchbank::report("studystats append", "appending an answer / a bare insert", append / bare, 1.5);

    const double list = benchbank::median(listMs);
    std::printf("entering the list to consolidate and showing its busiest chapter: %.1f ms\n", list);
    // The statistics are read on a thread of their own; the list is read while the user waits.
    benchbank::report("studystats statistics", "statistics (own thread) / reading every row", stats / read, 4.0);
    benchbank::report("studystats list", "entering the list and a chapter / reading every row", list / read, 2.0);
    return 0;
}
