// Records favourites, notes, wrong answers and chapter lists into a program folder's bank through the real store
// code until it is killed. Usage: kill_probe <program folder with trailing '/'> <seed>
// Prints "first" once it holds the single-instance guard and has opened the bank ("second" and exit 3 when another
// instance holds the guard, "damaged: <text>" and exit 4 when the bank does not open), then one line per action done.
#include "app/SingleInstance.h"
#include "collections/CollectionStore.h"
#include "collections/FavouriteToggle.h"
#include "practice/ChapterList.h"
#include "store/DbError.h"
#include "store/QuestionTypes.h"
#include "store/unt_DmQx.h"

#include <QRandomGenerator>
#include <cstdio>
#include <vector>

namespace {

struct Question {
    qint64 levelId;
    qint64 treeId;
};

std::vector<Question> questions(store::Connection& db) {
    std::vector<Question> all;
    for (const auto& row : db.select(QStringLiteral("select LEVEL_ID, TREE_ID from ICOM_RADIO_LEVEL_TABLE")).rows) {
        all.push_back({row.at(0).toLongLong(), row.at(1).toLongLong()});
    }
    return all;
}

QList<qint64> sections(store::Connection& db) {
    QList<qint64> ids;
    for (const auto& row :
         db.select(QStringLiteral("select TREE_ID from ICOM_QUESTION_TREE_TABLE where ico_tree_id in "
                                  "(select tree_id from ICOM_QUESTION_TREE_TABLE where ico_tree_id=-1)"))
             .rows) {
        ids << row.at(0).toLongLong();
    }
    return ids;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fputs("usage: kill_probe <program folder> <seed>\n", stderr);
        return 2;
    }
    if (!app::CheckSingleInstance()) {
        std::puts("second");
        return 3;
    }
    store::TDm_Sqlite dm;
    try {
        dm.open(QString::fromLocal8Bit(argv[1]));
    } catch (const store::DbError& e) {
        std::printf("damaged: %s\n", e.what());
        return 4;
    }
    std::puts("first");
    std::fflush(stdout);

    QRandomGenerator random(static_cast<quint32>(QByteArray(argv[2]).toUInt()));
    collections::CollectionStore collect(dm);
    practice::ChapterList chapters(dm);
    const std::vector<Question> all = questions(dm.connection());
    const QList<qint64> sectionIds = sections(dm.connection());
    if (all.empty() || sectionIds.isEmpty()) {
        std::puts("empty bank");
        return 5;
    }
    for (qint64 n = 1;; ++n) {
        const Question q = all[random.bounded(static_cast<quint32>(all.size()))];
        const collections::QuestionContext context{q.levelId, store::SingleChoice, q.treeId};
        switch (random.bounded(4)) {
        case 0: { // the favourite button, its caption as the page would show it
            const bool favourite = collect.CountCollected(store::Favourite, q.levelId, store::SingleChoice) > 0;
            collections::FavouriteToggle::apply(collect, context,
                                                favourite ? collections::FavouriteToggle::removeCaption()
                                                          : collections::FavouriteToggle::addCaption(),
                                                {[](const QString&) {}, [](const QString&) {}});
            break;
        }
        case 1:
            collect.SaveNote(context, QStringLiteral("笔记 %1").arg(n));
            break;
        case 2: { // a hand-in: the wrong answers of a paper in one transaction
            store::Transaction handIn(dm.connection());
            for (int i = 0; i < 5; ++i) {
                const Question wrong = all[random.bounded(static_cast<quint32>(all.size()))];
                collect.AddWrongAnswer(wrong.levelId, store::SingleChoice, wrong.treeId);
            }
            handIn.commit();
            break;
        }
        default:
            chapters.refresh(sectionIds.at(random.bounded(static_cast<int>(sectionIds.size()))));
            break;
        }
        std::printf("action %lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
