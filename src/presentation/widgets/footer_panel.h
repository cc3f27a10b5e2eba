#pragma once

#include <QWidget>

#include <vector>

namespace vandrel {

// The footer bar of a panel: 32 high, the footer theme's background with a line along its top in
// the theme's border colour, the children in a row aligned as asked (the screenshot list aligns them
// to the end) and stretched to the bar's height.
class FooterPanel : public QWidget {
public:
    FooterPanel(const std::vector<QWidget*>& children, Qt::Alignment alignment, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vandrel
