#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vandrel {

class AppButton;

// The frame of the dialog screens (settings, about, licenses), centred inside its outer margin: a
// raised card of the given width (and height, when given; else as high as its content) with the
// title on the title bar, the content in the dialog's text style (in a scroll view with the themed
// scrollbar when scrollable), and a row at the end with the close button, which calls onClose (the
// screen pops its route there).
class ScaffoldDialog : public QWidget {
public:
    struct Options {
        QString title;
        double width = 400;
        std::optional<double> height;
        bool scrollable = false;
        QMargins outerMargin{24, 24, 24, 24};
    };

    ScaffoldDialog(QWidget* child, Options options, std::function<void()> onClose, QWidget* parent = nullptr);

    QWidget* card() const { return card_; }
    AppButton* closeButton() const { return close_; }
    QWidget* child() const { return child_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    Options options_;
    QWidget* card_;
    QWidget* titleBar_;
    AppButton* close_;
    QPointer<QWidget> child_;
};

} // namespace vandrel
