#pragma once

#include "store/Connection.h"

#include <QList>
#include <QString>

namespace testsupport {

// A paper written straight into the working tables, laid out as assembly lays it out: single and multiple choice
// rows, then the shared and case stems, then their sub-questions, each with its choices right after it. Pages are
// numbered 1, 2, ... in that order. Radio pages have five choices with B right, check-box pages AC right.
struct PaperLayout {
    int singles = 0;
    int multiples = 0;
    QList<int> sharedStems; // sub-questions of each shared stem
    QList<int> caseStems;   // sub-questions of each case stem
};

inline void seedPaper(store::Connection& db, const PaperLayout& layout) {
    db.execute(QStringLiteral("delete from ICOM_Person_Machine"));
    db.execute(QStringLiteral("delete from ICOM_Person_Machine_Answer"));
    store::Transaction transaction(db);
    qint64 nextId = 1000;
    const auto addRow = [&](qint64 levelId, const QVariant& upper, int type, const QString& code, qint64 lsid,
                            const QString& serial) {
        db.execute(QStringLiteral("insert into ICOM_Person_Machine (LEVEL_ID, SUBJECT_ID, TREE_ID, UPPER_LEVEL_ID, "
                                  "LEVEL_VALUE, EXPLAIN_VALUE, LEVEL_CODE, LEVEL_TYPE, LSID, SERINO) values "
                                  "(?,1,1,?,?,?,?,?,?,?)"),
                   {levelId, upper, QStringLiteral("题干%1").arg(levelId), QStringLiteral("解析%1").arg(levelId), code,
                    type, lsid, serial});
        if (type == 3 || type == 7) {
            return;
        }
        const QString right = type == 1 || type == 99 ? QStringLiteral("B") : QStringLiteral("AC");
        for (const QChar letter : QStringLiteral("ABCDE")) {
            db.execute(QStringLiteral("insert into ICOM_Person_Machine_Answer (LEVEL_ID, QUESTION_ID, QUESTION_VALUE, "
                                      "IF_RIGHT, QUESTION_CODE) values (?,?,?,?,?)"),
                       {levelId, levelId * 10 + (letter.unicode() - u'A'), QString(QStringLiteral("选项") + letter),
                        right.contains(letter) ? 1 : 0, QString(letter)});
        }
    };
    qint64 n = 0;
    for (int i = 0; i < layout.singles; ++i, ++n) {
        addRow(nextId++, QVariant(), 1, QString::number(n + 1), n + 1, QString::number(n + 1));
    }
    for (int i = 0; i < layout.multiples; ++i, ++n) {
        addRow(nextId++, QVariant(), 2, QString::number(n + 1), n + 1, QString::number(n + 1));
    }
    struct Stem {
        qint64 id;
        qint64 number;
        int subs;
        int subType;
    };
    QList<Stem> stems;
    qint64 stemNumber = n;
    for (const int subs : layout.sharedStems) {
        ++stemNumber;
        stems.append({nextId, stemNumber, subs, 99});
        addRow(nextId++, QVariant(), 3, QString::number(stemNumber), stemNumber, QString::number(stemNumber));
    }
    for (const int subs : layout.caseStems) {
        ++stemNumber;
        stems.append({nextId, stemNumber, subs, 88});
        addRow(nextId++, QVariant(), 7, QString::number(stemNumber), stemNumber, QString::number(stemNumber));
    }
    for (const Stem& stem : stems) {
        for (int i = 1; i <= stem.subs; ++i) {
            ++n;
            addRow(nextId++, stem.id, stem.subType, QString::number(i), n,
                   QString::number(stem.number) + u'.' + QString::number(i));
        }
    }
    transaction.commit();
}

} // namespace testsupport
