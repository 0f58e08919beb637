/*
 * Reads and writes the bank's error reports in TBL_ERROR_FEEDBACK, keyed by question id and type.
 * Both methods take their reason columns from kReasons, so value i always belongs to the form's
 * box i. read() loads the first row by rowid; write() rewrites that same row, or inserts one when
 * none exists.
 */
#include "feedback/FeedbackStore.h"

#include "feedback/FeedbackReasons.h"
#include "store/Connection.h"

#include <QStringList>

namespace feedback {
namespace {

QStringList reasonColumns() {
    QStringList columns;
    for (const Reason& reason : kReasons) {
        columns << QString::fromUtf16(reason.column);
    }
    return columns;
}

} // namespace

std::optional<Report> FeedbackStore::read(qint64 levelId, qint64 levelType) {
    // A bank written elsewhere may hold several rows for a key: the first is the one shown and rewritten.
    const store::ResultSet rows = db_.select(QStringLiteral("select ") % reasonColumns().join(QLatin1Char(',')) %
                                                 QStringLiteral(", FEEDBACK_CONTENT from TBL_ERROR_FEEDBACK where "
                                                                "LEVEL_ID=? and LEVEL_TYPE=? order by rowid limit 1"),
                                             {levelId, levelType});
    if (rows.rows.empty()) {
        return std::nullopt;
    }
    const std::vector<QVariant>& row = rows.rows.front();
    // The remark is the last selected column, after the ten reasons, so row.back() is
    // FEEDBACK_CONTENT.
    Report report{levelId, levelType, {}, row.back().toString()};
    for (std::size_t i = 0; i < report.reasons.size(); ++i) {
        // Any stored value other than 1, such as 2 or NULL, reads as not ticked.
        report.reasons[i] = row.at(i).toInt() == 1 ? 1 : 0;
    }
    return report;
}

void FeedbackStore::write(const Report& report) {
    QVariantList values;
    for (const int reason : report.reasons) {
        values << (reason != 0 ? 1 : 0);
    }
    // A null remark is stored as empty text, not NULL.
    values << (report.remark.isNull() ? QString(QLatin1String("")) : report.remark);
    const store::ResultSet existing =
        db_.select(QStringLiteral("select rowid from TBL_ERROR_FEEDBACK where LEVEL_ID=? and LEVEL_TYPE=? "
                                  "order by rowid limit 1"),
                   {report.levelId, report.levelType});
    const QStringList columns = reasonColumns() << QStringLiteral("FEEDBACK_CONTENT");
    if (!existing.rows.empty()) {
        // The rowid is bound last, after the ten reasons and the remark, to fill "where rowid=?".
        values << existing.rows.front().front();
        // Joining with "=?, " leaves the last column bare; the closing "=?" completes it.
        db_.execute(QStringLiteral("update TBL_ERROR_FEEDBACK set ") % columns.join(QStringLiteral("=?, ")) %
                        QStringLiteral("=? where rowid=?"),
                    values);
    } else {
        values << report.levelId << report.levelType;
        // The values are ten reasons, the remark, the id and the type: thirteen in all, so one "?"
        // plus twelve ",?".
        db_.execute(QStringLiteral("insert into TBL_ERROR_FEEDBACK (") % columns.join(QLatin1Char(',')) %
                        QStringLiteral(", LEVEL_ID, LEVEL_TYPE) values (?") % QStringLiteral(",?").repeated(12) %
                        QStringLiteral(")"),
                    values);
    }
}

} // namespace feedback
