#include "mockexam/ReviewFilter.h"

namespace mockexam {

std::optional<qint64> ReviewFilter::step(const QList<SheetRow>& pages, qint64 from, int direction) const {
    std::optional<qint64> found;
    for (const SheetRow& row : pages) {
        const bool ahead = direction > 0 ? row.page > from : row.page < from;
        if (!ahead || !visits(row)) {
            continue;
        }
        // The nearest such page: the first one ahead going forward, the last one behind going back.
        if (!found || (direction > 0 ? row.page < *found : row.page > *found)) {
            found = row.page;
        }
    }
    return found;
}

} // namespace mockexam
