#pragma once

#include <QWidget>

namespace store {
class TDm_Sqlite;
}
namespace pages {
class PageView;
}

namespace common {
class QueryTreeView;
}

namespace practice {

// The syllabus: headings on the left, the text of the chosen heading on the right.
class SyllabusView : public QWidget {
    Q_OBJECT
public:
    explicit SyllabusView(QWidget* parent = nullptr);

    // Attaches the tree to the data module's syllabus query once the data module exists.
    void bindData(store::TDm_Sqlite& dm);
    // Entering from the 考试大纲 button: collapse the first two nodes, select the second and show it.
    void enter();
    // A click on a heading: a leaf shows its text; a heading with sub-headings does nothing.
    void dxDBTreeView1Click();

    common::QueryTreeView* tree() const { return dxDBTreeView1; }
    pages::PageView* browser() const { return WebBrowser1; }

private:
    store::TDm_Sqlite* dm_ = nullptr;
    common::QueryTreeView* dxDBTreeView1;
    pages::PageView* WebBrowser1;
};

} // namespace practice
