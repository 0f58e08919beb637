#pragma once

#include <QRect>
#include <QSize>

// Where the backup and restore windows place their controls. The windows' pictures are drawn to the same places, so
// both read them from here.
namespace app::filecopy {

inline constexpr QSize kBackupSize{400, 200};
inline constexpr QSize kRestoreSize{398, 199};

inline constexpr QRect kEdit{92, 33, 259, 22};
inline constexpr QRect kBrowse{352, 33, 23, 22};

// 确定 and 取消, at the bottom right of a window of `size`.
constexpr QRect okButton(QSize size) {
    return {size.width() - 170, size.height() - 40, 73, 22};
}
constexpr QRect cancelButton(QSize size) {
    return {size.width() - 88, size.height() - 40, 73, 22};
}

} // namespace app::filecopy
