#pragma once

#include <QWidget>

class QLabel;

namespace vandrel {

// A labelled group of driver fields (the inspector's, the image brush editor's): the label in the
// field theme's group label style, 6 below it the child stretched across; 4 above and 4 below the
// group. An empty label keeps its line, so groups side by side stay level; a label too long for
// the group's width wraps, and the groups beside it keep their fields level with its.
class DriverGroup : public QWidget {
public:
    DriverGroup(const QString& label, QWidget* child, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    QWidget* child() const { return child_; }

private:
    QLabel* label_;
    QWidget* child_;
};

} // namespace vandrel
