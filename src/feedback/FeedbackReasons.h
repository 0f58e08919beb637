#pragma once

#include <array>

namespace feedback {

// One reason a question can be reported for: its check box on the feedback form, the caption painted beside the
// box's square on the form's background picture, and its column in both report tables. Plain literals, so that
// the picture generator draws from the same table the form places its boxes by.
struct Reason {
    const char16_t* checkBox;
    const char16_t* caption;
    const char16_t* column;
    int x;
    int y;
};

inline constexpr int kReasonBoxWidth = 13;
inline constexpr int kReasonBoxHeight = 15;

// In the order of the report columns: the left column of boxes first.
inline constexpr std::array<Reason, 10> kReasons{{
    {u"ck_image_not_show", u"试题图片不显示", u"image_not_show", 21, 322},
    {u"ck_not_in_outline", u"试题不在考试大纲范围内", u"not_in_outline", 21, 346},
    {u"ck_not_in_subject", u"试题不属于本学科", u"not_in_subject", 21, 370},
    {u"ck_old_problem", u"试题过于陈旧", u"old_problem", 21, 393},
    {u"ck_error_word", u"试题有错别字", u"error_word", 21, 416},
    {u"ck_train_not_stem", u"解题思路与题干不符", u"train_not_stem", 259, 321},
    {u"ck_train_not_image", u"解题思路图片不显示", u"train_not_image", 259, 345},
    {u"ck_train_not_answer", u"解题思路与答案相互矛盾", u"train_not_answer", 259, 369},
    {u"ck_train_error_word", u"解题思路有错别字", u"train_error_word", 259, 392},
    {u"ck_repeat_problem", u"试题与其他试题重复", u"repeat_problem", 259, 413},
}};

} // namespace feedback
